// How each setting's value control follows its check box and the factory
// default choice, and the two groups that follow a choice.

#include "config/ConfigFields.h"
#include "ui/TForm1.h"

// Joins three tables through the label: the row gives a label, the label indexes kFieldControls,
// and that entry's Label indexes ConfigFields. Both tables must therefore stay in label order, or
// a row would get another setting's control, list or page.
TSettingsTable MakeSettingsTable(const TWizardControls& c)
{
    TSettingsTable table;
    for (size_t row = 0; row < table.size(); ++row) {
        const TFieldControls& controls = kFieldControls[size_t(kSettingRowLabels[row])];
        const TConfigField& field = ConfigFields[size_t(controls.Label)];
        // The check box is taken without a test, so a label listed in kSettingRowLabels must have
        // one. Choice and Text may be absent, and ValueControl picks whichever is set, Choice
        // first.
        table[row].Check = c.*controls.Check;
        table[row].Choice = controls.Choice ? c.*controls.Choice : nullptr;
        table[row].Text = controls.Text ? c.*controls.Text : nullptr;
        table[row].Items = field.Items;
        table[row].Page = WizardPageOf(field.Group);
    }
    return table;
}

namespace {

// Empties a drop-down and fills it with its option list, nothing chosen.
// The items go in with one insertion rather than one per item: the duration
// list alone has 256.
void LoadChoices(TComboBox* combo, const OptionList& items)
{
    combo->Clear();
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const AnsiString& item : items)
        texts.append(FromAnsi(item));
    combo->addItems(texts);
    // Qt selects the first item when items are added to an empty combo box, so the choice has to
    // be cleared after the insertion.
    combo->SetItemIndex(-1);
}

void SetEnabledAll(const std::array<TEdit*, 12>& edits, bool enabled)
{
    for (TEdit* edit : edits)
        edit->SetEnabled(enabled);
}

} // namespace

// Only the value 1 enables the check box; any other number disables it.
void TForm1::EnableSettingCheck(TSettingRowId row, int enable) { FSettings[row].Check->SetEnabled(enable == 1); }

// The tick alone decides. Whether the check box itself is enabled plays no part.
void TForm1::FollowSettingCheck(TSettingRowId row)
{
    const TSettingRow& setting = FSettings[row];
    setting.ValueControl()->setEnabled(setting.Check->State() == cbChecked);
}

void TForm1::FillFactoryDefaultList()
{
    LoadChoices(ComboBox_FactoryDefault, FactoryDefaultItems);
    // Loading the list leaves nothing chosen, so this call locks the settings until the factory
    // default is switched off.
    ApplyFactoryDefault();
}

// Empties the values but leaves the ticks alone; each value control is then enabled or disabled by
// the tick its check box still has.
void TForm1::ResetSettingPages(int enable)
{
    const bool enabled = enable == 1;
    auto resetRow = [this, enable](TSettingRowId row) {
        const TSettingRow& setting = FSettings[row];
        if (setting.Choice)
            LoadChoices(setting.Choice, *setting.Items);
        else
            setting.Text->Clear();
        EnableSettingCheck(row, enable);
        FollowSettingCheck(row);
    };
    auto resetEdit = [enabled](TEdit* edit) {
        edit->Clear();
        edit->SetEnabled(enabled);
    };

    for (int row = 0; row < kSettingRowCount; ++row)
        resetRow(static_cast<TSettingRowId>(row));
    for (TEdit* octet : OctetEdits())
        resetEdit(octet);
    for (TEdit* identity : IdentityEdits())
        resetEdit(identity);
    // Both groups depend on drop-down choices, so they are worked out after the lists have been
    // reloaded.
    UpdateStaticIpGroup();
    UpdateIdentityGroup();
}

// Opens or locks every setting. The value controls keep the state their check
// boxes gave them.
void TForm1::SetAllSettingsEnabled(bool enabled)
{
    // Only visibility and enabled states change here, not values, so entries survive a switch of
    // the factory default to On and back to Off.
    GroupBox_SysSetting->setVisible(enabled);
    const int enable = enabled ? 1 : 0;
    for (int row = 0; row < kSettingRowCount; ++row)
        EnableSettingCheck(static_cast<TSettingRowId>(row), enable);
    SetEnabledAll(OctetEdits(), enabled);
    for (TEdit* identity : IdentityEdits())
        identity->SetEnabled(enabled);
}

void TForm1::EnableAllSettings() { SetAllSettingsEnabled(true); }
void TForm1::DisableAllSettings() { SetAllSettingsEnabled(false); }

void TForm1::ApplyFactoryDefault()
{
    // No choice (-1) is treated like On: the settings stay locked until Off is picked.
    if (ComboBox_FactoryDefault->ItemIndex() == kFactoryDefaultOff)
        EnableAllSettings();
    else
        DisableAllSettings();
}

void TForm1::UpdateStaticIpGroup()
{
    if (CheckBox_DHCP_Client->State() == cbChecked) {
        ComboBox_DHCPClient->SetEnabled(true);
        const int choice = ComboBox_DHCPClient->ItemIndex();
        // The static address group appears only for a ticked box with a choice other than kDhcpOn.
        // A ticked box with no choice yet (-1) keeps it hidden.
        if (choice == kDhcpOn || choice == -1)
            GroupBox_StaticIP->Hide();
        else
            GroupBox_StaticIP->Show();
    } else {
        // When this runs with the box unticked, the choice is dropped. A later tick then starts
        // from -1 and not from the earlier choice.
        ComboBox_DHCPClient->SetEnabled(false);
        ComboBox_DHCPClient->SetItemIndex(-1);
        GroupBox_StaticIP->Hide();
    }
}

void TForm1::UpdateIdentityGroup()
{
    // The index is -1 while nothing is chosen, and it is passed on as it is.
    const int choice = ComboBox_Authentication->ItemIndex();
    if (AuthenticationNeedsIdentity(choice))
        GroupBox_Auth_Identity->Show();
    else
        GroupBox_Auth_Identity->Hide();
}

void TForm1::ComboBox_FactoryDefaultChange(TObject*) { ApplyFactoryDefault(); }
void TForm1::ComboBox_DHCPClientChange(TObject*) { UpdateStaticIpGroup(); }
void TForm1::ComboBox_AuthenticationChange(TObject*) { UpdateIdentityGroup(); }
void TForm1::SettingCheckClick(TSettingRowId row) { FollowSettingCheck(row); }
