// The checks that gate Next on each setting page, and the entry of the
// static address octets.

#include "forms/Exception.h"
#include "forms/MessageBox.h"
#include "ui/TForm1.h"

namespace {

const char* const kSystemCaption = "Warning";
const char* const kPageCaption = "Alert!!";

// A drop-down setting that must have a choice when its box is ticked.
struct ChoiceCheck {
    TCheckBox* Check;
    TComboBox* Choice;
    const char* Message;
};

// Reports the first ticked setting without a choice.
bool CheckChoices(std::initializer_list<ChoiceCheck> checks, const char* caption)
{
    for (const ChoiceCheck& c : checks) {
        if (c.Check->State() == cbChecked && c.Choice->ItemIndex() == -1) {
            ShowMessageBox(c.Message, caption);
            return false;
        }
    }
    return true;
}

bool Fails(const char* message)
{
    ShowMessageBox(message, kPageCaption);
    return false;
}

bool AnyEmpty(std::initializer_list<const TEdit*> edits)
{
    for (const TEdit* edit : edits) {
        if (edit->Text().isEmpty())
            return true;
    }
    return false;
}

bool TickedAndEmpty(const TCheckBox* check, const TEdit* edit)
{
    return check->State() == cbChecked && edit->Text().isEmpty();
}

} // namespace

bool TForm1::ValidateSystemPage()
{
    return CheckChoices(
        {
            {CheckBox_Authentication_Mode, ComboBox_AuthenticationMode, "Please select Authentication Mode !!"},
            {CheckBox_Max_Charging_Power, ComboBox_MaxChargingPower, "Please select Max. Charging Power !!"},
            {CheckBox_Max_Charging_Duration, ComboBox_MaxChargingDuration, "Please select Max. Charging Duration !!"},
            {CheckBox_Max_Charging_SOC, ComboBox_MaxChargingSOC, "Please select Max. Charging SOC !!"},
            {CheckBox_Time_Zone, ComboBox_TimeZone, "Please select Time Zone !!"},
            {CheckBox_Default_Language, ComboBox_DefaultLanguage, "Please select Default Language !!"},
        },
        kSystemCaption);
}

bool TForm1::ValidateEthernetPage()
{
    if (CheckBox_DHCP_Client->State() != cbChecked)
        return true;
    if (ComboBox_DHCPClient->ItemIndex() == -1)
        return Fails("Please Select DHCP mode!!");
    if (ComboBox_DHCPClient->ItemIndex() != kDhcpOff)
        return true;
    if (AnyEmpty({Edit_IP1, Edit_IP2, Edit_IP3, Edit_IP4}))
        return Fails("Please fill the IP address!!");
    if (AnyEmpty({Edit_Mask1, Edit_Mask2, Edit_Mask3, Edit_Mask4}))
        return Fails("Please fill the Mask address!!");
    if (AnyEmpty({Edit_GW1, Edit_GW2, Edit_GW3, Edit_GW4}))
        return Fails("Please fill the Gateway address!!");
    return true;
}

bool TForm1::ValidateWifiPage()
{
    if (TickedAndEmpty(CheckBox_SSID, Edit_SSID))
        return Fails("Please fill SSID!!");
    if (TickedAndEmpty(CheckBox_Password, Edit_Password))
        return Fails("Please fill Password!!");
    const bool choicesMade = CheckChoices(
        {
            {CheckBox_Authentication, ComboBox_Authentication, "Please Select Authentication method!!"},
            {CheckBox_Protocol, ComboBox_Protocol, "Please Select Protocol type!!"},
            {CheckBox_Encryption, ComboBox_Encryption, "Please Select Encryption method!!"},
        },
        kPageCaption);
    if (!choicesMade)
        return false;
    // "WPA-EAP" and "802.1x" call for the identity, ticked or not.
    const int authentication = ComboBox_Authentication->ItemIndex();
    if (AuthenticationNeedsIdentity(authentication)) {
        if (Edit_Identity->Text().isEmpty())
            return Fails("Please fill Identity!!");
        if (Edit_Phase1->Text().isEmpty())
            return Fails("Please fill Phase1!!");
        if (Edit_Phase2->Text().isEmpty())
            return Fails("Please fill Phase2!!");
    }
    return true;
}

bool TForm1::Validate3GPage()
{
    if (TickedAndEmpty(CheckBox_APN, Edit_APN))
        return Fails("Please fill APN!!");
    return true;
}

bool TForm1::ValidateOcppPage()
{
    const bool choicesMade = CheckChoices(
        {
            {CheckBox_Back_Office, ComboBox_BackOffice, "Please Select Back Office type!!"},
            {CheckBox_Local_List_Support, ComboBox_LocalListSupport, "Please Select Local List Support type!!"},
            {CheckBox_Offline_Policy, ComboBox_OfflinePolicy, "Please Select Offline Policy type!!"},
        },
        kPageCaption);
    if (!choicesMade)
        return false;
    if (TickedAndEmpty(CheckBox_Charge_Box_ID, Edit_ChargeBoxID))
        return Fails("Please fill Charge Box ID!!");
    if (TickedAndEmpty(CheckBox_Server_URL, Edit_ServerURL))
        return Fails("Please fill Server URL!!");
    return true;
}

// One octet edit changed: warn above 255, move on to the next octet once
// the value has three digits' worth (100 and above).
void TForm1::OctetChange(int octet)
{
    const auto edits = OctetEdits();
    const QString text = edits[static_cast<size_t>(octet)]->Text();
    if (text.isEmpty())
        return;
    FOctetValue = StrToInt(text);
    if (FOctetValue > 255) {
        ShowMessageBox("Please input range from 0~255!!", "Warning");
    } else if (FOctetValue >= 100) {
        const size_t next = static_cast<size_t>(octet) + 1;
        if (next < edits.size())
            edits[next]->SetFocus();
    }
}

void TForm1::Edit_IP1Change(TObject*) { OctetChange(0); }
void TForm1::Edit_IP2Change(TObject*) { OctetChange(1); }
void TForm1::Edit_IP3Change(TObject*) { OctetChange(2); }
void TForm1::Edit_IP4Change(TObject*) { OctetChange(3); }
void TForm1::Edit_Mask1Change(TObject*) { OctetChange(4); }
void TForm1::Edit_Mask2Change(TObject*) { OctetChange(5); }
void TForm1::Edit_Mask3Change(TObject*) { OctetChange(6); }
void TForm1::Edit_Mask4Change(TObject*) { OctetChange(7); }
void TForm1::Edit_GW1Change(TObject*) { OctetChange(8); }
void TForm1::Edit_GW2Change(TObject*) { OctetChange(9); }
void TForm1::Edit_GW3Change(TObject*) { OctetChange(10); }
void TForm1::Edit_GW4Change(TObject*) { OctetChange(11); }
