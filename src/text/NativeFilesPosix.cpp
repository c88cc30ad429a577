// The POSIX side of NativeFiles.h: descriptors, *at() calls relative to a
// folder held open, O_NOFOLLOW, fsync.

#include "text/NativeFiles.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Native {

namespace {

// Does file, folder, signal and process work through Linux system calls. A name is turned into
// bytes, a call yields a descriptor, and THandle owns it from then on. Work inside a folder goes
// through that folder's open descriptor, so renaming the folder meanwhile does not redirect it.
// The three openers for reading hand their descriptor to RegularOnly before a caller sees it.
// Reasons taken from errno must be worded before another call can change it. The state shared
// between calls is two replaceable function pointers and the interrupt flag.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// O_NOCTTY matters because the kind is checked only after opening: a terminal opened by mistake
// must not become the controlling one before it is refused.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Returns a new string, so a c_str() taken from it inside a call lasts until that call ends and
// must not be kept longer.
std::string Name(const QString& name) { return QFile::encodeName(name).toStdString(); }

// Reads errno, so it has to run straight after the call that failed.
std::string Failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

int Fd(const THandle& handle) { return int(handle.Get()); }

int ChangeMode(int handle, unsigned mode) { return ::fchmod(handle, mode_t(mode)); }
TFileModeCall FileModeCall = &ChangeMode;

bool SyncNow(TSync what, std::intptr_t handle)
{
    // A file's data is enough for a file (its size comes along); a folder
    // needs the full sync that writes its entries.
    const int fd = int(handle);
    // A signal can cut a sync short with EINTR, which says nothing about the disk, so the call is
    // made again. On any other failure errno is left as it is for Sync to word.
    for (;;) {
        const int done = what == TSync::FileData ? ::fdatasync(fd)
            : what == TSync::FileSystem          ? ::syncfs(fd)
                                                 : ::fsync(fd);
        if (done == 0)
            return true;
        if (errno == EINTR)
            continue;
        // Some file systems (FUSE drivers among them) cannot sync a folder;
        // their entries are as durable as they make them.
        return what == TSync::FolderEntries && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP);
    }
}
TSyncCall SyncCall = &SyncNow;

// The file system keeps no modes: vfat refuses with EPERM, FUSE drivers and
// some shares have no such call at all.
bool ModesUnsupported(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP; }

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

// A failed stat call of any cause counts as Missing, and `st` is then not looked at.
TEntry EntryOf(int result, const struct stat& st)
{
    if (result != 0)
        return TEntry::Missing;
    if (S_ISLNK(st.st_mode))
        return TEntry::Link;
    if (S_ISDIR(st.st_mode))
        return TEntry::Folder;
    return S_ISREG(st.st_mode) ? TEntry::File : TEntry::Other;
}

// Takes over `fd`, the direct result of an open call, with errno still as that call left it. A
// failed open gives -1, which is THandle::kClosed, so IsOpen tells the two cases apart. On each
// refusal after that, the handle's destructor closes the descriptor.
std::optional<THandle> RegularOnly(int fd, std::string& why)
{
    THandle file(fd);
    if (!file.IsOpen()) {
        why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return std::nullopt;
    }
    struct stat st { };
    // The kind is asked of the open descriptor, not the path, so what was checked is what will be
    // read even if the name is given to something else meanwhile.
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        why = KindOf(st.st_mode);
        return std::nullopt;
    }
    return file;
}

} // namespace

bool THandle::Close()
{
    if (FValue == kClosed)
        return true;
    const int fd = int(FValue);
    // Cleared before closing, so a close that reports an error is not tried again: Linux has
    // released the number by then, and another thread may already hold a new file under it.
    FValue = kClosed;
    return ::close(fd) == 0;
}

TEntry EntryAt(const QString& path)
{
    struct stat st { };
    const int result = ::lstat(Name(path).c_str(), &st);
    return EntryOf(result, st);
}

TEntry EntryIn(const TOpenFolder& folder, const QString& name)
{
    struct stat st { };
    const int result = ::fstatat(Fd(folder.Handle), Name(name).c_str(), &st, AT_SYMLINK_NOFOLLOW);
    return EntryOf(result, st);
}

std::optional<TOpenFolder> OpenFolder(const QString& path, bool followLink, std::string& why)
{
    const std::string name = Name(path);
    // EEXIST is let through whatever stands there, a file or a link included; the open below with
    // O_DIRECTORY decides whether it is a folder. Making first and opening after leaves no gap
    // between a check and the making.
    if (::mkdir(name.c_str(), 0777) != 0 && errno != EEXIST) {
        why = Failed("cannot make the folder");
        return std::nullopt;
    }
    THandle handle(::open(name.c_str(), kFolderFlags | (followLink ? 0 : O_NOFOLLOW)));
    if (!handle.IsOpen()) {
        why = errno == ELOOP || errno == ENOTDIR ? "it is not a folder" : Failed("cannot open the folder");
        return std::nullopt;
    }
    return TOpenFolder {std::move(handle), path};
}

std::optional<TOpenFolder> OpenFolderIn(const TOpenFolder& folder, const QString& name, std::string& why)
{
    const std::string sub = Name(name);
    if (::mkdirat(Fd(folder.Handle), sub.c_str(), 0777) != 0 && errno != EEXIST) {
        why = Failed("cannot make the folder");
        return std::nullopt;
    }
    THandle handle(::openat(Fd(folder.Handle), sub.c_str(), kFolderFlags | O_NOFOLLOW));
    if (!handle.IsOpen()) {
        why = errno == ELOOP || errno == ENOTDIR ? "it is a symbolic link or not a folder"
                                                 : Failed("cannot open the folder");
        return std::nullopt;
    }
    // The joined path is only carried along for messages; the calls in this namespace reach the
    // folder through its handle.
    return TOpenFolder {std::move(handle), folder.Path + QLatin1Char('/') + name};
}

std::optional<THandle> CreateNewFileIn(const TOpenFolder& folder, const QString& name, std::string& why)
{
    // O_EXCL makes an existing name fail, even a dangling link. Mode 0600 applies from the moment
    // of creation, so there is no time in which others could open the file.
    THandle file(
        ::openat(Fd(folder.Handle), Name(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.IsOpen()) {
        why = errno == EEXIST ? "exists" : Failed("cannot create the file");
        return std::nullopt;
    }
    return file;
}

bool WriteAll(const THandle& file, const char* data, std::int64_t size, std::string& why)
{
    std::int64_t done = 0;
    // A write may take fewer bytes than offered: of 10 bytes with 4 taken, the next round offers 6
    // from data + 4. A size of 0 succeeds without a call.
    while (done < size) {
        const ssize_t wrote = ::write(Fd(file), data + done, size_t(size - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since `done` would not move and the loop would never end.
        if (wrote <= 0) {
            why = Failed("cannot write the file");
            return false;
        }
        done += wrote;
    }
    return true;
}

bool ReplaceIn(const TOpenFolder& folder, const QString& from, const QString& to, std::string& why)
{
    // The rename is atomic, so a reader finds the old file or the new one whole. It outlasts a
    // crash only once the folder's entries are synced.
    if (::renameat(Fd(folder.Handle), Name(from).c_str(), Fd(folder.Handle), Name(to).c_str()) == 0)
        return true;
    why = Failed("cannot replace the file");
    return false;
}

bool RemoveIn(const TOpenFolder& folder, const QString& name, std::string& why)
{
    // Without AT_REMOVEDIR a folder is refused, and a link is removed itself, not what it points
    // to.
    if (::unlinkat(Fd(folder.Handle), Name(name).c_str(), 0) == 0 || errno == ENOENT)
        return true;
    why = Failed("cannot remove the file");
    return false;
}

bool Sync(TSync what, const THandle& handle, std::string& why)
{
    errno = 0;
    if (SyncCall(what, handle.Get()))
        return true;
    why = what == TSync::FileData ? "cannot write the file to the disk" : "cannot write the folder to the disk";
    if (errno != 0)
        why += std::string(": ") + std::strerror(errno);
    return false;
}

TSyncCall SetSyncCall(TSyncCall call)
{
    const TSyncCall earlier = SyncCall;
    // Null puts the real call back; the returned pointer lets a caller restore what was set
    // before.
    SyncCall = call ? call : &SyncNow;
    return earlier;
}

bool SetOwnerOnly(const THandle& file, std::string& why)
{
    // The file is ours, just made, so a refusal can only come from a file
    // system without modes, where there is nothing to protect and the write
    // must still succeed.
    errno = 0;
    if (FileModeCall(Fd(file), S_IRUSR | S_IWUSR) == 0 || ModesUnsupported(errno))
        return true;
    why = Failed("cannot make the file private");
    return false;
}

TFileModeCall SetFileModeCall(TFileModeCall call)
{
    const TFileModeCall earlier = FileModeCall;
    FileModeCall = call ? call : &ChangeMode;
    return earlier;
}

std::optional<THandle> OpenRegularFile(const QString& path, std::string& why)
{
    // Opened without waiting: a FIFO opens at once and is refused after.
    return RegularOnly(::open(Name(path).c_str(), kReadFlags), why);
}

std::optional<THandle> OpenRegularLocalFile(const std::string& localPath, std::string& why)
{
    // The bytes as given: a name that is not UTF-8 is still a name here.
    return RegularOnly(::open(localPath.c_str(), kReadFlags), why);
}

std::optional<std::string> CanonicalLocalPath(const std::string& localPath)
{
    char* real = ::realpath(localPath.c_str(), nullptr);
    if (real == nullptr)
        return std::nullopt;
    std::string path(real);
    // realpath allocated this buffer with malloc, so it is freed by hand once copied.
    std::free(real);
    return path;
}

std::optional<std::string> CurrentLocalFolder() { return CanonicalLocalPath("."); }

std::optional<THandle> OpenRegularFileIn(const TOpenFolder& folder, const QString& name, std::string& why)
{
    return RegularOnly(::openat(Fd(folder.Handle), Name(name).c_str(), kReadFlags | O_NOFOLLOW), why);
}

std::int64_t ReadSome(const THandle& file, char* buffer, std::int64_t size, std::string& why)
{
    for (;;) {
        const ssize_t got = ::read(Fd(file), buffer, size_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            why = std::strerror(errno);
        // May be fewer bytes than asked for before the end is reached; only 0 means the end.
        return got;
    }
}

// The extern declaration in the header gives this constant external linkage; a const defined
// without one would be visible in this file alone.
const char* const kProgramSuffix = "";

bool IsTerminal(int stream) { return ::isatty(stream) != 0; }

namespace {

std::atomic<bool> InterruptSeen {false};
// A signal handler may touch an atomic only if it is lock-free: a lock held by the interrupted
// thread would never be released.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void NoteInterrupt(int /*signal*/) { InterruptSeen.store(true); }

} // namespace

// The reset to the default action is kept for each signal apart: a SIGINT followed by a SIGTERM
// are both noted, while a second SIGINT ends the process. Interrupted system calls are mostly
// restarted, so work under way learns of the signal by asking Interrupted(), which stays true once
// set.
void CatchInterrupts()
{
    struct sigaction action { };
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    // A second signal finds the default action again and ends the process.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() { return InterruptSeen.load(); }

long OpenFileLimit()
{
    struct rlimit limit { };
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1L << 20;
    // Bounded before the cast, so the value fits a long: a limit of 1024 stays 1024, anything
    // above 1048576 becomes 1048576, the same as for no limit.
    return long(std::min<rlim_t>(limit.rlim_cur, rlim_t(1) << 20));
}

std::optional<std::string> ProgramFile(const char* argv0)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.string();
    // Without /proc: argv[0] names the program's file only when it holds a
    // path; a bare name was found on PATH, never in the current folder.
    const std::string name = argv0 ? argv0 : "";
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string::npos) {
        // Joined to the current folder without checking that the file exists.
        const fs::path absolute = fs::absolute(name, error);
        return error ? std::nullopt : std::optional<std::string>(absolute.string());
    }
    const char* path = std::getenv("PATH");
    std::string entries = path ? path : "";
    size_t start = 0;
    while (start <= entries.size()) {
        // For "/bin:/usr/bin" (13 characters) the first end is 4 and start becomes 5; then find
        // gives npos, min makes it 13, and start becomes 14, which ends the loop. An empty PATH
        // gives one empty entry, which is skipped.
        const size_t end = std::min(entries.find(':', start), entries.size());
        const fs::path folder = entries.substr(start, end - start);
        start = end + 1;
        // An empty or relative entry means the current folder: skipped.
        if (!folder.is_absolute())
            continue;
        const fs::path candidate = folder / name;
        // Execute permission alone would also accept a folder, where it means the right to enter.
        if (::access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate, error))
            return candidate.string();
    }
    return std::nullopt;
}

int RunInstead(const std::string& program, const std::vector<std::string>& arguments)
{
    // The pointers lead into `program` and `arguments`, which must stay unchanged until execv; the
    // list has to end in a null pointer. When execv succeeds, no destructor runs and unflushed
    // output buffers are lost, so callers flush first.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    return -1; // only when the program could not be started
}

std::string LastError() { return std::strerror(errno); }

std::optional<QString> DecodeCodePage(unsigned codePage, std::string_view bytes)
{
    // Code page 1250 is asked for as "windows-1250"; the decoder is invalid when Qt has no
    // converter of that name.
    const QByteArray name = "windows-" + QByteArray::number(codePage);
    QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    return QString(decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size()))));
}

unsigned AnsiCodePage() { return 1252; }

} // namespace Native
