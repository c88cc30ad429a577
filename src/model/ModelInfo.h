#pragma once
// The product attributes decoded from a charger's model name.

#include "text/AnsiText.h"

#include <cstdint>

struct TModelInfo {
    AnsiString Prefix; // positions 1 to 3, "QVX"
    int32_t MaxOutput = 0; // positions 5 and 6, 25
    char SafetyRegulation = 0; // position 4
    char ConnectorType = 0; // position 7
    uint8_t CableLength = 0; // position 8, the number 3 to 7
    char ProductVariation = 0; // position 9
    char NetworkOption = 0; // position 10: 'A', 'E', 'N', 'U' or 'W'
    char RfidReaderType = 0; // position 11
};
