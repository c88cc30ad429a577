#pragma once
// Special files the tests give where a file is expected. FIFOs and the
// devices under /dev exist on POSIX systems only: on Windows their cases are
// left out, not faked.

#include <QFile>
#include <QString>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace SpecialFiles {

// Whether this system has the kind a test names: "fifo", a path under
// /dev/, or another kind every system has.
inline bool Exists(const QString& kind)
{
#ifdef Q_OS_UNIX
    Q_UNUSED(kind);
    return true;
#else
    return kind != QLatin1String("fifo") && !kind.startsWith(QLatin1String("/dev/"));
#endif
}

// Makes a FIFO at `path`; false where it cannot be made.
inline bool MakeFifo(const QString& path)
{
#ifdef Q_OS_UNIX
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

} // namespace SpecialFiles
