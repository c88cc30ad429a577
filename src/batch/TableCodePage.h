#pragma once
// Whether an 8-bit table was saved in another code page than Windows-1252.
//
// A spreadsheet's plain "CSV" save writes the system's code page: on a
// Central European Windows, Windows-1250, whose "Łódź" reads as "£ódŸ" in
// Windows-1252 without any error. Such a table reads better in the other
// code page: its letters stay letters, where Windows-1252 puts symbols
// inside words. The code pages are the system's (Qt's ICU converters on
// Linux, Windows' own tables on Windows); where the system has none of
// them, no table is doubted.

#include <optional>
#include <string>
#include <string_view>

struct TCodePageMismatch {
    // The code page the table reads as, in words: "Windows-1250 (Central
    // European)".
    std::string CodePage;
    // The line of the first word that Windows-1252 spoils, and that word in
    // both code pages, as UTF-8.
    int Line = 0;
    std::string Meant;
    std::string Read;
};

// For a table that is neither UTF-8 nor behind a byte order mark: the code
// page it reads much better as, or nothing when Windows-1252 reads it as
// well as any.
std::optional<TCodePageMismatch> OtherCodePage(std::string_view bytes);
