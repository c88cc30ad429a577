#pragma once
// Property checks for the fuzz targets: a violated property prints what was
// expected and what was found, then stops the run with a trap, which
// libFuzzer reports as a crash and saves the input for.

#include <cstdio>
#include <string>

namespace fuzzcheck {

// Bytes as C-like text, so that the report shows line breaks and 8-bit
// bytes plainly.
inline std::string Escaped(const std::string& bytes)
{
    std::string out;
    for (const unsigned char c : bytes) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out.push_back(static_cast<char>(c));
    }
    return out;
}

[[noreturn]] inline void Fail(const char* file, int line, const char* condition, const std::string& detail)
{
    std::fprintf(stderr, "\n*** property violated (%s:%d): %s\n%s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    __builtin_trap();
}

} // namespace fuzzcheck

// Checks a property; `detail` is any expression giving a std::string and is
// only evaluated on a violation.
#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzzcheck::Fail(__FILE__, __LINE__, #condition, std::string(detail));                                    \
    } while (0)
