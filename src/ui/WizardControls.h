#pragma once
// The controls of the wizard window, one field per control, named as the
// window names them; and which of them enter each line of the
// configuration file.

#include "config/OptionLists.h"
#include "forms/Controls.h"

#include <array>

struct TWizardControls {
    // On the window
    TPageControl* PageControl = nullptr;
    TButton* Back_btn = nullptr;
    TButton* Next_btn = nullptr;

    // The six pages, in page order
    TTabSheet* System_sheet = nullptr;
    TTabSheet* Ethernet_sheet = nullptr;
    TTabSheet* Network_Wifi_TabSheet = nullptr;
    TTabSheet* Network_3G_sheet = nullptr;
    TTabSheet* Auth_OCPP_sheet = nullptr;
    TTabSheet* End_TabSheet = nullptr;

    // System page
    TLabel* Label1 = nullptr;
    TEdit* Edit_ModelName = nullptr;
    TGroupBox* GroupBox_GroupBox_Factory_Setting = nullptr;
    TLabel* Label3 = nullptr;
    TComboBox* ComboBox_FactoryDefault = nullptr;
    TGroupBox* GroupBox_SysSetting = nullptr;
    TComboBox* ComboBox_AuthenticationMode = nullptr;
    TComboBox* ComboBox_MaxChargingPower = nullptr;
    TComboBox* ComboBox_MaxChargingDuration = nullptr;
    TComboBox* ComboBox_MaxChargingSOC = nullptr;
    TComboBox* ComboBox_TimeZone = nullptr;
    TComboBox* ComboBox_DefaultLanguage = nullptr;
    TCheckBox* CheckBox_Authentication_Mode = nullptr;
    TCheckBox* CheckBox_Max_Charging_Power = nullptr;
    TCheckBox* CheckBox_Max_Charging_Duration = nullptr;
    TCheckBox* CheckBox_Max_Charging_SOC = nullptr;
    TCheckBox* CheckBox_Time_Zone = nullptr;
    TCheckBox* CheckBox_Default_Language = nullptr;

    // Ethernet page
    TComboBox* ComboBox_DHCPClient = nullptr;
    TGroupBox* GroupBox_StaticIP = nullptr;
    TCheckBox* CheckBox_DHCP_Client = nullptr;
    TLabel* Label11 = nullptr;
    TLabel* Label21 = nullptr;
    TLabel* Label22 = nullptr;
    TEdit* Edit_IP1 = nullptr;
    TEdit* Edit_IP2 = nullptr;
    TEdit* Edit_IP3 = nullptr;
    TEdit* Edit_IP4 = nullptr;
    TEdit* Edit_Mask1 = nullptr;
    TEdit* Edit_Mask2 = nullptr;
    TEdit* Edit_Mask3 = nullptr;
    TEdit* Edit_Mask4 = nullptr;
    TEdit* Edit_GW1 = nullptr;
    TEdit* Edit_GW2 = nullptr;
    TEdit* Edit_GW3 = nullptr;
    TEdit* Edit_GW4 = nullptr;
    TLabel* Label12 = nullptr;
    TLabel* Label13 = nullptr;
    TLabel* Label14 = nullptr;
    TLabel* Label15 = nullptr;
    TLabel* Label16 = nullptr;
    TLabel* Label17 = nullptr;
    TLabel* Label18 = nullptr;
    TLabel* Label19 = nullptr;
    TLabel* Label20 = nullptr;

    // Wi-Fi page
    TGroupBox* GroupBox_Auth_Identity = nullptr;
    TLabel* Label34 = nullptr;
    TLabel* Label35 = nullptr;
    TLabel* Label36 = nullptr;
    TEdit* Edit_Identity = nullptr;
    TEdit* Edit_Phase1 = nullptr;
    TEdit* Edit_Phase2 = nullptr;
    TEdit* Edit_SSID = nullptr;
    TEdit* Edit_Password = nullptr;
    TComboBox* ComboBox_Authentication = nullptr;
    TComboBox* ComboBox_Protocol = nullptr;
    TComboBox* ComboBox_Encryption = nullptr;
    TCheckBox* CheckBox_SSID = nullptr;
    TCheckBox* CheckBox_Password = nullptr;
    TCheckBox* CheckBox_Authentication = nullptr;
    TCheckBox* CheckBox_Protocol = nullptr;
    TCheckBox* CheckBox_Encryption = nullptr;

    // 3G page
    TEdit* Edit_APN = nullptr;
    TCheckBox* CheckBox_APN = nullptr;

    // OCPP page
    TComboBox* ComboBox_BackOffice = nullptr;
    TComboBox* ComboBox_LocalListSupport = nullptr;
    TComboBox* ComboBox_OfflinePolicy = nullptr;
    TEdit* Edit_ChargeBoxID = nullptr;
    TEdit* Edit_ServerURL = nullptr;
    TCheckBox* CheckBox_Back_Office = nullptr;
    TCheckBox* CheckBox_Local_List_Support = nullptr;
    TCheckBox* CheckBox_Offline_Policy = nullptr;
    TCheckBox* CheckBox_Charge_Box_ID = nullptr;
    TCheckBox* CheckBox_Server_URL = nullptr;

    // Finish page
    TButton* Save_btn = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TLabel* Label2 = nullptr;

    // The twelve address octet edits, in entry order: IP, net mask, gateway.
    std::array<TEdit*, 12> OctetEdits() const
    {
        return {Edit_IP1,   Edit_IP2,   Edit_IP3, Edit_IP4, Edit_Mask1, Edit_Mask2,
                Edit_Mask3, Edit_Mask4, Edit_GW1, Edit_GW2, Edit_GW3,   Edit_GW4};
    }

    // The three identity edits, which have no check boxes of their own.
    std::array<TEdit*, 3> IdentityEdits() const { return {Edit_Identity, Edit_Phase1, Edit_Phase2}; }
};

// The optional settings, each a check box that opts it in and a
// value control, in the order in which all settings are opened and locked.
enum TSettingRowId {
    srAuthenticationMode,
    srMaxChargingPower,
    srMaxChargingDuration,
    srMaxChargingSoc,
    srTimeZone,
    srDefaultLanguage,
    srBackOffice,
    srLocalListSupport,
    srOfflinePolicy,
    srChargeBoxId,
    srServerUrl,
    srDhcpClient,
    srWifiAuthentication,
    srWifiProtocol,
    srWifiEncryption,
    srSsid,
    srPassword,
    srApn,
    kSettingRowCount
};

// The controls that enter one line of the configuration file: for an
// optional setting its row, its check box and the drop-down or the edit that
// holds its value; for the model name, the factory default and the identity
// texts the value control alone; for an address the four octet edits from
// `FirstOctet` on in OctetEdits(). Everything else about the line (its
// list, its edit length, its page) is in the field table.
struct TFieldControls {
    ConfigLabel Label;
    int Row = -1; // a TSettingRowId, or -1
    TCheckBox* TWizardControls::*Check = nullptr;
    TComboBox* TWizardControls::*Choice = nullptr;
    TEdit* TWizardControls::*Text = nullptr;
    int FirstOctet = -1;
};

namespace WizardFields {
using W = TWizardControls;

constexpr TFieldControls Choice(ConfigLabel label, TSettingRowId row, TCheckBox* W::*check, TComboBox* W::*choice)
{
    return {label, row, check, choice, nullptr, -1};
}
constexpr TFieldControls Text(ConfigLabel label, TSettingRowId row, TCheckBox* W::*check, TEdit* W::*text)
{
    return {label, row, check, nullptr, text, -1};
}
constexpr TFieldControls Plain(ConfigLabel label, TEdit* W::*text) { return {label, -1, nullptr, nullptr, text, -1}; }
constexpr TFieldControls List(ConfigLabel label, TComboBox* W::*choice)
{
    return {label, -1, nullptr, choice, nullptr, -1};
}
constexpr TFieldControls Octets(ConfigLabel label, int first) { return {label, -1, nullptr, nullptr, nullptr, first}; }
} // namespace WizardFields

// One entry per line, in label order.
inline constexpr std::array<TFieldControls, kConfigLabelCount> kFieldControls = [] {
    using namespace WizardFields;
    return std::array<TFieldControls, kConfigLabelCount> {
        Plain(lblModelName, &W::Edit_ModelName),
        List(lblFactoryDefault, &W::ComboBox_FactoryDefault),
        Choice(lblAuthenticationMode, srAuthenticationMode, &W::CheckBox_Authentication_Mode,
               &W::ComboBox_AuthenticationMode),
        Choice(lblMaxChargingPower, srMaxChargingPower, &W::CheckBox_Max_Charging_Power, &W::ComboBox_MaxChargingPower),
        Choice(lblMaxChargingDuration, srMaxChargingDuration, &W::CheckBox_Max_Charging_Duration,
               &W::ComboBox_MaxChargingDuration),
        Choice(lblMaxChargingSoc, srMaxChargingSoc, &W::CheckBox_Max_Charging_SOC, &W::ComboBox_MaxChargingSOC),
        Choice(lblTimeZone, srTimeZone, &W::CheckBox_Time_Zone, &W::ComboBox_TimeZone),
        Choice(lblDefaultLanguage, srDefaultLanguage, &W::CheckBox_Default_Language, &W::ComboBox_DefaultLanguage),
        Choice(lblDhcpClient, srDhcpClient, &W::CheckBox_DHCP_Client, &W::ComboBox_DHCPClient),
        Octets(lblIpAddress, 0),
        Octets(lblNetMask, 4),
        Octets(lblGateway, 8),
        Text(lblApn, srApn, &W::CheckBox_APN, &W::Edit_APN),
        Text(lblSsid, srSsid, &W::CheckBox_SSID, &W::Edit_SSID),
        Text(lblPassword, srPassword, &W::CheckBox_Password, &W::Edit_Password),
        Choice(lblWifiAuthentication, srWifiAuthentication, &W::CheckBox_Authentication, &W::ComboBox_Authentication),
        Choice(lblWifiProtocol, srWifiProtocol, &W::CheckBox_Protocol, &W::ComboBox_Protocol),
        Choice(lblWifiEncryption, srWifiEncryption, &W::CheckBox_Encryption, &W::ComboBox_Encryption),
        Plain(lblIdentity, &W::Edit_Identity),
        Plain(lblPhase1, &W::Edit_Phase1),
        Plain(lblPhase2, &W::Edit_Phase2),
        Choice(lblBackOffice, srBackOffice, &W::CheckBox_Back_Office, &W::ComboBox_BackOffice),
        Choice(lblLocalListSupport, srLocalListSupport, &W::CheckBox_Local_List_Support, &W::ComboBox_LocalListSupport),
        Choice(lblOfflinePolicy, srOfflinePolicy, &W::CheckBox_Offline_Policy, &W::ComboBox_OfflinePolicy),
        Text(lblChargeBoxId, srChargeBoxId, &W::CheckBox_Charge_Box_ID, &W::Edit_ChargeBoxID),
        Text(lblServerUrl, srServerUrl, &W::CheckBox_Server_URL, &W::Edit_ServerURL),
    };
}();

// The line of each optional setting, by row.
inline constexpr std::array<ConfigLabel, kSettingRowCount> kSettingRowLabels = [] {
    std::array<ConfigLabel, kSettingRowCount> labels {};
    for (const TFieldControls& field : kFieldControls) {
        if (field.Row >= 0)
            labels[size_t(field.Row)] = field.Label;
    }
    return labels;
}();

static_assert(
    [] {
        int rows = 0;
        for (size_t i = 0; i < kFieldControls.size(); ++i) {
            if (kFieldControls[i].Label != ConfigLabel(i))
                return false;
            rows += kFieldControls[i].Row >= 0 ? 1 : 0;
        }
        return rows == kSettingRowCount;
    }(),
    "one entry per line, in label order, and one per row");

// Creates every control of the window with its designed text, place, size
// and settings, in tab order within each parent. Every control is visible
// and enabled; edits are empty, check boxes unchecked, drop-downs empty.
void BuildWizardLayout(TWizardControls& c, TForm& window);
