#pragma once
// What the operating system does with files, folders, terminals and
// programs, behind one small interface: POSIX calls on Linux, Win32 calls on
// Windows (NativeFilesPosix.cpp, NativeFilesWindows.cpp; the build takes
// one). The bounded reader, the folder writer and the commands above are
// written once, against this, and keep the same guarantees on both: writes
// that never follow a link, files replaced whole, data and folder entries on
// the disk before a write counts as done, reads that refuse what is not a
// regular file before waiting on it.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Native {

// An open file or folder, closed when dropped.
class THandle {
public:
    THandle() = default;
    explicit THandle(std::intptr_t value)
        : FValue(value)
    {
    }
    ~THandle() { Close(); }
    THandle(THandle&& other) noexcept
        : FValue(other.FValue)
    {
        other.FValue = kClosed;
    }
    THandle& operator=(THandle&& other) noexcept
    {
        if (this != &other) {
            Close();
            FValue = other.FValue;
            other.FValue = kClosed;
        }
        return *this;
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;

    bool IsOpen() const { return FValue != kClosed; }
    std::intptr_t Get() const { return FValue; }
    // Closes now; false when the system reports an error (a delayed write).
    bool Close();

    // -1 is no descriptor on POSIX and INVALID_HANDLE_VALUE on Windows.
    static constexpr std::intptr_t kClosed = -1;

private:
    std::intptr_t FValue = kClosed;
};

// A folder held open, with the path it was opened by (for names in
// messages, and for the calls that Windows only offers by path).
struct TOpenFolder {
    THandle Handle;
    QString Path;
};

// What stands at a path, its last part not followed.
enum class TEntry { Missing, Link, Folder, File, Other };
TEntry EntryAt(const QString& path);
TEntry EntryIn(const TOpenFolder& folder, const QString& name);

// Opens the folder at `path`, making it when missing (its parents must
// exist). A link at `path` itself is followed only with `followLink`.
std::optional<TOpenFolder> OpenFolder(const QString& path, bool followLink, std::string& why);
// Opens the folder `name` in `folder`, making it when missing; a link or
// anything but a folder there is refused.
std::optional<TOpenFolder> OpenFolderIn(const TOpenFolder& folder, const QString& name, std::string& why);

// A new file `name` in `folder`, made here and now (never an existing name,
// never through a link), for writing, readable by its owner only.
std::optional<THandle> CreateNewFileIn(const TOpenFolder& folder, const QString& name, std::string& why);
bool WriteAll(const THandle& file, const char* data, std::int64_t size, std::string& why);
// Puts `from` in the place of `to` in one step; a link at `to` is replaced,
// never followed.
bool ReplaceIn(const TOpenFolder& folder, const QString& from, const QString& to, std::string& why);
// True when `name` is gone or was never there.
bool RemoveIn(const TOpenFolder& folder, const QString& name, std::string& why);

// Sends a file's data, a folder's entries, or everything written on the
// file system a folder is on, to the disk and waits for it.
enum class TSync { FileData, FolderEntries, FileSystem };
bool Sync(TSync what, const THandle& handle, std::string& why);
// Tests stand in for the sync call to see when it comes and to make it fail.
using TSyncCall = bool (*)(TSync what, std::intptr_t handle);
TSyncCall SetSyncCall(TSyncCall call);

// Makes an open file readable and writable by its owner only; true also
// where the file system or the platform holds no such modes.
bool SetOwnerOnly(const THandle& file, std::string& why);
// How the owner-only mode is put on the file (POSIX: fchmod), or a stand-in
// for a file system that refuses it. Returns the call it replaces.
using TFileModeCall = int (*)(int handle, unsigned mode);
TFileModeCall SetFileModeCall(TFileModeCall call);

// Opens a file for reading without waiting on it: a folder, a pipe, a
// device or a socket is refused on the open handle, with why in words.
std::optional<THandle> OpenRegularFile(const QString& path, std::string& why);
// The same for a path as the system gave it (a command line's bytes), so
// that a name that is no text in the system's encoding still opens.
std::optional<THandle> OpenRegularLocalFile(const std::string& localPath, std::string& why);
// The same inside `folder`, never through a link.
std::optional<THandle> OpenRegularFileIn(const TOpenFolder& folder, const QString& name, std::string& why);
// Reads up to `size` bytes; 0 at the end, -1 on an error (with why).
std::int64_t ReadSome(const THandle& file, char* buffer, std::int64_t size, std::string& why);

// The path of an existing file or folder with every link, "." and ".."
// resolved, in the system's bytes; nothing when it cannot be resolved.
std::optional<std::string> CanonicalLocalPath(const std::string& localPath);
// The current folder, resolved likewise.
std::optional<std::string> CurrentLocalFolder();

// Whether standard output (1) or standard error (2) is a terminal.
bool IsTerminal(int stream);

// What a program's file name ends in: "" or ".exe".
extern const char* const kProgramSuffix;

// This program's own file, found without the current folder: from the
// system where it tells, else from argv[0] only when that holds a path.
std::optional<std::string> ProgramFile(const char* argv0);
// Runs `program` with `arguments` in place of this process, its standard
// streams shared, and returns its exit code (on POSIX the call returns only
// when the program could not be started); -1 when it could not be started.
int RunInstead(const std::string& program, const std::vector<std::string>& arguments);

// From now on, Ctrl+C and a request to end (SIGINT and SIGTERM; on Windows
// the console's Ctrl+C, Ctrl+Break and close) are noted instead of ending
// the process at once, so that work under way can be ended in order; a
// second one ends the process as usual where the system allows. The note is
// all the handler does.
void CatchInterrupts();
// Whether one has come since.
bool Interrupted();

// How many files (sockets included) this process may hold open at once.
long OpenFileLimit();

// The reason of the last failed system call, in words.
std::string LastError();

// Bytes in a Windows code page (1250, 1252, ...) as text, one character for
// each byte; nothing when the system has no such code page. Linux asks Qt's
// ICU converters, Windows its own tables, which Qt without ICU lacks.
std::optional<QString> DecodeCodePage(unsigned codePage, std::string_view bytes);

// The system's code page of 8-bit text (its "ANSI" code page): on Windows the
// one the system is set to, which may be UTF-8 (65001); elsewhere 1252, the
// code page that stands for it.
unsigned AnsiCodePage();

} // namespace Native
