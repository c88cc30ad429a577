#pragma once
// A back office's configuration keys, values and action names are held to a
// tighter length than the common bound on server text; each still goes
// through that bound, so its line breaks and separators are escaped alike.

#include "text/ShownText.h"

#include <QString>
#include <QStringView>

inline QString BoundServerText(const QString& text, qsizetype maxLength)
{
    QStringView view(text);
    const bool cut = view.size() > maxLength;
    if (cut) {
        view = view.left(maxLength);
        // Never split a surrogate pair.
        if (!view.isEmpty() && view.back().isHighSurrogate())
            view.chop(1);
    }
    QString bounded = BoundServerText(view);
    if (cut && !bounded.endsWith(QChar(0x2026)))
        bounded += QChar(0x2026);
    return bounded;
}
