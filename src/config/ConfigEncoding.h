#pragma once
// How a configuration file's bytes were stored, and their 8-bit text.

#include "config/ConfigProblem.h"
#include "text/AnsiText.h"

#include <string_view>

// How the file's text was stored.
enum class TConfigEncoding {
    Ansi, // 8-bit Windows-1252, as the wizard writes it
    Utf8, // UTF-8 with characters beyond ASCII
    Utf8Bom, // UTF-8 behind a byte order mark
    Utf16, // UTF-16, which is not read
};

// An 8-bit file that also holds UTF-8 characters: most likely a UTF-8 file
// that an editor or a paste spoiled in one place. The whole file is read as
// Windows-1252, so its UTF-8 characters read as two or three others.
struct TMixedEncoding {
    // The first line with bytes that are not UTF-8, and the first with a
    // UTF-8 character; both 0 when the file is not mixed.
    int NotUtf8Line = 0;
    int Utf8Line = 0;
};

// Where the words beyond ASCII are UTF-8 and where they are not (a word is
// UTF-8 when it is well-formed UTF-8 throughout), lines counted by their LF
// (and, with `loneCrEndsLine`, by a CR alone, as a table's reader counts).
TMixedEncoding Utf8Lines(std::string_view bytes, bool loneCrEndsLine = false);

// The file's text in the 8-bit code page, line for line as stored.
struct TConfigText8 {
    TConfigEncoding Encoding = TConfigEncoding::Ansi;
    // The first line that told the encoding: its first line beyond ASCII,
    // or 1 for a byte order mark.
    int EncodingLine = 0;
    TMixedEncoding Mixed;
    // False when the bytes are no text that can be read: then Text is empty.
    bool Readable = true;
    AnsiString Text;
};

// Finds how the bytes were stored, on the whole file, and gives their 8-bit
// text. UTF-16 (behind its byte order mark, or spelling ASCII with a zero
// byte beside each letter) is one error and no text, and so is a byte order
// mark before text that is not UTF-8; a UTF-8 character that the code page
// cannot hold is an error on its line. Bytes that are not UTF-8 anywhere
// make the whole file 8-bit text.
TConfigText8 DecodeConfigBytes(std::string_view bytes, TConfigProblems& problems);
