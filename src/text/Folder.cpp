/*
 * Writes files whole into a folder that is held open, by filling a temporary file beside the
 * target and then putting it in the target's place. TFolder works on names relative to its open
 * handle, and its Begin hands out a TPendingFile, which takes Write and then Commit. A pending
 * file dropped before a successful Commit removes its temporary file. It points at the handle
 * inside the TFolder, so that object must outlive it and stay where it is.
 */
#include "text/Folder.h"

#include "text/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

std::optional<TFolder> TFolder::Open(const QString& path, bool followLink, std::string& why)
{
    // Cleaning drops a trailing slash, so that absolutePath below is the parent: "/a/b/" becomes
    // "/a/b", whose parent is "/a". Uncleaned, it would give "/a/b" and mkpath would make the
    // folder itself.
    const QString clean = QDir::cleanPath(path);
    // exists() follows links, so a dangling link counts as missing; isSymLink tells it apart and
    // leaves the decision to OpenFolder.
    const QFileInfo info(clean);
    // The parents are the user's to name; the folder itself is made by the
    // system call that opens it, so that nothing planted meanwhile is taken
    // for it.
    if (!info.exists() && !info.isSymLink() && !QDir().mkpath(info.absolutePath())) {
        why = "cannot make the folder " + QDir::toNativeSeparators(info.absolutePath()).toLocal8Bit().toStdString();
        return std::nullopt;
    }
    std::optional<Native::TOpenFolder> folder = Native::OpenFolder(clean, followLink, why);
    if (!folder)
        return std::nullopt;
    return TFolder(std::move(*folder));
}

// The subfolder takes over FDeferred, so files written in it put off their entry sync just as this
// folder's do.
std::optional<TFolder> TFolder::Sub(const QString& name, std::string& why) const
{
    std::optional<Native::TOpenFolder> folder = Native::OpenFolderIn(F, name, why);
    if (!folder)
        return std::nullopt;
    return TFolder(std::move(*folder), FDeferred);
}

bool TFolder::WriteText(const QString& name, const AnsiString& text, std::string& why) const
{
    return WriteBytes(name, WithCrLf(text), why);
}

// The chain stops at the first failure with its reason in `why`; the pending file then goes out of
// scope and takes its temporary file with it.
bool TFolder::WriteBytes(const QString& name, const QByteArray& bytes, std::string& why) const
{
    std::optional<TPendingFile> file = Begin(name, why);
    return file && file->Write(bytes, why) && file->Commit(why);
}

std::optional<TPendingFile> TFolder::Begin(const QString& name, std::string& why) const
{
    // A name of our own beside the target, made anew, never an existing one.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // For "a.txt" and the number 7 this gives ".a.txt.7".
        const QString temporary
            = QLatin1Char('.') + name + QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate());
        std::optional<Native::THandle> file = Native::CreateNewFileIn(F, temporary, why);
        if (file) {
            // From here the pending file owns the temporary one, so the early return below also
            // removes it. The permissions are set before any content is written.
            TPendingFile pending(F, temporary, name, std::move(*file), !FDeferred);
            if (!Native::SetOwnerOnly(pending.FFile, why))
                return std::nullopt;
            return pending;
        }
        // The exact text "exists" is the signal that the name is taken, and the only failure worth
        // another number; the two sides must keep the same word.
        if (why != "exists")
            return std::nullopt;
    }
    why = "cannot create the file: no free temporary name";
    return std::nullopt;
}

TPendingFile::TPendingFile(const Native::TOpenFolder& folder, QString temporary, QString name, Native::THandle file,
                           bool syncEntries)
    : FFolder(&folder)
    , FSyncEntries(syncEntries)
    , FTemporary(std::move(temporary))
    , FName(std::move(name))
    , FFile(std::move(file))
{
}

// Clearing the source's FFolder leaves one owner: otherwise its destructor would delete the file
// that the new object still writes.
TPendingFile::TPendingFile(TPendingFile&& other) noexcept
    : FFolder(other.FFolder)
    , FSyncEntries(other.FSyncEntries)
    , FTemporary(std::move(other.FTemporary))
    , FName(std::move(other.FName))
    , FFile(std::move(other.FFile))
{
    other.FFolder = nullptr;
}

TPendingFile::~TPendingFile() { Discard(); }

// A null FFolder means committed, moved from or already discarded, so a repeated call does
// nothing. The handle is closed first because Windows can refuse to remove an open file, and the
// removal's error is dropped to keep the reason the caller already has.
void TPendingFile::Discard()
{
    if (!FFolder)
        return;
    FFile.Close();
    std::string ignored;
    Native::RemoveIn(*FFolder, FTemporary, ignored);
    FFolder = nullptr;
}

bool TPendingFile::Write(const QByteArray& bytes, std::string& why)
{
    if (FFolder && Native::WriteAll(FFile, bytes.constData(), bytes.size(), why))
        return true;
    Discard();
    return false;
}

bool TPendingFile::Commit(std::string& why)
{
    if (!FFolder)
        return false;
    // The data is on the disk before the name points at it, and the name is
    // on the disk before anyone is told the file was written: a stick pulled
    // or a power cut at any moment leaves the earlier file or the new one,
    // never an empty one.
    bool written = Native::Sync(Native::TSync::FileData, FFile, why);
    // The close runs even after a failed sync, but its error is reported only when the sync
    // succeeded, so the first reason stands.
    if (!FFile.Close() && written) {
        written = false;
        why = "cannot write the file: " + Native::LastError();
    }
    if (!written || !Native::ReplaceIn(*FFolder, FTemporary, FName, why)) {
        Discard();
        return false;
    }
    // The temporary name is gone now, so FFolder is cleared to keep the destructor from removing
    // anything; the reference keeps the folder at hand for the last sync.
    const Native::TOpenFolder& folder = *FFolder;
    FFolder = nullptr;
    return !FSyncEntries || Native::Sync(Native::TSync::FolderEntries, folder.Handle, why);
}

std::optional<QByteArray> TFolder::ReadBytes(const QString& name, std::string& why) const
{
    std::optional<Native::THandle> file = Native::OpenRegularFileIn(F, name, why);
    if (!file)
        return std::nullopt;
    std::optional<std::string> bytes = ReadWithin(*file, why, kMaxInputFileSize);
    if (!bytes)
        return std::nullopt;
    return QByteArray::fromStdString(*bytes);
}

bool TFolder::SyncEntries(std::string& why) const { return Native::Sync(Native::TSync::FolderEntries, F.Handle, why); }

bool TFolder::SyncAll(std::string& why) const { return Native::Sync(Native::TSync::FileSystem, F.Handle, why); }

bool TFolder::Remove(const QString& name, std::string& why) const { return Native::RemoveIn(F, name, why); }

Native::TEntry TFolder::EntryOf(const QString& name) const { return Native::EntryIn(F, name); }

std::optional<TFolder> TFolder::OpenParentOf(const QString& path, QString& name, std::string& why)
{
    const QFileInfo info(path);
    name = info.fileName();
    // Checked here because Open would make a missing folder, while a mistyped path should fail
    // instead.
    if (!QFileInfo(info.absolutePath()).isDir()) {
        why = "the folder " + QDir::toNativeSeparators(info.absolutePath()).toLocal8Bit().toStdString()
            + " does not exist";
        return std::nullopt;
    }
    // The folders on the way are the user's to name and may be links; the
    // file itself is never written through one.
    std::optional<TFolder> folder = Open(info.absolutePath(), true, why);
    if (!folder || !CanReplace(folder->EntryOf(name), why))
        return std::nullopt;
    return folder;
}

bool WriteFileWhole(const QString& path, const QByteArray& bytes, std::string& why)
{
    QString name;
    const std::optional<TFolder> folder = TFolder::OpenParentOf(path, name, why);
    return folder && folder->WriteBytes(name, bytes, why);
}

bool CanReplace(Native::TEntry entry, std::string& why)
{
    switch (entry) {
    case Native::TEntry::Missing:
    case Native::TEntry::File:
        return true;
    case Native::TEntry::Link:
        why = "it is a symbolic link; name the file itself";
        return false;
    case Native::TEntry::Folder:
        why = "it is a folder, not a file";
        return false;
    case Native::TEntry::Other:
        break;
    }
    why = "it is not a regular file (a pipe, a device or a socket)";
    return false;
}
