// Opening a configuration file in the wizard, as a user does it: Ctrl+O and
// the file dialog, or dropping the file on the window. An opened file saves
// back to the same bytes; a file with problems leaves the window as it was.

#include "config/ConfigFields.h"
#include "forms/FileDialog.h"
#include "support/MessageBoxWatcher.h"
#include "support/SpecialFiles.h"
#include "support/WizardDriver.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

const QString kFixtures = QStringLiteral(FIXTURES_DIR "/end_to_end");
const QString kCaption = QStringLiteral("DC Stelvor Configuration Wizard");
const QString kDiscardQuestion
    = QStringLiteral("The settings entered have not been saved.\nDiscard them and open the file?");

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// What the window asks its file dialogs for: a configuration file, starting
// where Save writes.
FileDialogSeam::Request Asked(FileDialogSeam::Request::Kind kind, const QString& start)
{
    const QString filter = QStringLiteral("Configuration files (TavikEVSEConfig *.cfg);;All files (*)");
    return kind == FileDialogSeam::Request::Open
        ? FileDialogSeam::Request {kind, QStringLiteral("Open Configuration File"), start, filter}
        : FileDialogSeam::Request {kind, QStringLiteral("Save Configuration File As"), start, filter};
}

// Presses the key with the file dialog's answer queued; returns what the
// dialogs were asked for (the test compares it), and leaves no answer queued.
[[nodiscard]] QList<FileDialogSeam::Request> PressWithAnswer(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers,
                                                             const QString& answer)
{
    FileDialogSeam::TakeRequests();
    FileDialogSeam::QueueAnswer(answer);
    QTest::keyClick(&form, key, modifiers);
    QList<FileDialogSeam::Request> asked = FileDialogSeam::TakeRequests();
    if (FileDialogSeam::PendingAnswers() != 0)
        FileDialogSeam::Reset();
    return asked;
}

// Ctrl+O, the dialog answering with the path, as a user picks the file.
[[nodiscard]] QList<FileDialogSeam::Request> OpenWithCtrlO(TForm1& form, const QString& path)
{
    return PressWithAnswer(form, Qt::Key_O, Qt::ControlModifier, path);
}

// Ctrl+Shift+S, the dialog answering with the path.
[[nodiscard]] QList<FileDialogSeam::Request> SaveAsWithCtrlShiftS(TForm1& form, const QString& path)
{
    return PressWithAnswer(form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, path);
}

// A file from a file manager, dropped on the widget; false when the widget
// does not take the drag.
[[nodiscard]] bool Drop(QWidget* target, const QString& path)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPoint where = target->rect().center();
    QDragEnterEvent enter(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(where), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Next until the Finish page, then Save; false when a step fails or the
// Finish page is not reached.
[[nodiscard]] bool WalkToFinishAndSave(TForm1& form)
{
    for (int i = 0; i < 6 && form.Step() != wpFinish; ++i) {
        if (!Wizard::Next(form))
            return false;
    }
    return form.Step() == wpFinish && User::click(form.Save_btn);
}

// Everything a user can see or set in the window.
QStringList Snapshot(const TForm1& form)
{
    QStringList state {QStringLiteral("step %1 page %2 back %3 save %4")
                           .arg(form.Step())
                           .arg(Wizard::ShownPage(form))
                           .arg(form.Back_btn->isVisible())
                           .arg(form.SavePath())};
    for (const TEdit* edit : form.findChildren<TEdit*>())
        state << edit->objectName() + QLatin1Char('=') + edit->Text() + (edit->isEnabled() ? "" : " (off)");
    for (const TComboBox* combo : form.findChildren<TComboBox*>())
        state << combo->objectName() + QLatin1Char('=') + QString::number(combo->ItemIndex());
    for (const TCheckBox* check : form.findChildren<TCheckBox*>())
        state << check->objectName() + (check->Checked() ? " ticked" : "") + (check->isEnabled() ? "" : " (off)");
    for (const TGroupBox* group : form.findChildren<TGroupBox*>())
        state << group->objectName() + (group->Visible() ? " shown" : "");
    return state;
}

} // namespace

class TestConfigurationOpen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void savedBackToTheSameBytes_data();
    void savedBackToTheSameBytes();
    void handEditSavesInTheWizardsOrder();
    void openedEntryStillNeedsASave();
    void editorsUtf8OpensWithItsCharactersAndSavesAs8Bit_data();
    void editorsUtf8OpensWithItsCharactersAndSavesAs8Bit();
    void appliedAsATechnicianWould();
    void fileWithProblemsChangesNothing_data();
    void fileWithProblemsChangesNothing();
    void droppedOnAnEditOpensTheFile();
    void openOverTheEntry_data();
    void openOverTheEntry();
    void saveAsBecomesSavesTarget();
    void saveAsFailureKeepsTheTarget();
    void specialFilesRefused_data();
    void specialFilesRefused();
    void readerTakesTheLengthsTheEditsTake();

private:
    // A folder of each test's own, gone after it.
    std::optional<QTemporaryDir> m_dir;
    QString m_oldDir;
};

void TestConfigurationOpen::init()
{
    FileDialogSeam::Reset();
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_oldDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestConfigurationOpen::cleanup()
{
    QDir::setCurrent(m_oldDir);
    m_dir.reset();
}

void TestConfigurationOpen::savedBackToTheSameBytes_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : QDir(kFixtures).entryList({QStringLiteral("*.cfg")}))
        QTest::newRow(qPrintable(name)) << name;
}

void TestConfigurationOpen::savedBackToTheSameBytes()
{
    QFETCH(QString, name);
    const QByteArray original = Contents(kFixtures + QLatin1Char('/') + name);
    // Under a folder of its own, so that a save to the working directory
    // would show.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("stick")));
    const QString path = m_dir->filePath(QStringLiteral("stick/TavikEVSEConfig"));
    QVERIFY(WriteFile(path, "Model Name:QVXE25C5AEF\r\nFactory default:1\r\n"));
    QVERIFY(WriteFile(path, original));

    MessageBoxWatcher boxes;
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    const QString start = QFileInfo(form.SavePath()).absolutePath();
    QCOMPARE(OpenWithCtrlO(form, path), QList {Asked(FileDialogSeam::Request::Open, start)});
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(form.Step(), int(wpSystem));
    QCOMPARE(Wizard::ShownPage(form), int(wpSystem));

    QVERIFY(WriteFile(path, "overwritten by the save"));
    QVERIFY(WalkToFinishAndSave(form));
    QCOMPARE(boxes.texts(), QStringList {"Save configuration file success!!"});
    QCOMPARE(Contents(path), original);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("TavikEVSEConfig"))));
}

// An opened file is an entry like a typed one: Done on the Finish page asks
// for a save first, and the window stays open on that page.
void TestConfigurationOpen::openedEntryStillNeedsASave()
{
    const QString path = m_dir->filePath(QStringLiteral("opened.cfg"));
    QVERIFY(WriteFile(path, "Model Name:QVXE25C5AEF\r\nFactory default:1\r\n"));
    MessageBoxWatcher boxes;
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    QVERIFY(Drop(&form, path));
    for (int i = 0; i < 6 && form.Step() != wpFinish; ++i)
        QVERIFY(Wizard::Next(form));
    QCOMPARE(form.Step(), int(wpFinish));
    QCOMPARE(form.Next_btn->Caption(), QStringLiteral("Done"));
    QVERIFY(Wizard::Next(form));
    QCOMPARE(boxes.texts(), QStringList {"Please Save Configuration file!!"});
    QVERIFY(form.isVisible());
    QCOMPARE(form.Step(), int(wpFinish));
}

void TestConfigurationOpen::handEditSavesInTheWizardsOrder()
{
    const QString path = m_dir->filePath(QStringLiteral("edited.cfg"));
    QVERIFY(WriteFile(path,
                      "Server URL:wss://cs.example.com/ocpp\nTime Zone:+01:00\nModel Name:QVXE25C5AWF\n"
                      "SSID:Depot\nFactory default:0"));
    MessageBoxWatcher boxes;
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    QVERIFY(Drop(&form, path));
    QVERIFY(WalkToFinishAndSave(form));
    QCOMPARE(boxes.texts(), QStringList {"Save configuration file success!!"});
    QCOMPARE(Contents(path),
             QByteArray("Model Name:QVXE25C5AWF\r\nFactory default:0\r\nTime Zone:+01:00\r\n"
                        "SSID:Depot\r\nServer URL:wss://cs.example.com/ocpp\r\n"));
}

void TestConfigurationOpen::editorsUtf8OpensWithItsCharactersAndSavesAs8Bit_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray text = "Model Name:QVXE25C5AWF\r\nFactory default:0\r\nSSID:D\xc3\xa9p\xc3\xb4t\r\n";
    QTest::newRow("UTF-8") << text;
    QTest::newRow("UTF-8 with a byte order mark and a blank last line") << QByteArray("\xef\xbb\xbf" + text + "\r\n");
}

void TestConfigurationOpen::editorsUtf8OpensWithItsCharactersAndSavesAs8Bit()
{
    QFETCH(QByteArray, file);
    const QString path = m_dir->filePath(QStringLiteral("TavikEVSEConfig"));
    QVERIFY(WriteFile(path, file));
    MessageBoxWatcher boxes;
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    const QString start = QFileInfo(form.SavePath()).absolutePath();
    QCOMPARE(OpenWithCtrlO(form, path), QList {Asked(FileDialogSeam::Request::Open, start)});
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(form.Edit_SSID->Text(), QStringLiteral("D\u00e9p\u00f4t"));
    QVERIFY(WalkToFinishAndSave(form));
    QCOMPARE(boxes.texts(), QStringList {"Save configuration file success!!"});
    QCOMPARE(Contents(path), QByteArray("Model Name:QVXE25C5AWF\r\nFactory default:0\r\nSSID:D\xe9p\xf4t\r\n"));
}

void TestConfigurationOpen::appliedAsATechnicianWould()
{
    MessageBoxWatcher boxes;
    TForm1 form;
    // Something entered first, on another page: a setting the file does not
    // have, and one it has.
    QVERIFY(Wizard::Start(form, Wizard::ModelName('A')));
    QVERIFY(User::click(form.CheckBox_Max_Charging_SOC));
    QVERIFY(User::pick(form.ComboBox_MaxChargingSOC, 2));
    QVERIFY(User::click(form.CheckBox_Time_Zone));
    QVERIFY(User::pick(form.ComboBox_TimeZone, 0));
    QVERIFY(Wizard::Next(form));
    QCOMPARE(form.Step(), int(wpEthernet));

    // The entry has changed since the start: the user agrees to discard it.
    boxes.answer = QMessageBox::Yes;
    QCOMPARE(OpenWithCtrlO(form, kFixtures + QStringLiteral("/network_w.cfg")).size(), 1);
    QCOMPARE(boxes.texts(), QStringList {kDiscardQuestion});

    // The System page, as after start, for the unit in the file.
    QCOMPARE(Wizard::ShownPage(form), int(wpSystem));
    QVERIFY(!form.Back_btn->isVisible());
    QCOMPARE(form.Next_btn->Caption(), QStringLiteral("Next"));
    QCOMPARE(form.Edit_ModelName->Text(), QStringLiteral("QVXT25G4DWF"));
    QCOMPARE(form.ModelComplete(), 1);
    QCOMPARE(form.Model().NetworkOption, 'W');
    QCOMPARE(form.ComboBox_FactoryDefault->ItemIndex(), 0);
    QVERIFY(form.GroupBox_SysSetting->isVisible());

    // Ticked with their choices and texts, value controls open.
    QVERIFY(form.CheckBox_Time_Zone->Checked());
    QCOMPARE(form.ComboBox_TimeZone->Text(), QStringLiteral("UTC+05:45"));
    QVERIFY(form.ComboBox_TimeZone->isEnabled());
    QVERIFY(form.CheckBox_Max_Charging_SOC->Checked());
    QCOMPARE(form.ComboBox_MaxChargingSOC->ItemIndex(), 2);
    QCOMPARE(form.Edit_Password->Text(), QStringLiteral("secret"));
    QCOMPARE(form.Edit_IP3->Text(), QStringLiteral("007"));
    // Not in the file: unticked and empty.
    QVERIFY(!form.CheckBox_Max_Charging_Power->Checked());
    QVERIFY(!form.ComboBox_MaxChargingPower->isEnabled());
    QVERIFY(!form.CheckBox_APN->Checked());
    QCOMPARE(form.Edit_APN->Text(), QString());

    // The unit's route: Ethernet shows its static address, then Wi-Fi.
    QVERIFY(Wizard::Next(form));
    QCOMPARE(form.Step(), int(wpEthernet));
    QVERIFY(form.GroupBox_StaticIP->isVisible());
    QVERIFY(Wizard::Next(form));
    QCOMPARE(form.Step(), int(wpWifi));
    QVERIFY(!form.GroupBox_Auth_Identity->isVisible());
    QCOMPARE(boxes.texts(), QStringList {kDiscardQuestion});
}

void TestConfigurationOpen::fileWithProblemsChangesNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two problems") << QByteArray("Model Name:QVXE25C5AWF\nFactory default:0\nTime Zone:8\nBogus\n")
                                  << QStringLiteral("Line 3: \"Time Zone:\" takes a time zone code from -12:00 to "
                                                    "+14:00 such as +08:00, not \"8\"\n"
                                                    "Line 4: no label opens this line: \"Bogus\"");
    QByteArray many = "Model Name:QVXE25C5AWF\nFactory default:0\n";
    for (int i = 0; i < 12; ++i)
        many += "x\n";
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("Line %1: no label opens this line: \"x\"").arg(i + 3);
    lines << QStringLiteral("and 2 more problems.");
    QTest::newRow("the first ten, and a count of the rest") << many << lines.join('\n');
    QTest::newRow("missing lines") << QByteArray("APN:x\n")
                                   << QStringLiteral("The file has no \"Model Name:\" line\n"
                                                     "The file has no \"Factory default:\" line");
    QTest::newRow("not a configuration file at all") << QByteArray("\x89PNG\r\n\x1a\n")
                                                     << QStringLiteral("Line 1: no label opens this line: "
                                                                       "\"\x2030PNG\"\nLine 2: no label opens this "
                                                                       "line: \"\\x1a\"\n"
                                                                       "The file has no \"Model Name:\" line\n"
                                                                       "The file has no \"Factory default:\" line");
}

void TestConfigurationOpen::fileWithProblemsChangesNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    const QString path = m_dir->filePath(QStringLiteral("TavikEVSEConfig"));
    QVERIFY(WriteFile(path, file));

    MessageBoxWatcher boxes;
    TForm1 form;
    QVERIFY(Wizard::Start(form, Wizard::ModelName('U')));
    QVERIFY(User::click(form.CheckBox_Max_Charging_Power));
    QVERIFY(User::pick(form.ComboBox_MaxChargingPower, 3));
    QVERIFY(Wizard::Next(form));
    const QStringList before = Snapshot(form);

    QVERIFY(Drop(&form, path));
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().constFirst().title, QStringLiteral("Warning"));
    QCOMPARE(boxes.boxes().constFirst().text,
             QStringLiteral("The file cannot be opened:\n%1\n\n%2").arg(QDir::toNativeSeparators(path), expected));
    QCOMPARE(Snapshot(form), before);
    QCOMPARE(Contents(path), file);
}

// A dropped FIFO, device or folder, or a file far too large, is refused at
// once: the window neither waits for a writer nor reads without end.
void TestConfigurationOpen::specialFilesRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    if (SpecialFiles::Exists(QStringLiteral("fifo")))
        QTest::newRow("FIFO without a writer") << "fifo"
                                               << "It is a pipe (FIFO), not a file.";
    if (SpecialFiles::Exists(QStringLiteral("/dev/zero")))
        QTest::newRow("endless device") << "/dev/zero"
                                        << "It is a device, not a file.";
    QTest::newRow("folder") << "folder"
                            << "It is a folder, not a file.";
    QTest::newRow("too large")
        << "large"
        << "It holds more than 1024 KiB, far more than any configuration file or table of units.";
}

void TestConfigurationOpen::specialFilesRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QString path
        = m_dir->filePath(QStringLiteral("special-") + QString::number(QRandomGenerator::global()->generate()));
    if (kind == QLatin1String("fifo"))
        QVERIFY(SpecialFiles::MakeFifo(path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("large"))
        QVERIFY(WriteFile(path, "Model Name:QVXE25C5AWF\nFactory default:0\n" + QByteArray(2 << 20, '\n')));
    else
        path = kind;

    MessageBoxWatcher boxes;
    TForm1 form;
    QVERIFY(Wizard::Start(form, Wizard::ModelName('U')));
    const QStringList before = Snapshot(form);
    QVERIFY(Drop(&form, path));
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().constFirst().title, QStringLiteral("Warning"));
    QCOMPARE(boxes.boxes().constFirst().text,
             QStringLiteral("The file cannot be opened:\n%1\n\n%2").arg(QDir::toNativeSeparators(path), why));
    QCOMPARE(Snapshot(form), before);
}

// Every way of opening asks before a changed entry is replaced; "No"
// leaves the window, Save's target and the caption as they were. An entry
// as started, opened or saved is replaced without a question.
void TestConfigurationOpen::openOverTheEntry_data()
{
    QTest::addColumn<QString>("way"); // drop, ctrl+o, start (the command line and the desktop)
    QTest::addColumn<QString>("entry"); // changed, as started, saved, opened
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");

    for (const char* way : {"drop", "ctrl+o", "start"}) {
        QTest::addRow("%s over a changed entry, No", way) << way << "changed" << int(QMessageBox::No) << true << false;
        QTest::addRow("%s over a changed entry, Yes", way) << way << "changed" << int(QMessageBox::Yes) << true << true;
        QTest::addRow("%s over the entry as started", way)
            << way << "as started" << int(QMessageBox::No) << false << true;
    }
    QTest::newRow("drop over a saved entry") << "drop"
                                             << "saved" << int(QMessageBox::No) << false << true;
    QTest::newRow("drop over an opened entry") << "drop"
                                               << "opened" << int(QMessageBox::No) << false << true;
    QTest::newRow("drop over an opened entry then changed")
        << "drop"
        << "opened, changed" << int(QMessageBox::No) << true << false;
}

void TestConfigurationOpen::openOverTheEntry()
{
    QFETCH(QString, way);
    QFETCH(QString, entry);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, opened);
    const QString file = kFixtures + QStringLiteral("/network_w.cfg");

    MessageBoxWatcher boxes;
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    if (entry.startsWith(QLatin1String("opened"))) {
        QVERIFY(Drop(&form, kFixtures + QStringLiteral("/network_e.cfg")));
        if (entry.endsWith(QLatin1String("changed")))
            User::type(form.Edit_ModelName, QStringLiteral("X"));
    } else if (entry != QLatin1String("as started")) {
        QVERIFY(Wizard::Start(form, Wizard::ModelName('A')));
        QVERIFY(User::click(form.CheckBox_Time_Zone));
        QVERIFY(User::pick(form.ComboBox_TimeZone, 3));
        if (entry == QLatin1String("saved"))
            QVERIFY(WalkToFinishAndSave(form));
    }
    boxes.clear();
    boxes.answer = QMessageBox::StandardButton(answer);
    const QStringList before = Snapshot(form);
    const QString caption = form.Caption();

    if (way == QLatin1String("drop"))
        QVERIFY(Drop(&form, file));
    else if (way == QLatin1String("ctrl+o"))
        QCOMPARE(OpenWithCtrlO(form, file).size(), 1);
    else
        form.OpenConfigurationFile(file);

    QCOMPARE(boxes.texts(), asked ? QStringList {kDiscardQuestion} : QStringList());
    if (asked) {
        QCOMPARE(boxes.boxes().constFirst().title, QStringLiteral("Warning"));
        QCOMPARE(boxes.boxes().constFirst().icon, QMessageBox::NoIcon);
    }
    if (opened) {
        QCOMPARE(form.Edit_ModelName->Text(), QStringLiteral("QVXT25G4DWF"));
        QCOMPARE(form.SavePath(), file);
        QCOMPARE(form.Caption(), QDir::toNativeSeparators(file) + QStringLiteral(" - ") + kCaption);
    } else {
        QCOMPARE(Snapshot(form), before);
        QCOMPARE(form.Caption(), caption);
    }
    QCOMPARE(form.EntryChanged(), !opened);
}

// Save As on the Finish page: the entry goes to the file chosen, which
// Save then writes to and the caption names; the opened file stays as it
// was (on read-only media it could not be written at all).
void TestConfigurationOpen::saveAsBecomesSavesTarget()
{
    const QString opened = m_dir->filePath(QStringLiteral("from-stick.cfg"));
    const QByteArray original = Contents(kFixtures + QStringLiteral("/network_e.cfg"));
    QVERIFY(WriteFile(opened, original));
    const QString copy = m_dir->filePath(QStringLiteral("copy/TavikEVSEConfig"));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("copy")));

    MessageBoxWatcher boxes;
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    QCOMPARE(form.Caption(), kCaption);
    QVERIFY(Drop(&form, opened));
    QCOMPARE(form.Caption(), QDir::toNativeSeparators(opened) + QStringLiteral(" - ") + kCaption);

    // Before the Finish page the entry has not passed its checks: nothing.
    QCOMPARE(SaveAsWithCtrlShiftS(form, copy), QList<FileDialogSeam::Request>());
    QCOMPARE(form.SavePath(), opened);

    for (int i = 0; i < 6 && form.Step() != wpFinish; ++i)
        QVERIFY(Wizard::Next(form));
    QCOMPARE(form.Step(), int(wpFinish));
    QCOMPARE(SaveAsWithCtrlShiftS(form, copy), QList {Asked(FileDialogSeam::Request::Save, opened)});
    QCOMPARE(boxes.texts(), QStringList {"Save configuration file success!!"});
    QCOMPARE(Contents(copy), original);
    QCOMPARE(form.SavePath(), copy);
    QCOMPARE(form.Caption(), QDir::toNativeSeparators(copy) + QStringLiteral(" - ") + kCaption);
    QCOMPARE(form.Saved(), 1);

    // Save now writes the copy; the opened file is left alone.
    QVERIFY(WriteFile(opened, "left alone"));
    QVERIFY(WriteFile(copy, "replaced"));
    QVERIFY(User::click(form.Save_btn));
    QCOMPARE(Contents(copy), original);
    QCOMPARE(Contents(opened), QByteArray("left alone"));
}

void TestConfigurationOpen::saveAsFailureKeepsTheTarget()
{
    const QString blocker = m_dir->filePath(QStringLiteral("plain-file"));
    QVERIFY(WriteFile(blocker, "x"));
    MessageBoxWatcher boxes;
    TForm1 form;
    QVERIFY(Wizard::Start(form, Wizard::ModelName('N')));
    QVERIFY(Wizard::Next(form));
    QCOMPARE(form.Step(), int(wpFinish));
    const QString target = form.SavePath();
    QVERIFY(!form.SaveConfigurationAs(blocker + QStringLiteral("/TavikEVSEConfig")));
    QCOMPARE(boxes.texts(), QStringList {"Create configuration file failed!!"});
    QCOMPARE(boxes.boxes().constFirst().title, QStringLiteral("Warning"));
    QCOMPARE(form.SavePath(), target);
    QCOMPARE(form.Caption(), kCaption);
    QCOMPARE(form.Saved(), 0);
}

void TestConfigurationOpen::droppedOnAnEditOpensTheFile()
{
    // Dropped over an edit, the file opens rather than its name becoming
    // the edit's text.
    MessageBoxWatcher boxes;
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    QVERIFY(Drop(form.Edit_ModelName, kFixtures + QStringLiteral("/network_u.cfg")));
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(form.Edit_ModelName->Text(), QStringLiteral("QVXJ25E7CUNBC "));
    QCOMPARE(form.SavePath(), kFixtures + QStringLiteral("/network_u.cfg"));
}

void TestConfigurationOpen::readerTakesTheLengthsTheEditsTake()
{
    // A text the reader lets through must fit the edit it is opened into:
    // every line of the field table with an edit, the octets each.
    TForm1 form;
    const auto octets = form.OctetEdits();
    for (const TFieldControls& controls : kFieldControls) {
        const TConfigField& field = ConfigFields[size_t(controls.Label)];
        const QByteArray label = QByteArray::fromStdString(ConfigLabels[size_t(controls.Label)]);
        QList<TEdit*> edits;
        if (controls.Text)
            edits.append(form.*controls.Text);
        for (int i = 0; controls.FirstOctet >= 0 && i < 4; ++i)
            edits.append(octets[size_t(controls.FirstOctet) + size_t(i)]);
        for (const TEdit* edit : edits)
            QVERIFY2(edit->MaxLength() == field.MaxLength, label.constData());
    }
}

QTEST_MAIN(TestConfigurationOpen)
#include "tst_configuration_open.moc"
