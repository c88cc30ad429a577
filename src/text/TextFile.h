#pragma once
// Reading a file within a bound, and writing an 8-bit text file whole, so
// that a failure never loses the file that was there before.
//
// The text goes to a temporary file beside the target, which replaces the
// target in one step once all of it is written and on the disk. Every LF is
// written as CR LF. Where the platform has file permissions and the file
// system holds them, the file is readable and writable by its owner only; a
// file system without modes (FAT and exFAT on a USB stick, many network
// shares) takes the file as it can.

#include "text/AnsiText.h"
#include "text/Folder.h"
#include "text/NativeFiles.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

// No configuration file comes near this size; a larger input is refused.
constexpr qint64 kMaxInputFileSize = 1 << 20;
// A table of units, or batch's report of one, for a rollout of 100,000 units
// and more: far beyond any configuration file, still well within memory.
constexpr qint64 kMaxTableFileSize = qint64(256) << 20;

// The whole of a regular file of at most `limit` bytes, or nothing with why
// in words. The bytes are counted as they are read, never taken from the
// size the file system reports, which a special or a growing file belies.
// A folder, a FIFO, a device or a socket is refused on the opened handle
// before anything is read, so that no FIFO without a writer blocks.
std::optional<std::string> ReadFileWithin(const std::string& path, std::string& why, qint64 limit = kMaxInputFileSize);
// The rest of an open file, within the same kind of bound.
std::optional<std::string> ReadWithin(const Native::THandle& file, std::string& why, qint64 limit);

using Native::SetFileModeCall;
using Native::TFileModeCall;

// The text as it goes to disk: every LF written as CR LF.
QByteArray WithCrLf(const AnsiString& text);

class TTextFileWriter {
public:
    explicit TTextFileWriter(QString path);

    // Creates the temporary file; false when it cannot be created, or when
    // the target is a link, a folder or not a regular file.
    bool Open();
    // Appends the text; false on a write error.
    bool Write(const AnsiString& text);
    // Puts the data on the disk and replaces the target; false when
    // anything failed. Without a successful Commit the target is left as it
    // was.
    bool Commit();
    // Why the last step failed, in words.
    const std::string& Why() const { return FWhy; }

private:
    QString FPath;
    std::optional<TFolder> FFolder;
    std::optional<TPendingFile> FFile;
    std::string FWhy;
};
