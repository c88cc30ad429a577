/*
 * Reading collects a file in memory chunk by chunk until its end or the limit, and a failure
 * yields only a reason. Writing runs in the order Open, Write as often as needed, Commit; the
 * pending file held between these calls decides whether a step may go on.
 */
#include "text/TextFile.h"

#include <QFile>

std::optional<std::string> ReadFileWithin(const std::string& path, std::string& why, qint64 limit)
{
    const std::optional<Native::THandle> file = Native::OpenRegularLocalFile(path, why);
    if (!file)
        return std::nullopt;
    return ReadWithin(*file, why, limit);
}

std::optional<std::string> ReadWithin(const Native::THandle& file, std::string& why, qint64 limit)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::int64_t got = Native::ReadSome(file, buffer, sizeof buffer, why);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        // Checked before the append, so a file of exactly the limit passes: at 1 MiB, sixteen full
        // buffers fit and one byte more is refused.
        if (qint64(bytes.size()) + got > limit) {
            why = "it holds more than " + std::to_string(limit / 1024)
                + " KiB, far more than any configuration file or table of units";
            return std::nullopt;
        }
        bytes.append(buffer, size_t(got));
    }
}

QByteArray WithCrLf(const AnsiString& text)
{
    QByteArray bytes;
    const auto size = static_cast<qsizetype>(text.size());
    bytes.reserve(size + size / 16 + 2);
    for (char c : text) {
        if (c == '\n')
            bytes.append('\r');
        bytes.append(c);
    }
    return bytes;
}

TTextFileWriter::TTextFileWriter(QString path)
    : FPath(std::move(path))
{
}

bool TTextFileWriter::Open()
{
    QString name;
    FFolder = TFolder::OpenParentOf(FPath, name, FWhy);
    if (!FFolder)
        return false;
    std::optional<TPendingFile> file = FFolder->Begin(name, FWhy);
    if (!file)
        return false;
    FFile.emplace(std::move(*file));
    return true;
}

bool TTextFileWriter::Write(const AnsiString& text)
{
    if (FFile && FFile->Write(WithCrLf(text), FWhy))
        return true;
    // Dropping the pending file makes later Write and Commit calls fail too, until Open succeeds
    // again, while FWhy keeps this reason.
    FFile.reset();
    return false;
}

bool TTextFileWriter::Commit()
{
    if (!FFile)
        return false;
    const bool written = FFile->Commit(FWhy);
    FFile.reset();
    return written;
}
