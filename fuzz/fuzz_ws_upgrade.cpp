// The reader of a server's reply to the WebSocket upgrade, on the reply as
// it comes in, piece by piece: an answer for a part is never contradicted
// by one for more of it once known, a head is never taken beyond its bound,
// frames start where the head ends, and the server's words (its reason
// phrase, a subprotocol not offered) are bounded and on one line.

#include "FuzzCheck.h"

#include "probe/WebSocketHandshake.h"
#include "text/ShownText.h"

#include <cstddef>
#include <cstdint>

namespace {

// The key whose accept value the seeds carry: the RFC's own example.
const QByteArray kKey = "dGhlIHNhbXBsZSBub25jZQ==";

void CheckWords(const QString& words, const char* what)
{
    FUZZ_CHECK(words.size() <= kMaxServerText + 6, std::string(what) + " not bounded");
    for (const QChar c : words)
        FUZZ_CHECK(c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QChar(0x2028) && c != QChar(0x2029),
                   std::string(what) + " with a line break: " + words.toStdString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray received(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList offered {QStringLiteral("ocpp1.6")};
    const TUpgradeReply whole = ReadUpgradeReply(received, kKey, offered);
    if (whole.What == TUpgradeReply::Upgraded) {
        FUZZ_CHECK(whole.HeadSize > 0 && whole.HeadSize <= received.size() && whole.HeadSize <= kMaxUpgradeReplyHead,
                   "a head of " + std::to_string(whole.HeadSize));
        FUZZ_CHECK(whole.Subprotocol.isEmpty() || offered.contains(whole.Subprotocol), "a subprotocol not offered");
    }
    if (whole.What == TUpgradeReply::Refused) {
        FUZZ_CHECK(whole.Status >= 100 && whole.Status <= 999 && whole.Status != 101,
                   "a status " + std::to_string(whole.Status));
        CheckWords(whole.Reason, "a reason phrase");
    }
    if (whole.What == TUpgradeReply::NotOffered)
        CheckWords(whole.Subprotocol, "a subprotocol");

    // A prefix that already knows its answer gives the same one as the
    // whole: more bytes never change a verdict once given.
    const qsizetype cut = size > 0 ? qsizetype(data[0]) * qsizetype(size) / 256 : 0;
    const TUpgradeReply part = ReadUpgradeReply(received.first(cut), kKey, offered);
    if (part.What != TUpgradeReply::NeedMore)
        FUZZ_CHECK(part.What == whole.What && part.HeadSize == whole.HeadSize,
                   "a prefix of " + std::to_string(cut) + " bytes says " + std::to_string(part.What) + ", the whole "
                       + std::to_string(whole.What) + ": " + fuzzcheck::Escaped(received.toStdString()));
    return 0;
}
