// Whatever a page check refuses in the window, check refuses in a file:
// each message that stops Next, driven through the window, beside the file
// that would hold the same gap, run through stelvor-config check.

#include "support/Checks.h"
#include "support/MessageBoxWatcher.h"
#include "support/ToolRun.h"
#include "support/WizardDriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// A case's set-up on its page; false when a step could not be done.
using Setup = std::function<bool(TForm1&)>;
Q_DECLARE_METATYPE(Setup)

namespace {

using Wizard::FillOctets;

[[nodiscard]] bool StaticAddress(TForm1& f, int filledOctets)
{
    CHECK_VERIFY(User::click(f.CheckBox_DHCP_Client));
    CHECK_VERIFY(User::pick(f.ComboBox_DHCPClient, 1));
    FillOctets(f, 0, filledOctets);
    return true;
}

[[nodiscard]] bool Authentication(TForm1& f, int position, std::initializer_list<TEdit*> filled)
{
    CHECK_VERIFY(User::click(f.CheckBox_Authentication));
    CHECK_VERIFY(User::pick(f.ComboBox_Authentication, position));
    for (TEdit* edit : filled)
        User::type(edit, "x");
    return true;
}

} // namespace

class TestPageCheckParity : public QObject {
    Q_OBJECT
private slots:
    void refusedByBoth_data();
    void refusedByBoth();
};

void TestPageCheckParity::refusedByBoth_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("lines"); // after the model name and factory default
    QTest::addColumn<QString>("error"); // a part of check's error

    auto row = [](int page, const Setup& setup, const char* message, const QByteArray& lines, const char* error) {
        QTest::newRow(message) << page << setup << QString::fromLatin1(message) << lines << QString::fromUtf8(error);
    };
    auto tick = [](TCheckBox* TForm1::*check) { return Setup([check](TForm1& f) { return User::click(f.*check); }); };

    row(wpSystem, tick(&TForm1::CheckBox_Authentication_Mode), "Please select Authentication Mode !!",
        "Authentication Mode:\n", "\"Authentication Mode:\" takes ");
    row(wpSystem, tick(&TForm1::CheckBox_Max_Charging_Power), "Please select Max. Charging Power !!",
        "Maximum charging power:\n", "\"Maximum charging power:\" takes ");
    row(wpSystem, tick(&TForm1::CheckBox_Max_Charging_Duration), "Please select Max. Charging Duration !!",
        "Maximum charging duration:\n", "\"Maximum charging duration:\" takes ");
    row(wpSystem, tick(&TForm1::CheckBox_Max_Charging_SOC), "Please select Max. Charging SOC !!",
        "Maximum charging SOC:\n", "\"Maximum charging SOC:\" takes ");
    row(wpSystem, tick(&TForm1::CheckBox_Time_Zone), "Please select Time Zone !!", "Time Zone:\n",
        "\"Time Zone:\" takes ");
    row(wpSystem, tick(&TForm1::CheckBox_Default_Language), "Please select Default Language !!", "Default language:\n",
        "\"Default language:\" takes ");

    row(wpEthernet, tick(&TForm1::CheckBox_DHCP_Client), "Please Select DHCP mode!!", "DHCP Client:\n",
        "\"DHCP Client:\" takes ");
    row(
        wpEthernet, [](TForm1& f) { return StaticAddress(f, 0); }, "Please fill the IP address!!",
        "DHCP Client:1\nIP address:...\nNetMask Address:10.10.10.10\nGateway Address:10.10.10.10\n",
        "\"IP address:\" must be four numbers");
    row(
        wpEthernet, [](TForm1& f) { return StaticAddress(f, 7); }, "Please fill the Mask address!!",
        "DHCP Client:1\nIP address:10.10.10.10\nNetMask Address:10.10.10.\nGateway Address:10.10.10.10\n",
        "\"NetMask Address:\" must be four numbers");
    row(
        wpEthernet, [](TForm1& f) { return StaticAddress(f, 11); }, "Please fill the Gateway address!!",
        "DHCP Client:1\nIP address:10.10.10.10\nNetMask Address:10.10.10.10\nGateway Address:10.10.10.\n",
        "\"Gateway Address:\" must be four numbers");
    row(
        wpEthernet, [](TForm1& f) { return StaticAddress(f, 0); }, "Please fill the IP address!! (no address lines)",
        "DHCP Client:1\n", R"("DHCP Client:1" (Off) needs a "IP address:" line)");

    row(wpWifi, tick(&TForm1::CheckBox_SSID), "Please fill SSID!!", "SSID:\n", "\"SSID:\" has no value");
    row(wpWifi, tick(&TForm1::CheckBox_Password), "Please fill Password!!", "Password:\n",
        "\"Password:\" has no value");
    row(wpWifi, tick(&TForm1::CheckBox_Authentication), "Please Select Authentication method!!", "Authentication:\n",
        "\"Authentication:\" takes ");
    row(wpWifi, tick(&TForm1::CheckBox_Protocol), "Please Select Protocol type!!", "Prorocol:\n",
        "\"Prorocol:\" takes ");
    row(wpWifi, tick(&TForm1::CheckBox_Encryption), "Please Select Encryption method!!", "Encryption:\n",
        "\"Encryption:\" takes ");
    row(
        wpWifi,
        [](TForm1& f) {
            return Authentication(f, 1, {f.Edit_Phase1, f.Edit_Phase2});
        },
        "Please fill Identity!!", "Authentication:1\nPhase1:PEAP\nPhase2:MSCHAPV2\n",
        R"("Authentication:1" (WPA-EAP) needs an "Identity:" line)");
    row(
        wpWifi,
        [](TForm1& f) {
            return Authentication(f, 2, {f.Edit_Identity, f.Edit_Phase2});
        },
        "Please fill Phase1!!", "Authentication:2\nIdentity:tech\nPhase2:MSCHAPV2\n",
        R"("Authentication:2" (802.1x) needs a "Phase1:" line)");
    row(
        wpWifi,
        [](TForm1& f) {
            return Authentication(f, 1, {f.Edit_Identity, f.Edit_Phase1});
        },
        "Please fill Phase2!!", "Authentication:1\nIdentity:tech\nPhase1:PEAP\n",
        R"("Authentication:1" (WPA-EAP) needs a "Phase2:" line)");

    row(wp3G, tick(&TForm1::CheckBox_APN), "Please fill APN!!", "APN:\n", "\"APN:\" has no value");

    row(wpOcpp, tick(&TForm1::CheckBox_Back_Office), "Please Select Back Office type!!", "Back Office:\n",
        "\"Back Office:\" takes ");
    row(wpOcpp, tick(&TForm1::CheckBox_Local_List_Support), "Please Select Local List Support type!!",
        "Local list support:\n", "\"Local list support:\" takes ");
    row(wpOcpp, tick(&TForm1::CheckBox_Offline_Policy), "Please Select Offline Policy type!!", "Offline policy:\n",
        "\"Offline policy:\" takes ");
    row(wpOcpp, tick(&TForm1::CheckBox_Charge_Box_ID), "Please fill Charge Box ID!!", "Charge Box ID:\n",
        "\"Charge Box ID:\" has no value");
    row(wpOcpp, tick(&TForm1::CheckBox_Server_URL), "Please fill Server URL!!", "Server URL:\n",
        "\"Server URL:\" has no value");
}

void TestPageCheckParity::refusedByBoth()
{
    QFETCH(int, page);
    QFETCH(Setup, setup);
    QFETCH(QString, message);
    QFETCH(QByteArray, lines);
    QFETCH(QString, error);
    message = message.section(QStringLiteral(" ("), 0, 0);

    // Network option 'A' has every setting page.
    MessageBoxWatcher boxes;
    TForm1 form;
    QVERIFY(Wizard::Start(form, Wizard::ModelName('A')));
    // At most one Next per setting page; a page that does not let Next
    // fails here.
    for (int i = 0; i < 5 && form.Step() != page; ++i)
        QVERIFY(Wizard::Next(form));
    QCOMPARE(form.Step(), page);
    QVERIFY(setup(form));
    QCOMPARE(boxes.texts(), QStringList());
    QVERIFY(Wizard::Next(form));
    QCOMPARE(boxes.texts(), QStringList {message});
    QCOMPARE(form.Step(), page);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("TavikEVSEConfig")));
    const QByteArray bytes = "Model Name:" + Wizard::ModelName('A').toLatin1() + "\nFactory default:0\n" + lines;
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    const ToolRun run = RunTool({QStringLiteral("check"), QStringLiteral("TavikEVSEConfig")}, dir.path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral(": error: ") + error), qPrintable(run.err));
}

QTEST_MAIN(TestPageCheckParity)
#include "tst_page_check_parity.moc"
