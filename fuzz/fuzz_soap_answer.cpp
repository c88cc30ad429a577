// Fuzz target for reading an OCPP 1.5-S central system's reply to the
// probe's BootNotification, as `stelvor-config probe` reads a SOAP body.
//
// The input bytes are the reply body. Checked:
// - no crash, no sanitizer finding;
// - the outcome is one a reply can give: accepted, pending, rejected, a
//   SOAP fault, or not an OCPP answer, always with its stage "answering";
// - an answer with a status carries an interval that is not negative, and
//   a valid server time unless it gave none; every other outcome says why;
// - what the reply makes the probe tell stays bounded, whatever its size.

#include "FuzzCheck.h"
#include "probe/SoapBoot.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The longest statement a reply may produce: the bounded excerpts, codes and
// reasons and the words around them.
constexpr qsizetype kMaxDetail = 1000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString id = QStringLiteral("urn:uuid:0b7e6c57-1f1f-4c3e-9d39-3a0d1c1c0001");
    static const QDateTime now(QDate(2026, 12, 18), QTime(5, 0), Qt::UTC);
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const TProbeResult result = ReadSoapBootAnswer(body, id, now);

    const std::string input = fuzzcheck::Escaped(body.toStdString());
    FUZZ_CHECK(result.Stage == TProbeStage::Answering, "stage is not answering for " + input);
    switch (result.Outcome) {
    case TProbeOutcome::Accepted:
    case TProbeOutcome::Pending:
    case TProbeOutcome::Rejected:
        FUZZ_CHECK(result.ServerTime.isValid() || !body.contains("currentTime"),
                   "an answer with a time that does not read as one: " + input);
        FUZZ_CHECK(result.HeartbeatInterval >= 0, "a negative interval: " + input);
        FUZZ_CHECK(result.LocalTime == now, "the local time is not the one given: " + input);
        break;
    case TProbeOutcome::SoapFault:
    case TProbeOutcome::NotOcppAnswer:
        FUZZ_CHECK(!result.Detail.isEmpty(), "no reason given for " + input);
        break;
    default:
        FUZZ_CHECK(false, "an outcome a reply cannot give: " + input);
    }
    FUZZ_CHECK(result.Detail.size() <= kMaxDetail,
               "a detail of " + std::to_string(result.Detail.size()) + " characters for " + input);
    return 0;
}
