// The controls' event rules, user against program, and what a single-line
// edit, a drop-down and a page control accept.

#include "forms/Controls.h"
#include "support/UserActions.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

// Drives the controls in a window and checks which events they raise and what they hold
// afterwards. Most tests build a fresh Window, whose handlers append an entry per event to one
// list, then act through the program's setters or through simulated keys and clicks and compare
// that list. A missing, doubled or reordered event therefore fails, and the list is cleared
// between steps so that a comparison sees just the latest one. The page control tests use Pages
// instead, which reads from the sheets themselves which page is on the screen. Steps that need
// focus, keys or visibility come after the window is shown.
class TestControls : public QObject {
    Q_OBJECT
private slots:
    void editChangesOnEveryNewText();
    void comboChangesOnUserPickOnly();
    void comboTypedTextChoosesExactMatchOrNone();
    void comboEmptyIndexEmptiesText();
    void comboListLooksAsEditableDropDownsDo();
    void checkBoxClickOnEveryStateChange();
    void buttonClickWhenPressed();
    void keyOnFocusedControl_data();
    void keyOnFocusedControl();
    void editAccepts_data();
    void editAccepts();
    void editMasked();
    void pageControlShowsOnlyVisibleTabs();
    void hiddenPageCannotBeActivated();
};

namespace {

// A shown window with one control of each kind.
struct Window {
    // Must stay the first member: members are initialised in order, and the controls below are
    // built on this form.
    TForm form;
    TEdit* edit = new TEdit(&form);
    TComboBox* combo = new TComboBox(&form);
    TCheckBox* check = new TCheckBox(&form);
    TButton* button = new TButton(&form);
    QStringList events;

    Window()
    {
        form.SetClientSize(300, 200);
        edit->SetBounds(10, 10, 200, 24);
        combo->SetBounds(10, 40, 200, 24);
        check->SetBounds(10, 70, 200, 24);
        check->SetCaption("Tick");
        button->SetBounds(10, 100, 100, 28);
        button->SetCaption("Press");
        // Items and captions are set before the handlers are attached further down, so filling the
        // window leaves nothing in events.
        for (const char* item : {"On", "Off", "Auto"})
            combo->AddItem(item);
        // The handlers capture this, so a Window must stay where it was built and not be copied. A
        // sender other than the edit would log "?:" and fail the comparison. Reading Text() inside
        // the handler shows that the new text is already in place when the event comes.
        edit->OnChange = [this](TObject* sender) { events << (sender == edit ? "edit:" : "?:") + edit->Text(); };
        // Logs position and text together, as in "combo:1:Off", which proves that both are up to
        // date at the moment of the event.
        combo->OnChange = [this](TObject* sender) {
            events
                << QString("%1:%2:%3").arg(sender == combo ? "combo" : "?").arg(combo->ItemIndex()).arg(combo->Text());
        };
        check->OnClick = [this](TObject* sender) {
            // The state is logged as a number, so ticking gives "check:1" and unticking "check:0".
            events << QString("%1:%2").arg(sender == check ? "check" : "?").arg(check->Checked());
        };
        button->OnClick = [this](TObject* sender) { events << (sender == button ? "button" : "?"); };
    }
};

} // namespace

void TestControls::editChangesOnEveryNewText()
{
    Window w;
    QVERIFY(User::showWindow(&w.form));
    w.edit->SetText("10");
    // The same text again is no change, so two calls leave one entry. The first call shows that an
    // edit raises OnChange for the program's own text too, unlike the drop-down.
    w.edit->SetText("10");
    QCOMPARE(w.events, QStringList({"edit:10"}));

    w.events.clear();
    w.edit->setFocus();
    // End puts the cursor behind "10", so that typing 5 gives "105" and Backspace takes it back to
    // "10", one event for each key.
    QTest::keyClick(w.edit, Qt::Key_End);
    User::type(w.edit, "5");
    QTest::keyClick(w.edit, Qt::Key_Backspace);
    QCOMPARE(w.events, QStringList({"edit:105", "edit:10"}));

    w.events.clear();
    // Emptying a filled edit is a change as well and is logged with an empty text.
    w.edit->Clear();
    QCOMPARE(w.events, QStringList({"edit:"}));
}

void TestControls::comboChangesOnUserPickOnly()
{
    Window w;
    QVERIFY(User::showWindow(&w.form));
    // Set by the program, the choice and its text change but no event follows.
    w.combo->SetItemIndex(2);
    QCOMPARE(w.combo->Text(), QString("Auto"));
    QVERIFY(w.events.isEmpty());

    QVERIFY(User::pick(w.combo, 1));
    QCOMPARE(w.events, QStringList({"combo:1:Off"}));

    w.events.clear();
    w.combo->setFocus();
    // An arrow key on the closed list counts as the user's pick: Up goes from position 1 to 0,
    // Down back to 1.
    QTest::keyClick(w.combo, Qt::Key_Up);
    QCOMPARE(w.events, QStringList({"combo:0:On"}));
    w.events.clear();
    QTest::keyClick(w.combo, Qt::Key_Down);
    QCOMPARE(w.events, QStringList({"combo:1:Off"}));

    w.events.clear();
    // The choice stood at 1, so both calls really change it, and both must stay silent.
    w.combo->SetItemIndex(0);
    w.combo->SetItemIndex(-1);
    QVERIFY(w.events.isEmpty());
}

void TestControls::comboTypedTextChoosesExactMatchOrNone()
{
    Window w;
    QVERIFY(User::showWindow(&w.form));
    w.combo->SetItemIndex(0);
    w.combo->setFocus();
    QTest::keyClick(w.combo, Qt::Key_End);

    // "On" becomes "Onx": no item has that text, the typed text stays.
    User::type(w.combo, "x");
    QCOMPARE(w.events, QStringList({"combo:-1:Onx"}));
    QCOMPARE(w.combo->ItemIndex(), -1);
    QCOMPARE(w.combo->Text(), QString("Onx"));

    w.events.clear();
    // The typing starts from an empty text again, so "Of" and then "Off" are the whole text and
    // not added to "Onx".
    User::erase(w.combo->lineEdit());
    User::type(w.combo, "Of");
    QCOMPARE(w.combo->ItemIndex(), -1);
    QCOMPARE(w.combo->Text(), QString("Of")); // nothing completes a beginning
    User::type(w.combo, "f");
    // Erasing and typing may have left entries of their own since the clear, so just the last one
    // is compared.
    QCOMPARE(w.events.last(), QString("combo:1:Off"));
    QCOMPARE(w.combo->ItemIndex(), 1);
    QCOMPARE(w.combo->Text(), QString("Off"));

    // Typing on past a match leaves it again.
    User::type(w.combo, "s");
    // The choice follows the whole text at each key: "Of" is -1, "Off" is 1 and "Offs" is -1
    // again.
    QCOMPARE(w.combo->ItemIndex(), -1);
    QCOMPARE(w.combo->Text(), QString("Offs"));

    // Return does not add the typed text to the list.
    QTest::keyClick(w.combo, Qt::Key_Return);
    QCOMPARE(w.combo->ItemCount(), 3);
    QCOMPARE(w.combo->ItemIndex(), -1);
}

void TestControls::comboEmptyIndexEmptiesText()
{
    Window w;
    w.combo->SetItemIndex(1);
    // Taking the choice away must also empty the text; "Off" must not stay behind as if it had
    // been typed. No window is shown here, since the setters don't depend on one.
    w.combo->SetItemIndex(-1);
    QCOMPARE(w.combo->ItemIndex(), -1);
    QCOMPARE(w.combo->Text(), QString());

    // Puts in a text that belongs to no item, so Clear() has to empty the text as well as the
    // list.
    w.combo->setEditText("typed");
    w.combo->Clear();
    QCOMPARE(w.combo->ItemCount(), 0);
    QCOMPARE(w.combo->Text(), QString());
}

// The drop-down gets its line edit without setEditable(); its list must still
// open and look as an editable drop-down's does.
void TestControls::comboListLooksAsEditableDropDownsDo()
{
    Window w;
    // A stock drop-down on the same form serves as the model, so style, font and colours come from
    // the same place for both.
    QComboBox reference(&w.form);
    reference.setEditable(true);
    reference.addItems({"On", "Off", "Auto"});
    // Same size, 100 pixels lower. The width has to match because the open list takes its width
    // from the drop-down.
    reference.setGeometry(w.combo->geometry().translated(0, 100));
    // Shown after the reference is added, because Qt does not show a child by itself when it is
    // added to a window already on the screen.
    QVERIFY(User::showWindow(&w.form));
    QVERIFY(w.combo->isEditable());
    // A stock editable drop-down has a completer by default. This one must have none, or typing
    // "Of" would be completed to "Off".
    QCOMPARE(w.combo->completer(), nullptr);

    // The open list as the user sees it; a null picture if it never showed.
    auto openList = [](QComboBox* combo) {
        combo->showPopup();
        // The list sits in a window of its own while open; window() finds that one, so its frame
        // is in the picture too.
        QWidget* list = combo->view()->window();
        QImage image = QTest::qWaitForWindowExposed(list) ? list->grab().toImage() : QImage();
        combo->hidePopup();
        return image;
    };
    const QImage ours = openList(w.combo);
    const QImage theirs = openList(&reference);
    // Two null pictures would compare as equal, so this has to come before the comparison.
    QVERIFY(!ours.isNull());
    QCOMPARE(ours, theirs);
    // Delegate and scroll bar policy are compared on their own because a list of three short items
    // need not show a difference in them.
    QCOMPARE(w.combo->itemDelegate()->metaObject()->className(), reference.itemDelegate()->metaObject()->className());
    QCOMPARE(w.combo->view()->verticalScrollBarPolicy(), reference.view()->verticalScrollBarPolicy());
}

void TestControls::checkBoxClickOnEveryStateChange()
{
    Window w;
    QVERIFY(User::showWindow(&w.form));
    QVERIFY(User::click(w.check));
    QCOMPARE(w.events, QStringList({"check:1"}));
    QVERIFY(w.check->Checked());

    w.events.clear();
    w.check->SetChecked(false);
    // Setting the state it already has raises nothing, so the three calls leave two entries.
    // Unlike the drop-down, the check box also raises its event when the program changes it.
    w.check->SetChecked(false);
    w.check->SetChecked(true);
    QCOMPARE(w.events, QStringList({"check:0", "check:1"}));
    QCOMPARE(w.check->State(), cbChecked);
}

void TestControls::buttonClickWhenPressed()
{
    Window w;
    QVERIFY(User::showWindow(&w.form));
    // Setting the caption must not count as a click.
    w.button->SetCaption("Done");
    QVERIFY(w.events.isEmpty());
    QVERIFY(User::click(w.button));
    QCOMPARE(w.events, QStringList({"button"}));
    QCOMPARE(w.button->Caption(), QString("Done"));
}

// Space, Enter and the keypad's Enter press the focused button; Enter does
// nothing anywhere else.
void TestControls::keyOnFocusedControl_data()
{
    QTest::addColumn<QString>("focus");
    // Key and modifiers travel as plain integers, which Qt Test can store and print; the test
    // casts them back.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("events");

    const int none = Qt::NoModifier;
    QTest::newRow("Space on the button") << "button" << int(Qt::Key_Space) << none << QStringList {"button"};
    QTest::newRow("Enter on the button") << "button" << int(Qt::Key_Return) << none << QStringList {"button"};
    // Qt gives the keypad's Enter its own key code, Key_Enter, together with the keypad modifier,
    // so it needs a row besides Key_Return.
    QTest::newRow("keypad Enter on the button")
        << "button" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringList {"button"};
    // With Ctrl held, Enter is not a press of the button, so no event is expected.
    QTest::newRow("Ctrl+Enter on the button")
        << "button" << int(Qt::Key_Return) << int(Qt::ControlModifier) << QStringList {};
    QTest::newRow("Enter in the edit") << "edit" << int(Qt::Key_Return) << none << QStringList {};
    QTest::newRow("keypad Enter in the edit")
        << "edit" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringList {};
    QTest::newRow("Enter on the check box") << "check" << int(Qt::Key_Return) << none << QStringList {};
    QTest::newRow("Enter in the drop-down") << "combo" << int(Qt::Key_Return) << none << QStringList {};
}

void TestControls::keyOnFocusedControl()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, events);

    Window w;
    QVERIFY(User::showWindow(&w.form));
    // A name other than the first three ends at the drop-down, so a new row must spell its control
    // exactly as here.
    QWidget* target = focus == "button" ? static_cast<QWidget*>(w.button)
        : focus == "edit"               ? static_cast<QWidget*>(w.edit)
        : focus == "check"              ? static_cast<QWidget*>(w.check)
                                        : static_cast<QWidget*>(w.combo);
    target->setFocus();
    // Focus can arrive a little after setFocus(), once the window system has made the window
    // active, so this waits for it.
    QTRY_VERIFY(target->hasFocus());
    // The key goes to the widget that holds the focus, where a real key press would land.
    QWidget* receiver = QApplication::focusWidget();
    QTest::keyClick(receiver, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.events, events);
    // Looks at the state itself too: Enter on the check box must neither raise the event nor tick
    // it.
    QVERIFY(!w.check->Checked());

    // Held down, the button is pressed once.
    if (focus == "button" && !events.isEmpty() && key != Qt::Key_Space) {
        w.events.clear();
        QTest::keyPress(receiver, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        for (int i = 0; i < 2; ++i) {
            // The last argument marks the event as an automatic repeat, as the system sends while
            // a key is held. One press, two repeats and a release must leave a single "button".
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), true);
            QApplication::sendEvent(receiver, &repeat);
        }
        QTest::keyRelease(receiver, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.events, events);
    }
}

// What ends up in an edit when the user types or pastes into it.
void TestControls::editAccepts_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("upperCase");
    QTest::addColumn<bool>("digitsOnly");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("typed beyond max length") << 3 << false << false << false << "12345"
                                             << "123";
    QTest::newRow("pasted beyond max length") << 3 << false << false << true << "abcdef"
                                              << "abc";
    QTest::newRow("typed letters in capitals") << 14 << true << false << false << "qvxe25c"
                                               << "QVXE25C";
    // The input has 16 characters and the limit is 14, so the final "1" and "x" are dropped.
    QTest::newRow("fifteenth character refused") << 14 << true << false << false << "qvxe25c5anf0001x"
                                                 << "QVXE25C5ANF000";
    QTest::newRow("pasted letters in capitals") << 14 << true << false << true << "qvx"
                                                << "QVX";
    QTest::newRow("typed letters refused") << 3 << false << true << false << "1a2b3"
                                           << "123";
    QTest::newRow("typed sign refused") << 3 << false << true << false << "-1"
                                        << "1";
    // A paste holding anything but digits is refused as a whole, while typing loses just the wrong
    // characters: typed "1a2b3" leaves "123", pasted "1a" leaves nothing.
    QTest::newRow("pasted digit and letter") << 3 << false << true << true << "1a"
                                             << "";
    QTest::newRow("pasted digits") << 3 << false << true << true << "12"
                                   << "12";
    QTest::newRow("paste cut at LF") << 31 << false << false << true << "line1\nline2"
                                     << "line1";
    QTest::newRow("paste cut at CR LF") << 31 << false << false << true << "line1\r\nline2"
                                        << "line1";
    QTest::newRow("paste cut at CR") << 31 << false << false << true << "a\rb"
                                     << "a";
    // The length 3 is given because fromUtf16() would otherwise stop at the NUL and the input
    // would be just "a".
    QTest::newRow("paste cut at NUL") << 31 << false << false << true << QString::fromUtf16(u"a\0b", 3) << "a";
    // The cut comes before the digit check: "12\nx" is first shortened to "12", which passes.
    // Checked first, the "x" would have the whole paste refused.
    QTest::newRow("paste of digits cut at LF") << 3 << false << true << true << "12\nx"
                                               << "12";
    // Only CR, LF and NUL end a line; other breaks and separators are kept.
    const struct {
        const char* name;
        char16_t c;
    } kept[] = {{"vertical tab", u'\v'},
                {"form feed", u'\f'},
                {"NEL", u'\u0085'},
                {"line separator", u'\u2028'},
                {"paragraph separator", u'\u2029'}};
    for (const auto& [name, c] : kept) {
        // The same string is input and expected text, so the character in the middle has to come
        // through unchanged.
        const QString text = QString("a") + QChar(c) + "b";
        QTest::addRow("paste keeps %s", name) << 31 << false << false << true << text << text;
    }
    // Capitals one character at a time: a character whose capital is longer
    // stays as it is, so the text never grows.
    QTest::newRow("typed sharp s stays") << 14 << true << false << false << QStringLiteral("stra\u00dfe")
                                         << QStringLiteral("STRA\u00dfE");
    // Three sharp s fill the limit of 3 exactly, and the "x" is cut off.
    QTest::newRow("pasted sharp s stays")
        << 3 << true << false << true << QStringLiteral("\u00df\u00df\u00dfx") << QStringLiteral("\u00df\u00df\u00df");
    QTest::newRow("typed ligature stays")
        << 14 << true << false << false << QStringLiteral("\ufb01x") << QStringLiteral("\ufb01X");
    QTest::newRow("pasted ligature stays")
        << 14 << true << false << true << QStringLiteral("o\ufb03ce") << QStringLiteral("O\ufb03CE");
    // This letter takes two UTF-16 units, so raising unit by unit would miss it; U+10428 has to
    // become U+10400 as one character. \U reads exactly eight hex digits, so the closing "a" is a
    // letter of its own.
    QTest::newRow("capital beyond the basic plane")
        << 14 << true << false << true << QStringLiteral("\U00010428a") << QStringLiteral("\U00010400A");
    QTest::newRow("nothing else changed") << 31 << false << false << false << "Ab %1 \"x\""
                                          << "Ab %1 \"x\"";
}

void TestControls::editAccepts()
{
    QFETCH(int, maxLength);
    QFETCH(bool, upperCase);
    QFETCH(bool, digitsOnly);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    Window w;
    // The rules are set before any input, so they act on the typed or pasted text and not on text
    // already there.
    w.edit->SetMaxLength(maxLength);
    w.edit->SetUpperCase(upperCase);
    w.edit->SetNumbersOnly(digitsOnly);
    QVERIFY(User::showWindow(&w.form));
    w.edit->setFocus();
    if (paste) {
        // The paste takes the user's way, through the clipboard and Ctrl+V, because setting the
        // text from the program would not show what a paste does.
        QGuiApplication::clipboard()->setText(input);
        QTest::keyClick(w.edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        User::type(w.edit, input);
    }
    QCOMPARE(w.edit->Text(), expected);
}

void TestControls::editMasked()
{
    Window w;
    w.edit->SetMasked(true);
    QVERIFY(User::showWindow(&w.form));
    w.edit->setFocus();
    User::type(w.edit, "secret");
    QCOMPARE(w.edit->Text(), QString("secret"));
    // The mask changes just what is displayed; Text() still gives the program the real characters.
    QVERIFY(!w.edit->displayText().contains("secret"));
}

namespace {

// A page control with three pages, of which only the first one's tab shows,
// as the wizard starts.
struct Pages {
    TForm form;
    TPageControl* control = new TPageControl(&form);
    // The sheets are built in the order of the array, so a position in sheets is also the page
    // index of the control.
    TTabSheet* sheets[3]
        = {new TTabSheet(control, "One"), new TTabSheet(control, "Two"), new TTabSheet(control, "Three")};

    Pages()
    {
        form.SetClientSize(300, 200);
        control->SetBounds(0, 0, 300, 200);
        // The other two tabs are hidden before page 0 is activated, which leaves it as the one
        // page that can be shown.
        sheets[1]->SetTabVisible(false);
        sheets[2]->SetTabVisible(false);
        control->SetActivePageIndex(0);
    }

    // The page that is on the screen, or -1.
    int shownPage() const
    {
        int shown = -1;
        for (int i = 0; i < 3; ++i) {
            // isVisible() also needs the window to be shown, so before showWindow() the result is
            // -1.
            if (sheets[i]->isVisible()) {
                if (shown != -1)
                    return -2;
                shown = i;
            }
        }
        return shown;
    }
};

} // namespace

void TestControls::pageControlShowsOnlyVisibleTabs()
{
    Pages p;
    QVERIFY(User::showWindow(&p.form));
    QCOMPARE(p.shownPage(), 0);

    // Moving on as the wizard does: hide the shown page's tab, show the next.
    p.sheets[0]->SetTabVisible(false);
    // While no tab is visible, showing one also makes its page the active one; the test makes no
    // call to SetActivePageIndex().
    p.sheets[2]->SetTabVisible(true);
    // The index counts hidden pages too: the third sheet is 2 although its tab is the only one
    // showing.
    QCOMPARE(p.control->ActivePageIndex(), 2);
    QCOMPARE(p.shownPage(), 2);
    QVERIFY(!p.sheets[0]->TabVisible());
    QVERIFY(p.sheets[2]->TabVisible());

    // And back.
    p.sheets[2]->SetTabVisible(false);
    p.sheets[0]->SetTabVisible(true);
    QCOMPARE(p.control->ActivePageIndex(), 0);
    QCOMPARE(p.shownPage(), 0);
}

void TestControls::hiddenPageCannotBeActivated()
{
    Pages p;
    QVERIFY(User::showWindow(&p.form));
    // Page 1 has no visible tab, so the call is ignored and page 0 stays active.
    p.control->SetActivePageIndex(1);
    QCOMPARE(p.control->ActivePageIndex(), 0);
    QCOMPARE(p.shownPage(), 0);

    p.sheets[1]->SetTabVisible(true);
    // Page 0 still has its tab, so showing another tab does not move away from it. Just the
    // explicit call below does.
    QCOMPARE(p.control->ActivePageIndex(), 0);
    p.control->SetActivePageIndex(1);
    QCOMPARE(p.control->ActivePageIndex(), 1);
    QCOMPARE(p.shownPage(), 1);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
