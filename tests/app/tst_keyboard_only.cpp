// The whole wizard with the keyboard alone: Tab and Shift+Tab to move, Space,
// Enter or the keypad's Enter on buttons, Space on check boxes, arrow keys in
// the drop-downs, Space or Return on OK. No mouse event is sent.

#include "support/Checks.h"
#include "support/MessageBoxWatcher.h"
#include "support/WizardDriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QWidget* Focused()
{
    if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }))
        return nullptr;
    return QApplication::focusWidget();
}

// Whether the keyboard focus is on the control (a drop-down's focus is in
// its text field, the page control's on its tab bar).
bool HasFocus(QWidget* control)
{
    QWidget* focus = Focused();
    return focus == control || (focus && focus->parentWidget() == control);
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* focus = Focused())
        QTest::keyClick(focus, key, modifiers);
}

// Tabs forward (or back) until the control has the focus.
bool TabTo(QWidget* control, bool backwards = false)
{
    for (int i = 0; i < 60 && !HasFocus(control); ++i)
        Press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    return HasFocus(control);
}

void TypeKeys(const QString& text)
{
    if (QWidget* focus = Focused())
        QTest::keyClicks(focus, text);
}

// Ticks a check box, then goes back to the value control it opens.
[[nodiscard]] bool TickAndGoBackTo(TCheckBox* check, QWidget* value)
{
    CHECK_VERIFY(TabTo(check));
    Press(Qt::Key_Space);
    CHECK_VERIFY(check->Checked());
    CHECK_VERIFY(TabTo(value, true));
    return true;
}

[[nodiscard]] bool ChooseWithArrows(TComboBox* combo, int index)
{
    CHECK_VERIFY(HasFocus(combo));
    for (int i = 0; i <= index; ++i)
        Press(Qt::Key_Down);
    CHECK_COMPARE(combo->ItemIndex(), index);
    return true;
}

// Tabs to the button and presses it with the key.
[[nodiscard]] bool PressButton(TButton* button, Qt::Key key = Qt::Key_Space)
{
    CHECK_VERIFY(TabTo(button));
    Press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    return true;
}

[[nodiscard]] bool PressNext(TForm1& form, Qt::Key key = Qt::Key_Space) { return PressButton(form.Next_btn, key); }

} // namespace

class TestKeyboardOnly : public QObject {
    Q_OBJECT
private slots:
    void fromEmptyWindowToSavedFile();
};

void TestKeyboardOnly::fromEmptyWindowToSavedFile()
{
    QTemporaryDir dir;
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto restore = qScopeGuard([&] { QDir::setCurrent(previousDir); });

    TForm1 form;
    QVERIFY(User::showWindow(&form));
    MessageBoxWatcher boxes;
    boxes.answerKey = Qt::Key_Space;

    // System
    QVERIFY(TabTo(form.Edit_ModelName));
    TypeKeys("qvxe25c5awf");
    QVERIFY(TabTo(form.ComboBox_FactoryDefault));
    QVERIFY(ChooseWithArrows(form.ComboBox_FactoryDefault, 0));
    QVERIFY(form.GroupBox_SysSetting->isVisible());
    QVERIFY(TickAndGoBackTo(form.CheckBox_Time_Zone, form.ComboBox_TimeZone));
    QVERIFY(ChooseWithArrows(form.ComboBox_TimeZone, 27));
    // Enter in an edit or a drop-down does nothing.
    Press(Qt::Key_Return);
    QVERIFY(TabTo(form.Edit_ModelName, true));
    Press(Qt::Key_Return);
    QCOMPARE(form.Step(), int(wpSystem));
    QVERIFY(boxes.boxes().isEmpty());
    QVERIFY(PressNext(form, Qt::Key_Return));
    QCOMPARE(form.Step(), int(wpEthernet));

    // Ethernet
    QVERIFY(TickAndGoBackTo(form.CheckBox_DHCP_Client, form.ComboBox_DHCPClient));
    QVERIFY(ChooseWithArrows(form.ComboBox_DHCPClient, 1));
    const QStringList octets = {"192", "168", "1", "20", "255", "255", "255", "0", "192", "168", "1", "1"};
    for (int i = 0; i < 12; ++i) {
        QVERIFY(TabTo(form.OctetEdits()[size_t(i)]));
        TypeKeys(octets[i]);
    }
    QVERIFY(PressNext(form, Qt::Key_Enter));
    QCOMPARE(form.Step(), int(wpWifi));

    // Wi-Fi: a missing SSID is reported first and answered with Space.
    QVERIFY(TickAndGoBackTo(form.CheckBox_SSID, form.Edit_SSID));
    QVERIFY(PressNext(form));
    QCOMPARE(boxes.texts(), QStringList {"Please fill SSID!!"});
    QCOMPARE(form.Step(), int(wpWifi));
    QVERIFY(TabTo(form.Edit_SSID, true));
    TypeKeys("Yard");
    QVERIFY(TickAndGoBackTo(form.CheckBox_Authentication, form.ComboBox_Authentication));
    QVERIFY(ChooseWithArrows(form.ComboBox_Authentication, 0));
    QVERIFY(PressNext(form, Qt::Key_Return));
    QCOMPARE(form.Step(), int(wpOcpp));

    // OCPP
    QVERIFY(TickAndGoBackTo(form.CheckBox_Charge_Box_ID, form.Edit_ChargeBoxID));
    TypeKeys("CB7");
    QVERIFY(PressNext(form, Qt::Key_Return));
    QCOMPARE(form.Step(), int(wpFinish));

    // Back and Next again with Enter.
    QVERIFY(PressButton(form.Back_btn, Qt::Key_Return));
    QCOMPARE(form.Step(), int(wpOcpp));
    QVERIFY(PressNext(form, Qt::Key_Enter));
    QCOMPARE(form.Step(), int(wpFinish));

    // Finish: save with the keypad's Enter, answer with Return, then Done.
    boxes.clear();
    boxes.answerKey = Qt::Key_Return;
    QVERIFY(PressButton(form.Save_btn, Qt::Key_Enter));
    QCOMPARE(boxes.texts(), QStringList {"Save configuration file success!!"});
    QVERIFY(PressNext(form, Qt::Key_Return));
    QVERIFY(!form.isVisible());

    QFile saved(dir.filePath("TavikEVSEConfig"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(),
             QByteArray("Model Name:QVXE25C5AWF\r\n"
                        "Factory default:0\r\n"
                        "Time Zone:+08:00\r\n"
                        "DHCP Client:1\r\n"
                        "IP address:192.168.1.20\r\n"
                        "NetMask Address:255.255.255.0\r\n"
                        "Gateway Address:192.168.1.1\r\n"
                        "SSID:Yard\r\n"
                        "Authentication:0\r\n"
                        "Charge Box ID:CB7\r\n"));
}

QTEST_MAIN(TestKeyboardOnly)
#include "tst_keyboard_only.moc"
