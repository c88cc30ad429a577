#pragma once
// Which code page 8-bit text was written in, by uchardet: a detector with
// models of the letters and letter pairs of many languages, which tells a
// Czech "Přerov" in Windows-1250 from a French "Orléans" in Windows-1252
// where both hold nothing but letters in either reading.

#include <optional>
#include <string_view>

// The Windows code page of the script uchardet finds the bytes written in
// (its ISO and DOS relatives taken as the Windows one a spreadsheet writes:
// ISO-8859-2 as Windows-1250), or nothing when it finds none of them or
// none at all.
std::optional<unsigned> DetectedCodePage(std::string_view bytes);
