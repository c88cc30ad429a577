#pragma once
// A folder opened once and then written in by name only: a file or folder
// made in it is never reached through a symbolic link, so a link planted in
// it, before or during a run, cannot send a write anywhere else. Files are
// written whole or not at all, owner-only where the file system holds
// modes, and are on the disk (data and folder entry) when a write returns
// true: a write that cannot be made durable fails and leaves the earlier
// file in place.

#include "text/AnsiText.h"
#include "text/NativeFiles.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

class TFolder;

// A file being written under a temporary name in its folder: it takes the
// place of its target only on Commit, after its data is on the disk, and is
// removed if dropped before.
class TPendingFile {
public:
    TPendingFile(TPendingFile&& other) noexcept;
    TPendingFile& operator=(TPendingFile&&) = delete;
    TPendingFile(const TPendingFile&) = delete;
    TPendingFile& operator=(const TPendingFile&) = delete;
    ~TPendingFile();

    // Appends the bytes; false (and the file dropped) on a write error.
    bool Write(const QByteArray& bytes, std::string& why);
    // Syncs the data, replaces the target and syncs the folder's entries;
    // false when any of it failed, the earlier target then left in place.
    bool Commit(std::string& why);

private:
    friend class TFolder;
    TPendingFile(const Native::TOpenFolder& folder, QString temporary, QString name, Native::THandle file,
                 bool syncEntries);
    void Discard();

    const Native::TOpenFolder* FFolder; // null once committed or dropped
    bool FSyncEntries;
    QString FTemporary;
    QString FName;
    Native::THandle FFile;
};

class TFolder {
public:
    // Opens the folder at `path`, making it (and its parents) when missing.
    // A symbolic link at `path` itself is followed only with `followLink`:
    // when the user named it.
    static std::optional<TFolder> Open(const QString& path, bool followLink, std::string& why);

    // Opens the existing folder that holds the file at `path` (links on the
    // way followed) and sets `name` to the file's name in it, when a write
    // may replace what stands there (see CanReplace).
    static std::optional<TFolder> OpenParentOf(const QString& path, QString& name, std::string& why);

    // Opens the folder `name` in this one, making it when missing; a link
    // or anything but a folder there is refused.
    std::optional<TFolder> Sub(const QString& name, std::string& why) const;

    // Replaces the file `name` with the text (every LF written as CR LF) in
    // one step; a link at the name is replaced, never followed.
    bool WriteText(const QString& name, const AnsiString& text, std::string& why) const;
    // The same with the bytes as they are.
    bool WriteBytes(const QString& name, const QByteArray& bytes, std::string& why) const;

    // A file that will replace `name` once committed. The folder must
    // outlive it.
    std::optional<TPendingFile> Begin(const QString& name, std::string& why) const;

    // The bytes of the file `name`, which must be a regular file, not a
    // link, of at most the input bound.
    std::optional<QByteArray> ReadBytes(const QString& name, std::string& why) const;

    // Removes the file `name`; true when it is gone or was never there.
    bool Remove(const QString& name, std::string& why) const;

    // For a run that writes many files: the folder's entries (here and in
    // the folders Sub opens from now on) are not synced after each write,
    // and the caller calls SyncAll once before it reports any file as
    // written. Each file's data is still synced before its rename.
    void DeferEntriesSync() { FDeferred = true; }
    // Syncs the folder's entries now.
    bool SyncEntries(std::string& why) const;
    // Syncs everything written on this folder's file system.
    bool SyncAll(std::string& why) const;

    // What stands at `name`, a link not followed.
    Native::TEntry EntryOf(const QString& name) const;

    const QString& Path() const { return F.Path; }

private:
    explicit TFolder(Native::TOpenFolder folder, bool deferred = false)
        : F(std::move(folder))
        , FDeferred(deferred)
    {
    }
    Native::TOpenFolder F;
    bool FDeferred = false;
};

// The one way a program here writes a whole file at a path the user named:
// in the folder the path names (links on the way followed), through a
// temporary file synced and renamed over the target. A target that is a
// link, a folder, a pipe or a device is refused with why, never written
// through or replaced.
bool WriteFileWhole(const QString& path, const QByteArray& bytes, std::string& why);

// Whether a write may replace what stands at a name; why not in words.
bool CanReplace(Native::TEntry entry, std::string& why);
