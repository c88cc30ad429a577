#pragma once
// For a fixture that claims to hold every line of the configuration file:
// the first label of the file's label table it has no line for, so that a
// line added to the table fails the fixture by name rather than leaving it
// silently short.

#include "config/OptionLists.h"

#include <QByteArray>
#include <QString>

inline QString LineLacking(const QByteArray& text)
{
    for (const AnsiString& label : ConfigLabels) {
        const QByteArray start = QByteArray::fromStdString(label);
        if (!text.startsWith(start) && !text.contains("\n" + start))
            return QStringLiteral("the fixture has no \"%1\" line; add one").arg(QString::fromLatin1(start));
    }
    return {};
}
