#pragma once
// A folder opened once and then written in by name only: a file or folder
// made in it is never reached through a symbolic link, so a link planted in
// it, before or during a run, cannot send a write anywhere else. Files are
// written as TTextFileWriter writes them: whole or not at all, CR LF line
// ends, owner-only where the file system holds modes.

#include "text/AnsiText.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

class TFolder {
public:
    TFolder() = default;
    ~TFolder();
    TFolder(TFolder&& other) noexcept;
    TFolder& operator=(TFolder&& other) noexcept;
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;

    // Opens the folder at `path`, making it (and its parents) when missing.
    // A symbolic link at `path` itself is followed only with `followLink`:
    // when the user named it.
    static std::optional<TFolder> Open(const QString& path, bool followLink, std::string& why);

    // Opens the folder `name` in this one, making it when missing; a link
    // or anything but a folder there is refused.
    std::optional<TFolder> Sub(const QString& name, std::string& why) const;

    // Replaces the file `name` with the text in one step; a link at the
    // name is replaced, never followed.
    bool WriteText(const QString& name, const AnsiString& text, std::string& why) const;

    // The bytes of the file `name`, which must be a regular file, not a link.
    std::optional<QByteArray> ReadBytes(const QString& name, std::string& why) const;

    // Removes the file `name`; true when it is gone or was never there.
    bool Remove(const QString& name, std::string& why) const;

private:
    explicit TFolder(int handle)
        : FHandle(handle)
    {
    }
    int FHandle = -1;
};
