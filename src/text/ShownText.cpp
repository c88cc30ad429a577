#include "text/ShownText.h"

#include <QStringDecoder>
#include <QStringView>

#include <algorithm>

#include <utility>

namespace {

bool IsC0OrDel(char16_t c) { return c < 0x20 || c == 0x7F; }
bool IsC1(char16_t c) { return c >= 0x80 && c <= 0x9F; }
// Not controls, yet each starts a new line where Unicode's rules of lines
// are followed (a PDF's text, many terminals' and editors').
bool IsLineSeparator(char16_t c) { return c == 0x2028 || c == 0x2029; }
bool IsLineBreak(char16_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || IsLineSeparator(c); }

void AppendCode(QString& shown, char16_t c)
{
    if (c < 0x80)
        shown.append(QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0')));
    else
        shown.append(QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0')));
}

// Where the password of a URL's user information stands: its first
// character and its length; no length when there is none.
std::pair<qsizetype, qsizetype> PasswordSpan(const QString& url)
{
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return {0, 0};
    const qsizetype start = scheme + 3;
    qsizetype end = start;
    while (end < url.size() && url[end] != QLatin1Char('/') && url[end] != QLatin1Char('?')
           && url[end] != QLatin1Char('#'))
        ++end;
    const QStringView authority = QStringView(url).mid(start, end - start);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return {0, 0};
    const qsizetype colon = authority.left(at).indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {0, 0};
    return {start + colon + 1, at - colon - 1};
}

} // namespace

QString EscapeControls(const QString& text, bool keepLineBreaks)
{
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar qc) {
        return IsC0OrDel(qc.unicode()) || IsC1(qc.unicode()) || IsLineSeparator(qc.unicode());
    });
    if (plain)
        return text;
    QString shown;
    shown.reserve(text.size() + 16);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        // A kept line break is a C0 control shown as it is.
        if ((IsC0OrDel(c) && !(keepLineBreaks && c == u'\n')) || IsC1(c) || IsLineSeparator(c))
            AppendCode(shown, c);
        else
            shown.append(qc);
    }
    return shown;
}

QString QuotedExcerpt(const QString& text, qsizetype maxLength)
{
    QString shown = QLatin1Char('"') + EscapeControls(text.left(maxLength));
    if (text.size() > maxLength)
        shown += QStringLiteral("...");
    return shown + QLatin1Char('"');
}

std::string ForTerminal(const QString& text, bool keepLineBreaks)
{
    return EscapeControls(text, keepLineBreaks).toLocal8Bit().toStdString();
}

std::string LocalForTerminal(std::string_view localText)
{
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(localText.data(), qsizetype(localText.size())));
    if (!decoder.hasError() && !HasControls(text))
        return std::string(localText);
    return ShownName(localText).toLocal8Bit().toStdString();
}

QString ShownName(std::string_view localBytes)
{
    const QByteArrayView bytes(localBytes.data(), qsizetype(localBytes.size()));
    QStringDecoder whole(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    const QString text = whole(bytes);
    if (!whole.hasError())
        return EscapeControls(text);
    // Decoded piece by piece: the longest run that decodes is kept, the
    // byte where decoding fails is shown as its code.
    QString shown;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.size();
        for (;;) {
            QStringDecoder piece(QStringDecoder::System, QStringDecoder::Flag::Stateless);
            const QString decoded = piece(bytes.sliced(start, end - start));
            if (!piece.hasError()) {
                shown += EscapeControls(decoded);
                break;
            }
            // Halving towards the first fault keeps this near linear.
            end = start + (end - start) / 2;
            if (end == start)
                break;
        }
        if (end == start) {
            shown
                += QStringLiteral("\\x%1").arg(int(static_cast<unsigned char>(bytes[start])), 2, 16, QLatin1Char('0'));
            ++start;
        } else {
            start = end;
        }
    }
    return shown;
}

QString BoundServerText(QStringView text)
{
    QString bounded;
    bounded.reserve(std::min(text.size(), kMaxServerText) + 8);
    qsizetype taken = 0;
    // The bound is on what is shown, escapes included.
    while (taken < text.size() && bounded.size() < kMaxServerText) {
        const char16_t c = text[taken].unicode();
        if (IsLineBreak(c)) {
            AppendCode(bounded, c);
        } else if (QChar::isHighSurrogate(c) && taken + 1 < text.size()) {
            // A pair of surrogates is one character: never cut between them.
            bounded.append(text[taken]).append(text[taken + 1]);
            ++taken;
        } else {
            bounded.append(QChar(c));
        }
        ++taken;
    }
    if (taken < text.size())
        bounded.append(QChar(0x2026));
    return bounded;
}

QString BoundServerText(QByteArrayView utf8)
{
    // Four bytes make at most one character: no more is decoded than can be
    // kept, and one more character tells that the text went on.
    const qsizetype enough = (kMaxServerText + 1) * 4;
    return BoundServerText(QStringView(QString::fromUtf8(utf8.first(std::min(utf8.size(), enough)))));
}

bool HasControls(const QString& text)
{
    for (const QChar qc : text) {
        if (IsC0OrDel(qc.unicode()) || IsC1(qc.unicode()))
            return true;
    }
    return false;
}

QByteArray EscapeJsonControls(const QByteArray& json)
{
    // DEL is one byte; a C1 control is C2 80 to C2 9F in UTF-8. Neither can
    // stand outside a string in JSON, so each is escaped where it is.
    QByteArray out;
    out.reserve(json.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json[i]);
        if (byte == 0x7F) {
            out.append("\\u007f");
        } else if (byte == 0xC2 && i + 1 < json.size() && static_cast<unsigned char>(json[i + 1]) >= 0x80
                   && static_cast<unsigned char>(json[i + 1]) <= 0x9F) {
            out.append(QStringLiteral("\\u%1")
                           .arg(int(static_cast<unsigned char>(json[i + 1])), 4, 16, QLatin1Char('0'))
                           .toLatin1());
            ++i;
        } else {
            out.append(char(byte));
        }
    }
    return out;
}

QString MaskUrlPassword(const QString& url)
{
    const auto [first, length] = PasswordSpan(url);
    if (length == 0)
        return url;
    QString masked = url;
    masked.replace(first, length, QStringLiteral("***"));
    return masked;
}

bool UrlHasPassword(const QString& url) { return PasswordSpan(url).second > 0; }

namespace {

bool IsDirectionControl(char16_t c)
{
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString RecordText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (IsC0OrDel(c) || IsC1(c) || IsDirectionControl(c) || IsLineSeparator(c))
            AppendCode(shown, c);
        else
            shown.append(qc);
    }
    return shown;
}
