#pragma once
// The optional settings: each a check box that opts it in, and a
// value control (a drop-down or an edit) that holds its value.

#include "config/OptionLists.h"
#include "ui/WizardControls.h"

struct TSettingRow {
    TCheckBox* Check = nullptr;
    TComboBox* Choice = nullptr; // the value control when it is a drop-down
    TEdit* Text = nullptr; // the value control when it is an edit
    const OptionList* Items = nullptr; // the drop-down's option list
    int Page = 0;

    QWidget* ValueControl() const { return Choice ? static_cast<QWidget*>(Choice) : static_cast<QWidget*>(Text); }
};

using TSettingsTable = std::array<TSettingRow, kSettingRowCount>;

// The rows with the window's controls, their lists and pages from the field
// table.
TSettingsTable MakeSettingsTable(const TWizardControls& c);
