// Writing the configuration file: CR LF line ends, exact bytes, owner-only
// mode, and an earlier file that survives every failure whole.

#include "text/TextFile.h"

#include "support/Checks.h"
#include "support/FatVolume.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The saving tests drive TTextFileWriter through Open, Write and Commit on real files, and the
// last test drives ReadFileWithin on ordinary and special ones. Most failure tests plant kEarlier
// under kName, try a save, then check its result, the bytes now at the name and often that the
// directory lists nothing else. Several change state shared by the whole process, such as the
// umask, the file-size limit or the call that sets file modes. They keep the save's result in a
// variable and restore that state before judging it, since a failed check returns from the test at
// once.
class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    void writesExactBytes_data();
    void writesExactBytes();
    void nextSaveReplacesWholeFile();
    void ownerOnlyMode_data();
    void ownerOnlyMode();
    void fileSystemWithoutModes_data();
    void fileSystemWithoutModes();
    void savesOnFatVolume();
    void cannotOpen_data();
    void cannotOpen();
    void failureMidwayKeepsEarlierFile();
    void writeCutShortFails_data();
    void writeCutShortFails();
    void uncommittedWriteKeepsEarlierFile();
    void readsWithinBounds_data();
    void readsWithinBounds();
};

namespace {

const QString kName = QStringLiteral("TavikEVSEConfig");
// 42 bytes, a length that no failing row would produce by accident with its own text.
const QByteArray kEarlier = "Factory default:1\r\nMax charging power:25\r\n";

// "<missing>" keeps a deleted file apart from an emptied one when a test expects the earlier
// bytes.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// The mode is set by chmod after the file is closed, so the umask cannot trim it as it would at
// creation.
[[nodiscard]] bool writeRaw(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QFile file(path);
    CHECK_VERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    CHECK_COMPARE(file.write(bytes), bytes.size());
    file.close();
    CHECK_COMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
    return true;
}

// The chain stops at the first step that fails, so Commit never follows a failed Write. The writer
// is destroyed on return, before the caller looks at the directory.
bool save(const QString& path, const AnsiString& text)
{
    TTextFileWriter writer(path);
    return writer.Open() && writer.Write(text) && writer.Commit();
}

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits. A failed
// stat gives 0, which matches no mode expected here.
mode_t modeOf(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

} // namespace

void TestTextFile::writesExactBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("lines") << QByteArray("Factory default:1\nTime zone:8\n")
                           << QByteArray("Factory default:1\r\nTime zone:8\r\n");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // Only line breaks already in the text are converted; none is added at the end.
    QTest::newRow("no line end") << QByteArray("SSID:x") << QByteArray("SSID:x");
    QTest::newRow("empty lines") << QByteArray("\n\n") << QByteArray("\r\n\r\n");
    // A "%d" in a password must come out as typed, so the text may not serve as a format string.
    QTest::newRow("percent and quotes") << QByteArray("Password:100%d \"'\n") << QByteArray("Password:100%d \"'\r\n");
    // These bytes are not valid UTF-8, so any decoding on the way to the disk would change them.
    QTest::newRow("8-bit text") << QByteArray("SSID:Caf\xE9 \x80\xFF\n") << QByteArray("SSID:Caf\xE9 \x80\xFF\r\n");
}

void TestTextFile::writesExactBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(kName);

    TTextFileWriter writer(path);
    QVERIFY(writer.Open());
    // Written in two parts, as the lines come.
    const qsizetype half = text.size() / 2;
    // The split ignores line ends. The row "lines" has 30 bytes and is cut after "Factory
    // default", ahead of the colon; "empty lines" gives one LF to each part; "empty" makes two
    // empty writes, which must succeed as well.
    QVERIFY(writer.Write(text.left(half).toStdString()));
    QVERIFY(writer.Write(text.mid(half).toStdString()));
    QVERIFY(writer.Commit());
    QCOMPARE(readAll(path), bytes);
    // Hidden files are listed so that a temporary file with a leading dot would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {kName});
}

void TestTextFile::nextSaveReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kName);
    QVERIFY(save(path, "Factory default:1\nMax charging power:25\nTime zone:8\n"));
    // The second text is shorter than the first, so an overwrite in place without truncation would
    // leave old bytes behind.
    QVERIFY(save(path, "Factory default:0\n"));
    QCOMPARE(readAll(path), QByteArray("Factory default:0\r\n"));
}

// The file carries a password: only its owner may read it.
void TestTextFile::ownerOnlyMode_data()
{
    QTest::addColumn<int>("earlierMode");
    // 0 means that no earlier file is planted.
    QTest::newRow("new file") << 0;
    QTest::newRow("replacing a 0644 file") << 0644;
    QTest::newRow("replacing a 0666 file") << 0666;
}

void TestTextFile::ownerOnlyMode()
{
    QFETCH(int, earlierMode);
    QTemporaryDir dir;
    const QString path = dir.filePath(kName);
    if (earlierMode != 0)
        QVERIFY(writeRaw(path, kEarlier, static_cast<mode_t>(earlierMode)));
    // With the umask cleared, the 0600 checked below can come only from the writer. Under a umask
    // of 077 even a careless creation would look private.
    const mode_t oldUmask = ::umask(0);
    const bool saved = save(path, "Password:secret\n");
    ::umask(oldUmask);
    QVERIFY(saved);
    QCOMPARE(modeOf(path), mode_t(0600));
    QCOMPARE(readAll(path), QByteArray("Password:secret\r\n"));
}

namespace {

// RefuseMode is installed as a plain function and can hold no state, so the error it reports
// travels through this variable.
int RefusingErrno = 0;
// Fails in the manner of a system call: -1 with the cause in errno.
int RefuseMode(int, unsigned)
{
    errno = RefusingErrno;
    return -1;
}

// Puts a file system that refuses every mode change in place for a scope.
class ModesRefused {
public:
    explicit ModesRefused(int error)
    {
        // The error is stored before the call is swapped, so RefuseMode never runs with an old
        // value.
        RefusingErrno = error;
        FEarlier = SetFileModeCall(&RefuseMode);
    }
    // Puts back the call found by the constructor, however the scope is left, so later tests set
    // modes as before.
    ~ModesRefused() { SetFileModeCall(FEarlier); }

private:
    TFileModeCall FEarlier = nullptr;
};

} // namespace

// A file system that holds no modes still takes the file; any other
// refusal fails the save and leaves the earlier file and no temporary one.
void TestTextFile::fileSystemWithoutModes_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("saved");
    QTest::newRow("vfat: EPERM") << EPERM << true;
    QTest::newRow("FUSE FAT: ENOSYS") << ENOSYS << true;
    QTest::newRow("share: EOPNOTSUPP") << EOPNOTSUPP << true;
    QTest::newRow("I/O error") << EIO << false;
    QTest::newRow("read-only file system") << EROFS << false;
}

void TestTextFile::fileSystemWithoutModes()
{
    QFETCH(int, error);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath(kName);
    QVERIFY(writeRaw(path, kEarlier, 0644));
    bool ok;
    {
        // The refusal covers the save alone and ends with this block, ahead of the checks.
        const ModesRefused refused(error);
        ok = save(path, "Time zone:8\n");
    }
    QCOMPARE(ok, saved);
    // With EPERM the new line is on disk; with EIO the 42 earlier bytes are still there.
    QCOMPARE(readAll(path), saved ? QByteArray("Time zone:8\r\n") : kEarlier);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {kName});
}

// The USB stick the file travels on: a new file and a replaced one, whole,
// and nothing else left on the stick.
void TestTextFile::savesOnFatVolume()
{
    FatVolume stick;
    MOUNT_FAT_VOLUME_OR_SKIP(stick);
    const QString path = QDir(stick.Path()).filePath(kName);
    QVERIFY(save(path, "Factory default:1\n"));
    QCOMPARE(readAll(path), QByteArray("Factory default:1\r\n"));
    QVERIFY(save(path, "Factory default:0\nTime zone:8\n"));
    QCOMPARE(readAll(path), QByteArray("Factory default:0\r\nTime zone:8\r\n"));
    // Folders are listed here too, so a temporary folder left on the volume would also fail the
    // test.
    QCOMPARE(QDir(stick.Path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList {kName});
}

void TestTextFile::cannotOpen_data()
{
    QTest::addColumn<bool>("parentIsFile");
    QTest::newRow("parent is a regular file") << true;
    QTest::newRow("read-only directory") << false;
}

void TestTextFile::cannotOpen()
{
    QFETCH(bool, parentIsFile);
    QTemporaryDir dir;
    QString target;
    if (parentIsFile) {
        QVERIFY(writeRaw(dir.filePath("plain"), kEarlier, 0644));
        // A path below a regular file can never be created, whoever runs the test.
        target = dir.filePath("plain/" + kName);
    } else {
        // Permission bits do not bind the superuser, so Open would succeed and the row would prove
        // nothing.
        if (::geteuid() == 0)
            QSKIP("the superuser writes into a read-only directory");
        QVERIFY(writeRaw(dir.filePath(kName), kEarlier, 0600));
        // 0500 lets the owner list and enter the folder but create nothing in it. The file inside
        // is 0600 and could be opened in place, so Open fails only because it needs a new entry in
        // the folder.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0500), 0);
        target = dir.filePath(kName);
    }
    TTextFileWriter writer(target);
    // The folder is made writable again before the checks, because QTemporaryDir could not delete
    // its content under 0500.
    const bool opened = writer.Open();
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    QVERIFY(!opened);
    if (parentIsFile)
        QCOMPARE(readAll(dir.filePath("plain")), kEarlier);
    else
        QCOMPARE(readAll(target), kEarlier);
}

// A write that fails part of the way (the file-size limit stands in for a
// full disk) leaves the earlier file as it was and no partial file.
void TestTextFile::failureMidwayKeepsEarlierFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kName);
    QVERIFY(writeRaw(path, kEarlier, 0600));

    AnsiString text;
    // Each line is 37 bytes here and 38 with its CR, so 2000 lines make 76,000 bytes, far beyond
    // the 4096 allowed below.
    for (int i = 0; i < 2000; ++i)
        text += "Server URL:ws://example.invalid/ocpp\n";

    // By default SIGXFSZ ends the process. Once it is ignored, a write beyond the limit fails with
    // EFBIG and the writer can report it.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved { };
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit low = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // without privileges.
    low.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &low), 0);
    bool ok;
    {
        TTextFileWriter writer(path);
        // The writer is gone at the end of this block, so its cleanup has to work while the limit
        // still holds.
        ok = writer.Open() && writer.Write(text) && writer.Commit();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    QVERIFY(!ok);
    QCOMPARE(readAll(path), kEarlier);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {kName});

    // The next save, with room again, succeeds.
    QVERIFY(save(path, "Time zone:8\n"));
    QCOMPARE(readAll(path), QByteArray("Time zone:8\r\n"));
}

// The file-size limit cuts a write short wherever it falls: inside text
// still held in the buffer, on the last byte, between CR and LF, or inside a
// write too large to be buffered. The kernel takes what fits without an
// error and refuses the rest; every such save fails and keeps the earlier
// file. A limit the whole text fits in is no failure.
void TestTextFile::writeCutShortFails_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("shortBy"); // bytes of the text beyond the limit
    QTest::addColumn<bool>("saved");

    // Each line is 38 bytes on disk.
    QTest::newRow("whole text fits exactly") << 3 << 0 << true;
    // Three lines make 114 bytes, so the limit is 113 and only the final LF is refused.
    QTest::newRow("last byte beyond") << 3 << 1 << false;
    // 114 - 39 = 75: the second line ends at byte 76, so its CR fits and its LF does not.
    QTest::newRow("limit between CR and LF") << 3 << 39 << false;
    // The limit is 54, inside the second line.
    QTest::newRow("limit inside the buffered text") << 3 << 60 << false;
    QTest::newRow("only the first byte fits") << 3 << 113 << false;
    // 76,000 - 38,000 leaves room for the first 1000 lines, so the cut falls on a line end and the
    // partial file would look well formed.
    QTest::newRow("limit inside an unbuffered write") << 2000 << 38 * 1000 << false;
}

void TestTextFile::writeCutShortFails()
{
    QFETCH(int, lines);
    QFETCH(int, shortBy);
    QFETCH(bool, saved);

    QTemporaryDir dir;
    const QString path = dir.filePath(kName);
    QVERIFY(writeRaw(path, kEarlier, 0600));
    AnsiString text;
    for (int i = 0; i < lines; ++i)
        text += "Server URL:ws://example.invalid/ocpp\n";
    // The size on disk: each line gains one CR, so 3 lines of 37 bytes give 111 + 3 = 114.
    const qint64 size = qint64(text.size()) + lines;

    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit savedLimit { };
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &savedLimit), 0);
    struct rlimit low = savedLimit;
    low.rlim_cur = rlim_t(size - shortBy);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &low), 0);
    const bool ok = save(path, text);
    ::setrlimit(RLIMIT_FSIZE, &savedLimit);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(ok, saved);
    // The size is compared first because a mismatch then shows how many bytes got through.
    QCOMPARE(readAll(path).size(), saved ? size : kEarlier.size());
    if (!saved)
        QCOMPARE(readAll(path), kEarlier);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {kName});
}

void TestTextFile::uncommittedWriteKeepsEarlierFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kName);
    QVERIFY(writeRaw(path, kEarlier, 0600));
    {
        // Leaving the block destroys the writer without Commit, which must discard the text
        // although both Open and Write succeeded.
        TTextFileWriter writer(path);
        QVERIFY(writer.Open());
        QVERIFY(writer.Write("Time zone:8\n"));
    }
    QCOMPARE(readAll(path), kEarlier);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {kName});
}

// What is read: a regular file up to the limit, counted while reading; a
// folder, a FIFO without a writer, a device or a socket is refused at once.
void TestTextFile::readsWithinBounds_data()
{
    // A kind that begins with a slash is itself the path to read; the others choose what is built
    // at "input".
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why"); // empty: read whole
    QTest::newRow("empty file") << "empty" << QString();
    QTest::newRow("at the limit") << "limit" << QString();
    QTest::newRow("one byte beyond") << "beyond"
                                     << "it holds more than 1024 KiB, far more than any configuration "
                                        "file or table of units";
    QTest::newRow("link to a file") << "link" << QString();
    QTest::newRow("folder") << "folder"
                            << "it is a folder, not a file";
    QTest::newRow("FIFO without a writer") << "fifo"
                                           << "it is a pipe (FIFO), not a file";
    QTest::newRow("endless device") << "/dev/zero"
                                    << "it is a device, not a file";
    // Read as a file, this device would pass for an empty one, so it has to be refused by its type
    // and not by its content.
    QTest::newRow("empty device") << "/dev/null"
                                  << "it is a device, not a file";
    // Here the reason is the system's own message for the failed open.
    QTest::newRow("socket") << "socket"
                            << "No such device or address";
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
}

void TestTextFile::readsWithinBounds()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("input"));
    QByteArray bytes;
    if (kind == QLatin1String("limit") || kind == QLatin1String("beyond") || kind == QLatin1String("link")) {
        bytes = QByteArray(int(kMaxInputFileSize) + (kind == QLatin1String("beyond") ? 1 : 0), 'x');
        QVERIFY(writeRaw(path, bytes, 0644));
        if (kind == QLatin1String("link")) {
            const QString link = dir.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(path, link));
            // Reading goes through the link, so unlike a folder's names an input file may be a
            // link.
            path = link;
        }
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(writeRaw(path, {}, 0644));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("input")));
    } else if (kind == QLatin1String("fifo")) {
        // An ordinary open for reading would wait here until a writer came, and the test would
        // hang.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("socket")) {
        // A socket cannot be opened as a file at all.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Zeroed so that the copied path ends in a null byte; the strict size check below keeps
        // room for it.
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // bind creates the entry in the file system, and it stays there after the descriptor is
        // closed.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    } else if (kind.startsWith(QLatin1Char('/'))) {
        path = kind;
    }
    std::string reason;
    const std::optional<std::string> read = ReadFileWithin(QFile::encodeName(path).toStdString(), reason);
    // The reason must stay empty on success, so this also catches a message left behind by a good
    // read.
    QCOMPARE(QString::fromStdString(reason), why);
    QCOMPARE(read.has_value(), why.isEmpty());
    if (read)
        QCOMPARE(QByteArray::fromStdString(*read), bytes);
}

// No application object is created; these tests use only files and plain Qt values.
QTEST_APPLESS_MAIN(TestTextFile)
#include "tst_text_file.moc"
