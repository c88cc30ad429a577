// Saving from the Finish page: the file is replaced whole or not at all, a
// failure is reported and never passes for success, and the file is the
// owner's alone.

#include "support/Checks.h"
#include "support/FatVolume.h"
#include "support/MessageBoxWatcher.h"
#include "support/WizardDriver.h"

#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives the wizard window to its Finish page, clicks Save, and compares the message boxes, the
// saved flag and the bytes on disk with what each test expects. Init moves the process into a
// temporary directory and installs the box watcher, and cleanup undoes both. The form saves by a
// name in the current directory, so a test picks the place of the save by changing directory
// before the click. Helpers plant an earlier file, read its mode back and make writes fail, so
// that both the replaced and the kept file can be told apart.
const QString kSuccess = "Save configuration file success!!";
const QString kFailure = "Create configuration file failed!!";
// Both values differ from what the tests save (a QVX model name and 0), so a kept file cannot be
// mistaken for a replaced one.
const QByteArray kEarlier = "Model Name:EARLIER\r\nFactory default:1\r\n";

// The placeholder keeps a missing file distinct from an empty one in a failed comparison.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

[[nodiscard]] bool WriteEarlierFile(const QString& path, mode_t mode)
{
    QFile file(path);
    // QVERIFY returns without a value, which a bool helper cannot do; the CHECK_ macros serve
    // here, and callers pass the result to QVERIFY.
    CHECK_VERIFY(file.open(QIODevice::WriteOnly));
    file.write(kEarlier);
    file.close();
    // The mode given at creation passes through the umask, so chmod sets it exactly.
    CHECK_COMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
    return true;
}

mode_t ModeOf(const QString& path)
{
    // Zeroed first: when stat fails the result is 0, which matches no mode the tests expect.
    struct stat info { };
    ::stat(QFile::encodeName(path).constData(), &info);
    // Drops the file type bits: 0100644 becomes 0644.
    return info.st_mode & 0777;
}

// Caps the size of files this process may write, for the life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
        // an error that the save can report. This comes before the limit is lowered, so no write
        // meets the limit with the default action in place.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Lowers the soft limit and leaves the hard one, since an ordinary process may raise its
        // soft limit again up to the hard one. The destructor depends on that.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        // Goes last, once the old limit is back, for the same reason.
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_saved {};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace

class TestConfigurationSave : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void secondSaveReplacesTheFirst();
    void fileIsTheOwnersAlone();
    void savesOnAUsbStick();
    void openFailureReported_data();
    void openFailureReported();
    void writeFailureKeepsTheEarlierFile();
    void backWhileSuccessBoxIsOpenDemandsANewSave();
    void pastedTextWritten_data();
    void pastedTextWritten();

private:
    // On the Finish page of a unit without network pages, "Off" and nothing
    // ticked.
    [[nodiscard]] bool ReachFinish(TForm1& form);
    // Built from the temporary directory, not the current one, so it stays valid after a test has
    // moved elsewhere.
    QString FilePath() const { return m_dir->filePath("TavikEVSEConfig"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
    std::unique_ptr<MessageBoxWatcher> m_boxes;
};

void TestConfigurationSave::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    m_boxes = std::make_unique<MessageBoxWatcher>();
}

// Leaves the temporary directory before deleting it, so the process is not left in a removed
// directory for the next test.
void TestConfigurationSave::cleanup()
{
    m_boxes.reset();
    QDir::setCurrent(m_previousDir);
    m_dir.reset();
}

bool TestConfigurationSave::ReachFinish(TForm1& form)
{
    // A unit with 'N' goes from the System page straight to Finish, so one Next is enough.
    CHECK_VERIFY(Wizard::Start(form, Wizard::ModelName('N')));
    CHECK_VERIFY(Wizard::Next(form));
    CHECK_COMPARE(form.Step(), int(wpFinish));
    return true;
}

void TestConfigurationSave::secondSaveReplacesTheFirst()
{
    TForm1 form;
    QVERIFY(ReachFinish(form));
    QVERIFY(Wizard::Back(form));
    QVERIFY(User::click(form.CheckBox_Time_Zone));
    QVERIFY(User::pick(form.ComboBox_TimeZone, 27));
    QVERIFY(Wizard::Next(form));
    QVERIFY(User::click(form.Save_btn));
    QCOMPARE(ReadAll(FilePath()), QByteArray("Model Name:QVXE25C5ANF\r\nFactory default:0\r\nTime Zone:+08:00\r\n"));

    // Unticking the time zone makes the second file shorter than the first. A save that wrote over
    // the old bytes without cutting the rest would leave the "Time Zone:+08:00" line behind.
    QVERIFY(Wizard::Back(form));
    QVERIFY(User::click(form.CheckBox_Time_Zone));
    QVERIFY(Wizard::Next(form));
    QVERIFY(User::click(form.Save_btn));
    QCOMPARE(ReadAll(FilePath()), QByteArray("Model Name:QVXE25C5ANF\r\nFactory default:0\r\n"));
    QCOMPARE(m_boxes->texts(), QStringList(2, kSuccess));
    QCOMPARE(form.Saved(), 1);
}

void TestConfigurationSave::fileIsTheOwnersAlone()
{
    // Starts from a file others can read, so a save that carried over the old mode would show as
    // 0644.
    QVERIFY(WriteEarlierFile(FilePath(), 0644));
    TForm1 form;
    QVERIFY(ReachFinish(form));
    QVERIFY(User::click(form.Save_btn));
    QCOMPARE(m_boxes->texts(), QStringList {kSuccess});
    QCOMPARE(ModeOf(FilePath()), mode_t(0600));
    QCOMPARE(ReadAll(FilePath()), QByteArray("Model Name:QVXE25C5ANF\r\nFactory default:0\r\n"));
}

// Started from a FAT-formatted stick, as a technician does, the wizard
// saves there: the stick holds no file modes, and the save succeeds.
void TestConfigurationSave::savesOnAUsbStick()
{
    FatVolume stick;
    MOUNT_FAT_VOLUME_OR_SKIP(stick);
    QVERIFY(QDir::setCurrent(stick.Path()));
    {
        TForm1 form;
        QVERIFY(ReachFinish(form));
        QVERIFY(User::click(form.Save_btn));
        // The second click has to replace a file already on the stick, not just create one.
        QVERIFY(User::click(form.Save_btn));
    }
    const QString path = QDir(stick.Path()).filePath(QStringLiteral("TavikEVSEConfig"));
    const QByteArray saved = ReadAll(path);
    // Steps off the stick before the comparisons: a failed one returns at once, and a volume
    // cannot be unmounted normally while it holds the process's working directory.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QCOMPARE(m_boxes->texts(), QStringList(2, kSuccess));
    QCOMPARE(saved, QByteArray("Model Name:QVXE25C5ANF\r\nFactory default:0\r\n"));
}

void TestConfigurationSave::openFailureReported_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("working directory removed") << "gone";
    QTest::newRow("name taken by a directory") << "directory";
    QTest::newRow("read-only directory") << "read-only";
}

void TestConfigurationSave::openFailureReported()
{
    QFETCH(QString, obstacle);
    TForm1 form;
    QVERIFY(ReachFinish(form));

    const QString sub = m_dir->filePath("work");
    QVERIFY(QDir().mkdir(sub));
    // The form already exists here, so the obstacle works because Save looks up its name in the
    // directory current at the click.
    QDir::setCurrent(sub);
    if (obstacle == "gone") {
        QVERIFY(QDir().rmdir(sub));
    } else if (obstacle == "directory") {
        QVERIFY(QDir(sub).mkdir("TavikEVSEConfig"));
    } else {
        if (::geteuid() == 0)
            QSKIP("the administrator may write into a read-only directory");
        // Mode 0500 lets the owner list and enter the directory but not create a file in it.
        QCOMPARE(::chmod(QFile::encodeName(sub).constData(), 0500), 0);
    }

    QVERIFY(User::click(form.Save_btn));
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(m_boxes->boxes(), (QList<SeenMessageBox> {{"Warning", kFailure, QMessageBox::NoIcon}}));
    QCOMPARE(form.Saved(), 0);

    // Done still asks for a save.
    m_boxes->clear();
    QVERIFY(Wizard::Next(form));
    QCOMPARE(m_boxes->texts(), QStringList {"Please Save Configuration file!!"});
    QVERIFY(form.isVisible());
    // The "gone" row has nothing to restore; otherwise the owner gets write access back before
    // cleanup deletes the tree.
    if (QFileInfo::exists(sub))
        ::chmod(QFile::encodeName(sub).constData(), 0700);
}

void TestConfigurationSave::writeFailureKeepsTheEarlierFile()
{
    QVERIFY(WriteEarlierFile(FilePath(), 0600));
    TForm1 form;
    QVERIFY(ReachFinish(form));
    {
        // The file to save takes 43 bytes (24 for the model line, 19 for the factory default), so
        // a limit of 8 stops it within the first line. The limit holds for the whole process, a
        // test log sent to a file included, hence the block around the click alone.
        FileSizeLimit limit(8);
        QVERIFY(User::click(form.Save_btn));
    }
    QCOMPARE(m_boxes->texts(), QStringList {kFailure});
    QCOMPARE(form.Saved(), 0);
    QCOMPARE(ReadAll(FilePath()), kEarlier);
    // No half-written file is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {"TavikEVSEConfig"});

    // Once the disk has room again, Save works.
    m_boxes->clear();
    QVERIFY(User::click(form.Save_btn));
    QCOMPARE(m_boxes->texts(), QStringList {kSuccess});
    QCOMPARE(ReadAll(FilePath()), QByteArray("Model Name:QVXE25C5ANF\r\nFactory default:0\r\n"));
}

// The success box leaves the window usable: a Back pressed before it is
// closed still counts, and Done asks for the changes made after it to be
// saved.
void TestConfigurationSave::backWhileSuccessBoxIsOpenDemandsANewSave()
{
    TForm1 form;
    QVERIFY(ReachFinish(form));
    bool backed = false;
    // Runs while a box is still open. The text is checked so that Back is pressed for the success
    // box and no other.
    m_boxes->whileOpen = [&form, &backed](QMessageBox* box) {
        if (box->text() == kSuccess)
            backed = Wizard::Back(form);
    };
    QVERIFY(User::click(form.Save_btn));
    // Removed before the later save, whose success box would otherwise trigger Back again and move
    // the form off the Finish page.
    m_boxes->whileOpen = nullptr;
    QVERIFY(backed);
    QCOMPARE(m_boxes->texts(), QStringList {kSuccess});
    QTRY_VERIFY(MessageBoxWatcher::openBoxes().isEmpty());
    QCOMPARE(form.Step(), int(wpSystem));
    // The save succeeded, yet the flag must be 0: the Back made during the box outlasts the save
    // that showed it.
    QCOMPARE(form.Saved(), 0);

    // A change after that Back, then Done without a new save.
    QVERIFY(User::click(form.CheckBox_Time_Zone));
    QVERIFY(User::pick(form.ComboBox_TimeZone, 27));
    QVERIFY(Wizard::Next(form));
    QCOMPARE(form.Step(), int(wpFinish));
    m_boxes->clear();
    QVERIFY(Wizard::Next(form)); // Done
    QCOMPARE(m_boxes->boxes(),
             (QList<SeenMessageBox> {{"Warning", "Please Save Configuration file!!", QMessageBox::NoIcon}}));
    QVERIFY(form.isVisible());
    // Still the two lines of the first save; the time zone picked since then is not on disk.
    QCOMPARE(ReadAll(FilePath()), QByteArray("Model Name:QVXE25C5ANF\r\nFactory default:0\r\n"));

    // Saved again, the change is on disk and Done closes the window.
    m_boxes->clear();
    QVERIFY(User::click(form.Save_btn));
    QVERIFY(Wizard::Next(form));
    QCOMPARE(m_boxes->texts(), QStringList {kSuccess});
    QVERIFY(!form.isVisible());
    QCOMPARE(ReadAll(FilePath()), QByteArray("Model Name:QVXE25C5ANF\r\nFactory default:0\r\nTime Zone:+08:00\r\n"));
}

// Text pasted into an edit is cut at a line end (CR, LF, NUL) and kept whole
// otherwise: what the edit shows is what the file holds.
void TestConfigurationSave::pastedTextWritten_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("LF") << QStringLiteral("CB\n7") << "CB" << QByteArray("Charge Box ID:CB\r\n");
    QTest::newRow("CR") << QStringLiteral("CB\r7") << "CB" << QByteArray("Charge Box ID:CB\r\n");
    // Joined from pieces because "\0" followed by 7 in one literal would read as the octal escape
    // \07, a single character.
    QTest::newRow("NUL") << QString("CB") + QChar(u'\0') + "7"
                         << "CB" << QByteArray("Charge Box ID:CB\r\n");
    QTest::newRow("vertical tab") << QStringLiteral("CB\v7") << QStringLiteral("CB\v7")
                                  << QByteArray("Charge Box ID:CB\v7\r\n");
    QTest::newRow("form feed") << QStringLiteral("CB\f7") << QStringLiteral("CB\f7")
                               << QByteArray("Charge Box ID:CB\f7\r\n");
    QTest::newRow("NEL") << QStringLiteral("CB\u00857") << QStringLiteral("CB\u00857")
                         << QByteArray("Charge Box ID:CB?7\r\n");
    QTest::newRow("line separator") << QStringLiteral("CB\u20287") << QStringLiteral("CB\u20287")
                                    << QByteArray("Charge Box ID:CB?7\r\n");
    QTest::newRow("paragraph separator") << QStringLiteral("CB\u20297") << QStringLiteral("CB\u20297")
                                         << QByteArray("Charge Box ID:CB?7\r\n");
}

void TestConfigurationSave::pastedTextWritten()
{
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(QByteArray, line);

    TForm1 form;
    QVERIFY(Wizard::Start(form, Wizard::ModelName('E')));
    QVERIFY(Wizard::Next(form));
    // A unit with 'E' has the Ethernet page between System and OCPP, hence two steps.
    QVERIFY(Wizard::Next(form));
    QCOMPARE(form.Step(), int(wpOcpp));
    QVERIFY(User::click(form.CheckBox_Charge_Box_ID));
    form.Edit_ChargeBoxID->setFocus();
    QGuiApplication::clipboard()->setText(pasted);
    // Goes through the clipboard and the key, so the edit's own paste handling does the cutting;
    // setting the text directly would not test it.
    QTest::keyClick(form.Edit_ChargeBoxID, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form.Edit_ChargeBoxID->Text(), shown);
    QVERIFY(Wizard::Next(form));
    QVERIFY(User::click(form.Save_btn));
    QCOMPARE(m_boxes->texts(), QStringList {kSuccess});
    // The untouched Ethernet page adds no line, so the charge box line follows the two fixed ones
    // directly.
    QCOMPARE(ReadAll(FilePath()), "Model Name:QVXE25C5AEF\r\nFactory default:0\r\n" + line);
}

QTEST_MAIN(TestConfigurationSave)
#include "tst_configuration_save.moc"
