// Opening a configuration file: read it, and apply it to the window as a
// technician would have entered it.

#include "config/ConfigReader.h"
#include "forms/MessageBox.h"
#include "text/TextFile.h"
#include "ui/TForm1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The first problems are listed, and a count of the rest.
constexpr int kProblemsListed = 10;

void Refuse(const QString& path, const QString& why)
{
    ShowMessageBoxWide(QStringLiteral("The file cannot be opened:\n%1\n\n%2").arg(QDir::toNativeSeparators(path), why),
                       QStringLiteral("Warning"), QMessageBox::NoIcon);
}

QString ProblemList(const TConfigProblems& problems)
{
    QStringList lines;
    for (const TConfigProblem& problem : problems) {
        if (lines.size() == kProblemsListed)
            break;
        QString message = FromAnsi(problem.Message);
        if (problem.Line > 0)
            message.prepend(QStringLiteral("Line %1: ").arg(problem.Line));
        else if (!message.isEmpty())
            message[0] = message[0].toUpper();
        lines.append(message);
    }
    const qsizetype rest = qsizetype(problems.size()) - lines.size();
    if (rest == 1)
        lines.append(QStringLiteral("and 1 more problem."));
    else if (rest > 1)
        lines.append(QStringLiteral("and %1 more problems.").arg(rest));
    return lines.join(QLatin1Char('\n'));
}

void SetChoice(TCheckBox* check, TComboBox* combo, const TConfigChoice& choice)
{
    // The check box's own handler enables or disables the drop-down.
    check->SetChecked(choice.Ticked);
    combo->SetItemIndex(choice.Ticked ? choice.Index : -1);
}

void SetText(TCheckBox* check, TEdit* edit, const TConfigText& text)
{
    check->SetChecked(text.Ticked);
    edit->SetText(text.Ticked ? text.Text : QString());
}

} // namespace

bool TForm1::OpenConfigurationFile(const QString& path)
{
    std::string why;
    const std::optional<std::string> bytes = ReadFileWithin(QFile::encodeName(path).toStdString(), why);
    if (!bytes) {
        // The system's own words come as they are; ours ("it is a folder,
        // not a file") as a sentence.
        QString text = QString::fromLocal8Bit(why);
        if (!text.isEmpty() && text[0].isLower()) {
            text[0] = text[0].toUpper();
            text += QLatin1Char('.');
        }
        Refuse(path, text);
        return false;
    }
    const TConfigReading reading = ReadConfiguration(*bytes);
    if (reading.HasErrors()) {
        Refuse(path, ProblemList(reading.Problems));
        return false;
    }
    if (EntryChanged()
        && !AskYesNo("The settings entered have not been saved.\nDiscard them and open the file?", "Warning"))
        return false;
    ApplyConfigValues(reading.Values);
    FSavePath = QFileInfo(path).absoluteFilePath();
    ShowFileInCaption();
    MarkEntryUnchanged();
    return true;
}

void TForm1::ApplyConfigValues(const TConfigValues& v)
{
    // Typing the model name decodes it, so the pages that follow are the
    // unit's.
    Edit_ModelName->SetText(v.ModelName);
    ComboBox_FactoryDefault->SetItemIndex(v.FactoryDefault);

    SetChoice(CheckBox_Authentication_Mode, ComboBox_AuthenticationMode, v.AuthenticationMode);
    SetChoice(CheckBox_Max_Charging_Power, ComboBox_MaxChargingPower, v.MaxChargingPower);
    SetChoice(CheckBox_Max_Charging_Duration, ComboBox_MaxChargingDuration, v.MaxChargingDuration);
    SetChoice(CheckBox_Max_Charging_SOC, ComboBox_MaxChargingSOC, v.MaxChargingSoc);
    SetChoice(CheckBox_Time_Zone, ComboBox_TimeZone, v.TimeZone);
    SetChoice(CheckBox_Default_Language, ComboBox_DefaultLanguage, v.DefaultLanguage);

    SetChoice(CheckBox_DHCP_Client, ComboBox_DHCPClient, v.DhcpClient);
    const auto octets = OctetEdits();
    const bool staticAddress = HasStaticAddress(v);
    for (size_t i = 0; i < 4; ++i) {
        octets[i]->SetText(staticAddress ? v.IpAddress[i] : QString());
        octets[i + 4]->SetText(staticAddress ? v.NetMask[i] : QString());
        octets[i + 8]->SetText(staticAddress ? v.Gateway[i] : QString());
    }

    SetText(CheckBox_APN, Edit_APN, v.Apn);

    SetText(CheckBox_SSID, Edit_SSID, v.Ssid);
    SetText(CheckBox_Password, Edit_Password, v.Password);
    SetChoice(CheckBox_Authentication, ComboBox_Authentication, v.WifiAuthentication);
    SetChoice(CheckBox_Protocol, ComboBox_Protocol, v.WifiProtocol);
    SetChoice(CheckBox_Encryption, ComboBox_Encryption, v.WifiEncryption);
    Edit_Identity->SetText(v.Identity);
    Edit_Phase1->SetText(v.Phase1);
    Edit_Phase2->SetText(v.Phase2);

    SetChoice(CheckBox_Back_Office, ComboBox_BackOffice, v.BackOffice);
    SetChoice(CheckBox_Local_List_Support, ComboBox_LocalListSupport, v.LocalListSupport);
    SetChoice(CheckBox_Offline_Policy, ComboBox_OfflinePolicy, v.OfflinePolicy);
    SetText(CheckBox_Charge_Box_ID, Edit_ChargeBoxID, v.ChargeBoxId);
    SetText(CheckBox_Server_URL, Edit_ServerURL, v.ServerUrl);

    UpdateStaticIpGroup();
    UpdateIdentityGroup();

    // What is shown now has not been saved.
    FSaved = 0;
    FStep = wpSystem;
    ShowWizardPage(wpSystem);
    Edit_ModelName->SetFocus();
}
