// The program's entry as a process: an error while the window is built is
// shown in one error box and the run still ends with exit code 0; closing
// the window ends the run with exit code 0 and writes nothing.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestEntry : public QObject {
    Q_OBJECT
private slots:
    void run_data();
    void run();
};

void TestEntry::run_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("windowShown");

    // The error display's caption is the executable's name by the title rule.
    QTest::newRow("Exception while building the window")
        << "throw-exception" << QStringList {"entry_probe\tBoom.\tcritical"} << "no";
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    probe.setProcessEnvironment(env);
    probe.setWorkingDirectory(workDir.path());
    probe.start(ENTRY_PROBE, {scenario});
    QVERIFY2(probe.waitForFinished(60000), "the program did not end");

    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);

    QStringList seenBoxes;
    QString shown;
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.startsWith("box\t"))
            seenBoxes << line.mid(4);
        else if (line.startsWith("shown\t"))
            shown = line.mid(6);
    }
    QCOMPARE(seenBoxes, boxes);
    QCOMPARE(shown, windowShown);
    QCOMPARE(QDir(workDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestEntry)
#include "tst_entry.moc"
