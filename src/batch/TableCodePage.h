#pragma once
// Whether an 8-bit table was saved in another code page than the one it is
// read in.
//
// A spreadsheet's plain "CSV" save writes the system's code page: on a
// Czech Windows, Windows-1250, whose "Přerov-Černá" reads as "Pøerov-Èerná"
// in Windows-1252 without any error and without a symbol to give it away.
// Two judges look at the bytes:
//  - uchardet (CodePageDetector.h), which knows the letters of each
//    language; it needs a few letters beyond ASCII to be sure, so that its
//    answer counts from three such bytes on, or where the rule below finds
//    the reading spoiled;
//  - a rule of our own: read in a code page the table was not saved in,
//    letters turn into symbols inside words ("£ódŸ" for "Łódź") or into
//    letters of two scripts side by side ("Flдche" for "Fläche"), where the
//    right code page reads clean. It still catches a single short word the
//    detector cannot tell.
// The code pages are the system's (Qt's ICU converters on Linux, Windows'
// own tables on Windows); where the system has none of them, no table is
// doubted.

#include "batch/CodePages.h"

#include <optional>
#include <string>
#include <string_view>

struct TCodePageMismatch {
    // The code page the table was saved in.
    const TCodePage* Saved = nullptr;
    // The line of the first word that the reading spoils, and that word as
    // meant and as it would be read, as UTF-8.
    int Line = 0;
    std::string Meant;
    std::string Read;
};

// Which judges decide; both but for measuring them apart.
enum class TCodePageJudges { Detector, Rule, Both };

// For a table that is neither UTF-8 nor behind a byte order mark: the code
// page it was saved in when that is not `reading`, or nothing when it reads
// as well in `reading` as in any.
std::optional<TCodePageMismatch> OtherCodePage(std::string_view bytes, const TCodePage& reading,
                                               TCodePageJudges judges = TCodePageJudges::Both);

// A table with both UTF-8 characters and bytes that are not UTF-8: rows
// pasted from two files, or a UTF-8 table that an editor spoiled in one
// place. No one code page reads it right. A table behind a UTF-16 byte
// order mark is never mixed; one behind a UTF-8 mark is, where it holds
// bytes that are not UTF-8 (the mark counting as UTF-8 on line 1).
struct TMixedTable {
    int Utf8Line = 0;
    int OtherLine = 0;
};
std::optional<TMixedTable> MixedTable(std::string_view bytes);
