// Decoding of the typed model name: which texts are accepted, the message
// of the first refused position, when the name counts as complete, and what
// is left in the model record.

#include "model/ModelNameDecoder.h"

#include <QtTest>

#include <string_view>

namespace {

const char* const kProduct = "Product name is not in the list!!";
const char* const kSafety = "Safty Regulation is not in the list!!";
const char* const kMaxOutput = "Maximum Output is not in the list!!";
const char* const kConnector = "Connector type is not in the list!!";
const char* const kCable = "Cable Length is not in the list!!";
const char* const kVariation = "Product Variation is not in the list!!";
const char* const kNetwork = "Network option is not in the list!!";
const char* const kRfid = "RFID Card Read type is not in the list!!";
const char* const kCustomization = "Customization type is not in the list!!";
const char* const kTooLong = "Model name string is over the limiation!!";

// A good name of full length: network option N, cable length 5.
const AnsiString kFullName = "QVXE25C5ANFBC ";

AnsiString ToStd(const QByteArray& bytes) { return AnsiString(bytes.constData(), static_cast<size_t>(bytes.size())); }

} // namespace

class tst_model_name_decoder : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void recordKeepsFieldsOfEarlierText();
};

void tst_model_name_decoder::decode_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("networkOption");
    QTest::addColumn<int>("cableLength");

    auto row = [](const char* name, const AnsiString& text, bool accepted, const char* message, bool complete,
                  int network, int cable) {
        QTest::newRow(name) << QByteArray::fromStdString(text) << accepted << QByteArray(message) << complete << network
                            << cable;
    };

    // A group is examined only once the text reaches its last position.
    row("empty", "", true, "", false, 0, 0);
    row("Q", "Q", true, "", false, 0, 0);
    row("QV", "QV", true, "", false, 0, 0);
    row("QVA", "QVA", false, kProduct, false, 0, 0);
    row("QVXE2 (position 5 alone)", "QVXE2", true, "", false, 0, 0);
    row("QVXE26", "QVXE26", false, kMaxOutput, false, 0, 0);
    row("QVXE25C8", "QVXE25C8", false, kCable, false, 0, 0);
    row("QVXE25CK (non-digit length)", "QVXE25CK", false, kCable, false, 0, 0);
    row("QVXE25C5F", "QVXE25C5F", false, kVariation, false, 0, 5);
    row("10 characters", "QVXE25C5AN", true, "", false, 'N', 5);

    // Complete from position 11 on; positions 12 to 14 take B, C, space.
    row("11 characters", "QVXE25C5ANF", true, "", true, 'N', 5);
    row("12 characters", "QVXE25C5ANFB", true, "", true, 'N', 5);
    row("13 characters", "QVXE25C5ANFBC", true, "", true, 'N', 5);
    row("14 characters", "QVXE25C5ANFBC ", true, "", true, 'N', 5);
    row("QVXE25C5ANFA", "QVXE25C5ANFA", false, kCustomization, true, 'N', 5);
    row("other variation and network", "QVXG25D7EWM", true, "", true, 'W', 7);

    // Too long: the positions are decoded first, then the length refused.
    row("15 characters", "QVXE25C5ANFBC X", false, kTooLong, true, 'N', 5);
    row("20 characters", "QVXE25C5ANFBC 123456", false, kTooLong, true, 'N', 5);
    row("too long, bad position 12 first", "QVXE25C5ANFXC  ", false, kCustomization, true, 'N', 5);
    row("too long, bad prefix first", "QVAE25C5ANFBC  ", false, kProduct, false, 0, 0);

    // Every byte at every position of a full-length name: only the listed
    // characters pass, compared exactly (small letters are refused), and
    // the first refused position decides the message.
    struct Position {
        int number;
        std::string_view accepted;
        const char* message;
    };
    const Position positions[] = {
        {1, "Q", kProduct},        {2, "V", kProduct},        {3, "X", kProduct},        {4, "EGJTU", kSafety},
        {5, "2", kMaxOutput},      {6, "5", kMaxOutput},      {7, "CDEGJU", kConnector}, {8, "34567", kCable},
        {9, "ABCDE", kVariation},  {10, "AENUW", kNetwork},   {11, "FMN", kRfid},        {12, "B", kCustomization},
        {13, "C", kCustomization}, {14, " ", kCustomization},
    };
    for (const Position& p : positions) {
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            AnsiString text = kFullName;
            text[static_cast<size_t>(p.number - 1)] = c;
            const bool ok = p.accepted.find(c) != std::string_view::npos;
            // A good byte leaves the whole name good; a refused one leaves
            // the fields from its position on untouched.
            int network = ok || p.number > 10 ? 'N' : 0;
            if (p.number == 10 && ok)
                network = static_cast<unsigned char>(c);
            int cable = ok || p.number > 8 ? 5 : 0;
            if (p.number == 8 && ok)
                cable = c - '0';
            QTest::addRow("position %d byte 0x%02x", p.number, byte)
                << QByteArray::fromStdString(text) << ok << QByteArray(ok ? "" : p.message) << (ok || p.number > 11)
                << network << cable;
        }
    }
}

void tst_model_name_decoder::decode()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, message);
    QFETCH(bool, complete);
    QFETCH(int, networkOption);
    QFETCH(int, cableLength);

    TModelInfo model;
    const TModelDecoding decoding = DecodeModelText(ToStd(text), model);

    QCOMPARE(QByteArray::fromStdString(decoding.Message), message);
    QCOMPARE(decoding.Accepted, accepted);
    QCOMPARE(decoding.Complete, complete);
    QCOMPARE(int(model.NetworkOption), networkOption);
    QCOMPARE(int(model.CableLength), cableLength);
}

void tst_model_name_decoder::recordKeepsFieldsOfEarlierText()
{
    TModelInfo model;
    TModelDecoding decoding = DecodeModelText("QVXE25C5ANF", model);
    QVERIFY(decoding.Accepted);
    QVERIFY(decoding.Complete);
    QCOMPARE(model.Prefix, AnsiString("QVX"));
    QCOMPARE(model.SafetyRegulation, 'E');
    QCOMPARE(model.MaxOutput, 25);
    QCOMPARE(model.ConnectorType, 'C');
    QCOMPARE(int(model.CableLength), 5);
    QCOMPARE(model.ProductVariation, 'A');
    QCOMPARE(model.NetworkOption, 'N');
    QCOMPARE(model.RfidReaderType, 'F');

    // Shortened to nine characters: no longer complete, while the network
    // option and reader type of the longer text stay in the record.
    decoding = DecodeModelText("QVXE25C5A", model);
    QVERIFY(decoding.Accepted);
    QVERIFY(!decoding.Complete);
    QCOMPARE(model.NetworkOption, 'N');
    QCOMPARE(model.RfidReaderType, 'F');

    // Refused at position 8: the positions before it take their new values,
    // the refused one and all after it keep the old ones.
    decoding = DecodeModelText("QVXT25D9BWM", model);
    QVERIFY(!decoding.Accepted);
    QVERIFY(!decoding.Complete);
    QCOMPARE(QByteArray::fromStdString(decoding.Message), QByteArray(kCable));
    QCOMPARE(model.SafetyRegulation, 'T');
    QCOMPARE(model.ConnectorType, 'D');
    QCOMPARE(int(model.CableLength), 5);
    QCOMPARE(model.ProductVariation, 'A');
    QCOMPARE(model.NetworkOption, 'N');
    QCOMPARE(model.RfidReaderType, 'F');

    // An empty text changes nothing.
    decoding = DecodeModelText("", model);
    QVERIFY(decoding.Accepted);
    QVERIFY(!decoding.Complete);
    QCOMPARE(model.Prefix, AnsiString("QVX"));
    QCOMPARE(model.NetworkOption, 'N');
}

QTEST_GUILESS_MAIN(tst_model_name_decoder)
#include "tst_model_name_decoder.moc"
