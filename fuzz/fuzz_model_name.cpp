// Fuzz target for model name decoding.
//
// Any byte string (at most kMaxLength bytes) is decoded, and the outcome is
// compared with a reference of the acceptance rules written here on its own,
// row by row from the table of positions: whether the text is accepted,
// whether it is complete, and the one message. The fields of the model
// record are checked as well: a row that was accepted wrote its decoded
// value, every other field still holds what the record held before.

#include "FuzzCheck.h"
#include "model/ModelNameDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Longer texts teach nothing new: everything from the 15th character on only
// makes the text too long.
constexpr size_t kMaxLength = 32;

// One row of the model name table: the 1-based positions it covers, the
// characters it accepts, and the message when it does not.
struct Row {
    size_t first;
    size_t last; // the row is examined once the text reaches this position
    bool (*accepts)(const std::string& piece);
    const char* message;
};

bool IsIn(const std::string& piece, const char* letters)
{
    if (piece.size() != 1)
        return false;
    for (const char* p = letters; *p != '\0'; ++p) {
        if (piece[0] == *p)
            return true;
    }
    return false;
}

const char* const kCustomizationMessage = "Customization type is not in the list!!";
const char* const kTooLongMessage = "Model name string is over the limiation!!";

const Row kRows[] = {
    {1, 3, [](const std::string& s) { return s == "QVX"; }, "Product name is not in the list!!"},
    {4, 4, [](const std::string& s) { return IsIn(s, "EGJTU"); }, "Safty Regulation is not in the list!!"},
    {5, 6, [](const std::string& s) { return s == "25"; }, "Maximum Output is not in the list!!"},
    {7, 7, [](const std::string& s) { return IsIn(s, "CDEGJU"); }, "Connector type is not in the list!!"},
    {8, 8, [](const std::string& s) { return IsIn(s, "34567"); }, "Cable Length is not in the list!!"},
    {9, 9, [](const std::string& s) { return IsIn(s, "ABCDE"); }, "Product Variation is not in the list!!"},
    {10, 10, [](const std::string& s) { return IsIn(s, "AENUW"); }, "Network option is not in the list!!"},
    {11, 11, [](const std::string& s) { return IsIn(s, "FMN"); }, "RFID Card Read type is not in the list!!"},
    {12, 12, [](const std::string& s) { return s == "B"; }, kCustomizationMessage},
    {13, 13, [](const std::string& s) { return s == "C"; }, kCustomizationMessage},
    {14, 14, [](const std::string& s) { return s == " "; }, kCustomizationMessage},
};
constexpr size_t kRowCount = sizeof kRows / sizeof kRows[0];
constexpr size_t kRfidRow = 7; // index in kRows of position 11

struct Expected {
    bool accepted = true;
    bool complete = false;
    std::string message;
    size_t rowsAccepted = 0; // rows accepted in this decoding, from the first
};

Expected Reference(const std::string& text)
{
    Expected e;
    for (size_t i = 0; i < kRowCount; ++i) {
        const Row& row = kRows[i];
        if (text.size() < row.last)
            return e;
        const std::string piece = text.substr(row.first - 1, row.last - row.first + 1);
        if (!row.accepts(piece)) {
            e.accepted = false;
            e.message = row.message;
            return e;
        }
        e.rowsAccepted = i + 1;
        if (i == kRfidRow)
            e.complete = true;
    }
    if (text.size() >= 15) {
        e.accepted = false;
        e.message = kTooLongMessage;
    }
    return e;
}

bool IsKnownMessage(const std::string& message)
{
    if (message == kTooLongMessage)
        return true;
    for (const Row& row : kRows) {
        if (message == row.message)
            return true;
    }
    return false;
}

// Values no decoding can write, so that a field written when it should not
// have been shows.
TModelInfo Untouched()
{
    TModelInfo model;
    model.Prefix = "untouched";
    model.MaxOutput = -4711;
    model.SafetyRegulation = '#';
    model.ConnectorType = '#';
    model.CableLength = 0xEE;
    model.ProductVariation = '#';
    model.NetworkOption = '#';
    model.RfidReaderType = '#';
    return model;
}

std::string Show(const std::string& text, const TModelDecoding& got, const Expected& want)
{
    return "text: \"" + fuzzcheck::Escaped(text) + "\"\n" + "got:      accepted=" + std::to_string(got.Accepted)
        + " complete=" + std::to_string(got.Complete) + " message=\"" + got.Message + "\"\n"
        + "expected: accepted=" + std::to_string(want.accepted) + " complete=" + std::to_string(want.complete)
        + " message=\"" + want.message + "\"";
}

void CheckFields(const std::string& text, const TModelInfo& model, size_t rowsAccepted)
{
    const TModelInfo before = Untouched();
    const auto detail = [&text](const char* field) {
        return std::string("text: \"") + fuzzcheck::Escaped(text) + "\", field " + field;
    };
    // Row i (0-based) accepted means position kRows[i].last was accepted.
    const auto accepted = [rowsAccepted](size_t row) { return rowsAccepted > row; };

    FUZZ_CHECK(model.Prefix == (accepted(0) ? text.substr(0, 3) : before.Prefix), detail("Prefix"));
    FUZZ_CHECK(model.SafetyRegulation == (accepted(1) ? text[3] : before.SafetyRegulation), detail("SafetyRegulation"));
    FUZZ_CHECK(model.MaxOutput == (accepted(2) ? 25 : before.MaxOutput), detail("MaxOutput"));
    FUZZ_CHECK(model.ConnectorType == (accepted(3) ? text[6] : before.ConnectorType), detail("ConnectorType"));
    FUZZ_CHECK(model.CableLength == (accepted(4) ? static_cast<uint8_t>(text[7] - '0') : before.CableLength),
               detail("CableLength"));
    FUZZ_CHECK(model.ProductVariation == (accepted(5) ? text[8] : before.ProductVariation), detail("ProductVariation"));
    FUZZ_CHECK(model.NetworkOption == (accepted(6) ? text[9] : before.NetworkOption), detail("NetworkOption"));
    FUZZ_CHECK(model.RfidReaderType == (accepted(7) ? text[10] : before.RfidReaderType), detail("RfidReaderType"));
    if (accepted(4))
        FUZZ_CHECK(model.CableLength >= 3 && model.CableLength <= 7, detail("CableLength"));
    if (accepted(6))
        FUZZ_CHECK(IsIn(std::string(1, model.NetworkOption), "AENUW"), detail("NetworkOption"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxLength)
        size = kMaxLength;
    const std::string text(reinterpret_cast<const char*>(data), size);

    TModelInfo model = Untouched();
    const TModelDecoding got = DecodeModelText(text, model);
    const Expected want = Reference(text);

    // The outcome follows the rules.
    FUZZ_CHECK(got.Accepted == want.accepted, Show(text, got, want));
    FUZZ_CHECK(got.Complete == want.complete, Show(text, got, want));
    FUZZ_CHECK(got.Message == want.message, Show(text, got, want));

    // At most one message, and one only when the text is not accepted.
    FUZZ_CHECK(got.Message.empty() == got.Accepted, Show(text, got, want));
    FUZZ_CHECK(got.Message.empty() || IsKnownMessage(got.Message), Show(text, got, want));

    // Accepted rows wrote their values, the others wrote nothing.
    CheckFields(text, model, want.rowsAccepted);

    // The decoding keeps nothing between calls: a second one on the record
    // it has just filled gives the same outcome and the same fields.
    const TModelInfo first = model;
    const TModelDecoding again = DecodeModelText(text, model);
    FUZZ_CHECK(again.Accepted == got.Accepted && again.Complete == got.Complete && again.Message == got.Message,
               Show(text, again, want));
    FUZZ_CHECK(model.Prefix == first.Prefix && model.MaxOutput == first.MaxOutput
                   && model.SafetyRegulation == first.SafetyRegulation && model.ConnectorType == first.ConnectorType
                   && model.CableLength == first.CableLength && model.ProductVariation == first.ProductVariation
                   && model.NetworkOption == first.NetworkOption && model.RfidReaderType == first.RfidReaderType,
               "text: \"" + fuzzcheck::Escaped(text) + "\": a second decoding changed the record");
    return 0;
}
