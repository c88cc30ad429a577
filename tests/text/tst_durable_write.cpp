// Written means on the disk: every whole-file writer syncs the file's data
// before the rename that makes it visible, and the folder's entries after
// it, before it reports success. A sync that fails is a failed write.

#include "text/Folder.h"
#include "text/NativeFiles.h"
#include "text/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <vector>

namespace {

const QByteArray kEarlier = "Factory default:1\r\n";

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What the stand-in for the sync call saw: which sync, and what the target
// held at that moment.
struct TSyncSeen {
    Native::TSync What;
    QByteArray Target;
};

QString Target;
std::vector<TSyncSeen> Seen;
int FailingCall = -1; // the index of the sync call that fails, -1 none

bool RecordingSync(Native::TSync what, std::intptr_t)
{
    Seen.push_back({what, ReadAll(Target)});
    return int(Seen.size()) - 1 != FailingCall;
}

class SyncsRecorded {
public:
    SyncsRecorded(const QString& target, int failingCall)
    {
        Target = target;
        Seen.clear();
        FailingCall = failingCall;
        FEarlier = Native::SetSyncCall(&RecordingSync);
    }
    ~SyncsRecorded() { Native::SetSyncCall(FEarlier); }
    SyncsRecorded(const SyncsRecorded&) = delete;
    SyncsRecorded& operator=(const SyncsRecorded&) = delete;

private:
    Native::TSyncCall FEarlier = nullptr;
};

using TWrite = std::function<bool(const QString& path)>;

// The writers behind the wizard's save and the probe's results, a batch's
// unit files and report, and the record.
TWrite Writer(const QString& kind)
{
    if (kind == QLatin1String("text file writer"))
        return [](const QString& path) {
            TTextFileWriter writer(path);
            return writer.Open() && writer.Write("Factory default:0\n") && writer.Commit();
        };
    if (kind == QLatin1String("folder"))
        return [](const QString& path) {
            std::string why;
            const std::optional<TFolder> folder = TFolder::Open(QFileInfo(path).absolutePath(), false, why);
            return folder && folder->WriteText(QFileInfo(path).fileName(), "Factory default:0\n", why);
        };
    return [](const QString& path) {
        std::string why;
        return WriteFileWhole(path, "Factory default:0\r\n", why);
    };
}

} // namespace

class TestDurableWrite : public QObject {
    Q_OBJECT
private slots:
    void syncsAroundTheRename_data();
    void syncsAroundTheRename();
    void manyFilesSyncTheFileSystemOnce();
};

void TestDurableWrite::syncsAroundTheRename_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("failingCall");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QByteArray>("after");

    for (const char* writer : {"text file writer", "folder", "whole file"}) {
        QTest::addRow("%s: both syncs succeed", writer) << writer << -1 << true << QByteArray("Factory default:0\r\n");
        QTest::addRow("%s: the data sync fails", writer) << writer << 0 << false << kEarlier;
        // The new file is already in its place, but not known to be on the
        // disk: the write is not reported as done.
        QTest::addRow("%s: the folder sync fails", writer)
            << writer << 1 << false << QByteArray("Factory default:0\r\n");
    }
}

void TestDurableWrite::syncsAroundTheRename()
{
    QFETCH(QString, writer);
    QFETCH(int, failingCall);
    QFETCH(bool, written);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("TavikEVSEConfig"));
    {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        QCOMPARE(earlier.write(kEarlier), kEarlier.size());
    }

    bool ok = false;
    std::vector<TSyncSeen> seen;
    {
        const SyncsRecorded recorded(path, failingCall);
        ok = Writer(writer)(path);
        seen = Seen;
    }
    QCOMPARE(ok, written);
    QCOMPARE(ReadAll(path), after);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"TavikEVSEConfig"});

    // The data sync came while the target still held the earlier file; the
    // folder's sync came after the rename.
    QVERIFY(!seen.empty());
    QVERIFY(seen[0].What == Native::TSync::FileData);
    QCOMPARE(seen[0].Target, kEarlier);
    if (failingCall != 0) {
        QCOMPARE(seen.size(), size_t(2));
        QVERIFY(seen[1].What == Native::TSync::FolderEntries);
        QCOMPARE(seen[1].Target, QByteArray("Factory default:0\r\n"));
    } else {
        QCOMPARE(seen.size(), size_t(1));
    }
}

// A run of many files (a batch) syncs each file's data before its rename,
// and the entries of all its folders with one sync of the file system at
// the end, before it reports anything as written.
void TestDurableWrite::manyFilesSyncTheFileSystemOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::string why;
    std::optional<TFolder> out = TFolder::Open(dir.filePath(QStringLiteral("out")), false, why);
    QVERIFY(out);
    out->DeferEntriesSync();
    std::vector<TSyncSeen> seen;
    {
        const SyncsRecorded recorded(dir.filePath(QStringLiteral("out/CB-1/TavikEVSEConfig")), -1);
        for (const char* unit : {"CB-1", "CB-2"}) {
            const std::optional<TFolder> folder = out->Sub(QString::fromLatin1(unit), why);
            QVERIFY(folder);
            QVERIFY(folder->WriteText(QStringLiteral("TavikEVSEConfig"), "Factory default:1\n", why));
        }
        QVERIFY(out->WriteText(QStringLiteral("report.csv"), "Folder\n", why));
        QVERIFY(out->SyncAll(why));
        seen = Seen;
    }
    std::vector<Native::TSync> kinds;
    kinds.reserve(seen.size());
    for (const TSyncSeen& s : seen)
        kinds.push_back(s.What);
    const std::vector<Native::TSync> expected {Native::TSync::FileData, Native::TSync::FileData,
                                               Native::TSync::FileData, Native::TSync::FileSystem};
    QVERIFY(kinds == expected);
    QCOMPARE(seen[0].Target, QByteArray("<missing>"));
    QCOMPARE(seen[3].Target, QByteArray("Factory default:1\r\n"));
}

QTEST_GUILESS_MAIN(TestDurableWrite)
#include "tst_durable_write.moc"
