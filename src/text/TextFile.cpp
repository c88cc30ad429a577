#include "text/TextFile.h"

TTextFileWriter::TTextFileWriter(const QString& path)
    : FFile(path)
{
}

bool TTextFileWriter::Open()
{
    if (!FFile.open(QIODevice::WriteOnly))
        return false;
#ifndef _WIN32
    if (!FFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        FFile.cancelWriting();
        return false;
    }
#endif
    return true;
}

bool TTextFileWriter::Write(const AnsiString& text)
{
    QByteArray bytes;
    const auto size = static_cast<qsizetype>(text.size());
    bytes.reserve(size + size / 16 + 2);
    for (char c : text) {
        if (c == '\n')
            bytes.append('\r');
        bytes.append(c);
    }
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
