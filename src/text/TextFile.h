#pragma once
// Writing an 8-bit text file whole, so that a failure never loses the file
// that was there before.
//
// The text goes to a temporary file beside the target, which replaces the
// target in one step once all of it is written and flushed. Every LF is
// written as CR LF. Where the platform has file permissions, the file is
// readable and writable by its owner only.

#include "text/AnsiText.h"

#include <QSaveFile>

class TTextFileWriter {
public:
    explicit TTextFileWriter(const QString& path);

    // Creates the temporary file; false when it cannot be created.
    bool Open();
    // Appends the text; false on a write error.
    bool Write(const AnsiString& text);
    // Flushes and replaces the target; false when anything failed. Without a
    // successful Commit the target is left as it was.
    bool Commit();

private:
    QSaveFile FFile;
};
