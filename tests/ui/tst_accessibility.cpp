// What a screen reader gets from the window: a name for every control the
// user can reach, and message boxes that read as alerts with their text.

#include "support/MessageBoxWatcher.h"
#include "support/WizardDriver.h"

#include <QAccessible>
#include <QtTest>

namespace {

// An object without an accessible interface gives an empty name, which the callers' checks then
// report as a failure.
QString AccessibleName(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Every interface below `iface` that takes the keyboard focus, with its name.
void CollectFocusable(QAccessibleInterface* iface, QList<QPair<QString, QString>>& out)
{
    // A child index may yield no interface, so the recursion tests for that here and not at each
    // call.
    if (!iface || !iface->isValid())
        return;
    const QAccessible::State state = iface->state();
    // An interface without an object is left out because the label is built from the object's
    // name, class and parent. Its children are still visited, as are those of a container that
    // takes no focus.
    if (state.focusable && !state.invisible && iface->object())
        out.append({iface->object()->objectName() + " (" + iface->object()->metaObject()->className() + " in "
                        + (iface->object()->parent() ? iface->object()->parent()->objectName() : QString()) + ")",
                    iface->text(QAccessible::Name)});
    for (int i = 0; i < iface->childCount(); ++i)
        CollectFocusable(iface->child(i), out);
}

// All texts an interface and its children speak.
QStringList SpokenTexts(QAccessibleInterface* iface)
{
    QStringList texts;
    if (!iface)
        return texts;
    // The order is depth first: an interface's own three texts, empty ones included, come before
    // those of its children.
    for (auto t : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        texts << iface->text(t);
    for (int i = 0; i < iface->childCount(); ++i)
        texts << SpokenTexts(iface->child(i));
    return texts;
}

} // namespace

// The tests ask Qt's accessibility interfaces directly, so no screen reader has to run. Each test
// makes a fresh TForm1 and reaches its state through the User and Wizard helpers, as a user would.
class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void everyReachableControlHasAName_data();
    void everyReachableControlHasAName();
    void namesFollowCaptionsAndLabels_data();
    void namesFollowCaptionsAndLabels();
    void messageBoxReadsAsAlert();
    void windowReadsAsWindowNamedByCaption();
};

void TestAccessibility::everyReachableControlHasAName_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("System") << int(wpSystem);
    QTest::newRow("Ethernet") << int(wpEthernet);
    QTest::newRow("Wi-Fi") << int(wpWifi);
    QTest::newRow("3G") << int(wp3G);
    QTest::newRow("OCPP") << int(wpOcpp);
    QTest::newRow("Finish") << int(wpFinish);
}

void TestAccessibility::everyReachableControlHasAName()
{
    QFETCH(int, page);
    TForm1 form;
    MessageBoxWatcher boxes;
    QVERIFY(Wizard::Start(form, Wizard::ModelName('A')));
    // Everything shown and enabled: every setting ticked, both groups open.
    for (const TSettingRow& row : form.Settings()) {
        // The row's page is brought up before its check box is clicked, since the click is meant
        // for a control on show.
        form.ShowWizardPage(row.Page);
        QVERIFY(User::click(row.Check));
    }
    form.ShowWizardPage(wpEthernet);
    QVERIFY(User::pick(form.ComboBox_DHCPClient, 1));
    form.ShowWizardPage(wpWifi);
    QVERIFY(User::pick(form.ComboBox_Authentication, 1));
    // This comes last because the loop and the picks above change the page. Controls on hidden
    // pages are invisible and are not collected, so each row judges its own page.
    form.ShowWizardPage(page);

    QList<QPair<QString, QString>> focusable;
    CollectFocusable(QAccessible::queryAccessibleInterface(&form), focusable);
    // Without this an empty list would pass the loop below and prove nothing.
    QVERIFY(focusable.size() > 2);
    for (const auto& [object, name] : focusable)
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable("no name for " + object));
}

void TestAccessibility::namesFollowCaptionsAndLabels_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("model name") << "Edit_ModelName"
                                << "Model Name";
    QTest::newRow("factory default") << "ComboBox_FactoryDefault"
                                     << "Factory Default";
    QTest::newRow("setting list") << "ComboBox_MaxChargingPower"
                                  << "Max. Charging Power(kW)";
    QTest::newRow("setting edit") << "Edit_SSID"
                                  << "SSID";
    QTest::newRow("masked edit") << "Edit_Password"
                                 << "Password";
    QTest::newRow("identity") << "Edit_Identity"
                              << "Identity";
    QTest::newRow("phase 2") << "Edit_Phase2"
                             << "Phase2";
    // An octet has no label of its own, so its name joins the label of the whole address and its
    // place counted from 1: Edit_IP1 is "IP Address 1", Edit_GW4 is "Gateway Address 4".
    QTest::newRow("first octet") << "Edit_IP1"
                                 << "IP Address 1";
    QTest::newRow("mask octet") << "Edit_Mask3"
                                << "NetMask Address 3";
    QTest::newRow("last octet") << "Edit_GW4"
                                << "Gateway Address 4";
    QTest::newRow("check box") << "CheckBox_Charge_Box_ID"
                               << "Charge Box ID";
    QTest::newRow("button") << "Save_btn"
                            << "Save Configuration File";
    QTest::newRow("group") << "GroupBox_StaticIP"
                           << "Static IP Address";
}

void TestAccessibility::namesFollowCaptionsAndLabels()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    TForm1 form;
    // The form is never shown here, so the names have to be in place once it is constructed.
    auto* widget = form.findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(AccessibleName(widget), name);
}

void TestAccessibility::messageBoxReadsAsAlert()
{
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    MessageBoxWatcher boxes;
    // NoRole and the empty list are what remains if the callback never runs, and both fail the
    // checks below.
    QAccessible::Role role = QAccessible::NoRole;
    QStringList spoken;
    // Role and texts are copied out while the box is open, because its interface cannot be relied
    // on once the box has closed.
    boxes.whileOpen = [&](QMessageBox* box) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        role = iface->role();
        spoken = SpokenTexts(iface);
    };
    // No model name has been entered, so Next is stopped by the warning, and the callback runs
    // during this call.
    QVERIFY(Wizard::Next(form));
    QCOMPARE(boxes.texts(), QStringList {"Please fill the Model Name field !!"});
    QCOMPARE(role, QAccessible::AlertMessage);
    // contains compares whole entries, so "Warning" must be a text of its own and not a part of
    // the message.
    QVERIFY(spoken.contains("Warning"));
    QVERIFY(spoken.contains("Please fill the Model Name field !!"));
}

void TestAccessibility::windowReadsAsWindowNamedByCaption()
{
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), QString("DC Stelvor Configuration Wizard"));
    // Its controls are still its children.
    QVERIFY(iface->indexOfChild(QAccessible::queryAccessibleInterface(form.Next_btn)) >= 0);
}

// Widgets need a full QApplication, so this test needs a Qt platform plugin, unlike the tests that
// only handle files.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
