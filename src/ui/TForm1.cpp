/*
 * Builds the wizard window, connects control events to the form's handler methods, and keeps a
 * baseline of the entry to tell whether the user has changed it. The constructor depends on its
 * order: the controls come first, then the settings table that points to them, then the handlers
 * that go through that table, and the baseline last. EntrySnapshot supplies both the baseline and
 * the state compared with it, so a change counts only if it shows in that snapshot. Opening or
 * saving a file renews the baseline.
 */
#include "ui/TForm1.h"
#include "config/ConfigFileName.h"

#include "ui/AccessibleNames.h"
#include "ui/AppIcon.h"
#include "ui/FileOpening.h"

#include <QDir>

TForm1* Form1 = nullptr;

TForm1::TForm1(TApplication* /*owner: the application destroys its forms*/)
{
    BuildWizardLayout(*this, *this);
    // The table copies the control pointers, so the layout must have created the controls by now.
    // WireEvents in turn reaches the check boxes through this table.
    FSettings = MakeSettingsTable(*this);
    NameControlsForScreenReaders(*this, FSettings);
    WireEvents();

    Auth_OCPP_sheet->SetTabVisible(false);
    Ethernet_sheet->SetTabVisible(false);
    Network_3G_sheet->SetTabVisible(false);
    Network_Wifi_TabSheet->SetTabVisible(false);
    End_TabSheet->SetTabVisible(false);
    Back_btn->Hide();
    FStep = wpSystem;
    FModelComplete = 0;
    FillFactoryDefaultList();
    // Fills the drop-downs of the setting rows while their check boxes stay disabled; they open
    // once the factory default is set to Off.
    ResetSettingPages(0);
    // DecodeModelName shows this group again once a complete model name has been entered.
    GroupBox_GroupBox_Factory_Setting->Hide();
    PageControl->SetActivePageIndex(0);
    SetCaption(QStringLiteral("DC Stelvor Configuration Wizard"));
    setWindowIcon(WizardIcon());

    // Without an opened file, Save writes this name in the working directory.
    FSavePath = kConfigFileName;
    // Ctrl+O and dropping a file open one; the window gets no new control.
    AddFileOpening(*this);
    // Has to follow the setup above, which fills and clears controls. A baseline taken earlier
    // could make an untouched window count as changed.
    MarkEntryUnchanged();
}

QStringList TForm1::EntrySnapshot() const
{
    // Each control gives one "name=value" string, and a drop-down with nothing chosen ends in
    // "=-1". The search covers the whole window, so controls on hidden pages are included.
    QStringList entry;
    for (const TEdit* edit : findChildren<TEdit*>())
        entry << edit->objectName() + QLatin1Char('=') + edit->Text();
    for (const TComboBox* combo : findChildren<TComboBox*>())
        entry << combo->objectName() + QLatin1Char('=') + QString::number(combo->ItemIndex());
    for (const TCheckBox* check : findChildren<TCheckBox*>())
        entry << check->objectName() + QLatin1Char('=') + QString::number(int(check->State()));
    return entry;
}

void TForm1::MarkEntryUnchanged() { FEntryBaseline = EntrySnapshot(); }

// The lists are compared as a whole, so typing a value and then restoring the old one counts as
// unchanged.
bool TForm1::EntryChanged() const { return EntrySnapshot() != FEntryBaseline; }

void TForm1::ShowFileInCaption()
{
    SetCaption(QDir::toNativeSeparators(FSavePath) + QStringLiteral(" - DC Stelvor Configuration Wizard"));
}

TForm1::~TForm1() = default;

namespace {

template <class Form>
TNotifyEvent Bind(Form* form, void (Form::*handler)(TObject*))
{
    // The lambda keeps a plain pointer to the form, so it may be called only while the form
    // exists.
    return [form, handler](TObject* sender) { (form->*handler)(sender); };
}

} // namespace

void TForm1::WireEvents()
{
    Back_btn->OnClick = Bind(this, &TForm1::Back_btnClick);
    Next_btn->OnClick = Bind(this, &TForm1::Next_btnClick);
    Save_btn->OnClick = Bind(this, &TForm1::Save_btnClick);
    Edit_ModelName->OnChange = Bind(this, &TForm1::Edit_ModelNameChange);
    ComboBox_FactoryDefault->OnChange = Bind(this, &TForm1::ComboBox_FactoryDefaultChange);
    ComboBox_DHCPClient->OnChange = Bind(this, &TForm1::ComboBox_DHCPClientChange);
    ComboBox_Authentication->OnChange = Bind(this, &TForm1::ComboBox_AuthenticationChange);

    for (int row = 0; row < kSettingRowCount; ++row) {
        // The row is captured by value because the loop variable is gone by the time a click
        // arrives.
        FSettings[size_t(row)].Check->OnClick
            = [this, row](TObject*) { SettingCheckClick(static_cast<TSettingRowId>(row)); };
    }

    // These handlers pass the octet numbers 0 to 11 in the order IP, Mask, GW, so Edit_Mask1 is 4
    // and Edit_GW1 is 8. OctetChange uses the number as an index into OctetEdits and moves the
    // focus to the one after it, so the order must match there.
    Edit_IP1->OnChange = Bind(this, &TForm1::Edit_IP1Change);
    Edit_IP2->OnChange = Bind(this, &TForm1::Edit_IP2Change);
    Edit_IP3->OnChange = Bind(this, &TForm1::Edit_IP3Change);
    Edit_IP4->OnChange = Bind(this, &TForm1::Edit_IP4Change);
    Edit_Mask1->OnChange = Bind(this, &TForm1::Edit_Mask1Change);
    Edit_Mask2->OnChange = Bind(this, &TForm1::Edit_Mask2Change);
    Edit_Mask3->OnChange = Bind(this, &TForm1::Edit_Mask3Change);
    Edit_Mask4->OnChange = Bind(this, &TForm1::Edit_Mask4Change);
    Edit_GW1->OnChange = Bind(this, &TForm1::Edit_GW1Change);
    Edit_GW2->OnChange = Bind(this, &TForm1::Edit_GW2Change);
    Edit_GW3->OnChange = Bind(this, &TForm1::Edit_GW3Change);
    Edit_GW4->OnChange = Bind(this, &TForm1::Edit_GW4Change);
}
