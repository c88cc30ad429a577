#include "batch/TableCodePage.h"

#include "text/NativeFiles.h"

#include <QStringDecoder>

#include <array>

namespace {

struct TCodePage {
    unsigned Number;
    const char* Words;
};

// The other 8-bit code pages of Windows that a European spreadsheet writes.
constexpr std::array<TCodePage, 4> kOthers = {{
    {1250, "Windows-1250 (Central European)"},
    {1257, "Windows-1257 (Baltic)"},
    {1251, "Windows-1251 (Cyrillic)"},
    {1253, "Windows-1253 (Greek)"},
}};

// The code pages come from the system: Qt's ICU converters on Linux,
// Windows' own tables there (Qt for Windows is built without ICU).
std::optional<QString> Decoded(unsigned codePage, std::string_view bytes)
{
    return Native::DecodeCodePage(codePage, bytes);
}

// A character beyond ASCII that is no letter, next to a letter: a symbol
// inside a word, which real names seldom hold ("£ód" for "Łód"); or a
// letter of another script than the letter beside it ("Flдche" for
// "Fläche" read as Cyrillic).
bool OddAt(const QString& text, qsizetype i)
{
    const QChar c = text[i];
    if (c.unicode() < 0x80 || c.isMark())
        return false;
    for (const qsizetype j : {i - 1, i + 1}) {
        if (j < 0 || j >= text.size() || !text[j].isLetter())
            continue;
        if (!c.isLetter() || text[j].script() != c.script())
            return true;
    }
    return false;
}

// Where the first odd character stands, and how many there are.
std::pair<qsizetype, long> OddCharacters(const QString& text)
{
    qsizetype first = -1;
    long count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (OddAt(text, i)) {
            first = first < 0 ? i : first;
            ++count;
        }
    }
    return {first, count};
}

bool Separates(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\t') || c == QLatin1Char('"')
        || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char(' ');
}

// The word (up to a separator or a space) around a position.
QString WordAt(const QString& text, qsizetype at)
{
    qsizetype start = at;
    while (start > 0 && !Separates(text[start - 1]))
        --start;
    qsizetype end = at;
    while (end < text.size() && !Separates(text[end]))
        ++end;
    return text.mid(start, end - start);
}

// The line a position is on, each CR LF, LF or lone CR ending one, as the
// table's reader counts.
int LineOf(const QString& text, qsizetype at)
{
    int line = 1;
    for (qsizetype i = 0; i < at; ++i) {
        if (text[i] == QLatin1Char('\n')
            || (text[i] == QLatin1Char('\r') && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n'))))
            ++line;
    }
    return line;
}

} // namespace

std::optional<TCodePageMismatch> OtherCodePage(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoded only when taken as a QString.
    const QString decoded = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!utf8.hasError())
        return std::nullopt;
    const std::optional<QString> western = Decoded(1252, bytes);
    if (!western)
        return std::nullopt;
    const auto [at, odd] = OddCharacters(*western);
    if (odd == 0)
        return std::nullopt;
    for (const TCodePage& other : kOthers) {
        const std::optional<QString> text = Decoded(other.Number, bytes);
        // Every code page here has one character for each byte, so that a
        // position in one text is the same in the other.
        if (!text || text->size() != western->size() || OddCharacters(*text).second > 0)
            continue;
        TCodePageMismatch mismatch;
        mismatch.CodePage = other.Words;
        mismatch.Line = LineOf(*western, at);
        mismatch.Meant = WordAt(*text, at).toStdString();
        mismatch.Read = WordAt(*western, at).toStdString();
        return mismatch;
    }
    return std::nullopt;
}
