// Typing the static address octets: a warning above 255 that keeps text and
// focus, the focus moving on along the octets from 100 on, digits only.

#include "support/Checks.h"
#include "support/MessageBoxWatcher.h"
#include "support/WizardDriver.h"

#include <QClipboard>
#include <QtTest>

namespace {

// Opens the Ethernet page with the static address group shown.
[[nodiscard]] bool OpenStaticAddresses(TForm1& form)
{
    // Network option E makes Ethernet the page right after System, so one Next is enough. Entry 1
    // of the DHCP choice is the one that goes with the static address group.
    CHECK_VERIFY(Wizard::Start(form, Wizard::ModelName('E')));
    CHECK_VERIFY(Wizard::Next(form));
    CHECK_VERIFY(User::click(form.CheckBox_DHCP_Client));
    CHECK_VERIFY(User::pick(form.ComboBox_DHCPClient, 1));
    CHECK_VERIFY(form.GroupBox_StaticIP->isVisible());
    return true;
}

// The focused control's name, once the window has the focus back (a message
// box that just closed hands it back through the window system).
QString FocusName()
{
    // The wait gives up after Qt's default timeout. An empty name then tells the caller that
    // nothing has the focus.
    if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }))
        return QString();
    return QApplication::focusWidget()->objectName();
}

// Types one key at a time into whichever control has the focus, as a user
// does, and returns the focused control's name after each key.
QStringList TypeIntoFocus(const QString& keys)
{
    QStringList focus;
    for (QChar key : keys) {
        // With no focused control there is nothing to type into. Stopping here returns a list
        // shorter than the keys, which fails the caller's comparison instead of using a null
        // pointer.
        if (FocusName().isEmpty())
            break;
        QTest::keyClicks(QApplication::focusWidget(), QString(key));
        // Read after each key, since the third digit may move the focus and the next key must then
        // go to the new control.
        focus << FocusName();
    }
    return focus;
}

} // namespace

// OpenStaticAddresses brings each new form to the octets. Where the focus matters key by key,
// TypeIntoFocus follows it; the other tests send keys to a named edit, wherever the focus has
// gone.
class TestOctetEntry : public QObject {
    Q_OBJECT
private slots:
    void typing_data();
    void typing();
    void focusFollowsTheChain();
    void valueAboveRangeStillPassesThePageCheck();
    void pasteAndLettersRefused();
    void emptyingChangesNothing();
};

void TestOctetEntry::typing_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("focusAfterEachKey");
    QTest::addColumn<QStringList>("messages");

    const QString warning = "Please input range from 0~255!!";
    QTest::newRow("192 moves on") << "Edit_IP1"
                                  << "192" << QStringList {"Edit_IP1", "Edit_IP1", "Edit_IP2"} << QStringList {};
    // The value decides, not the number of digits: 099 is 99, below 100, so the focus stays.
    QTest::newRow("099 stays") << "Edit_IP1"
                               << "099" << QStringList {"Edit_IP1", "Edit_IP1", "Edit_IP1"} << QStringList {};
    // 3 and 30 are in range, so only the last key brings the warning.
    QTest::newRow("300 warns once and stays")
        << "Edit_Mask2"
        << "300" << QStringList {"Edit_Mask2", "Edit_Mask2", "Edit_Mask2"} << QStringList {warning};
    QTest::newRow("255 in the last octet")
        << "Edit_GW4"
        << "255" << QStringList {"Edit_GW4", "Edit_GW4", "Edit_GW4"} << QStringList {};
    // The edge of the range: 255 is taken quietly, 256 is warned about.
    QTest::newRow("255 moves on quietly")
        << "Edit_IP3"
        << "255" << QStringList {"Edit_IP3", "Edit_IP3", "Edit_IP4"} << QStringList {};
    QTest::newRow("256 warns and stays") << "Edit_IP3"
                                         << "256" << QStringList {"Edit_IP3", "Edit_IP3", "Edit_IP3"}
                                         << QStringList {warning};
    // The leading zero keeps the focus here: 012 is 12. Without it, three digits would reach 100
    // and the fourth key would land in the next octet.
    QTest::newRow("fourth digit refused")
        << "Edit_GW1"
        << "0123" << QStringList {"Edit_GW1", "Edit_GW1", "Edit_GW1", "Edit_GW1"} << QStringList {};
}

void TestOctetEntry::typing()
{
    QFETCH(QString, edit);
    QFETCH(QString, keys);
    QFETCH(QStringList, focusAfterEachKey);
    QFETCH(QStringList, messages);

    TForm1 form;
    QVERIFY(OpenStaticAddresses(form));
    MessageBoxWatcher boxes;
    auto* target = form.findChild<TEdit*>(edit);
    target->setFocus();
    QCOMPARE(TypeIntoFocus(keys), focusAfterEachKey);
    // An octet holds three digits at most, so 0123 leaves 012, and OctetValue below must be 12.
    QCOMPARE(target->Text(), keys.left(3));
    QCOMPARE(boxes.texts(), messages);
    for (const SeenMessageBox& box : boxes.boxes())
        QCOMPARE(box.title, QString("Warning"));
    QCOMPARE(form.OctetValue(), keys.left(3).toInt());
}

void TestOctetEntry::focusFollowsTheChain()
{
    TForm1 form;
    QVERIFY(OpenStaticAddresses(form));
    form.Edit_IP1->setFocus();
    QStringList visited;
    // 100 is the smallest value that moves the focus on. Each round notes the octet before filling
    // it, and all three digits go to that one, as the focus is looked up once per round.
    for (int i = 0; i < 12; ++i) {
        visited << FocusName();
        QTest::keyClicks(QApplication::focusWidget(), "100");
    }
    const QStringList chain = {"Edit_IP1",   "Edit_IP2",   "Edit_IP3", "Edit_IP4", "Edit_Mask1", "Edit_Mask2",
                               "Edit_Mask3", "Edit_Mask4", "Edit_GW1", "Edit_GW2", "Edit_GW3",   "Edit_GW4"};
    QCOMPARE(visited, chain);
    // The last octet has no successor, so the focus stays there even after 100.
    QCOMPARE(QApplication::focusWidget(), form.Edit_GW4);
}

// The range is enforced by the warning while typing and not again by Next. 9 and 99 pass quietly
// and 999 warns, which makes one box for each of the twelve octets, and the wizard still goes on
// to Ocpp.
void TestOctetEntry::valueAboveRangeStillPassesThePageCheck()
{
    TForm1 form;
    QVERIFY(OpenStaticAddresses(form));
    MessageBoxWatcher boxes;
    for (TEdit* edit : form.OctetEdits())
        User::type(edit, "999");
    QCOMPARE(boxes.texts().size(), 12);
    boxes.clear();
    QVERIFY(Wizard::Next(form));
    QVERIFY(boxes.boxes().isEmpty());
    QCOMPARE(form.Step(), int(wpOcpp));
}

void TestOctetEntry::pasteAndLettersRefused()
{
    TForm1 form;
    QVERIFY(OpenStaticAddresses(form));
    MessageBoxWatcher boxes;
    form.Edit_IP3->setFocus();
    QTest::keyClicks(form.Edit_IP3, "a-1 b");
    QCOMPARE(form.Edit_IP3->Text(), QString("1"));
    // A paste is taken whole or not at all: keeping just the digit of 1a would have given 11.
    QApplication::clipboard()->setText("1a");
    QTest::keyClick(form.Edit_IP3, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form.Edit_IP3->Text(), QString("1"));
    // Digits alone are accepted and join the 1 already there, giving 123.
    QApplication::clipboard()->setText("23");
    QTest::keyClick(form.Edit_IP3, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form.Edit_IP3->Text(), QString("123"));
    QVERIFY(boxes.boxes().isEmpty());
}

// An empty octet is not read as 0: the last value, 42, stays, no warning comes and the focus does
// not move.
void TestOctetEntry::emptyingChangesNothing()
{
    TForm1 form;
    QVERIFY(OpenStaticAddresses(form));
    MessageBoxWatcher boxes;
    User::type(form.Edit_IP4, "42");
    form.Edit_IP4->setFocus();
    User::erase(form.Edit_IP4);
    QCOMPARE(form.OctetValue(), 42);
    QCOMPARE(QApplication::focusWidget(), form.Edit_IP4);
    QVERIFY(boxes.boxes().isEmpty());
}

QTEST_MAIN(TestOctetEntry)
#include "tst_octet_entry.moc"
