/*
 * Stores messages as both QString and UTF-8, so what() can return a pointer that lives as long as
 * the exception.
 */
#include "forms/Exception.h"

#include <limits>

Exception::Exception(QString message)
    : FMessage(std::move(message))
    , FUtf8(FMessage.toUtf8())
{
}

int StrToInt(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // toLongLong tolerates surrounding spaces, so " 12" is refused here.
    const bool plainDigits = !text.isEmpty() && !text.front().isSpace() && !text.back().isSpace();
    if (!ok || !plainDigits || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        throw EConvertError(QStringLiteral("''%1'' is not a valid integer value").arg(text));
    }
    return static_cast<int>(value);
}
