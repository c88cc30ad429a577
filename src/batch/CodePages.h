#pragma once
// Windows' 8-bit code pages, the ones a spreadsheet's plain "CSV" save
// writes in: their numbers, the names a command line gives them and the
// words a message shows.

#include <string>
#include <string_view>

struct TCodePage {
    unsigned Number = 0;
    // As --encoding takes it: "windows-1250".
    const char* Name = "";
    // As messages show it: "Windows-1250 (Central European)", or in
    // short, "Windows-1250".
    const char* Words = "";
    const char* Title = "";
};

// The code page of that number, or nothing when it is none of these.
const TCodePage* CodePageNumbered(unsigned number);

// The code page a command line names: "windows-1250", "cp1250" or "1250",
// in any case; nothing for any other name.
const TCodePage* CodePageNamed(std::string_view name);

// Every name CodePageNamed takes in its first form, separated by ", ".
std::string CodePageNames();

// The code page an 8-bit table is read in: the one asked for, or else the
// one the unit files are written in (Windows-1252 where that is not one of
// these 8-bit code pages, as on a system set to UTF-8).
const TCodePage& TableCodePage(const TCodePage* asked = nullptr);

// The code page the unit files are written in, in short: "Windows-1252",
// or "code page 65001" where it is none of these.
std::string UnitFileCodePageTitle();
