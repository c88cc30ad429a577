#pragma once
// The system's own words that the programs pass on, as each platform
// words them: C's strerror on Linux, the system's message on Windows (as
// Wine gives it).

#include <QString>

inline QString NoSuchFileWords()
{
#ifdef Q_OS_WIN
    return QStringLiteral("File not found");
#else
    return QStringLiteral("No such file or directory");
#endif
}
