// A technician's whole run through the real window, for each kind of unit:
// type the model name, choose, tick and fill, walk the pages with Next, save,
// press Done. The file on disk must match the expected bytes exactly.

#include "support/Checks.h"
#include "support/MessageBoxWatcher.h"
#include "support/WizardDriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// A run up to the Finish page; false when a step could not be done.
using Script = std::function<bool(TForm1&)>;
// The test table stores each row's script by meta-type, so addColumn in the data method and QFETCH
// in the test have to name this same type. Qt Test stops the program when they differ.
Q_DECLARE_METATYPE(Script)

namespace {

// The box is ticked first because the tick opens the drop-down beside it. The index counts items
// from 0, so 2 picks the third one. A false result goes up through the script's own CHECK_VERIFY
// and ends the run at that step.
[[nodiscard]] bool Choose(TCheckBox* check, TComboBox* combo, int index)
{
    CHECK_VERIFY(User::click(check));
    CHECK_VERIFY(User::pick(combo, index));
    return true;
}

// Works as Choose does, for a text field. The typing gives no result that is looked at here, so a
// text that does not arrive shows up later, in the comparison of the saved bytes.
[[nodiscard]] bool Fill(TCheckBox* check, TEdit* edit, const QString& text)
{
    CHECK_VERIFY(User::click(check));
    User::type(edit, text);
    return true;
}

// The twelve edits are three addresses in a row: 0 starts the IP address, 4 the net mask and 8 the
// gateway. With first = 4 the loop fills edits 4 to 7. The list needs at least four values and
// first may be 8 at most, as nothing here checks either.
void Octets(const std::array<TEdit*, 12>& edits, size_t first, const QStringList& values)
{
    for (size_t i = 0; i < 4; ++i)
        User::type(edits[first + i], values[qsizetype(i)]);
}

// Pins the route after each Next. Without it a page too many or too few would be noticed only when
// a later click misses its control.
[[nodiscard]] bool ExpectPage(const TForm1& form, int page)
{
    CHECK_COMPARE(form.Step(), page);
    return true;
}

// An unreadable fixture gives a text with its name instead of empty bytes, so the comparison with
// the saved file fails and the output says which one is missing.
QByteArray Fixture(const QString& name)
{
    QFile file(QStringLiteral(FIXTURES_DIR "/end_to_end/%1.cfg").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return "missing fixture " + name.toUtf8();
    return file.readAll();
}

} // namespace

// One test function runs once for each row of its data method. A row is a script and a name, and
// the name is also that of the expected file, so a new row needs a .cfg of the same name among the
// fixtures.
class TestEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void technicianRun_data();
    void technicianRun();
};

// The scripts capture nothing: the rows are built before a window exists, and each script gets its
// form as an argument. A script ends on the Finish page; saving and closing are the same for all
// rows and stay in technicianRun.
void TestEndToEnd::technicianRun_data()
{
    QTest::addColumn<Script>("script");

    // The longest route: System, Ethernet, 3G, Wi-Fi, OCPP, Finish.
    QTest::newRow("network_a") << Script([](TForm1& f) {
        CHECK_VERIFY(Wizard::Start(f, "QVXE25C5AAF"));
        CHECK_VERIFY(Choose(f.CheckBox_Authentication_Mode, f.ComboBox_AuthenticationMode, 2));
        CHECK_VERIFY(Choose(f.CheckBox_Max_Charging_Power, f.ComboBox_MaxChargingPower, 5));
        CHECK_VERIFY(Choose(f.CheckBox_Max_Charging_Duration, f.ComboBox_MaxChargingDuration, 0));
        CHECK_VERIFY(Choose(f.CheckBox_Max_Charging_SOC, f.ComboBox_MaxChargingSOC, 1));
        CHECK_VERIFY(Choose(f.CheckBox_Time_Zone, f.ComboBox_TimeZone, 3));
        CHECK_VERIFY(Choose(f.CheckBox_Default_Language, f.ComboBox_DefaultLanguage, 0));
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wpEthernet));
        // Item 1 is Off, so the unit has a static address and the twelve octets that follow are
        // needed.
        CHECK_VERIFY(Choose(f.CheckBox_DHCP_Client, f.ComboBox_DHCPClient, 1));
        Octets(f.OctetEdits(), 0, {"192", "168", "1", "10"});
        Octets(f.OctetEdits(), 4, {"255", "255", "255", "0"});
        Octets(f.OctetEdits(), 8, {"192", "168", "1", "1"});
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wp3G));
        CHECK_VERIFY(Fill(f.CheckBox_APN, f.Edit_APN, "internet"));
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wpWifi));
        CHECK_VERIFY(Fill(f.CheckBox_SSID, f.Edit_SSID, "Depot Net"));
        // The percent sign and the blank have to reach the file as typed; a value used as a format
        // string would lose its "%s".
        CHECK_VERIFY(Fill(f.CheckBox_Password, f.Edit_Password, "p%ss w0rd"));
        CHECK_VERIFY(Choose(f.CheckBox_Authentication, f.ComboBox_Authentication, 2));
        CHECK_VERIFY(Choose(f.CheckBox_Protocol, f.ComboBox_Protocol, 0));
        CHECK_VERIFY(Choose(f.CheckBox_Encryption, f.ComboBox_Encryption, 2));
        User::type(f.Edit_Identity, "tech");
        User::type(f.Edit_Phase1, "PEAP");
        User::type(f.Edit_Phase2, "MSCHAPV2");
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wpOcpp));
        CHECK_VERIFY(Choose(f.CheckBox_Back_Office, f.ComboBox_BackOffice, 1));
        CHECK_VERIFY(Choose(f.CheckBox_Local_List_Support, f.ComboBox_LocalListSupport, 1));
        CHECK_VERIFY(Choose(f.CheckBox_Offline_Policy, f.ComboBox_OfflinePolicy, 3));
        CHECK_VERIFY(Fill(f.CheckBox_Charge_Box_ID, f.Edit_ChargeBoxID, "CB-0042"));
        CHECK_VERIFY(Fill(f.CheckBox_Server_URL, f.Edit_ServerURL, "ws://csms.example.com:8080/ocpp"));
        CHECK_VERIFY(Wizard::Next(f));
        return true;
    });

    // The model name is typed in small letters. This model has neither 3G nor Wi-Fi, so Next on
    // the Ethernet page leads straight to OCPP.
    QTest::newRow("network_e") << Script([](TForm1& f) {
        CHECK_VERIFY(Wizard::Start(f, "qvxg25d3bem"));
        CHECK_VERIFY(Choose(f.CheckBox_Authentication_Mode, f.ComboBox_AuthenticationMode, 0));
        // Powers run from 10 to 25 kW, so item 15 is the top one, 10 + 15 = 25.
        CHECK_VERIFY(Choose(f.CheckBox_Max_Charging_Power, f.ComboBox_MaxChargingPower, 15));
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wpEthernet));
        CHECK_VERIFY(Choose(f.CheckBox_DHCP_Client, f.ComboBox_DHCPClient, 0));
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wpOcpp));
        CHECK_VERIFY(Choose(f.CheckBox_Back_Office, f.ComboBox_BackOffice, 0));
        CHECK_VERIFY(Fill(f.CheckBox_Charge_Box_ID, f.Edit_ChargeBoxID, "A1"));
        CHECK_VERIFY(Wizard::Next(f));
        return true;
    });

    // The model name ends with a blank, and the route has a 3G page but no Wi-Fi page.
    QTest::newRow("network_u") << Script([](TForm1& f) {
        CHECK_VERIFY(Wizard::Start(f, "QVXJ25E7CUNBC "));
        CHECK_VERIFY(Choose(f.CheckBox_Max_Charging_Duration, f.ComboBox_MaxChargingDuration, 255));
        CHECK_VERIFY(Choose(f.CheckBox_Max_Charging_SOC, f.ComboBox_MaxChargingSOC, 0));
        CHECK_VERIFY(Choose(f.CheckBox_Time_Zone, f.ComboBox_TimeZone, 14));
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wpEthernet));
        // Nothing is ticked on the Ethernet page, and Next has to go on without a message.
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wp3G));
        CHECK_VERIFY(Fill(f.CheckBox_APN, f.Edit_APN, "m2m.operator"));
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wpOcpp));
        CHECK_VERIFY(Choose(f.CheckBox_Local_List_Support, f.ComboBox_LocalListSupport, 0));
        CHECK_VERIFY(Choose(f.CheckBox_Offline_Policy, f.ComboBox_OfflinePolicy, 0));
        CHECK_VERIFY(Fill(f.CheckBox_Server_URL, f.Edit_ServerURL, "https://cs.example.org/%s?x=1"));
        CHECK_VERIFY(Wizard::Next(f));
        return true;
    });

    QTest::newRow("network_w") << Script([](TForm1& f) {
        CHECK_VERIFY(Wizard::Start(f, "QVXT25G4DWF"));
        CHECK_VERIFY(Choose(f.CheckBox_Authentication_Mode, f.ComboBox_AuthenticationMode, 1));
        CHECK_VERIFY(Choose(f.CheckBox_Max_Charging_SOC, f.ComboBox_MaxChargingSOC, 2));
        CHECK_VERIFY(Choose(f.CheckBox_Time_Zone, f.ComboBox_TimeZone, 23));
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wpEthernet));
        CHECK_VERIFY(Choose(f.CheckBox_DHCP_Client, f.ComboBox_DHCPClient, 1));
        // The third octet is typed with leading zeros; the fixture says how it is written.
        Octets(f.OctetEdits(), 0, {"10", "0", "007", "1"});
        Octets(f.OctetEdits(), 4, {"255", "0", "0", "0"});
        Octets(f.OctetEdits(), 8, {"10", "0", "0", "254"});
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wpWifi));
        // Letters outside ASCII: the file is in an 8-bit code page, where each of them takes one
        // byte and not the two of UTF-8.
        CHECK_VERIFY(Fill(f.CheckBox_SSID, f.Edit_SSID, QString::fromUtf8("Caf\u00e9-\u00c4")));
        CHECK_VERIFY(Fill(f.CheckBox_Password, f.Edit_Password, "secret"));
        CHECK_VERIFY(Choose(f.CheckBox_Authentication, f.ComboBox_Authentication, 0));
        CHECK_VERIFY(Choose(f.CheckBox_Protocol, f.ComboBox_Protocol, 3));
        CHECK_VERIFY(Choose(f.CheckBox_Encryption, f.ComboBox_Encryption, 1));
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wpOcpp));
        CHECK_VERIFY(Wizard::Next(f));
        return true;
    });

    // A model without a network: one Next leads from System to Finish.
    QTest::newRow("network_n") << Script([](TForm1& f) {
        CHECK_VERIFY(Wizard::Start(f, "QVXU25J6ENF"));
        CHECK_VERIFY(Choose(f.CheckBox_Default_Language, f.ComboBox_DefaultLanguage, 0));
        CHECK_VERIFY(Choose(f.CheckBox_Max_Charging_Power, f.ComboBox_MaxChargingPower, 0));
        CHECK_VERIFY(Wizard::Next(f));
        return true;
    });

    // With this drop-down on item 1, the model that has five pages in the first row goes from
    // System straight to Finish.
    QTest::newRow("factory_default_on") << Script([](TForm1& f) {
        CHECK_VERIFY(Wizard::Start(f, "QVXE25C5AAF"));
        CHECK_VERIFY(Choose(f.CheckBox_Authentication_Mode, f.ComboBox_AuthenticationMode, 2));
        CHECK_VERIFY(User::pick(f.ComboBox_FactoryDefault, 1));
        CHECK_VERIFY(Wizard::Next(f));
        return true;
    });

    // A setting ticked on a page of an earlier unit's route is still written.
    QTest::newRow("off_route_setting_kept") << Script([](TForm1& f) {
        CHECK_VERIFY(Wizard::Start(f, "QVXE25C5AAF"));
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wp3G));
        CHECK_VERIFY(Fill(f.CheckBox_APN, f.Edit_APN, "apn1"));
        CHECK_VERIFY(Wizard::Back(f));
        CHECK_VERIFY(Wizard::Back(f));
        // Two Backspaces cut "QVXE25C5AAF" to "QVXE25C5A", and "EF" makes it the Ethernet-only
        // "QVXE25C5AEF". This counts on the caret standing at the end of the text.
        QTest::keyClick(f.Edit_ModelName, Qt::Key_Backspace);
        QTest::keyClick(f.Edit_ModelName, Qt::Key_Backspace);
        User::type(f.Edit_ModelName, "EF");
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wpEthernet));
        CHECK_VERIFY(Wizard::Next(f));
        CHECK_VERIFY(ExpectPage(f, wpOcpp));
        CHECK_VERIFY(Wizard::Next(f));
        return true;
    });
}

// The script brings the window to Finish; this function saves, closes and compares. The window
// saves into the current folder, so each row works in a temporary one.
void TestEndToEnd::technicianRun()
{
    QFETCH(Script, script);
    QTemporaryDir dir;
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // Declared after the temporary folder and so run before its destructor: the process has left
    // the folder by the time it is removed, also when a check returns early.
    auto restore = qScopeGuard([&] { QDir::setCurrent(previousDir); });

    TForm1 form;
    // Has to exist before the script runs, so that a message box on any page is recorded and fails
    // the row.
    MessageBoxWatcher boxes;
    QVERIFY(script(form));
    QCOMPARE(boxes.boxes(), QList<SeenMessageBox> {});
    QCOMPARE(form.Step(), int(wpFinish));

    QVERIFY(User::click(form.Save_btn));
    QCOMPARE(boxes.boxes(),
             (QList<SeenMessageBox> {{"Information", "Save configuration file success!!", QMessageBox::NoIcon}}));
    QVERIFY(User::click(form.Next_btn)); // Done
    QVERIFY(!form.isVisible());

    QFile saved(dir.filePath("TavikEVSEConfig"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The row's name picks the expected file.
    QCOMPARE(saved.readAll(), Fixture(QTest::currentDataTag()));
    // Saving may leave nothing beside the configuration, hidden files included.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"TavikEVSEConfig"});
}

// The test shows real widgets, so it needs the QApplication that this macro creates.
QTEST_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
