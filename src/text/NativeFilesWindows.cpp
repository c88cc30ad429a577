// The Windows side of NativeFiles.h: wide-character Win32 calls. A folder is
// held open without FILE_SHARE_DELETE, so it cannot be renamed or swapped
// for a junction while it is written in; files in it are opened with
// FILE_FLAG_OPEN_REPARSE_POINT and their attributes checked on the handle,
// so a symbolic link or junction is never followed; a file replaces its
// target with MoveFileExW after FlushFileBuffers.

#include "text/NativeFiles.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <io.h>

#include <atomic>
#include <cstdio>

namespace Native {

namespace {

HANDLE Handle(const THandle& handle) { return reinterpret_cast<HANDLE>(handle.Get()); }
std::intptr_t Value(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

std::wstring Wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }
std::wstring WideIn(const TOpenFolder& folder, const QString& name)
{
    return Wide(folder.Path + QLatin1Char('/') + name);
}

std::string ErrorText(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD size
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString words = size ? QString::fromWCharArray(text, int(size)).trimmed() : QStringLiteral("error %1").arg(error);
    LocalFree(text);
    if (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    return words.toLocal8Bit().toStdString();
}

std::string Failed(const char* what) { return std::string(what) + ": " + ErrorText(GetLastError()); }

// A name the system takes for a device wherever it stands (CON, NUL, COM1,
// ...) or a path into the device namespace.
bool IsDevicePath(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    return native.startsWith(QLatin1String("\\\\.\\")) || native.startsWith(QLatin1String("\\\\?\\GLOBALROOT"));
}

TEntry EntryOfAttributes(DWORD attributes)
{
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return TEntry::Missing;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return TEntry::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return TEntry::Folder;
    return TEntry::File;
}

// Windows has no POSIX modes; the seam is kept so that callers are alike.
TFileModeCall FileModeCall = nullptr;

bool SyncNow(TSync what, std::intptr_t handle)
{
    // A folder's entries are written through by MoveFileExW's
    // MOVEFILE_WRITE_THROUGH, and each file's data by its own flush: there
    // is nothing left to flush for a folder or the volume.
    if (what != TSync::FileData)
        return true;
    return FlushFileBuffers(reinterpret_cast<HANDLE>(handle)) != 0;
}
TSyncCall SyncCall = &SyncNow;

// Opens what stands at `path` for reading, a link not followed when
// `noFollow`, and refuses all but a regular file on the handle.
std::optional<THandle> OpenRegular(const std::wstring& path, bool noFollow, std::string& why)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
        && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        why = "it is a folder, not a file";
        return std::nullopt;
    }
    THandle file(
        Value(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | (noFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr)));
    if (!file.IsOpen()) {
        why = ErrorText(GetLastError());
        return std::nullopt;
    }
    switch (GetFileType(Handle(file))) {
    case FILE_TYPE_DISK:
        break;
    case FILE_TYPE_PIPE:
        why = "it is a pipe (FIFO), not a file";
        return std::nullopt;
    case FILE_TYPE_CHAR:
        why = "it is a device, not a file";
        return std::nullopt;
    default:
        why = "it is not a regular file";
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(Handle(file), &info)) {
        why = ErrorText(GetLastError());
        return std::nullopt;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        why = "it is a symbolic link";
        return std::nullopt;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        why = "it is a folder, not a file";
        return std::nullopt;
    }
    return file;
}

std::optional<TOpenFolder> OpenFolderAt(const QString& path, bool followLink, std::string& why)
{
    const std::wstring wide = Wide(path);
    if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        why = Failed("cannot make the folder");
        return std::nullopt;
    }
    // No FILE_SHARE_DELETE: while it is open, nobody renames the folder or
    // puts a junction in its place.
    THandle handle(Value(CreateFileW(
        wide.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr)));
    if (!handle.IsOpen()) {
        why = Failed("cannot open the folder");
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(Handle(handle), &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        || (!followLink && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
        why = "it is a symbolic link or not a folder";
        return std::nullopt;
    }
    return TOpenFolder {std::move(handle), path};
}

} // namespace

bool THandle::Close()
{
    if (FValue == kClosed || FValue == 0)
        return true;
    const HANDLE handle = reinterpret_cast<HANDLE>(FValue);
    FValue = kClosed;
    return CloseHandle(handle) != 0;
}

TEntry EntryAt(const QString& path)
{
    if (IsDevicePath(path))
        return TEntry::Other;
    return EntryOfAttributes(GetFileAttributesW(Wide(path).c_str()));
}

TEntry EntryIn(const TOpenFolder& folder, const QString& name)
{
    return EntryOfAttributes(GetFileAttributesW(WideIn(folder, name).c_str()));
}

std::optional<TOpenFolder> OpenFolder(const QString& path, bool followLink, std::string& why)
{
    if (IsDevicePath(path)) {
        why = "it is a device, not a folder";
        return std::nullopt;
    }
    std::optional<TOpenFolder> folder = OpenFolderAt(path, followLink, why);
    if (!folder && why.rfind("it is", 0) == 0)
        why = "it is not a folder";
    return folder;
}

std::optional<TOpenFolder> OpenFolderIn(const TOpenFolder& folder, const QString& name, std::string& why)
{
    return OpenFolderAt(folder.Path + QLatin1Char('/') + name, false, why);
}

std::optional<THandle> CreateNewFileIn(const TOpenFolder& folder, const QString& name, std::string& why)
{
    // CREATE_NEW fails on any existing name, a link among them.
    THandle file(Value(CreateFileW(WideIn(folder, name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        why = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS
            ? "exists"
            : "cannot create the file: " + ErrorText(error);
        return std::nullopt;
    }
    return file;
}

bool WriteAll(const THandle& file, const char* data, std::int64_t size, std::string& why)
{
    std::int64_t done = 0;
    while (done < size) {
        const DWORD chunk = DWORD(std::min<std::int64_t>(size - done, 1 << 20));
        DWORD wrote = 0;
        if (!WriteFile(Handle(file), data + done, chunk, &wrote, nullptr) || wrote == 0) {
            why = Failed("cannot write the file");
            return false;
        }
        done += wrote;
    }
    return true;
}

bool ReplaceIn(const TOpenFolder& folder, const QString& from, const QString& to, std::string& why)
{
    // A link at `to` is itself replaced: MoveFileExW does not follow it.
    if (MoveFileExW(WideIn(folder, from).c_str(), WideIn(folder, to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    why = Failed("cannot replace the file");
    return false;
}

bool RemoveIn(const TOpenFolder& folder, const QString& name, std::string& why)
{
    const std::wstring wide = WideIn(folder, name);
    if (DeleteFileW(wide.c_str()))
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return true;
    why = "cannot remove the file: " + ErrorText(error);
    return false;
}

bool Sync(TSync what, const THandle& handle, std::string& why)
{
    SetLastError(0);
    if (SyncCall(what, handle.Get()))
        return true;
    why = what == TSync::FileData ? "cannot write the file to the disk" : "cannot write the folder to the disk";
    if (GetLastError() != 0)
        why += ": " + ErrorText(GetLastError());
    return false;
}

TSyncCall SetSyncCall(TSyncCall call)
{
    const TSyncCall earlier = SyncCall;
    SyncCall = call ? call : &SyncNow;
    return earlier;
}

bool SetOwnerOnly(const THandle&, std::string&)
{
    // Files made in a user's own folders inherit that user's access list;
    // there are no POSIX modes to set.
    return true;
}

TFileModeCall SetFileModeCall(TFileModeCall call)
{
    const TFileModeCall earlier = FileModeCall;
    FileModeCall = call;
    return earlier;
}

std::optional<THandle> OpenRegularFile(const QString& path, std::string& why)
{
    if (IsDevicePath(path)) {
        why = "it is a device, not a file";
        return std::nullopt;
    }
    return OpenRegular(Wide(path), false, why);
}

std::optional<THandle> OpenRegularLocalFile(const std::string& localPath, std::string& why)
{
    return OpenRegularFile(QString::fromLocal8Bit(localPath), why);
}

std::optional<std::string> CanonicalLocalPath(const std::string& localPath)
{
    const QString real = QFileInfo(QString::fromLocal8Bit(localPath)).canonicalFilePath();
    if (real.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(real).toLocal8Bit().toStdString();
}

std::optional<std::string> CurrentLocalFolder() { return CanonicalLocalPath("."); }

std::optional<THandle> OpenRegularFileIn(const TOpenFolder& folder, const QString& name, std::string& why)
{
    return OpenRegular(WideIn(folder, name), true, why);
}

std::int64_t ReadSome(const THandle& file, char* buffer, std::int64_t size, std::string& why)
{
    DWORD got = 0;
    if (!ReadFile(Handle(file), buffer, DWORD(std::min<std::int64_t>(size, 1 << 20)), &got, nullptr)) {
        if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        why = ErrorText(GetLastError());
        return -1;
    }
    return got;
}

const char* const kProgramSuffix = ".exe";

bool IsTerminal(int stream) { return _isatty(stream) != 0; }

namespace {

std::atomic<bool> InterruptSeen {false};

BOOL WINAPI NoteInterrupt(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        // Handled once; the next one takes the default way.
        if (InterruptSeen.exchange(true))
            return FALSE;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void CatchInterrupts() { SetConsoleCtrlHandler(NoteInterrupt, TRUE); }

bool Interrupted() { return InterruptSeen.load(); }

// Sockets are kernel handles, not C run-time files: the system's bound is
// far beyond what a probe opens.
long OpenFileLimit() { return 16384; }

std::optional<std::string> ProgramFile(const char*)
{
    std::wstring path(32768, L'\0');
    const DWORD size = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (size == 0 || size >= path.size())
        return std::nullopt;
    path.resize(size);
    return QString::fromStdWString(path).toLocal8Bit().toStdString();
}

namespace {

// One argument quoted as the C run-time of the started program splits its
// command line.
std::wstring Quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

} // namespace

int RunInstead(const std::string& program, const std::vector<std::string>& arguments)
{
    // Windows cannot replace a process: the program runs as a child that
    // shares this one's console and standard handles, and its exit code
    // becomes this one's.
    const std::wstring file = QString::fromLocal8Bit(program.c_str()).toStdWString();
    std::wstring line = Quoted(file);
    for (const std::string& argument : arguments)
        line += L' ' + Quoted(QString::fromLocal8Bit(argument.c_str()).toStdWString());
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(file.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return int(code);
}

std::string LastError() { return ErrorText(GetLastError()); }

std::optional<QString> DecodeCodePage(unsigned codePage, std::string_view bytes)
{
    if (!IsValidCodePage(codePage))
        return std::nullopt;
    if (bytes.empty())
        return QString();
    const int size = int(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring text(size_t(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), length);
    return QString::fromStdWString(text);
}

unsigned AnsiCodePage() { return GetACP(); }

} // namespace Native
