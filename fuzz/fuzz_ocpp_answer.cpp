// The reader of a back office's answer to the BootNotification: any text
// gives an outcome or none (a call of the back office's own), never a
// crash; an answer's fields are within their ranges; and every text from
// the server that the outcome carries is bounded and on one line.

#include "FuzzCheck.h"

#include "probe/OcppBoot.h"
#include "text/ShownText.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray message(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString id = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    const QDateTime now(QDate(2026, 12, 18), QTime(6, 0), Qt::UTC);
    const std::optional<TProbeResult> result = ReadBootAnswer(message, id, now);
    if (!result)
        return 0;
    switch (result->Outcome) {
    case TProbeOutcome::Accepted:
    case TProbeOutcome::Pending:
    case TProbeOutcome::Rejected:
        FUZZ_CHECK(result->HeartbeatInterval >= 0, "an interval of " + std::to_string(result->HeartbeatInterval));
        FUZZ_CHECK(result->ServerTime.isValid(), "an answer without a time");
        break;
    case TProbeOutcome::NotOcppAnswer:
        // Our words around at most a few of the server's bounded texts.
        FUZZ_CHECK(result->Detail.size() <= 3 * (kMaxServerText + 6) + 200,
                   "a detail of " + std::to_string(result->Detail.size()));
        for (const QChar c : result->Detail)
            FUZZ_CHECK(c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QChar(0x2028) && c != QChar(0x2029),
                       "a detail with a line break: " + result->Detail.toStdString());
        break;
    default:
        FUZZ_CHECK(false, "the outcome " + std::to_string(int(result->Outcome)));
    }
    return 0;
}
