/*
 * Decodes bytes in a code page the caller picks, with one body per platform: Windows' own
 * converter, or a Qt decoder looked up by a name such as "windows-1250".
 */
#include "text/CodePages.h"

#ifdef _WIN32
#include <windows.h>

#include <string>

std::optional<QString> FromCodePage(unsigned codePage, std::string_view bytes)
{
    if (bytes.empty())
        return QString();
    const int length = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    // Empty input has already returned, so a zero length here can only mean that the conversion
    // failed.
    if (needed <= 0)
        return std::nullopt;
    std::wstring out(static_cast<size_t>(needed), L'\0');
    if (MultiByteToWideChar(codePage, 0, bytes.data(), length, out.data(), needed) != needed)
        return std::nullopt;
    return QString::fromWCharArray(out.data(), needed);
}

#else

#include <QStringDecoder>

std::optional<QString> FromCodePage(unsigned codePage, std::string_view bytes)
{
    const QByteArray name = "windows-" + QByteArray::number(codePage);
    QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    return QString(decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size()))));
}

#endif
