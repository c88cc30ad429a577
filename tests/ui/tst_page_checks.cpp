// The check that gates Next on each setting page: only the first missing
// value that is opted in or called for is reported, with its own message
// and caption, and a failed check leaves the page and every entry as they
// were.

#include "config/ConfigComposer.h"
#include "support/Checks.h"
#include "support/MessageBoxWatcher.h"
#include "support/WizardDriver.h"

#include <QtTest>

#include <functional>

// A case's set-up on its page; false when a step could not be done.
using Setup = std::function<bool(TForm1&)>;
// The set-up travels through QtTest's data table as a stored value, so the function type has to be
// known to Qt's metatype system for addColumn, the row's << and QFETCH to carry it.
Q_DECLARE_METATYPE(Setup)

namespace {

using Wizard::FillOctets;

} // namespace

// Each data row runs against a form of its own: the test starts the wizard, presses Next until the
// row's page is reached, applies the row's set-up and presses Next once more. What that last press
// does is compared with the row's message and caption, so a new case needs only a row.
class TestPageChecks : public QObject {
    Q_OBJECT
private slots:
    void firstMissingValue_data();
    void firstMissingValue();
};

void TestPageChecks::firstMissingValue_data()
{
    // The column types must match what a row streams in and what firstMissingValue() fetches by
    // the same names; QtTest stops the run on a mismatch.
    QTest::addColumn<int>("page");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("message"); // empty: the check passes
    QTest::addColumn<QString>("caption");

    // The rows of the System page expect this caption and those of the other pages the one below.
    const QString warning = "Warning";
    const QString alert = "Alert!!";
    // Taking the set-up as a Setup turns each lambda into the column's type; streamed directly, a
    // lambda would keep its own closure type and not fit the column.
    auto row = [](const char* name, int page, const Setup& setup, const QString& message, const QString& caption) {
        QTest::newRow(name) << page << setup << message << caption;
    };

    // System page
    row(
        "system: nothing ticked", wpSystem, [](TForm1&) { return true; }, "", "");
    row(
        "system: authentication mode", wpSystem, [](TForm1& f) { return User::click(f.CheckBox_Authentication_Mode); },
        "Please select Authentication Mode !!", warning);
    // Duration is ticked before power, yet power is the one reported: the order of the check
    // decides, not the order of the clicks.
    row(
        "system: only the first of two", wpSystem,
        [](TForm1& f) {
            CHECK_VERIFY(User::click(f.CheckBox_Max_Charging_Duration));
            CHECK_VERIFY(User::click(f.CheckBox_Max_Charging_Power));
            return true;
        },
        "Please select Max. Charging Power !!", warning);
    row(
        "system: SOC", wpSystem, [](TForm1& f) { return User::click(f.CheckBox_Max_Charging_SOC); },
        "Please select Max. Charging SOC !!", warning);
    row(
        "system: time zone", wpSystem, [](TForm1& f) { return User::click(f.CheckBox_Time_Zone); },
        "Please select Time Zone !!", warning);
    row(
        "system: last of six", wpSystem,
        [](TForm1& f) {
            // The sr values serve as indexes into Settings(), so this loop relies on the six rows
            // lying next to each other. Ticking comes before picking because a list is disabled
            // until its box is ticked.
            for (int r = srAuthenticationMode; r <= srDefaultLanguage; ++r)
                CHECK_VERIFY(User::click(f.Settings()[size_t(r)].Check));
            // The bound is < here and <= above, so the last row stays ticked without a choice and
            // is the only one left to report.
            for (int r = srAuthenticationMode; r < srDefaultLanguage; ++r)
                CHECK_VERIFY(User::pick(f.Settings()[size_t(r)].Choice, 0));
            return true;
        },
        "Please select Default Language !!", warning);
    row(
        "system: all chosen", wpSystem,
        [](TForm1& f) {
            for (int r = srAuthenticationMode; r <= srDefaultLanguage; ++r) {
                CHECK_VERIFY(User::click(f.Settings()[size_t(r)].Check));
                CHECK_VERIFY(User::pick(f.Settings()[size_t(r)].Choice, 0));
            }
            return true;
        },
        "", "");

    // Ethernet page
    row(
        "ethernet: DHCP unticked, octets empty", wpEthernet, [](TForm1&) { return true; }, "", "");
    row(
        "ethernet: no DHCP mode", wpEthernet, [](TForm1& f) { return User::click(f.CheckBox_DHCP_Client); },
        "Please Select DHCP mode!!", alert);
    // Item 0 is DHCP "On", which makes the empty address octets acceptable.
    row(
        "ethernet: DHCP on, octets empty", wpEthernet,
        [](TForm1& f) {
            CHECK_VERIFY(User::click(f.CheckBox_DHCP_Client));
            CHECK_VERIFY(User::pick(f.ComboBox_DHCPClient, 0));
            return true;
        },
        "", "");
    // Item 1 is DHCP "Off". All three addresses are empty now, and only the first of them is
    // reported.
    row(
        "ethernet: static, nothing filled", wpEthernet,
        [](TForm1& f) {
            CHECK_VERIFY(User::click(f.CheckBox_DHCP_Client));
            CHECK_VERIFY(User::pick(f.ComboBox_DHCPClient, 1));
            return true;
        },
        "Please fill the IP address!!", alert);
    row(
        "ethernet: one mask octet empty", wpEthernet,
        [](TForm1& f) {
            CHECK_VERIFY(User::click(f.CheckBox_DHCP_Client));
            CHECK_VERIFY(User::pick(f.ComboBox_DHCPClient, 1));
            // Seven octets fill the four of the IP address and three of the mask. The gateway is
            // empty too, but the mask comes first.
            FillOctets(f, 0, 7);
            return true;
        },
        "Please fill the Mask address!!", alert);
    row(
        "ethernet: gateway empty", wpEthernet,
        [](TForm1& f) {
            CHECK_VERIFY(User::click(f.CheckBox_DHCP_Client));
            CHECK_VERIFY(User::pick(f.ComboBox_DHCPClient, 1));
            // Eleven octets are 4 + 4 + 3, so just the last octet of the gateway is missing; one
            // empty octet is enough for its message.
            FillOctets(f, 0, 11);
            return true;
        },
        "Please fill the Gateway address!!", alert);
    row(
        "ethernet: static, all filled", wpEthernet,
        [](TForm1& f) {
            CHECK_VERIFY(User::click(f.CheckBox_DHCP_Client));
            CHECK_VERIFY(User::pick(f.ComboBox_DHCPClient, 1));
            FillOctets(f, 0, 12);
            return true;
        },
        "", "");

    // 3G page
    row(
        "3G: APN empty", wp3G, [](TForm1& f) { return User::click(f.CheckBox_APN); }, "Please fill APN!!", alert);
    // Blanks count as a value: the check does not trim, so Next is expected to go on to the Wi-Fi
    // page.
    row(
        "3G: APN of blanks", wp3G,
        [](TForm1& f) {
            CHECK_VERIFY(User::click(f.CheckBox_APN));
            User::type(f.Edit_APN, "  ");
            return true;
        },
        "", "");

    // Wi-Fi page
    row(
        "wifi: SSID before password", wpWifi,
        [](TForm1& f) {
            CHECK_VERIFY(User::click(f.CheckBox_SSID));
            CHECK_VERIFY(User::click(f.CheckBox_Password));
            return true;
        },
        "Please fill SSID!!", alert);
    // A single blank satisfies the SSID check, which shows in the message naming the password
    // instead.
    row(
        "wifi: SSID of blanks passes, password missing", wpWifi,
        [](TForm1& f) {
            CHECK_VERIFY(User::click(f.CheckBox_SSID));
            User::type(f.Edit_SSID, " ");
            CHECK_VERIFY(User::click(f.CheckBox_Password));
            return true;
        },
        "Please fill Password!!", alert);
    row(
        "wifi: authentication", wpWifi, [](TForm1& f) { return User::click(f.CheckBox_Authentication); },
        "Please Select Authentication method!!", alert);
    row(
        "wifi: protocol", wpWifi, [](TForm1& f) { return User::click(f.CheckBox_Protocol); },
        "Please Select Protocol type!!", alert);
    row(
        "wifi: encryption", wpWifi, [](TForm1& f) { return User::click(f.CheckBox_Encryption); },
        "Please Select Encryption method!!", alert);
    // The box has to be ticked for the list to be usable, and unticking it leaves item 1 chosen.
    // The identity is still called for, so this part of the check follows the choice and not the
    // tick.
    row(
        "wifi: WPA-EAP unticked, identity empty", wpWifi,
        [](TForm1& f) {
            CHECK_VERIFY(User::click(f.CheckBox_Authentication));
            CHECK_VERIFY(User::pick(f.ComboBox_Authentication, 1));
            CHECK_VERIFY(User::click(f.CheckBox_Authentication));
            return true;
        },
        "Please fill Identity!!", alert);
    // Item 2 calls for the same three entries as item 1. With the identity filled, the check gets
    // as far as the first phase.
    row(
        "wifi: 802.1x, phase 1 empty", wpWifi,
        [](TForm1& f) {
            CHECK_VERIFY(User::click(f.CheckBox_Authentication));
            CHECK_VERIFY(User::pick(f.ComboBox_Authentication, 2));
            User::type(f.Edit_Identity, "user");
            return true;
        },
        "Please fill Phase1!!", alert);
    row(
        "wifi: 802.1x, phase 2 empty", wpWifi,
        [](TForm1& f) {
            CHECK_VERIFY(User::click(f.CheckBox_Authentication));
            CHECK_VERIFY(User::pick(f.ComboBox_Authentication, 2));
            User::type(f.Edit_Identity, "user");
            User::type(f.Edit_Phase1, "PEAP");
            return true;
        },
        "Please fill Phase2!!", alert);
    // Item 0 leaves the identity and both phases uncalled for, so a ticked box with this choice
    // passes while they are empty.
    row(
        "wifi: WPA-PSK needs no identity", wpWifi,
        [](TForm1& f) {
            CHECK_VERIFY(User::click(f.CheckBox_Authentication));
            CHECK_VERIFY(User::pick(f.ComboBox_Authentication, 0));
            return true;
        },
        "", "");

    // OCPP page
    row(
        "ocpp: back office", wpOcpp, [](TForm1& f) { return User::click(f.CheckBox_Back_Office); },
        "Please Select Back Office type!!", alert);
    row(
        "ocpp: local list", wpOcpp, [](TForm1& f) { return User::click(f.CheckBox_Local_List_Support); },
        "Please Select Local List Support type!!", alert);
    row(
        "ocpp: offline policy", wpOcpp, [](TForm1& f) { return User::click(f.CheckBox_Offline_Policy); },
        "Please Select Offline Policy type!!", alert);
    row(
        "ocpp: charge box id", wpOcpp, [](TForm1& f) { return User::click(f.CheckBox_Charge_Box_ID); },
        "Please fill Charge Box ID!!", alert);
    // The ticked list has its value, so the check goes past it and stops at the empty URL.
    row(
        "ocpp: server url after the lists", wpOcpp,
        [](TForm1& f) {
            CHECK_VERIFY(User::click(f.CheckBox_Server_URL));
            CHECK_VERIFY(User::click(f.CheckBox_Offline_Policy));
            CHECK_VERIFY(User::pick(f.ComboBox_OfflinePolicy, 3));
            return true;
        },
        "Please fill Server URL!!", alert);
}

void TestPageChecks::firstMissingValue()
{
    QFETCH(int, page);
    QFETCH(Setup, setup);
    QFETCH(QString, message);
    QFETCH(QString, caption);

    // Network option 'A' passes every setting page: System, Ethernet, 3G,
    // Wi-Fi, OCPP, Finish.
    const QList<int> route = {wpSystem, wpEthernet, wp3G, wpWifi, wpOcpp, wpFinish};
    TForm1 form;
    QVERIFY(Wizard::Start(form, Wizard::ModelName('A')));
    // Made after the start, the watcher records from the first Next on. The pages passed on the
    // way have nothing ticked and must not bring up a box.
    MessageBoxWatcher boxes;
    // At most one Next per page; a page that does not let Next through
    // fails here.
    for (int i = 0; i < route.size() && form.Step() != page; ++i)
        QVERIFY(Wizard::Next(form));
    QCOMPARE(form.Step(), page);
    QVERIFY(boxes.boxes().isEmpty());

    QVERIFY(setup(form));
    QVERIFY(boxes.boxes().isEmpty());
    // Taken after the set-up and before Next, so it holds the row's own entries; comparing
    // composed configurations covers the values of the form in one go.
    const AnsiString entriesBefore = ComposeConfiguration(form.ReadConfigValues());
    // Next is expected to return true for a refused page as well, so it says nothing about the
    // page changing; the step compared below does.
    QVERIFY(Wizard::Next(form));

    if (message.isEmpty()) {
        QCOMPARE(boxes.boxes(), QList<SeenMessageBox> {});
        // For example, wp3G is at position 2 of the route, so a passing check there must lead to
        // position 3, wpWifi.
        QCOMPARE(form.Step(), route[route.indexOf(page) + 1]);
    } else {
        // Comparing the whole list makes a second box fail too. The extra parentheses keep the
        // commas inside the braces from splitting the macro's arguments.
        QCOMPARE(boxes.boxes(), (QList<SeenMessageBox> {{caption, message, QMessageBox::NoIcon}}));
        QCOMPARE(form.Step(), page);
        // The step the form keeps and the page on show are compared separately, so one moving
        // without the other is noticed.
        QCOMPARE(Wizard::ShownPage(form), page);
        QCOMPARE(ComposeConfiguration(form.ReadConfigValues()), entriesBefore);
    }
}

QTEST_MAIN(TestPageChecks)
#include "tst_page_checks.moc"
