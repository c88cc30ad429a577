#pragma once
// IPv4 addresses as the file writes them, "192.168.1.10": reading them,
// their arithmetic, and the leading zero that some network stacks take
// for octal. The one home of these rules for the reader, the checks and a
// batch's cells.

#include "config/ConfigValues.h"
#include "text/AnsiText.h"

#include <cstdint>
#include <string_view>

// Whether the text is four numbers from 0 to 255 of one to three digits,
// joined by dots; `octets` then holds the numbers as written.
bool ParseAddress(std::string_view text, TOctetTexts& octets);

// The address as one number, the first octet highest.
uint32_t AddressNumber(const TOctetTexts& octets);

// "192.168.1.10" for the number.
AnsiString DottedAddress(uint32_t number);

// The octets joined by dots, as written.
AnsiString DottedAddress(const TOctetTexts& octets);

// The warning for an address (or a text meant as one) with a number that
// has a leading zero ("010" is 8 to a stack that reads octal); empty when
// it has none.
AnsiString LeadingZeroWarning(std::string_view text);
