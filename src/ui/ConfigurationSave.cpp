// Saving the configuration file from the Finish page.

#include "config/ConfigComposer.h"
#include "forms/MessageBox.h"
#include "ui/TForm1.h"

#include <QFileInfo>

namespace {

TConfigChoice ChoiceOf(const TCheckBox* check, const TComboBox* combo)
{
    return {check->State() == cbChecked, combo->ItemIndex()};
}

TConfigText TextOf(const TCheckBox* check, const TEdit* edit) { return {check->State() == cbChecked, edit->Text()}; }

void ReportSaveFailure() { ShowMessageBox("Create configuration file failed!!", "Warning"); }

} // namespace

TConfigValues TForm1::ReadConfigValues() const
{
    TConfigValues v;
    v.ModelName = Edit_ModelName->Text();
    v.FactoryDefault = ComboBox_FactoryDefault->ItemIndex();

    v.AuthenticationMode = ChoiceOf(CheckBox_Authentication_Mode, ComboBox_AuthenticationMode);
    v.MaxChargingPower = ChoiceOf(CheckBox_Max_Charging_Power, ComboBox_MaxChargingPower);
    v.MaxChargingDuration = ChoiceOf(CheckBox_Max_Charging_Duration, ComboBox_MaxChargingDuration);
    v.MaxChargingSoc = ChoiceOf(CheckBox_Max_Charging_SOC, ComboBox_MaxChargingSOC);
    v.TimeZone = ChoiceOf(CheckBox_Time_Zone, ComboBox_TimeZone);
    v.DefaultLanguage = ChoiceOf(CheckBox_Default_Language, ComboBox_DefaultLanguage);

    v.DhcpClient = ChoiceOf(CheckBox_DHCP_Client, ComboBox_DHCPClient);
    const auto octets = OctetEdits();
    for (size_t i = 0; i < 4; ++i) {
        v.IpAddress[i] = octets[i]->Text();
        v.NetMask[i] = octets[i + 4]->Text();
        v.Gateway[i] = octets[i + 8]->Text();
    }

    v.Apn = TextOf(CheckBox_APN, Edit_APN);

    v.Ssid = TextOf(CheckBox_SSID, Edit_SSID);
    v.Password = TextOf(CheckBox_Password, Edit_Password);
    v.WifiAuthentication = ChoiceOf(CheckBox_Authentication, ComboBox_Authentication);
    v.WifiProtocol = ChoiceOf(CheckBox_Protocol, ComboBox_Protocol);
    v.WifiEncryption = ChoiceOf(CheckBox_Encryption, ComboBox_Encryption);
    v.Identity = Edit_Identity->Text();
    v.Phase1 = Edit_Phase1->Text();
    v.Phase2 = Edit_Phase2->Text();

    v.BackOffice = ChoiceOf(CheckBox_Back_Office, ComboBox_BackOffice);
    v.LocalListSupport = ChoiceOf(CheckBox_Local_List_Support, ComboBox_LocalListSupport);
    v.OfflinePolicy = ChoiceOf(CheckBox_Offline_Policy, ComboBox_OfflinePolicy);
    v.ChargeBoxId = TextOf(CheckBox_Charge_Box_ID, Edit_ChargeBoxID);
    v.ServerUrl = TextOf(CheckBox_Server_URL, Edit_ServerURL);
    return v;
}

bool TForm1::WriteConfiguration()
{
    if (!FConfigFile)
        return false;
    const bool written = FConfigFile->Write(ComposeConfiguration(ReadConfigValues())) && FConfigFile->Commit();
    FConfigFile.reset();
    return written;
}

void TForm1::Save_btnClick(TObject*) { SaveConfigurationTo(FSavePath); }

bool TForm1::SaveConfigurationAs(const QString& path) { return SaveConfigurationTo(path); }

bool TForm1::SaveConfigurationTo(const QString& path)
{
    // The file under its own name is replaced only once the whole new text
    // is on disk: a failure leaves the earlier file as it was.
    FConfigFile = std::make_unique<TTextFileWriter>(path);
    if (!FConfigFile->Open()) {
        FConfigFile.reset();
        ReportSaveFailure();
        return false;
    }
    if (!WriteConfiguration()) {
        ReportSaveFailure();
        return false;
    }
    // The file counts as saved once it is on disk, before the box is shown:
    // the box leaves the window usable, and a Back pressed while it is open
    // must still demand a new save.
    FSaved = 1;
    MarkEntryUnchanged();
    if (path != FSavePath) {
        FSavePath = QFileInfo(path).absoluteFilePath();
        ShowFileInCaption();
    }
    ShowMessageBox("Save configuration file success!!", "Information");
    return true;
}
