#pragma once
// Names that a screen reader speaks for the wizard's controls.

#include "ui/SettingsTable.h"
#include "ui/WizardControls.h"

// Buttons, check boxes and captioned groups speak their caption by
// themselves. Every other control a user can reach is named after the
// caption of its check box or the label beside it; each address octet after
// its row and place ("IP Address 1" ... "Gateway Address 4").
void NameControlsForScreenReaders(TWizardControls& c, const TSettingsTable& settings);
