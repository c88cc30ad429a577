#include "text/AnsiText.h"

#include "text/NativeFiles.h"

#include <QList>

#ifdef _WIN32
#include <windows.h>

AnsiString ToAnsi(const QString& wide)
{
    // One character at a time, so that a character the code page lacks is
    // one '?' (a surrogate pair included), never a look-alike: Windows'
    // "best fit" would write Ω as O and Ā as A, and the file would then hold
    // other text than on Linux. The UTF-8 code page takes no such flag.
    const bool utf8 = GetACP() == CP_UTF8;
    AnsiString out;
    out.reserve(static_cast<size_t>(wide.size()));
    for (const char32_t code : wide.toUcs4()) {
        wchar_t units[2];
        int count = 1;
        if (code > 0xFFFF) {
            units[0] = wchar_t(0xD800 + ((code - 0x10000) >> 10));
            units[1] = wchar_t(0xDC00 + ((code - 0x10000) & 0x3FF));
            count = 2;
        } else {
            units[0] = wchar_t(code);
        }
        char bytes[8];
        BOOL usedDefault = FALSE;
        const int got = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, units, count, bytes,
                                            int(sizeof bytes), nullptr, utf8 ? nullptr : &usedDefault);
        if (got <= 0 || usedDefault)
            out.push_back('?');
        else
            out.append(bytes, size_t(got));
    }
    return out;
}

QString FromAnsi(const AnsiString& ansi)
{
    if (ansi.empty())
        return {};
    const int len = static_cast<int>(ansi.size());
    const int needed = MultiByteToWideChar(CP_ACP, 0, ansi.data(), len, nullptr, 0);
    std::wstring out(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), len, out.data(), needed);
    return QString::fromWCharArray(out.data(), needed);
}

#else

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves
// unassigned map to the C1 control of the same value, as Windows does.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t ByteToWide(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

char WideToByte(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == code)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

AnsiString ToAnsi(const QString& wide)
{
    AnsiString out;
    out.reserve(static_cast<size_t>(wide.size()));
    // One byte per code point: a surrogate pair is one character.
    for (char32_t code : wide.toUcs4())
        out.push_back(WideToByte(code));
    return out;
}

QString FromAnsi(const AnsiString& ansi)
{
    QString out;
    out.reserve(static_cast<qsizetype>(ansi.size()));
    for (char c : ansi)
        out.append(QChar(ByteToWide(static_cast<unsigned char>(c))));
    return out;
}

#endif

unsigned AnsiCodePage() { return Native::AnsiCodePage(); }

AnsiString IntToAnsi(int value) { return std::to_string(value); }

AnsiString CountOf(long long n, const AnsiString& what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

AnsiString CharacterAnsiLacks(const QString& wide)
{
    if (FromAnsi(ToAnsi(wide)) == wide)
        return {};
    for (const char32_t code : wide.toUcs4()) {
        const QString one = QString::fromUcs4(&code, 1);
        if (FromAnsi(ToAnsi(one)) != one)
            return QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper().toStdString();
    }
    return {};
}
