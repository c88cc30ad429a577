#include "model/ModelNameDecoder.h"
#include "model/NetworkPages.h"

#include <cstring>

namespace {

bool OneOf(char c, const char* accepted) { return c != '\0' && std::strchr(accepted, c) != nullptr; }

TModelDecoding Refused(const char* message) { return {false, false, message}; }

} // namespace

TModelDecoding DecodeModelText(const AnsiString& text, TModelInfo& model)
{
    TModelDecoding result;
    const size_t length = text.size();
    // The character at a 1-based position.
    auto at = [&text](size_t position) { return text[position - 1]; };

    if (length < 3)
        return result;
    if (text.compare(0, 3, "QVX") != 0)
        return Refused("Product name is not in the list!!");
    model.Prefix = text.substr(0, 3);

    if (length < 4)
        return result;
    if (!OneOf(at(4), "EGJTU"))
        // "Safty" on purpose: the units' own message, which files and units depend on.
        return Refused("Safty Regulation is not in the list!!");
    model.SafetyRegulation = at(4);

    if (length < 6)
        return result;
    if (text.compare(4, 2, "25") != 0)
        return Refused("Maximum Output is not in the list!!");
    model.MaxOutput = 25;

    if (length < 7)
        return result;
    if (!OneOf(at(7), "CDEGJU"))
        return Refused("Connector type is not in the list!!");
    model.ConnectorType = at(7);

    if (length < 8)
        return result;
    // Any character but the digits 3 to 7 is refused, a non-digit included.
    if (at(8) < '3' || at(8) > '7')
        return Refused("Cable Length is not in the list!!");
    model.CableLength = static_cast<uint8_t>(at(8) - '0');

    if (length < 9)
        return result;
    if (!OneOf(at(9), "ABCDE"))
        return Refused("Product Variation is not in the list!!");
    model.ProductVariation = at(9);

    if (length < 10)
        return result;
    if (!OneOf(at(10), kNetworkOptions))
        return Refused("Network option is not in the list!!");
    model.NetworkOption = at(10);

    if (length < 11)
        return result;
    if (!OneOf(at(11), "FMN"))
        return Refused("RFID Card Read type is not in the list!!");
    model.RfidReaderType = at(11);
    result.Complete = true;

    // Positions 12 to 14, the customization type, are examined only.
    static constexpr char kCustomization[] = {'B', 'C', ' '};
    for (size_t position = 12; position <= 14 && position <= length; ++position) {
        if (at(position) != kCustomization[position - 12]) {
            result.Accepted = false;
            result.Message = "Customization type is not in the list!!";
            return result;
        }
    }

    if (length >= kModelNameTooLong) {
        result.Accepted = false;
        // "limiation" on purpose: the units' own message, which files and units depend on.
        result.Message = "Model name string is over the limiation!!";
    }
    return result;
}
