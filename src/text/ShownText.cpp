#include "text/ShownText.h"

namespace {

bool IsC0OrDel(char16_t c) { return c < 0x20 || c == 0x7F; }
bool IsC1(char16_t c) { return c >= 0x80 && c <= 0x9F; }

} // namespace

QString EscapeControls(const QString& text, bool keepLineBreaks)
{
    if (!HasControls(text))
        return text;
    QString shown;
    shown.reserve(text.size() + 16);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (keepLineBreaks && c == u'\n')
            shown.append(qc);
        else if (IsC0OrDel(c))
            shown.append(QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0')));
        else if (IsC1(c))
            shown.append(QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0')));
        else
            shown.append(qc);
    }
    return shown;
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
