#pragma once
// The program's base exception: a message for the user.

#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message);

    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A text that is not a decimal integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The standard text-to-integer conversion: an optional sign and decimal
// digits, within 32 bits. Anything else raises EConvertError.
int StrToInt(const QString& text);
