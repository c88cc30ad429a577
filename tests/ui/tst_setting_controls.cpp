// How the setting controls follow the factory default choice, their own
// check boxes, and the DHCP and Wi-Fi authentication choices, driven as a
// user drives them.

#include "support/Checks.h"
#include "support/MessageBoxWatcher.h"
#include "support/WizardDriver.h"

#include <QtTest>

namespace {

// The enabled state of every value control, by row.
QList<bool> ValueControlsEnabled(const TForm1& form)
{
    // Entry n belongs to row n of Settings(), so a caller can compare the whole list with one
    // expected value per row. isEnabled() is also false when a parent is disabled.
    QList<bool> enabled;
    for (const TSettingRow& row : form.Settings())
        enabled << row.ValueControl()->isEnabled();
    return enabled;
}

// Compares everything that the factory default choice opens or locks as a whole. The value
// controls are left out because a ticked setting keeps its control enabled even while locked. It
// returns bool, so the CHECK_ macros stand where QVERIFY, which returns nothing, could not be
// used; callers must wrap the call in QVERIFY.
[[nodiscard]] bool VerifyLocked(const TForm1& form, bool locked)
{
    CHECK_COMPARE(form.GroupBox_SysSetting->Visible(), !locked);
    // The object name goes into the failure text, since the loop alone would not tell which box
    // was wrong.
    for (const TSettingRow& row : form.Settings())
        CHECK_VERIFY2(row.Check->Enabled() == !locked, qPrintable(row.Check->objectName()));
    for (TEdit* edit : form.OctetEdits())
        CHECK_COMPARE(edit->Enabled(), !locked);
    for (TEdit* edit : {form.Edit_Identity, form.Edit_Phase1, form.Edit_Phase2})
        CHECK_COMPARE(edit->Enabled(), !locked);
    return true;
}

} // namespace

// Each test builds its own form, brings it to a page and then compares which controls are enabled,
// shown and filled after each user action. The message box watcher is the one thing held outside
// the test functions: init() renews it and cleanup() requires it to be empty.
class TestSettingControls : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init() and cleanup() around each data row as well, so a box seen in one row is
    // not counted against the next.
    void init() { m_boxes = std::make_unique<MessageBoxWatcher>(); }
    void cleanup() { QVERIFY(m_boxes->boxes().isEmpty()); }

    void factoryDefaultOpensAndLocks();
    void lockingKeepsEveryEntry();
    void checkBoxEnablesOnlyItsValueControl_data();
    void checkBoxEnablesOnlyItsValueControl();
    void staticIpGroupFollowsDhcpChoice();
    void identityGroupFollowsAuthenticationChoice();
    void resetSettingPages_data();
    void resetSettingPages();

private:
    std::unique_ptr<MessageBoxWatcher> m_boxes;
};

void TestSettingControls::factoryDefaultOpensAndLocks()
{
    TForm1 form;
    // With -1 the start leaves the form locked, as no factory default is chosen; the other tests
    // omit the argument and can tick boxes at once.
    QVERIFY(Wizard::Start(form, Wizard::ModelName('A'), -1));
    QVERIFY(VerifyLocked(form, true));

    QVERIFY(User::pick(form.ComboBox_FactoryDefault, 0)); // "Off"
    QVERIFY(VerifyLocked(form, false));
    // Opening the page enables the check boxes alone; each value control still waits for its own
    // box.
    QCOMPARE(ValueControlsEnabled(form), QList<bool>(kSettingRowCount, false));

    QVERIFY(User::pick(form.ComboBox_FactoryDefault, 1)); // "On"
    QVERIFY(VerifyLocked(form, true));

    // A typed text that is no item leaves nothing chosen: locked as "On".
    QVERIFY(User::pick(form.ComboBox_FactoryDefault, 0));
    User::erase(form.ComboBox_FactoryDefault->lineEdit());
    // Part of an item's text must not select that item, hence index -1 and a locked page.
    User::type(form.ComboBox_FactoryDefault->lineEdit(), "Of");
    QCOMPARE(form.ComboBox_FactoryDefault->ItemIndex(), -1);
    QVERIFY(VerifyLocked(form, true));
    // The text is now "Off", which equals item 0, so typing has the same effect as picking it from
    // the list.
    User::type(form.ComboBox_FactoryDefault->lineEdit(), "f");
    QCOMPARE(form.ComboBox_FactoryDefault->ItemIndex(), 0);
    QVERIFY(VerifyLocked(form, false));
}

void TestSettingControls::lockingKeepsEveryEntry()
{
    TForm1 form;
    QVERIFY(Wizard::Start(form, Wizard::ModelName('A')));
    // A ticked box and a chosen item are set up before locking, in two settings, so that both can
    // be looked for afterwards.
    QVERIFY(User::click(form.CheckBox_Max_Charging_Power));
    QVERIFY(User::pick(form.ComboBox_MaxChargingPower, 15));
    QVERIFY(User::click(form.CheckBox_Time_Zone));
    QVERIFY(User::pick(form.ComboBox_TimeZone, 23));

    QVERIFY(User::pick(form.ComboBox_FactoryDefault, 1)); // "On"
    QVERIFY(VerifyLocked(form, true));
    QVERIFY(form.CheckBox_Max_Charging_Power->Checked());
    QCOMPARE(form.ComboBox_MaxChargingPower->ItemIndex(), 15);
    QCOMPARE(form.ComboBox_MaxChargingPower->Text(), QString("25"));
    // A checked setting's value control stays enabled while its box is locked.
    QVERIFY(form.ComboBox_MaxChargingPower->Enabled());
    // The authentication mode, checked next, was not ticked, so its control stays disabled.
    QVERIFY(form.ComboBox_TimeZone->Enabled());
    QVERIFY(!form.ComboBox_AuthenticationMode->Enabled());

    QVERIFY(User::pick(form.ComboBox_FactoryDefault, 0)); // "Off" again
    QVERIFY(VerifyLocked(form, false));
    // Item 23 was picked before the lock and is still there without being entered again.
    QCOMPARE(form.ComboBox_TimeZone->Text(), QString("UTC+05:45"));
    QVERIFY(form.CheckBox_Time_Zone->Checked());
}

void TestSettingControls::checkBoxEnablesOnlyItsValueControl_data()
{
    QTest::addColumn<int>("row");
    // This form only supplies the names for the rows; each row drives a new one.
    TForm1 form;
    for (int row = 0; row < kSettingRowCount; ++row)
        QTest::newRow(qPrintable(form.Settings()[size_t(row)].Check->objectName())) << row;
}

void TestSettingControls::checkBoxEnablesOnlyItsValueControl()
{
    QFETCH(int, row);
    TForm1 form;
    QVERIFY(Wizard::Start(form, Wizard::ModelName('A')));
    const TSettingRow& setting = form.Settings()[size_t(row)];
    // Shows the page directly, so no page check on the way has a say.
    form.ShowWizardPage(setting.Page);

    QVERIFY(User::click(setting.Check));
    // Just the row's own entry is true. Comparing the full list also catches a box that enables a
    // neighbour's control.
    QList<bool> expected(kSettingRowCount, false);
    expected[row] = true;
    QCOMPARE(ValueControlsEnabled(form), expected);

    // A value survives unticking; the control is only disabled.
    if (setting.Choice) {
        const int last = setting.Choice->ItemCount() - 1;
        QVERIFY(User::pick(setting.Choice, last));
        // The second click unticks the box; the chosen index must outlive it.
        QVERIFY(User::click(setting.Check));
        QCOMPARE(setting.Choice->ItemIndex(), last);
    } else {
        User::type(setting.Text, "abc");
        QVERIFY(User::click(setting.Check));
        QCOMPARE(setting.Text->Text(), QString("abc"));
    }
    QCOMPARE(ValueControlsEnabled(form), QList<bool>(kSettingRowCount, false));
}

void TestSettingControls::staticIpGroupFollowsDhcpChoice()
{
    TForm1 form;
    QVERIFY(Wizard::Start(form, Wizard::ModelName('E')));
    QVERIFY(Wizard::Next(form));
    QCOMPARE(form.Step(), int(wpEthernet));

    // Ticking only makes the choice available. The address group stays hidden until item 1, "Off",
    // is picked.
    QVERIFY(User::click(form.CheckBox_DHCP_Client));
    QVERIFY(form.ComboBox_DHCPClient->Enabled());
    QVERIFY(!form.GroupBox_StaticIP->Visible());
    QVERIFY(User::pick(form.ComboBox_DHCPClient, 1)); // "Off"
    QVERIFY(form.GroupBox_StaticIP->Visible());
    QVERIFY(form.Edit_IP1->isEnabled());
    QVERIFY(User::pick(form.ComboBox_DHCPClient, 0)); // "On"
    QVERIFY(!form.GroupBox_StaticIP->Visible());
    QVERIFY(User::pick(form.ComboBox_DHCPClient, 1));

    // Unticking only disables the choice; showing the page again clears it.
    QVERIFY(User::click(form.CheckBox_DHCP_Client));
    QVERIFY(!form.ComboBox_DHCPClient->Enabled());
    // Unticked, the box no longer matters to the group: item 1 is still chosen, and the group
    // stays on show with it.
    QVERIFY(form.GroupBox_StaticIP->Visible());
    QCOMPARE(form.ComboBox_DHCPClient->ItemIndex(), 1);
    QVERIFY(Wizard::Back(form));
    QVERIFY(Wizard::Next(form));
    // Coming back to the page resets the choice to none, which also hides the group.
    QCOMPARE(form.ComboBox_DHCPClient->ItemIndex(), -1);
    QCOMPARE(form.ComboBox_DHCPClient->Text(), QString());
    QVERIFY(!form.GroupBox_StaticIP->Visible());
}

void TestSettingControls::identityGroupFollowsAuthenticationChoice()
{
    TForm1 form;
    QVERIFY(Wizard::Start(form, Wizard::ModelName('W')));
    QVERIFY(Wizard::Next(form));
    // This model has one page between System and Wi-Fi, hence the second Next.
    QVERIFY(Wizard::Next(form));
    QCOMPARE(form.Step(), int(wpWifi));
    QVERIFY(!form.GroupBox_Auth_Identity->Visible());

    QVERIFY(User::click(form.CheckBox_Authentication));
    QVERIFY(User::pick(form.ComboBox_Authentication, 1)); // "WPA-EAP"
    // isVisible() is true only if the parents are shown as well, so this also confirms that the
    // page is on screen.
    QVERIFY(form.GroupBox_Auth_Identity->isVisible());
    for (TEdit* edit : {form.Edit_Identity, form.Edit_Phase1, form.Edit_Phase2})
        QVERIFY(edit->isEnabled() && edit->Text().isEmpty());
    QVERIFY(User::pick(form.ComboBox_Authentication, 0)); // "WPA-PSK"
    QVERIFY(!form.GroupBox_Auth_Identity->Visible());
    QVERIFY(User::pick(form.ComboBox_Authentication, 2)); // "802.1x"
    QVERIFY(form.GroupBox_Auth_Identity->Visible());

    // The group follows the choice alone, ticked or not.
    QVERIFY(User::click(form.CheckBox_Authentication));
    QVERIFY(form.GroupBox_Auth_Identity->Visible());
    QVERIFY(Wizard::Back(form));
    QVERIFY(Wizard::Next(form));
    // Unlike the DHCP choice, this one survives leaving the page and coming back.
    QVERIFY(form.GroupBox_Auth_Identity->Visible());
}

void TestSettingControls::resetSettingPages_data()
{
    // The argument is a number, not a truth value: 1 alone enables, while 2 and -1 disable just as
    // 0 does.
    QTest::addColumn<int>("enable");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("1 enables") << 1 << true;
    QTest::newRow("0 disables") << 0 << false;
    QTest::newRow("2 disables") << 2 << false;
    QTest::newRow("-1 disables") << -1 << false;
}

void TestSettingControls::resetSettingPages()
{
    QFETCH(int, enable);
    QFETCH(bool, enabled);
    TForm1 form;
    // Called on a new form without starting the wizard, so the result comes from this call and not
    // from a factory default choice.
    form.ResetSettingPages(enable);
    for (const TSettingRow& row : form.Settings()) {
        QCOMPARE(row.Check->Enabled(), enabled);
        // Even with 1 the value controls stay disabled, since no box is ticked.
        QVERIFY(!row.ValueControl()->isEnabled());
    }
    for (TEdit* edit : form.OctetEdits())
        QCOMPARE(edit->Enabled(), enabled);
    for (TEdit* edit : {form.Edit_Identity, form.Edit_Phase1, form.Edit_Phase2})
        QCOMPARE(edit->Enabled(), enabled);
}

QTEST_MAIN(TestSettingControls)
#include "tst_setting_controls.moc"
