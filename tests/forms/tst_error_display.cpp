// The error display: its caption from the executable's name, its text with
// the full stop, an error escaping an event handler shown while the program
// goes on; and the text-to-integer conversion whose error it shows.

#include "forms/Controls.h"
#include "forms/ErrorDisplay.h"
#include "forms/Exception.h"
#include "support/MessageBoxWatcher.h"
#include "support/UserActions.h"

#include <QtTest>

#include <stdexcept>

// Checks how an error ends up in a message box, from the parts to the whole. The title and full
// stop functions are tested alone with data rows, then a real button handler throws and a watcher
// records the box that appears. After that the same window takes more input, which shows that the
// error ended with its handler. The StrToInt tests cover accepted and refused texts; they compare
// the message as thrown, without the full stop that the display adds.
class TestErrorDisplay : public QObject {
    Q_OBJECT
private slots:
    void titleFromExecutablePath_data();
    void titleFromExecutablePath();
    void fullStop_data();
    void fullStop();
    void errorInHandlerIsShownAndProgramGoesOn_data();
    void errorInHandlerIsShownAndProgramGoesOn();
    void strToInt_data();
    void strToInt();
    void strToIntRefuses_data();
    void strToIntRefuses();
};

void TestErrorDisplay::titleFromExecutablePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // Directory and extension go, and what follows the first letter is put in small letters. The
    // first letter stays as it is, so "stelvor-wizard" below gets no capital.
    QTest::newRow("Windows path with extension") << "C:/x/StelvorWizard.exe"
                                                 << "Stelvorwizard";
    QTest::newRow("no extension, first letter kept") << "/usr/bin/stelvor-wizard"
                                                     << "stelvor-wizard";
    QTest::newRow("everything from the first full stop") << "a.b.c"
                                                         << "a";
    QTest::newRow("capitals after the first") << "/opt/QVX/EVSE_Tool"
                                              << "Evse_tool";
    // The directory has to be removed before the cut at the full stop; the other way round,
    // "/home/x.y/Wizard" would be cut inside "x.y".
    QTest::newRow("full stop in a directory") << "/home/x.y/Wizard"
                                              << "Wizard";
    QTest::newRow("one letter") << "/bin/W.exe"
                                << "W";
    // The name starts with the full stop, so nothing is left before the cut and the title is
    // empty.
    QTest::newRow("starts with a full stop") << "/tmp/.Wizard"
                                             << "";
}

void TestErrorDisplay::titleFromExecutablePath()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitleFromPath(path), title);
}

void TestErrorDisplay::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "abc"
                            << "abc.";
    QTest::newRow("digit") << "x9"
                           << "x9.";
    QTest::newRow("full stop") << "abc."
                               << "abc.";
    QTest::newRow("exclamation mark") << "abc!"
                                      << "abc!";
    // An empty message stays empty instead of becoming a lone full stop.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("closing parenthesis") << "f(x)"
                                         << "f(x)";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("space") << "a "
                           << "a ";
    // Not every mark closes a message: after a slash or a question mark the full stop is still
    // added, while a closing parenthesis, hyphen, space or quote keeps it away.
    QTest::newRow("slash") << "a/"
                           << "a/.";
    QTest::newRow("question mark") << "ok?"
                                   << "ok?.";
    QTest::newRow("quote") << "''K''"
                           << "''K''";
    QTest::newRow("letter outside ASCII") << QString::fromUtf8("café") << QString::fromUtf8("café.");
}

void TestErrorDisplay::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorDisplayText(message), shown);
}

// Lets QCOMPARE print title, text and icon when lists of boxes differ. QTest::toString() allocates
// the returned text and Qt Test frees it.
char* toString(const SeenMessageBox& box)
{
    return QTest::toString(QString("[%1] %2 (icon %3)").arg(box.title, box.text).arg(box.icon));
}

using Thrower = std::function<void()>;
// Needed before a data column can hold a Thrower.
Q_DECLARE_METATYPE(Thrower)

void TestErrorDisplay::errorInHandlerIsShownAndProgramGoesOn_data()
{
    QTest::addColumn<Thrower>("thrower");
    QTest::addColumn<QString>("text");
    QTest::newRow("Exception") << Thrower([] { throw Exception("Boom"); }) << "Boom.";
    // The thrown message ends in "value", so the box shows it with a full stop added.
    QTest::newRow("conversion error") << Thrower([] { StrToInt("K"); }) << "''K'' is not a valid integer value.";
    QTest::newRow("message ending in !") << Thrower([] { throw Exception("Stop!"); }) << "Stop!";
    // Something that is not an Exception still brings up a box, but with no text. The same holds
    // for the standard exception below, whose "disk" is not shown.
    QTest::newRow("not an Exception") << Thrower([] { throw 42; }) << "";
    QTest::newRow("standard exception") << Thrower([] { throw std::runtime_error("disk"); }) << "";
}

void TestErrorDisplay::errorInHandlerIsShownAndProgramGoesOn()
{
    QFETCH(Thrower, thrower);
    QFETCH(QString, text);

    TForm form;
    form.SetClientSize(200, 100);
    auto* button = new TButton(&form);
    button->SetBounds(10, 10, 100, 30);
    auto* edit = new TEdit(&form);
    edit->SetBounds(10, 50, 100, 24);
    QVERIFY(User::showWindow(&form));

    QStringList log;
    bool thrown = false;
    button->OnClick = [&](TObject*) {
        log << "click";
        // Just the first click throws; the second runs to the end, which is what shows that the
        // handler still works.
        if (!thrown) {
            thrown = true;
            thrower();
        }
        log << "after";
    };
    edit->OnChange = [&](TObject*) { log << "change:" + edit->Text(); };

    // The title comes from the name of the test's own executable, so renaming that changes the
    // expected value.
    const QList<SeenMessageBox> errorBox = {{"tst_error_display", text, QMessageBox::Critical}};
    // Set up before the click, so that it is already watching when the box opens.
    MessageBoxWatcher watcher;
    QVERIFY(User::click(button));
    QCOMPARE(watcher.boxes(), errorBox);
    // "after" is missing because the exception left the handler at thrower().
    QCOMPARE(log, QStringList({"click"}));
    QVERIFY(form.isVisible());

    // The program goes on: later events run as usual.
    edit->setFocus();
    User::type(edit, "7");
    QVERIFY(User::click(button));
    QCOMPARE(log, QStringList({"click", "change:7", "click", "after"}));
    // Still the one box from the first click; the later events added none.
    QCOMPARE(watcher.boxes(), errorBox);
}

void TestErrorDisplay::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << "192" << 192;
    // Leading zeros do not switch to octal; the text is read as decimal.
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("minus") << "-25" << -25;
    QTest::newRow("plus") << "+8" << 8;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so the literal with a minus
    // in front would have a wider type than the column.
    QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
}

void TestErrorDisplay::strToInt()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(StrToInt(text), value);
}

void TestErrorDisplay::strToIntRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("letter") << "K"
                            << "''K'' is not a valid integer value";
    // The message puts two single quotes on either side of the text, so an empty text shows four
    // in a row.
    QTest::newRow("empty") << ""
                           << "'''' is not a valid integer value";
    QTest::newRow("digit and letter") << "1a"
                                      << "''1a'' is not a valid integer value";
    QTest::newRow("decimal point") << "1.5"
                                   << "''1.5'' is not a valid integer value";
    QTest::newRow("sign alone") << "-"
                                << "''-'' is not a valid integer value";
    // One more than the largest value accepted above; it is refused and does not wrap round to a
    // negative number.
    QTest::newRow("beyond 32 bits") << "2147483648"
                                    << "''2147483648'' is not a valid integer value";
}

void TestErrorDisplay::strToIntRefuses()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        StrToInt(text);
        // Reached just when StrToInt() accepts the text. An exception of another type is not
        // caught here and fails the test as well.
        QFAIL("no conversion error");
    } catch (const EConvertError& e) {
        QCOMPARE(e.Message(), message);
    }
}

QTEST_MAIN(TestErrorDisplay)
#include "tst_error_display.moc"
