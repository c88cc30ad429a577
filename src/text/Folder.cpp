#include "text/Folder.h"

#include "text/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

std::string Name(const QString& name) { return QFile::encodeName(name).toStdString(); }

std::string Failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool WriteAll(int handle, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(handle, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

} // namespace

TFolder::~TFolder()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

TFolder::TFolder(TFolder&& other) noexcept
    : FHandle(other.FHandle)
{
    other.FHandle = -1;
}

TFolder& TFolder::operator=(TFolder&& other) noexcept
{
    if (this != &other) {
        if (FHandle >= 0)
            ::close(FHandle);
        FHandle = other.FHandle;
        other.FHandle = -1;
    }
    return *this;
}

std::optional<TFolder> TFolder::Open(const QString& path, bool followLink, std::string& why)
{
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    if (!info.exists() && !info.isSymLink()) {
        // The parents are the user's to name; the folder itself is made
        // here, so that nothing planted meanwhile is taken for it.
        if (!QDir().mkpath(info.absolutePath())) {
            why = "cannot make the folder " + Name(QDir::toNativeSeparators(info.absolutePath()));
            return std::nullopt;
        }
        if (::mkdir(Name(clean).c_str(), 0777) != 0 && errno != EEXIST) {
            why = Failed("cannot make the folder");
            return std::nullopt;
        }
    }
    const int handle = ::open(Name(clean).c_str(), kFolderFlags | (followLink ? 0 : O_NOFOLLOW));
    if (handle < 0) {
        why = errno == ELOOP || errno == ENOTDIR ? "it is not a folder" : Failed("cannot open the folder");
        return std::nullopt;
    }
    return TFolder(handle);
}

std::optional<TFolder> TFolder::Sub(const QString& name, std::string& why) const
{
    const std::string sub = Name(name);
    if (::mkdirat(FHandle, sub.c_str(), 0777) != 0 && errno != EEXIST) {
        why = Failed("cannot make the folder");
        return std::nullopt;
    }
    const int handle = ::openat(FHandle, sub.c_str(), kFolderFlags | O_NOFOLLOW);
    if (handle < 0) {
        why = errno == ELOOP || errno == ENOTDIR ? "it is a symbolic link or not a folder"
                                                 : Failed("cannot open the folder");
        return std::nullopt;
    }
    return TFolder(handle);
}

bool TFolder::WriteText(const QString& name, const AnsiString& text, std::string& why) const
{
    // A name of our own beside the target, made anew, never an existing one.
    std::string temporary;
    int handle = -1;
    for (int attempt = 0; attempt < 16 && handle < 0; ++attempt) {
        temporary = "." + Name(name) + "." + std::to_string(QRandomGenerator::global()->generate());
        handle = ::openat(FHandle, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (handle < 0 && errno != EEXIST)
            break;
    }
    if (handle < 0) {
        why = Failed("cannot create the file");
        return false;
    }
    bool written = SetOwnerOnly(handle) && WriteAll(handle, WithCrLf(text));
    if (!written)
        why = Failed("cannot write the file");
    if (::close(handle) != 0 && written) {
        written = false;
        why = Failed("cannot write the file");
    }
    if (written && ::renameat(FHandle, temporary.c_str(), FHandle, Name(name).c_str()) != 0) {
        written = false;
        why = Failed("cannot replace the file");
    }
    if (!written)
        ::unlinkat(FHandle, temporary.c_str(), 0);
    return written;
}

std::optional<QByteArray> TFolder::ReadBytes(const QString& name, std::string& why) const
{
    const int handle = ::openat(FHandle, Name(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        why = Failed("cannot read the file");
        return std::nullopt;
    }
    QFile file;
    struct stat st { };
    if (::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)
        || !file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        why = "it is not a regular file";
        return std::nullopt;
    }
    QByteArray bytes = file.read(kMaxInputFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxInputFileSize) {
        why = "cannot read the file back";
        return std::nullopt;
    }
    return bytes;
}

bool TFolder::Remove(const QString& name, std::string& why) const
{
    if (::unlinkat(FHandle, Name(name).c_str(), 0) == 0 || errno == ENOENT)
        return true;
    why = Failed("cannot remove the file");
    return false;
}
