#pragma once
// The rule that gates Next on each setting page, from the field table: the
// first setting of the page, in file order, that is called for and has no
// value, or a value its row does not take.

#include "config/ConfigFields.h"

// The row whose `Missing` message the page shows, or null when the page may
// be left.
const TConfigField* FirstMissingSetting(TSettingGroup page, const TConfigValues& values);
