// Typing the model name into the real window: each change is decoded, the
// first bad position is reported in a box titled "Information", and a
// complete name reveals the factory default choice for good.

#include "support/MessageBoxWatcher.h"
#include "support/WizardDriver.h"

#include <QtTest>

// Each test opens its own TForm1, has a MessageBoxWatcher in place before the first key, types
// through the real edit and then compares the text, the decoded model and the boxes seen. The form
// must be new for each test and data row: the factory default group stays shown once revealed, and
// would spoil a later check that it is hidden. A name counts as complete at eleven characters, as
// in QVXE25C5ANF, and may run on to fourteen.
class TestModelNameEntry : public QObject {
    Q_OBJECT
private slots:
    void typedNames_data();
    void typedNames();
    void badCharacterReportedOnEveryChange();
    void completeNameRevealsFactoryChoiceForGood();
    void fifteenthCharacterRefused();
    void capitalsKeepTheLength();
};

// A row with a message ends at its bad character, because every further key would show the same
// box again and the test expects one at most. The last column also decides whether the factory
// default group must show.
void TestModelNameEntry::typedNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // the one message typing it shows, if any
    QTest::addColumn<int>("complete");

    QTest::newRow("prefix only from the third character") << "qv"
                                                          << "" << 0;
    QTest::newRow("bad prefix") << "QVA"
                                << "Product name is not in the list!!" << 0;
    // The two digits are judged together: a 2 alone brings no message, and 26 in the next row is
    // refused only at the 6.
    QTest::newRow("output needs both digits") << "QVXE2"
                                              << "" << 0;
    QTest::newRow("bad output") << "QVXE26"
                                << "Maximum Output is not in the list!!" << 0;
    QTest::newRow("bad cable length") << "QVXE25C8"
                                      << "Cable Length is not in the list!!" << 0;
    QTest::newRow("letter for cable length") << "QVXE25CK"
                                             << "Cable Length is not in the list!!" << 0;
    QTest::newRow("variation F refused") << "QVXE25C5F"
                                         << "Product Variation is not in the list!!" << 0;
    QTest::newRow("complete") << "qvxe25c5anf"
                              << "" << 1;
    QTest::newRow("full length") << "QVXE25C5ANFBC "
                                 << "" << 1;
    // The bad A is the twelfth character, behind the eleven a complete name needs, so the message
    // comes and the name still counts as complete.
    QTest::newRow("bad customization") << "QVXE25C5ANFA"
                                       << "Customization type is not in the list!!" << 1;
}

void TestModelNameEntry::typedNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, complete);

    TForm1 form;
    QVERIFY(User::showWindow(&form));
    MessageBoxWatcher boxes;
    User::type(form.Edit_ModelName, typed);

    QCOMPARE(form.Edit_ModelName->Text(), typed.toUpper());
    QList<SeenMessageBox> expected;
    if (!message.isEmpty())
        expected << SeenMessageBox {"Information", message, QMessageBox::NoIcon};
    QCOMPARE(boxes.boxes(), expected);
    QCOMPARE(form.ModelComplete(), complete);
    QCOMPARE(form.GroupBox_GroupBox_Factory_Setting->Visible(), complete == 1);
}

void TestModelNameEntry::badCharacterReportedOnEveryChange()
{
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    MessageBoxWatcher boxes;
    User::type(form.Edit_ModelName, "QVXT25C9AB");
    // At the 9 and again at each of the two characters typed behind it.
    QCOMPARE(boxes.texts(), QStringList(3, "Cable Length is not in the list!!"));

    // Backspace leaves QVXT25C9A. A deletion is a change too, so the 9 still in the name is
    // reported once more.
    boxes.clear();
    QTest::keyClick(form.Edit_ModelName, Qt::Key_Backspace);
    QCOMPARE(boxes.texts(), QStringList {"Cable Length is not in the list!!"});

    // Replacing the bad character ends the messages.
    boxes.clear();
    // Index 7, counted from 0, is the 9. Typing over the selection replaces it in one change;
    // deleting it first would put the A in its place and have QVXT25CA decoded.
    form.Edit_ModelName->setSelection(7, 1);
    User::type(form.Edit_ModelName, "3");
    QCOMPARE(form.Edit_ModelName->Text(), QString("QVXT25C3A"));
    QCOMPARE(boxes.texts(), QStringList {});
    QCOMPARE(form.Model().CableLength, 3);
}

void TestModelNameEntry::completeNameRevealsFactoryChoiceForGood()
{
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    MessageBoxWatcher boxes;
    User::type(form.Edit_ModelName, "QVXE25C5ANF");
    QCOMPARE(form.ModelComplete(), 1);
    QCOMPARE(form.Model().NetworkOption, 'N');
    QCOMPARE(form.Model().CableLength, 5);
    QVERIFY(form.GroupBox_GroupBox_Factory_Setting->isVisible());

    // Without its F the name has ten characters and is incomplete again, but the N before it still
    // counts and the group stays shown.
    QTest::keyClick(form.Edit_ModelName, Qt::Key_Backspace);
    QCOMPARE(form.ModelComplete(), 0);
    QCOMPARE(form.Model().NetworkOption, 'N');
    QVERIFY(form.GroupBox_GroupBox_Factory_Setting->isVisible());

    User::erase(form.Edit_ModelName);
    QVERIFY(form.GroupBox_GroupBox_Factory_Setting->isVisible());
    QVERIFY(boxes.boxes().isEmpty());
}

void TestModelNameEntry::fifteenthCharacterRefused()
{
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    MessageBoxWatcher boxes;
    // The space is the fourteenth character and is kept; the X behind it is dropped without a
    // message.
    User::type(form.Edit_ModelName, "QVXE25C5ANFBC X");
    QCOMPARE(form.Edit_ModelName->Text(), QString("QVXE25C5ANFBC "));
    QVERIFY(boxes.boxes().isEmpty());
}

// A character whose capital is longer than itself stays as typed, so the
// name never outgrows what the user typed.
void TestModelNameEntry::capitalsKeepTheLength()
{
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    MessageBoxWatcher boxes;
    // Full capitals would turn the sharp s into SS and the fi ligature into FI. Kept as typed,
    // they take places twelve and thirteen, the x becomes the fourteenth character and the y is
    // refused.
    User::type(form.Edit_ModelName, QStringLiteral("qvxe25c5anf\u00df\ufb01xy"));
    QCOMPARE(form.Edit_ModelName->Text(), QStringLiteral("QVXE25C5ANF\u00df\ufb01X"));
    QCOMPARE(form.ModelComplete(), 1);
    // One box each for the sharp s, the ligature and the X, as the bad twelfth character stays in
    // the name; the refused y adds none.
    QCOMPARE(boxes.texts(), QStringList(3, "Customization type is not in the list!!"));
}

QTEST_MAIN(TestModelNameEntry)
#include "tst_model_name_entry.moc"
