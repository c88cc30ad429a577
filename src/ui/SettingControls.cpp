// How each setting's value control follows its check box and the factory
// default choice, and the two groups that follow a choice.

#include "ui/TForm1.h"

TSettingsTable MakeSettingsTable(const TWizardControls& c)
{
    TSettingsTable t;
    auto choice = [&t](TSettingRowId row, TCheckBox* check, TComboBox* combo, const OptionList& items, int page) {
        t[row] = {check, combo, nullptr, &items, page};
    };
    auto text = [&t](TSettingRowId row, TCheckBox* check, TEdit* edit, int page) {
        t[row] = {check, nullptr, edit, nullptr, page};
    };
    choice(srAuthenticationMode, c.CheckBox_Authentication_Mode, c.ComboBox_AuthenticationMode, AuthenticationModeItems,
           wpSystem);
    choice(srMaxChargingPower, c.CheckBox_Max_Charging_Power, c.ComboBox_MaxChargingPower, MaxChargingPowerItems,
           wpSystem);
    choice(srMaxChargingDuration, c.CheckBox_Max_Charging_Duration, c.ComboBox_MaxChargingDuration,
           MaxChargingDurationItems, wpSystem);
    choice(srMaxChargingSoc, c.CheckBox_Max_Charging_SOC, c.ComboBox_MaxChargingSOC, MaxChargingSocItems, wpSystem);
    choice(srTimeZone, c.CheckBox_Time_Zone, c.ComboBox_TimeZone, TimeZoneItems, wpSystem);
    choice(srDefaultLanguage, c.CheckBox_Default_Language, c.ComboBox_DefaultLanguage, DefaultLanguageItems, wpSystem);
    choice(srBackOffice, c.CheckBox_Back_Office, c.ComboBox_BackOffice, BackOfficeItems, wpOcpp);
    choice(srLocalListSupport, c.CheckBox_Local_List_Support, c.ComboBox_LocalListSupport, LocalListSupportItems,
           wpOcpp);
    choice(srOfflinePolicy, c.CheckBox_Offline_Policy, c.ComboBox_OfflinePolicy, OfflinePolicyItems, wpOcpp);
    text(srChargeBoxId, c.CheckBox_Charge_Box_ID, c.Edit_ChargeBoxID, wpOcpp);
    text(srServerUrl, c.CheckBox_Server_URL, c.Edit_ServerURL, wpOcpp);
    choice(srDhcpClient, c.CheckBox_DHCP_Client, c.ComboBox_DHCPClient, DhcpClientItems, wpEthernet);
    choice(srWifiAuthentication, c.CheckBox_Authentication, c.ComboBox_Authentication, WifiAuthenticationItems, wpWifi);
    choice(srWifiProtocol, c.CheckBox_Protocol, c.ComboBox_Protocol, WifiProtocolItems, wpWifi);
    choice(srWifiEncryption, c.CheckBox_Encryption, c.ComboBox_Encryption, WifiEncryptionItems, wpWifi);
    text(srSsid, c.CheckBox_SSID, c.Edit_SSID, wpWifi);
    text(srPassword, c.CheckBox_Password, c.Edit_Password, wpWifi);
    text(srApn, c.CheckBox_APN, c.Edit_APN, wp3G);
    return t;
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
    combo->SetItemIndex(-1);
}

void SetEnabledAll(const std::array<TEdit*, 12>& edits, bool enabled)
{
    for (TEdit* edit : edits)
        edit->SetEnabled(enabled);
}

} // namespace

void TForm1::EnableSettingCheck(TSettingRowId row, int enable) { FSettings[row].Check->SetEnabled(enable == 1); }

void TForm1::FollowSettingCheck(TSettingRowId row)
{
    const TSettingRow& setting = FSettings[row];
    setting.ValueControl()->setEnabled(setting.Check->State() == cbChecked);
}

void TForm1::FillFactoryDefaultList()
{
    LoadChoices(ComboBox_FactoryDefault, FactoryDefaultItems);
    ApplyFactoryDefault();
}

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

    for (int row = srAuthenticationMode; row <= srDhcpClient; ++row)
        resetRow(static_cast<TSettingRowId>(row));
    for (TEdit* octet : OctetEdits())
        resetEdit(octet);
    for (int row = srWifiAuthentication; row <= srPassword; ++row)
        resetRow(static_cast<TSettingRowId>(row));
    resetEdit(Edit_Identity);
    resetEdit(Edit_Phase1);
    resetEdit(Edit_Phase2);
    resetRow(srApn);
    UpdateStaticIpGroup();
    UpdateIdentityGroup();
}

// Opens or locks every setting. The value controls keep the state their check
// boxes gave them.
void TForm1::SetAllSettingsEnabled(bool enabled)
{
    GroupBox_SysSetting->setVisible(enabled);
    const int enable = enabled ? 1 : 0;
    for (int row = srAuthenticationMode; row <= srDhcpClient; ++row)
        EnableSettingCheck(static_cast<TSettingRowId>(row), enable);
    SetEnabledAll(OctetEdits(), enabled);
    Edit_Identity->SetEnabled(enabled);
    Edit_Phase1->SetEnabled(enabled);
    Edit_Phase2->SetEnabled(enabled);
    for (int row = srWifiAuthentication; row <= srApn; ++row)
        EnableSettingCheck(static_cast<TSettingRowId>(row), enable);
}

void TForm1::EnableAllSettings() { SetAllSettingsEnabled(true); }
void TForm1::DisableAllSettings() { SetAllSettingsEnabled(false); }

void TForm1::ApplyFactoryDefault()
{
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
        if (choice == kDhcpOn || choice == -1)
            GroupBox_StaticIP->Hide();
        else
            GroupBox_StaticIP->Show();
    } else {
        ComboBox_DHCPClient->SetEnabled(false);
        ComboBox_DHCPClient->SetItemIndex(-1);
        GroupBox_StaticIP->Hide();
    }
}

void TForm1::UpdateIdentityGroup()
{
    const int choice = ComboBox_Authentication->ItemIndex();
    if (AuthenticationNeedsIdentity(choice))
        GroupBox_Auth_Identity->Show();
    else
        GroupBox_Auth_Identity->Hide();
}

void TForm1::ComboBox_FactoryDefaultChange(TObject*) { ApplyFactoryDefault(); }
void TForm1::ComboBox_DHCPClientChange(TObject*) { UpdateStaticIpGroup(); }
void TForm1::ComboBox_AuthenticationChange(TObject*) { UpdateIdentityGroup(); }

void TForm1::CheckBox_Authentication_ModeClick(TObject*) { FollowSettingCheck(srAuthenticationMode); }
void TForm1::CheckBox_Max_Charging_PowerClick(TObject*) { FollowSettingCheck(srMaxChargingPower); }
void TForm1::CheckBox_Max_Charging_DurationClick(TObject*) { FollowSettingCheck(srMaxChargingDuration); }
void TForm1::CheckBox_Max_Charging_SOCClick(TObject*) { FollowSettingCheck(srMaxChargingSoc); }
void TForm1::CheckBox_Time_ZoneClick(TObject*) { FollowSettingCheck(srTimeZone); }
void TForm1::CheckBox_Default_LanguageClick(TObject*) { FollowSettingCheck(srDefaultLanguage); }
void TForm1::CheckBox_Back_OfficeClick(TObject*) { FollowSettingCheck(srBackOffice); }
void TForm1::CheckBox_Local_List_SupportClick(TObject*) { FollowSettingCheck(srLocalListSupport); }
void TForm1::CheckBox_Offline_PolicyClick(TObject*) { FollowSettingCheck(srOfflinePolicy); }
void TForm1::CheckBox_Charge_Box_IDClick(TObject*) { FollowSettingCheck(srChargeBoxId); }
void TForm1::CheckBox_Server_URLClick(TObject*) { FollowSettingCheck(srServerUrl); }
void TForm1::CheckBox_DHCP_ClientClick(TObject*) { FollowSettingCheck(srDhcpClient); }
void TForm1::CheckBox_AuthenticationClick(TObject*) { FollowSettingCheck(srWifiAuthentication); }
void TForm1::CheckBox_ProtocolClick(TObject*) { FollowSettingCheck(srWifiProtocol); }
void TForm1::CheckBox_EncryptionClick(TObject*) { FollowSettingCheck(srWifiEncryption); }
void TForm1::CheckBox_SSIDClick(TObject*) { FollowSettingCheck(srSsid); }
void TForm1::CheckBox_PasswordClick(TObject*) { FollowSettingCheck(srPassword); }
void TForm1::CheckBox_APNClick(TObject*) { FollowSettingCheck(srApn); }
