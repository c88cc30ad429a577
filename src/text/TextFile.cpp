#include "text/TextFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif

namespace {

#ifndef _WIN32
int ChangeMode(int handle, unsigned mode) { return ::fchmod(handle, mode_t(mode)); }
#else
int ChangeMode(int, unsigned) { return 0; }
#endif

TFileModeCall FileModeCall = &ChangeMode;

// The file system keeps no modes: vfat refuses with EPERM, FUSE drivers and
// some shares have no such call at all.
bool ModesUnsupported(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP; }

} // namespace

namespace {

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    if (S_ISFIFO(mode))
        return "it is a pipe (FIFO), not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a file";
    return "it is not a regular file";
}

class TFileHandle {
public:
    explicit TFileHandle(int handle)
        : FHandle(handle)
    {
    }
    ~TFileHandle()
    {
        if (FHandle >= 0)
            ::close(FHandle);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    int Get() const { return FHandle; }

private:
    int FHandle;
};

} // namespace

std::optional<std::string> ReadFileWithin(const std::string& path, std::string& why, qint64 limit)
{
    // Opened without waiting: a FIFO opens at once and is refused below.
    const TFileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st { };
    if (::fstat(file.Get(), &st) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        why = KindOf(st.st_mode);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0)
            return bytes;
        if (qint64(bytes.size()) + got > limit) {
            why = "it holds more than " + std::to_string(limit / 1024)
                + " KiB, far more than any configuration file or table of units";
            return std::nullopt;
        }
        bytes.append(buffer, size_t(got));
    }
}

QByteArray WithCrLf(const AnsiString& text)
{
    QByteArray bytes;
    const auto size = static_cast<qsizetype>(text.size());
    bytes.reserve(size + size / 16 + 2);
    for (char c : text) {
        if (c == '\n')
            bytes.append('\r');
        bytes.append(c);
    }
    return bytes;
}

bool SetOwnerOnly(int handle)
{
#ifndef _WIN32
    // The file is ours, just made, so a refusal can only come from a file
    // system without modes, where there is nothing to protect and the save
    // must still succeed.
    errno = 0;
    return FileModeCall(handle, S_IRUSR | S_IWUSR) == 0 || ModesUnsupported(errno);
#else
    (void)handle;
    return true;
#endif
}

TFileModeCall SetFileModeCall(TFileModeCall call)
{
    const TFileModeCall earlier = FileModeCall;
    FileModeCall = call ? call : &ChangeMode;
    return earlier;
}

TTextFileWriter::TTextFileWriter(const QString& path)
    : FFile(path)
{
}

bool TTextFileWriter::Open()
{
    if (!FFile.open(QIODevice::WriteOnly))
        return false;
    if (!SetOwnerOnly(FFile.handle())) {
        FFile.cancelWriting();
        FFile.commit();
        return false;
    }
    return true;
}

bool TTextFileWriter::Write(const AnsiString& text)
{
    const QByteArray bytes = WithCrLf(text);
    if (FFile.write(bytes) != bytes.size()) {
        FFile.cancelWriting();
        return false;
    }
    return true;
}

bool TTextFileWriter::Commit()
{
    // A write cut short (a full disk, a file size limit) fails here: the
    // kernel may take part of the bytes without an error and refuse the
    // rest, and the flush fails unless it took every byte it was given.
    if (!FFile.flush()) {
        FFile.cancelWriting();
        FFile.commit();
        return false;
    }
    return FFile.commit();
}
