#pragma once
// The controls of the wizard window, one field per control, named as the
// window names them.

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
};

// Creates every control of the window with its designed text, place, size
// and settings, in tab order within each parent. Every control is visible
// and enabled; edits are empty, check boxes unchecked, drop-downs empty.
void BuildWizardLayout(TWizardControls& c, TForm& window);
