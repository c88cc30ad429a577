#include "config/ConfigEncoding.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace {

bool Opens(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// UTF-16 spells ASCII with a zero byte beside each letter: the same byte of
// each of the first pairs is zero and the other is not. One NUL alone, as
// a stray byte at the start of an 8-bit file, is no such pattern.
bool SpellsUtf16(std::string_view bytes)
{
    const size_t pairs = std::min<size_t>(4, bytes.size() / 2);
    if (pairs == 0)
        return false;
    for (const size_t zero : {size_t(0), size_t(1)}) {
        bool all = true;
        for (size_t pair = 0; pair < pairs && all; ++pair)
            all = bytes[2 * pair + zero] == '\0' && bytes[2 * pair + 1 - zero] != '\0';
        if (all)
            return true;
    }
    return false;
}

// The length of the well-formed UTF-8 character of two to four bytes that
// starts the text, or 0.
size_t Utf8CharacterLength(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto follows = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    const unsigned char lead = byte(0);
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80; // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!follows(i))
            return 0;
    }
    return length;
}

} // namespace

TMixedEncoding Utf8Lines(std::string_view bytes, bool loneCrEndsLine)
{
    // Judged word by word, not byte by byte: in 8-bit text a capital letter
    // followed by one of the bytes 0x80 to 0xBF is a well-formed UTF-8
    // character by chance (Windows-1251's "Рі" in "Рівне" is C2 B3 as
    // well as "³"), but a whole word of such chances is rare; a word typed
    // in UTF-8 is well-formed throughout.
    const auto separates = [](unsigned char byte) {
        return byte == ' ' || byte == ',' || byte == ';' || byte == ':' || byte == '=' || byte == '\t' || byte == '"'
            || byte == '\r' || byte == '\n';
    };
    TMixedEncoding found;
    int line = 1;
    for (size_t i = 0; i < bytes.size() && (found.NotUtf8Line == 0 || found.Utf8Line == 0);) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (separates(byte)) {
            const bool loneCr = loneCrEndsLine && byte == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n');
            line += byte == '\n' || loneCr ? 1 : 0;
            ++i;
            continue;
        }
        bool beyondAscii = false;
        bool wellFormed = true;
        while (i < bytes.size() && !separates(static_cast<unsigned char>(bytes[i]))) {
            if (static_cast<unsigned char>(bytes[i]) < 0x80) {
                ++i;
            } else if (const size_t length = Utf8CharacterLength(bytes.substr(i)); length > 0) {
                beyondAscii = true;
                i += length;
            } else {
                beyondAscii = true;
                wellFormed = false;
                ++i;
            }
        }
        if (beyondAscii && wellFormed)
            found.Utf8Line = found.Utf8Line == 0 ? line : found.Utf8Line;
        else if (beyondAscii)
            found.NotUtf8Line = found.NotUtf8Line == 0 ? line : found.NotUtf8Line;
    }
    return found;
}

TConfigText8 DecodeConfigBytes(std::string_view bytes, TConfigProblems& problems)
{
    TConfigText8 out;
    auto refuse = [&](int line, AnsiString message) {
        problems.push_back({TConfigProblem::Error, line, -1, -1, std::move(message)});
    };
    if (Opens(bytes, "\xFF\xFE") || Opens(bytes, "\xFE\xFF") || SpellsUtf16(bytes)) {
        out.Encoding = TConfigEncoding::Utf16;
        out.Readable = false;
        refuse(1,
               "the file is saved as UTF-16 (\"Unicode\"); a charger reads 8-bit text: save it as ANSI "
               "(Windows-1252) or UTF-8, or save it from the wizard");
        return out;
    }

    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    const bool bom = Opens(bytes, kUtf8Bom);
    if (bom)
        bytes.remove_prefix(kUtf8Bom.size());
    const auto high = std::find_if(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c >= 0x80; });
    if (!bom && high == bytes.end()) {
        out.Text = AnsiString(bytes);
        return out;
    }

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString wide = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError()) {
        if (bom) {
            out.Encoding = TConfigEncoding::Utf8Bom;
            out.Readable = false;
            refuse(1,
                   "the file opens with a UTF-8 byte order mark but is not UTF-8 text throughout; save it "
                   "again as UTF-8 or as ANSI (Windows-1252)");
            return out;
        }
        // Bytes beyond ASCII that are not UTF-8: the 8-bit text the wizard
        // writes, unless UTF-8 characters stand beside them.
        out.Text = AnsiString(bytes);
        if (const TMixedEncoding mixed = Utf8Lines(bytes); mixed.Utf8Line > 0)
            out.Mixed = mixed;
        return out;
    }

    out.Encoding = bom ? TConfigEncoding::Utf8Bom : TConfigEncoding::Utf8;
    out.EncodingLine = bom ? 1 : 1 + int(std::count(bytes.begin(), high, '\n'));
    out.Text = ToAnsi(wide);
    if (FromAnsi(out.Text) == wide)
        return out;
    // A character the code page lacks: named on its line, never replaced
    // unseen.
    const QStringList lines = wide.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const AnsiString lacking = CharacterAnsiLacks(lines[i]); !lacking.empty())
            refuse(int(i) + 1,
                   "the line holds the character " + lacking
                       + ", which a charger's 8-bit text (Windows-1252) cannot hold");
    }
    return out;
}
