// A technician's whole run through the real window, for each kind of unit:
// type the model name, choose, tick and fill, walk the pages with Next, save,
// press Done. The file on disk must match the expected bytes exactly.

#include "support/MessageBoxWatcher.h"
#include "support/WizardDriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using Script = std::function<void(TForm1&)>;
Q_DECLARE_METATYPE(Script)

namespace {

void Choose(TCheckBox* check, TComboBox* combo, int index)
{
    QVERIFY(User::click(check));
    QVERIFY(User::pick(combo, index));
}

void Fill(TCheckBox* check, TEdit* edit, const QString& text)
{
    QVERIFY(User::click(check));
    User::type(edit, text);
}

void Octets(const std::array<TEdit*, 12>& edits, size_t first, const QStringList& values)
{
    for (size_t i = 0; i < 4; ++i)
        User::type(edits[first + i], values[qsizetype(i)]);
}

void ExpectPage(const TForm1& form, int page) { QCOMPARE(form.Step(), page); }

QByteArray Fixture(const QString& name)
{
    QFile file(QStringLiteral(FIXTURES_DIR "/end_to_end/%1.cfg").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return "missing fixture " + name.toUtf8();
    return file.readAll();
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void technicianRun_data();
    void technicianRun();
};

void TestEndToEnd::technicianRun_data()
{
    QTest::addColumn<Script>("script");

    QTest::newRow("network_a") << Script([](TForm1& f) {
        QVERIFY(Wizard::Start(f, "QVXE25C5AAF"));
        Choose(f.CheckBox_Authentication_Mode, f.ComboBox_AuthenticationMode, 2);
        Choose(f.CheckBox_Max_Charging_Power, f.ComboBox_MaxChargingPower, 5);
        Choose(f.CheckBox_Max_Charging_Duration, f.ComboBox_MaxChargingDuration, 0);
        Choose(f.CheckBox_Max_Charging_SOC, f.ComboBox_MaxChargingSOC, 1);
        Choose(f.CheckBox_Time_Zone, f.ComboBox_TimeZone, 3);
        Choose(f.CheckBox_Default_Language, f.ComboBox_DefaultLanguage, 0);
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wpEthernet);
        Choose(f.CheckBox_DHCP_Client, f.ComboBox_DHCPClient, 1);
        Octets(f.OctetEdits(), 0, {"192", "168", "1", "10"});
        Octets(f.OctetEdits(), 4, {"255", "255", "255", "0"});
        Octets(f.OctetEdits(), 8, {"192", "168", "1", "1"});
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wp3G);
        Fill(f.CheckBox_APN, f.Edit_APN, "internet");
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wpWifi);
        Fill(f.CheckBox_SSID, f.Edit_SSID, "Depot Net");
        Fill(f.CheckBox_Password, f.Edit_Password, "p%ss w0rd");
        Choose(f.CheckBox_Authentication, f.ComboBox_Authentication, 2);
        Choose(f.CheckBox_Protocol, f.ComboBox_Protocol, 0);
        Choose(f.CheckBox_Encryption, f.ComboBox_Encryption, 2);
        User::type(f.Edit_Identity, "tech");
        User::type(f.Edit_Phase1, "PEAP");
        User::type(f.Edit_Phase2, "MSCHAPV2");
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wpOcpp);
        Choose(f.CheckBox_Back_Office, f.ComboBox_BackOffice, 1);
        Choose(f.CheckBox_Local_List_Support, f.ComboBox_LocalListSupport, 1);
        Choose(f.CheckBox_Offline_Policy, f.ComboBox_OfflinePolicy, 3);
        Fill(f.CheckBox_Charge_Box_ID, f.Edit_ChargeBoxID, "CB-0042");
        Fill(f.CheckBox_Server_URL, f.Edit_ServerURL, "ws://csms.example.com:8080/ocpp");
        QVERIFY(Wizard::Next(f));
    });

    QTest::newRow("network_e") << Script([](TForm1& f) {
        QVERIFY(Wizard::Start(f, "qvxg25d3bem"));
        Choose(f.CheckBox_Authentication_Mode, f.ComboBox_AuthenticationMode, 0);
        Choose(f.CheckBox_Max_Charging_Power, f.ComboBox_MaxChargingPower, 15);
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wpEthernet);
        Choose(f.CheckBox_DHCP_Client, f.ComboBox_DHCPClient, 0);
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wpOcpp);
        Choose(f.CheckBox_Back_Office, f.ComboBox_BackOffice, 0);
        Fill(f.CheckBox_Charge_Box_ID, f.Edit_ChargeBoxID, "A1");
        QVERIFY(Wizard::Next(f));
    });

    QTest::newRow("network_u") << Script([](TForm1& f) {
        QVERIFY(Wizard::Start(f, "QVXJ25E7CUNBC "));
        Choose(f.CheckBox_Max_Charging_Duration, f.ComboBox_MaxChargingDuration, 255);
        Choose(f.CheckBox_Max_Charging_SOC, f.ComboBox_MaxChargingSOC, 0);
        Choose(f.CheckBox_Time_Zone, f.ComboBox_TimeZone, 14);
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wpEthernet);
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wp3G);
        Fill(f.CheckBox_APN, f.Edit_APN, "m2m.operator");
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wpOcpp);
        Choose(f.CheckBox_Local_List_Support, f.ComboBox_LocalListSupport, 0);
        Choose(f.CheckBox_Offline_Policy, f.ComboBox_OfflinePolicy, 0);
        Fill(f.CheckBox_Server_URL, f.Edit_ServerURL, "https://cs.example.org/%s?x=1");
        QVERIFY(Wizard::Next(f));
    });

    QTest::newRow("network_w") << Script([](TForm1& f) {
        QVERIFY(Wizard::Start(f, "QVXT25G4DWF"));
        Choose(f.CheckBox_Authentication_Mode, f.ComboBox_AuthenticationMode, 1);
        Choose(f.CheckBox_Max_Charging_SOC, f.ComboBox_MaxChargingSOC, 2);
        Choose(f.CheckBox_Time_Zone, f.ComboBox_TimeZone, 23);
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wpEthernet);
        Choose(f.CheckBox_DHCP_Client, f.ComboBox_DHCPClient, 1);
        Octets(f.OctetEdits(), 0, {"10", "0", "007", "1"});
        Octets(f.OctetEdits(), 4, {"255", "0", "0", "0"});
        Octets(f.OctetEdits(), 8, {"10", "0", "0", "254"});
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wpWifi);
        Fill(f.CheckBox_SSID, f.Edit_SSID, QString::fromUtf8("Caf\u00e9-\u00c4"));
        Fill(f.CheckBox_Password, f.Edit_Password, "secret");
        Choose(f.CheckBox_Authentication, f.ComboBox_Authentication, 0);
        Choose(f.CheckBox_Protocol, f.ComboBox_Protocol, 3);
        Choose(f.CheckBox_Encryption, f.ComboBox_Encryption, 1);
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wpOcpp);
        QVERIFY(Wizard::Next(f));
    });

    QTest::newRow("network_n") << Script([](TForm1& f) {
        QVERIFY(Wizard::Start(f, "QVXU25J6ENF"));
        Choose(f.CheckBox_Default_Language, f.ComboBox_DefaultLanguage, 0);
        Choose(f.CheckBox_Max_Charging_Power, f.ComboBox_MaxChargingPower, 0);
        QVERIFY(Wizard::Next(f));
    });

    QTest::newRow("factory_default_on") << Script([](TForm1& f) {
        QVERIFY(Wizard::Start(f, "QVXE25C5AAF"));
        Choose(f.CheckBox_Authentication_Mode, f.ComboBox_AuthenticationMode, 2);
        QVERIFY(User::pick(f.ComboBox_FactoryDefault, 1));
        QVERIFY(Wizard::Next(f));
    });

    // A setting ticked on a page of an earlier unit's route is still written.
    QTest::newRow("off_route_setting_kept") << Script([](TForm1& f) {
        QVERIFY(Wizard::Start(f, "QVXE25C5AAF"));
        QVERIFY(Wizard::Next(f));
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wp3G);
        Fill(f.CheckBox_APN, f.Edit_APN, "apn1");
        QVERIFY(Wizard::Back(f));
        QVERIFY(Wizard::Back(f));
        QTest::keyClick(f.Edit_ModelName, Qt::Key_Backspace);
        QTest::keyClick(f.Edit_ModelName, Qt::Key_Backspace);
        User::type(f.Edit_ModelName, "EF");
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wpEthernet);
        QVERIFY(Wizard::Next(f));
        ExpectPage(f, wpOcpp);
        QVERIFY(Wizard::Next(f));
    });
}

void TestEndToEnd::technicianRun()
{
    QFETCH(Script, script);
    QTemporaryDir dir;
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto restore = qScopeGuard([&] { QDir::setCurrent(previousDir); });

    TForm1 form;
    MessageBoxWatcher boxes;
    script(form);
    QCOMPARE(boxes.boxes(), QList<SeenMessageBox> {});
    QCOMPARE(form.Step(), int(wpFinish));

    QVERIFY(User::click(form.Save_btn));
    QCOMPARE(boxes.boxes(),
             (QList<SeenMessageBox> {{"Information", "Save configuration file success!!", QMessageBox::NoIcon}}));
    QVERIFY(User::click(form.Next_btn)); // Done
    QVERIFY(!form.isVisible());

    QFile saved(dir.filePath("TavikEVSEConfig"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), Fixture(QTest::currentDataTag()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"TavikEVSEConfig"});
}

QTEST_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
