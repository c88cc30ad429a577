// The WebSocket frame reader on a server's stream, fed in pieces as the
// network gives them: it must never hold more than the bound and one frame
// header, never take in more than it asked for, hand out only whole text
// messages in UTF-8 within the bound, keep close reasons bounded and on one
// line, and stop for good after a failure.

#include "FuzzCheck.h"

#include "probe/WebSocketFrames.h"
#include "text/ShownText.h"

#include <QStringDecoder>

#include <cstddef>
#include <cstdint>

namespace {

constexpr qint64 kBound = 4096;

bool IsUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte sets how the stream is cut into pieces.
    const qint64 step = 1 + data[0] % 64;
    const QByteArrayView stream(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    TWsFrameReader reader(kBound);
    qsizetype at = 0;
    bool ended = false;
    while (!ended) {
        const TWsEvent event = reader.Next();
        switch (event.What) {
        case TWsEvent::NeedMore: {
            if (at >= stream.size()) {
                ended = true;
                break;
            }
            const qint64 wanted = reader.Wanted();
            FUZZ_CHECK(wanted >= 1 && wanted <= kBound + 14, "wanted " + std::to_string(wanted));
            const qsizetype piece = qsizetype(std::min<qint64>({wanted, step, stream.size() - at}));
            reader.Append(stream.sliced(at, piece));
            at += piece;
            break;
        }
        case TWsEvent::Text:
            FUZZ_CHECK(event.Data.size() <= kBound, "a text message of " + std::to_string(event.Data.size()));
            FUZZ_CHECK(IsUtf8(event.Data), "a text message that is not UTF-8");
            break;
        case TWsEvent::Binary:
            FUZZ_CHECK(event.Data.size() <= kBound, "a binary message of " + std::to_string(event.Data.size()));
            break;
        case TWsEvent::Ping:
        case TWsEvent::Pong:
            FUZZ_CHECK(event.Data.size() <= 125, "a control payload of " + std::to_string(event.Data.size()));
            break;
        case TWsEvent::Close:
            FUZZ_CHECK(event.Code == kWsCloseNoStatus || IsValidWsCloseCode(event.Code),
                       "the close code " + std::to_string(event.Code));
            FUZZ_CHECK(event.Reason.size() <= kMaxServerText + 6, "a close reason not bounded");
            FUZZ_CHECK(!event.Reason.contains(QLatin1Char('\n')) && !event.Reason.contains(QChar(0x2028)),
                       "a close reason with a line break: " + event.Reason.toStdString());
            break;
        case TWsEvent::TooLarge:
        case TWsEvent::ProtocolError:
            // Nothing more is read after a failure.
            FUZZ_CHECK(reader.Next().What == TWsEvent::NeedMore, "an event after a failure");
            ended = true;
            break;
        }
    }
    return 0;
}
