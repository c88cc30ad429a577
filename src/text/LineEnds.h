#pragma once
// Where a single line of text ends, for the edits and the composed file alike.
//
// CR and LF could end a line of the file or add one, and a NUL would end the
// text early for a reader; nothing else ends a line. Vertical tab, form feed,
// NEL and the Unicode line and paragraph separators are ordinary characters
// (8-bit text turns those it lacks into '?').

#include <QStringView>

constexpr bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n' || c == u'\0'; }

// The text up to its first line end, or all of it when it has none.
inline QStringView FirstLine(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsLineEnd(text[i].unicode()))
            return text.first(i);
    }
    return text;
}
