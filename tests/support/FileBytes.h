#pragma once
// The bytes a save puts on disk for a composed text: each LF as CR LF.

#include "text/AnsiText.h"

#include <QByteArray>

inline QByteArray FileBytes(const AnsiString& text)
{
    QByteArray bytes;
    for (const char c : text) {
        if (c == '\n')
            bytes.append('\r');
        bytes.append(c);
    }
    return bytes;
}
