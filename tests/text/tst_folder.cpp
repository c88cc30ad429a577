// Writing inside a folder opened once: whatever stands at a name, a link
// is never followed, so a link planted between a check and a write cannot
// send the write elsewhere.

#include "text/Folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as "<missing>", so a comparison shows its absence and never
// mistakes it for an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Earlier content is truncated, and a write that takes fewer bytes than given counts as a failure.
bool WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// lstat examines the name itself, where stat would follow a link and describe its target. A name
// that does not exist gives false.
bool IsLink(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

// Each test works in its own QTemporaryDir on the real file system, because links and replaced
// names are the subject. plantedNames runs once for each row of plantedNames_data; the other tests
// build one fixed layout.
class TestFolder : public QObject {
    Q_OBJECT
private slots:
    void plantedNames_data();
    void plantedNames();
    void openFollowsOnlyANamedLink();
    void writeLeavesNoTemporaryFile();
};

// What stands at "unit" (a sub-folder's name) or "file" (a file's name)
// when the write comes: the outcome, and the victim outside untouched.
void TestFolder::plantedNames_data()
{
    QTest::addColumn<QString>("planted"); // link, dangling, file, folder, nothing
    // The two outcomes are independent: Sub must open what stands at the name, while WriteText
    // must take the name over. A link therefore stops the first and not the second, and a folder
    // does the reverse.
    QTest::addColumn<bool>("subOpens");
    QTest::addColumn<bool>("fileWritten");

    QTest::newRow("nothing") << "nothing" << true << true;
    QTest::newRow("link to a folder or file elsewhere") << "link" << false << true;
    QTest::newRow("dangling link") << "dangling" << false << true;
    QTest::newRow("a file of its own") << "file" << false << true;
    QTest::newRow("a folder of its own") << "folder" << true << false;
}

void TestFolder::plantedNames()
{
    QFETCH(QString, planted);
    QFETCH(bool, subOpens);
    QFETCH(bool, fileWritten);
    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("elsewhere")));
    QVERIFY(root.mkpath(QStringLiteral("out")));
    const QString victim = root.filePath(QStringLiteral("elsewhere/victim"));
    QVERIFY(WriteRaw(victim, "victim\n"));
    // Puts the row's object at out/<name> and tells whether that worked. Link targets are relative
    // and resolve from inside "out", so "../elsewhere" reaches the sibling folder. The row
    // "nothing" falls through to true.
    auto plant = [&](const QString& name, const char* linkTarget) {
        const QString path = root.filePath(QStringLiteral("out/") + name);
        if (planted == QLatin1String("link"))
            return ::symlink(linkTarget, QFile::encodeName(path).constData()) == 0;
        // elsewhere/new does not exist, so a write that followed this link would create it; the
        // check near the end looks for exactly that.
        if (planted == QLatin1String("dangling"))
            return ::symlink("../elsewhere/new", QFile::encodeName(path).constData()) == 0;
        if (planted == QLatin1String("file"))
            return WriteRaw(path, "own\n");
        if (planted == QLatin1String("folder"))
            return root.mkdir(QStringLiteral("out/") + name);
        return true;
    };
    QVERIFY(plant(QStringLiteral("unit"), "../elsewhere"));
    QVERIFY(plant(QStringLiteral("file"), "../elsewhere/victim"));

    std::string why;
    const std::optional<TFolder> out = TFolder::Open(root.filePath(QStringLiteral("out")), false, why);
    QVERIFY2(out, why.c_str());
    // Sub runs first and may fail, yet the write must still give its own result on the same open
    // folder.
    QCOMPARE(out->Sub(QStringLiteral("unit"), why).has_value(), subOpens);
    QCOMPARE(out->WriteText(QStringLiteral("file"), "Time Zone:+08:00\n", why), fileWritten);
    if (fileWritten) {
        // The name now holds the file itself; a link there was replaced.
        QVERIFY(!IsLink(root.filePath(QStringLiteral("out/file"))));
        // The LF handed to WriteText is CR LF on disk, and ReadBytes gives the bytes back without
        // undoing that.
        QCOMPARE(ReadAll(root.filePath(QStringLiteral("out/file"))), QByteArray("Time Zone:+08:00\r\n"));
        QCOMPARE(out->ReadBytes(QStringLiteral("file"), why).value_or("<none>"), QByteArray("Time Zone:+08:00\r\n"));
    }
    QCOMPARE(ReadAll(victim), QByteArray("victim\n"));
    QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("elsewhere/new"))));
    // Listing hidden files too would reveal a stray file left beside the victim under another
    // name.
    QCOMPARE(QDir(root.filePath(QStringLiteral("elsewhere"))).entryList(QDir::Files | QDir::Hidden),
             QStringList {"victim"});
}

void TestFolder::openFollowsOnlyANamedLink()
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("stick/depot")));
    QCOMPARE(::symlink("stick/depot", QFile::encodeName(root.filePath(QStringLiteral("out"))).constData()), 0);
    std::string why;
    // The same path is opened twice and only the flag differs: false refuses the link, true goes
    // through it.
    QVERIFY(!TFolder::Open(root.filePath(QStringLiteral("out")), false, why));
    const std::optional<TFolder> followed = TFolder::Open(root.filePath(QStringLiteral("out")), true, why);
    QVERIFY(followed);
    QVERIFY(followed->WriteText(QStringLiteral("report.csv"), "a\n", why));
    // Read by the real path, which proves that the bytes landed in the link's target.
    QCOMPARE(ReadAll(root.filePath(QStringLiteral("stick/depot/report.csv"))), QByteArray("a\r\n"));

    // A missing folder is made, with its parents.
    QVERIFY(TFolder::Open(root.filePath(QStringLiteral("new/deeper")), false, why));
    QVERIFY(QFileInfo(root.filePath(QStringLiteral("new/deeper"))).isDir());
}

void TestFolder::writeLeavesNoTemporaryFile()
{
    QTemporaryDir dir;
    std::string why;
    const std::optional<TFolder> out = TFolder::Open(dir.path(), false, why);
    QVERIFY(out);
    QVERIFY(out->WriteText(QStringLiteral("a"), "1\n", why));
    // The second write must replace the first, so the file ends as "2" and not as both lines.
    QVERIFY(out->WriteText(QStringLiteral("a"), "2\n", why));
    // Removing a name that does not exist counts as success.
    QVERIFY(out->Remove(QStringLiteral("gone"), why));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"a"});
    QCOMPARE(ReadAll(QDir(dir.path()).filePath(QStringLiteral("a"))), QByteArray("2\r\n"));
}

QTEST_GUILESS_MAIN(TestFolder)
#include "tst_folder.moc"
