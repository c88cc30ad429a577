#include "batch/CodePageDetector.h"

#include <uchardet/uchardet.h>

#include <array>
#include <memory>
#include <string>

namespace {

struct TScript {
    const char* Charset; // as uchardet names it
    unsigned CodePage;
};

// Each charset uchardet may answer, with the Windows code page of its
// script. The ISO charsets put most letters where their Windows code page
// does; the DOS and Mac ones, Latin-3, Latin-6 (Nordic), Latin-10 and
// VISCII put them elsewhere, so that bytes of a Windows save taken for one
// of them are a guess on little text (one row's "Ærøskøbing" as
// MAC-CENTRALEUROPE), and stand for none.
constexpr std::array<TScript, 18> kScripts = {{
    {"WINDOWS-1250", 1250},
    {"ISO-8859-2", 1250},
    {"ISO-8859-16", 1250},
    {"WINDOWS-1251", 1251},
    {"ISO-8859-5", 1251},
    {"WINDOWS-1252", 1252},
    {"ISO-8859-1", 1252},
    {"ISO-8859-15", 1252},
    {"WINDOWS-1253", 1253},
    {"ISO-8859-7", 1253},
    {"WINDOWS-1254", 1254},
    {"ISO-8859-9", 1254},
    {"WINDOWS-1255", 1255},
    {"ISO-8859-8", 1255},
    {"WINDOWS-1257", 1257},
    {"ISO-8859-13", 1257},
    {"WINDOWS-1256", 1256},
    {"WINDOWS-1258", 1258},
}};

struct TDetectorDeleter {
    void operator()(uchardet* detector) const { uchardet_delete(detector); }
};

} // namespace

std::optional<unsigned> DetectedCodePage(std::string_view bytes)
{
    const std::unique_ptr<uchardet, TDetectorDeleter> detector(uchardet_new());
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0)
        return std::nullopt;
    uchardet_data_end(detector.get());
    const char* found = uchardet_get_charset(detector.get());
    if (found == nullptr)
        return std::nullopt;
    const std::string charset(found);
    for (const TScript& script : kScripts) {
        if (charset == script.Charset)
            return script.CodePage;
    }
    return std::nullopt;
}
