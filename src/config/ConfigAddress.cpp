/*
 * Turns dotted IPv4 text into four octet texts, those into one 32-bit number, and either form back
 * into dotted text. The octet texts keep the digits as typed, so a leading zero can still be found
 * after parsing; the number loses it.
 */
#include "config/ConfigAddress.h"

#include "config/ConfigFields.h"
#include "config/ConfigProblem.h"

bool ParseAddress(std::string_view text, TOctetTexts& octets)
{
    size_t start = 0;
    for (size_t i = 0; i < octets.size(); ++i) {
        // The last octet takes all the remaining text, so in "1.2.3.4.5" it is "4.5" and fails at
        // the dot.
        const size_t dot = i + 1 < octets.size() ? text.find('.', start) : text.size();
        if (dot == std::string_view::npos)
            return false;
        const std::string_view octet = text.substr(start, dot - start);
        // Checking the length before the digits also keeps the sum below from overflowing.
        if (octet.empty() || octet.size() > size_t(kOctetMaxLength))
            return false;
        int number = 0;
        for (const char c : octet) {
            if (c < '0' || c > '9')
                return false;
            number = number * 10 + (c - '0');
        }
        if (number > 255)
            return false;
        // Octets are stored as they pass, so a false return can leave the first ones overwritten.
        octets[i] = QString::fromLatin1(octet.data(), qsizetype(octet.size()));
        start = dot + 1;
    }
    return true;
}

uint32_t AddressNumber(const TOctetTexts& octets)
{
    uint32_t number = 0;
    for (const QString& octet : octets)
        number = (number << 8) | octet.toUInt();
    return number;
}

AnsiString DottedAddress(uint32_t number)
{
    return std::to_string(number >> 24) + "." + std::to_string((number >> 16) & 0xFF) + "."
        + std::to_string((number >> 8) & 0xFF) + "." + std::to_string(number & 0xFF);
}

AnsiString DottedAddress(const TOctetTexts& octets)
{
    AnsiString text = ToAnsi(octets[0]);
    for (size_t i = 1; i < octets.size(); ++i)
        text.append(".").append(ToAnsi(octets[i]));
    return text;
}

AnsiString LeadingZeroWarning(std::string_view text)
{
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        const std::string_view number = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (number.size() > 1 && number.front() == '0')
            return "the address " + QuotedValue(text)
                + " has a number with a leading zero, which some network stacks read as octal (010 as 8); "
                  "write it without";
        if (dot == std::string_view::npos)
            return {};
        start = dot + 1;
    }
}
