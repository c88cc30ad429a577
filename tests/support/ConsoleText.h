#pragma once
// What a program printed, read as text.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// A program's console text as a Linux program's reads: a Windows program
// ends its lines with CR LF, and writes the system's ANSI code page where
// its text is not UTF-8 (JSON is).
inline QString ConsoleText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
#ifdef Q_OS_WIN
    if (utf8.hasError())
        text = QString::fromLocal8Bit(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return text;
}
