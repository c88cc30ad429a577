#include "batch/TableCodePage.h"

#include "batch/CodePageDetector.h"
#include "config/ConfigEncoding.h"
#include "text/NativeFiles.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// The code pages the rule tries, most often met first: the other 8-bit code
// pages of Windows that a European spreadsheet writes.
constexpr std::array<unsigned, 5> kRuleTries = {1252, 1250, 1257, 1251, 1253};

// Bytes beyond ASCII from which the detector's answer counts on its own:
// below that, one or two letters make any language's model fit as well.
constexpr long kDetectorEvidence = 3;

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

bool HasOdd(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (OddAt(text, i))
            return true;
    }
    return false;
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

// The table in one of its possible readings. Every code page here has one
// character for each byte, so that a position in one reading is the same
// in another.
struct TReading {
    const TCodePage* Page = nullptr;
    QString Text;
};

std::optional<TReading> Read(unsigned codePage, std::string_view bytes)
{
    const TCodePage* page = CodePageNumbered(codePage);
    std::optional<QString> text = page ? Native::DecodeCodePage(codePage, bytes) : std::nullopt;
    if (!text || text->size() != qsizetype(bytes.size()))
        return std::nullopt;
    return TReading {page, std::move(*text)};
}

// The first word that the two readings spell apart.
TCodePageMismatch Mismatch(const TReading& saved, const TReading& reading)
{
    // The readings differ somewhere: the callers make sure.
    qsizetype at = 0;
    while (saved.Text[at] == reading.Text[at])
        ++at;
    TCodePageMismatch mismatch;
    mismatch.Saved = saved.Page;
    mismatch.Line = LineOf(reading.Text, at);
    mismatch.Meant = WordAt(saved.Text, at).toStdString();
    mismatch.Read = WordAt(reading.Text, at).toStdString();
    return mismatch;
}

long BytesBeyondAscii(std::string_view bytes)
{
    return long(
        std::count_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
}

} // namespace

std::optional<TCodePageMismatch> OtherCodePage(std::string_view bytes, const TCodePage& reading, TCodePageJudges judges)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoded only when taken as a QString.
    const QString decoded = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!utf8.hasError() || bytes.empty())
        return std::nullopt;
    const std::optional<TReading> read = Read(reading.Number, bytes);
    if (!read)
        return std::nullopt;
    const bool spoiled = HasOdd(read->Text);

    if (judges != TCodePageJudges::Rule) {
        if (const std::optional<unsigned> detected = DetectedCodePage(bytes); detected && *detected != reading.Number) {
            const std::optional<TReading> saved = Read(*detected, bytes);
            // Sure on enough text, or where the reading is spoiled; and
            // never for a code page that would put symbols inside words.
            const bool sure = BytesBeyondAscii(bytes) >= kDetectorEvidence || spoiled;
            if (saved && saved->Text != read->Text
                && (judges == TCodePageJudges::Detector || (sure && !HasOdd(saved->Text))))
                return Mismatch(*saved, *read);
        }
    }
    if (judges == TCodePageJudges::Detector || !spoiled)
        return std::nullopt;
    for (const unsigned other : kRuleTries) {
        if (other == reading.Number)
            continue;
        const std::optional<TReading> saved = Read(other, bytes);
        if (saved && saved->Text != read->Text && !HasOdd(saved->Text))
            return Mismatch(*saved, *read);
    }
    return std::nullopt;
}

std::optional<TMixedTable> MixedTable(std::string_view bytes)
{
    // UTF-16 is no 8-bit text: its pairs of bytes may look like anything.
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")
        return std::nullopt;
    const TMixedEncoding found = Utf8Lines(bytes, true);
    if (found.Utf8Line == 0 || found.NotUtf8Line == 0)
        return std::nullopt;
    return TMixedTable {found.Utf8Line, found.NotUtf8Line};
}
