// The program's entry as a process: an error while the window is built is
// shown in one error box and the run still ends with exit code 0; closing
// the window ends the run with exit code 0 and writes nothing.

#include "support/ConsoleText.h"
#include "support/SystemText.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The probe on the offscreen platform, in the given working directory.
void StartProbe(QProcess& probe, const QStringList& arguments, const QString& workDir)
{
    // Starts from the inherited environment, so that settings such as library paths reach the
    // probe, and replaces just the platform plugin. With the offscreen plugin windows can open
    // without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    probe.setProcessEnvironment(env);
    probe.setWorkingDirectory(workDir);
    // Returns before the probe has done its work. A probe that cannot be started shows up in the
    // caller, where waitForFinished returns false.
    probe.start(ENTRY_PROBE, arguments);
}

} // namespace

// Qt Test runs each test slot once for each row of the slot with the same name and `_data`. Every
// row starts entry_probe as a process of its own, so no state carries over between rows, and
// judges it by its exit code and printed lines.
class TestEntry : public QObject {
    Q_OBJECT
private slots:
    void run_data();
    void run();
    void wizardCommandLine_data();
    void wizardCommandLine();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
};

// An expected box is written as the probe prints it after the word "box": title, text and icon
// name, separated by tabs.
void TestEntry::run_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("windowShown");

    // The error display's caption is the executable's name by the title rule.
    QTest::newRow("Exception while building the window")
        << "throw-exception" << QStringList {"entry_probe\tBoom.\tcritical"} << "no";
    // The thrown 42 carries no message, so the text between the two tabs is empty.
    QTest::newRow("other object thrown while building the window")
        << "throw-other" << QStringList {"entry_probe\t\tcritical"} << "no";
    QTest::newRow("window closed") << "close-window" << QStringList {} << "yes";
}

void TestEntry::run()
{
    QFETCH(QString, scenario);
    QFETCH(QStringList, boxes);
    QFETCH(QString, windowShown);

    QTemporaryDir workDir;
    QVERIFY(workDir.isValid());
    QProcess probe;
    StartProbe(probe, {scenario}, workDir.path());
    // A box that nobody answers would keep the probe running, so the wait has a limit of 60
    // seconds. On failure the QProcess destructor kills a probe that is still running.
    QVERIFY2(probe.waitForFinished(60000), "the program did not end");

    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);

    QStringList seenBoxes;
    QString shown;
    const QStringList lines = ConsoleText(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // The prefixes are cut by length: "box" and its tab are 4 characters, "shown" and its tab
        // are 6. Other lines are ignored.
        if (line.startsWith("box\t"))
            seenBoxes << line.mid(4);
        else if (line.startsWith("shown\t"))
            shown = line.mid(6);
    }
    QCOMPARE(seenBoxes, boxes);
    QCOMPARE(shown, windowShown);
    // Hidden entries are listed too, so any file or directory left in the working directory fails
    // the row.
    QCOMPARE(QDir(workDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestEntry::wizardCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("report"); // boxes, model name, save path, shown
    QTest::addColumn<QString>("printed"); // the start of standard output or, for exit code 2, of standard error

    const QString fixture = QStringLiteral(FIXTURES_DIR "/end_to_end/network_e.cfg");
    // The report is compared line by line and in order. An empty model name still leaves its tab,
    // so the expected line is "model\t".
    QTest::newRow("no file: as always") << QStringList {} << 0
                                        << QStringList {"model\t", "save\tTavikEVSEConfig", "shown\tyes"} << "";
    // Save is expected to write back to the file that was opened, not to the default name.
    QTest::newRow("a file is opened at start")
        << QStringList {fixture} << 0 << QStringList {"model\tQVXG25D3BEM", "save\t" + fixture, "shown\tyes"} << "";
    // The box line comes before the model line because the probe reports the model only when no
    // box is open. The probe prints line breaks as a backslash and an n, hence the doubled
    // backslashes here.
    QTest::newRow("a missing file is reported, the window stays as it starts")
        << QStringList {"no-such-file"} << 0
        << QStringList {"box\tWarning\tThe file cannot be opened:\\nno-such-file\\n\\n" + NoSuchFileWords() + "\tnone",
                        "model\t", "save\tTavikEVSEConfig", "shown\tyes"}
        << "";
    // Only the start of the output is compared, so the rest of the version number may change
    // without breaking the row.
    QTest::newRow("version") << QStringList {"--version"} << 0 << QStringList {"shown\tno"} << "stelvor-wizard 1.";
    QTest::newRow("help") << QStringList {"--help"} << 0 << QStringList {"shown\tno"} << "Usage: ";
    // With exit code 2 the message is looked for on standard error, and no window may have been
    // shown.
    QTest::newRow("two files") << QStringList {"a", "b"} << 2 << QStringList {"shown\tno"}
                               << "stelvor-wizard: Only one file can be opened; 2 were given.";
    QTest::newRow("unknown option") << QStringList {"--frobnicate"} << 2 << QStringList {"shown\tno"}
                                    << "stelvor-wizard: Unknown option 'frobnicate'.";
}

void TestEntry::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed");
    QTest::newRow("help") << QStringList {"--help"} << "Usage: ";
    QTest::newRow("-h") << QStringList {"-h"} << "Usage: ";
    QTest::newRow("version") << QStringList {"--version"} << "stelvor-wizard 1.";
}

void TestEntry::helpAndVersionNeedNoDisplay()
{
    // A shell on a server or in a container: no display, and the desktop's
    // window system plugin, which cannot start without one.
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    QTemporaryDir workDir;
    QVERIFY(workDir.isValid());
    QProcess probe;
    // StartProbe is not used here, since it would select the offscreen plugin, which starts
    // without a display and would prove nothing.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    probe.setProcessEnvironment(env);
    probe.setWorkingDirectory(workDir.path());
    probe.start(ENTRY_PROBE, QStringList {"wizard"} + arguments);
    QVERIFY2(probe.waitForFinished(60000), "the program did not end");
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    const QString out = ConsoleText(probe.readAllStandardOutput());
    // On failure both streams are shown, because a plugin that cannot start reports it on standard
    // error.
    QVERIFY2(out.startsWith(printed), qPrintable(out + ConsoleText(probe.readAllStandardError())));
    // The probe prints this line after RunWizard has returned, so it also shows that the call came
    // back instead of ending the process itself.
    QVERIFY(out.contains("shown\tno"));
}

void TestEntry::wizardCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, report);
    QFETCH(QString, printed);

    QTemporaryDir workDir;
    QVERIFY(workDir.isValid());
    QProcess probe;
    StartProbe(probe, QStringList {"wizard"} + arguments, workDir.path());
    QVERIFY2(probe.waitForFinished(60000), "the program did not end");
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), exitCode);

    const QString out = ConsoleText(probe.readAllStandardOutput());
    const QString err = ConsoleText(probe.readAllStandardError());
    QStringList lines;
    QString other;
    // Splits the output in two: the probe's own report lines, and whatever else the program
    // printed, such as the help text, which is checked separately below.
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("box\t") || line.startsWith("model\t") || line.startsWith("save\t")
            || line.startsWith("shown\t"))
            lines << line;
        else
            other += line + '\n';
    }
    QCOMPARE(lines, report);
    // Qt may print notes of its own on standard error first.
    if (exitCode == 2)
        QVERIFY2(err.contains(printed), qPrintable(err));
    else if (!printed.isEmpty())
        QVERIFY2(other.startsWith(printed), qPrintable(out));
}

// The test itself opens no window, so it runs without a GUI application; the windows belong to the
// probe's process.
QTEST_GUILESS_MAIN(TestEntry)
#include "tst_entry.moc"
