#pragma once
// A bound on text a back office sends (a fault's reason, a configuration key
// or value it asks for), applied where the text enters the probe so that a
// server cannot make a message, a table cell or the record grow without end.
//
// MERGE NOTE: a local stand-in; the probe's common bound on server text
// replaces it, and its callers call that one instead.

#include <QString>

inline QString BoundServerText(const QString& text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    // Never split a surrogate pair.
    qsizetype cut = maxLength;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("...");
}
