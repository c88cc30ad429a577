#include "text/TextFile.h"

#include <cerrno>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

#ifndef _WIN32
int ChangeMode(int handle, unsigned mode) { return ::fchmod(handle, mode_t(mode)); }
#else
int ChangeMode(int, unsigned) { return 0; }
#endif

TFileModeCall FileModeCall = &ChangeMode;

// The file system keeps no modes: vfat refuses with EPERM, FUSE drivers and
// some shares have no such call at all.
bool ModesUnsupported(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP; }

} // namespace

TFileModeCall SetFileModeCall(TFileModeCall call)
{
    const TFileModeCall earlier = FileModeCall;
    FileModeCall = call ? call : &ChangeMode;
    return earlier;
}

TTextFileWriter::TTextFileWriter(const QString& path)
    : FFile(path)
{
}

bool TTextFileWriter::Open()
{
    if (!FFile.open(QIODevice::WriteOnly))
        return false;
#ifndef _WIN32
    // The temporary file is ours, so a refusal can only come from a file
    // system without modes, where there is nothing to protect and the save
    // must still succeed.
    errno = 0;
    if (FileModeCall(FFile.handle(), S_IRUSR | S_IWUSR) != 0 && !ModesUnsupported(errno)) {
        FFile.cancelWriting();
        FFile.commit();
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
