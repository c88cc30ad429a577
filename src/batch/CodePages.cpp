/*
 * Keeps one constant table of 8-bit code pages and answers lookups in it by number or by
 * command-line name. Lookups return pointers into that table, so callers do not own them, and null
 * means no row matched. The page for reading a table falls from the one asked for, to the
 * system's, to 1252.
 */
#include "batch/CodePages.h"

#include "text/AnsiText.h"

#include <array>
#include <cctype>

namespace {

// Name must stay in lower case, since CodePageNamed lowers only the text it is given.
constexpr std::array<TCodePage, 9> kCodePages = {{
    {1250, "windows-1250", "Windows-1250 (Central European)", "Windows-1250"},
    {1251, "windows-1251", "Windows-1251 (Cyrillic)", "Windows-1251"},
    {1252, "windows-1252", "Windows-1252 (Western)", "Windows-1252"},
    {1253, "windows-1253", "Windows-1253 (Greek)", "Windows-1253"},
    {1254, "windows-1254", "Windows-1254 (Turkish)", "Windows-1254"},
    {1255, "windows-1255", "Windows-1255 (Hebrew)", "Windows-1255"},
    {1256, "windows-1256", "Windows-1256 (Arabic)", "Windows-1256"},
    {1257, "windows-1257", "Windows-1257 (Baltic)", "Windows-1257"},
    {1258, "windows-1258", "Windows-1258 (Vietnamese)", "Windows-1258"},
}};

std::string Lower(std::string_view text)
{
    std::string out(text);
    // The cast matters: std::tolower is undefined for a negative char other than EOF.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

const TCodePage* CodePageNumbered(unsigned number)
{
    for (const TCodePage& page : kCodePages) {
        if (page.Number == number)
            return &page;
    }
    return nullptr;
}

const TCodePage* CodePageNamed(std::string_view name)
{
    const std::string lower = Lower(name);
    for (const TCodePage& page : kCodePages) {
        const std::string number = std::to_string(page.Number);
        // Compared as text, so "CP1250" matches once lowered but "01250" does not.
        if (lower == page.Name || lower == "cp" + number || lower == number)
            return &page;
    }
    return nullptr;
}

std::string CodePageNames()
{
    std::string names;
    for (const TCodePage& page : kCodePages)
        names += (names.empty() ? "" : ", ") + std::string(page.Name);
    return names;
}

const TCodePage& TableCodePage(const TCodePage* asked)
{
    if (asked != nullptr)
        return *asked;
    if (const TCodePage* system = CodePageNumbered(AnsiCodePage()))
        return *system;
    // Reached when the system's page has no row, such as 65001. The dereference depends on the
    // 1252 row staying in kCodePages.
    return *CodePageNumbered(1252);
}

std::string UnitFileCodePageTitle()
{
    const unsigned number = AnsiCodePage();
    if (const TCodePage* page = CodePageNumbered(number))
        return page->Title;
    return "code page " + std::to_string(number);
}
