/*
 * Builds the masked frames a client sends and cuts the server's byte stream into events. Bytes
 * enter through Append in the amounts Wanted names, and Next takes one whole frame at a time off
 * FBuffer, joining the fragments of a message in FMessage until its last one comes. Wanted and
 * Next both measure a frame with ReadHeader, so they agree on where it ends. A breach of the rules
 * or the bound goes through Fail, which drops what is held and leaves Next answering NeedMore from
 * then on.
 */
#include "probe/WebSocketFrames.h"

#include "text/ShownText.h"

#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 kMaxControlPayload = 125;

bool IsUtf8(QByteArrayView bytes)
{
    // Stateless makes a character cut off at the end an error, instead of a remainder kept for a
    // later call. Empty input passes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder is lazy: only the text made runs it.
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

// Network order, highest byte first: 0x01 0x2C gives 300. The quint8 cast keeps a byte above 0x7F
// from being sign-extended into the higher bits. Eight bytes are the most that fit.
quint64 BigEndian(QByteArrayView bytes)
{
    quint64 value = 0;
    for (const char byte : bytes)
        value = (value << 8) | quint8(byte);
    return value;
}

// The frame header at the start of `buffer`, as far as it has come.
struct THeader {
    bool Whole = false; // all of the header is there
    qint64 Size = 2; // of the header
    quint64 Payload = 0; // the payload's length, once Whole
};

// Until two bytes are there Size stays 2, enough to ask for the part that tells the real size. No
// room is counted for a mask, since Next refuses masked frames from a server.
THeader ReadHeader(const QByteArray& buffer)
{
    THeader header;
    if (buffer.size() < 2)
        return header;
    const quint8 length = quint8(buffer.at(1)) & 0x7F;
    // A length of 126 means that two bytes of length follow, 127 that eight do; any lower value is
    // the length itself.
    header.Size = length == 126 ? 4 : length == 127 ? 10 : 2;
    if (buffer.size() < header.Size)
        return header;
    header.Whole = true;
    header.Payload = header.Size == 2 ? length : BigEndian(QByteArrayView(buffer).sliced(2, header.Size - 2));
    return header;
}

} // namespace

bool IsValidWsCloseCode(quint16 code)
{
    // 1004 to 1006 and 1015 are reserved for reports within an endpoint,
    // never sent; 1016 to 2999 are for the protocol's future extensions;
    // 3000 to 4999 are for libraries, frameworks and applications.
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

QByteArray WsClientFrame(TWsOpcode opcode, QByteArrayView payload, QByteArrayView mask)
{
    QByteArray frame;
    // 14 is the longest header: two bytes, eight of length and four of mask.
    frame.reserve(payload.size() + 14);
    frame.append(char(0x80 | quint8(opcode)));
    const qint64 size = payload.size();
    if (size < 126) {
        // The high bit says that the frame is masked, so a payload of 5 bytes gives 0x85.
        frame.append(char(0x80 | size));
    } else if (size <= 0xFFFF) {
        frame.append(char(0x80 | 126));
        // 300 bytes are written as 0x01 0x2C, the order BigEndian reads.
        frame.append(char(size >> 8)).append(char(size & 0xFF));
    } else {
        frame.append(char(0x80 | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.append(char((quint64(size) >> shift) & 0xFF));
    }
    // The mask must hold at least four bytes. It travels in the clear, and the receiver undoes the
    // masking by the same XOR.
    frame.append(mask.first(4));
    for (qint64 i = 0; i < size; ++i)
        frame.append(char(payload.at(i) ^ mask.at(i % 4)));
    return frame;
}

QByteArray WsClosePayload(quint16 code, const QString& reason)
{
    QByteArray payload;
    payload.append(char(code >> 8)).append(char(code & 0xFF));
    // A control frame holds 125 bytes: the code and at most 123 of reason.
    payload.append(reason.toUtf8().left(kMaxControlPayload - 2));
    return payload;
}

// Asks for the header first, then for the rest of the frame: 2 bytes for an empty buffer, 2 more
// when the length byte is 126, then 300 if that is the length. A payload beyond FMax is compared
// while still unsigned and never added, so a huge length cannot turn negative. The answer is at
// least 1, even when the frame is already whole.
qint64 TWsFrameReader::Wanted() const
{
    const THeader header = ReadHeader(FBuffer);
    if (!header.Whole || header.Payload > quint64(FMax))
        return std::max<qint64>(1, header.Size - FBuffer.size());
    return std::max<qint64>(1, header.Size + qint64(header.Payload) - FBuffer.size());
}

TWsEvent TWsFrameReader::Fail(TWsEvent::Kind kind, const QString& words)
{
    FBroken = true;
    FBuffer.clear();
    FMessage.clear();
    FMessageCost = 0;
    TWsEvent event;
    event.What = kind;
    event.Words = words;
    return event;
}

// Gives one event per call. The first two bytes are judged before the extended length is awaited,
// so a forbidden frame is refused as early as possible. Ping, pong and close return without
// touching FMessage, which lets them arrive between the fragments of a message.
TWsEvent TWsFrameReader::Next()
{
    // Fragments of a message are taken one after another until it is whole.
    while (!FBroken) {
        const THeader header = ReadHeader(FBuffer);
        if (FBuffer.size() < 2)
            return {};
        const auto first = quint8(FBuffer.at(0));
        const bool fin = (first & 0x80) != 0;
        const quint8 opcode = first & 0x0F;
        if ((first & 0x70) != 0)
            return Fail(TWsEvent::ProtocolError,
                        QStringLiteral("a frame with reserved bits set, though no "
                                       "extension was agreed"));
        if ((quint8(FBuffer.at(1)) & 0x80) != 0)
            return Fail(TWsEvent::ProtocolError, QStringLiteral("a masked frame; a server never masks its frames"));
        // 0x3 to 0x7 and 0xB to 0xF are reserved. Past this test the cast to TWsOpcode yields only
        // named values.
        if (opcode > 0xA || (opcode > 0x2 && opcode < 0x8))
            return Fail(TWsEvent::ProtocolError,
                        QStringLiteral("a frame with the reserved opcode 0x%1").arg(opcode, 0, 16));
        if (!header.Whole)
            return {};
        const auto kind = TWsOpcode(opcode);
        const bool control = opcode >= 0x8;
        if (control && !fin)
            return Fail(TWsEvent::ProtocolError, QStringLiteral("a control frame in fragments"));
        if (control && header.Payload > quint64(kMaxControlPayload))
            return Fail(TWsEvent::ProtocolError, QStringLiteral("a control frame longer than 125 bytes"));
        if (!control) {
            // Refused from the header alone: the payload is never awaited.
            // The header of each further fragment counts as data, so that a
            // message of endless empty fragments ends at the bound as one of
            // data does, rather than keep the client reading without end.
            const quint64 cost = header.Payload + (kind == TWsOpcode::Continuation ? quint64(header.Size) : 0);
            // The payload is tested alone first, so the sum after it cannot wrap. With a bound of
            // 100, a first fragment of 60 bytes and a continuation of 39 cost 60 + 39 + 2 = 101
            // and are refused.
            if (header.Payload > quint64(FMax) || quint64(FMessageCost) + cost > quint64(FMax))
                return Fail(TWsEvent::TooLarge, {});
            const bool underWay = FMessageOpcode != TWsOpcode::Continuation;
            if (kind == TWsOpcode::Continuation && !underWay)
                return Fail(TWsEvent::ProtocolError, QStringLiteral("a continuation frame with no message under way"));
            if (kind != TWsOpcode::Continuation && underWay)
                return Fail(TWsEvent::ProtocolError,
                            QStringLiteral("a new message before the fragments of the last one ended"));
        }
        // The cast is sound because the payload is by now at most 125 bytes for a control frame,
        // or FMax for data.
        const qint64 frameSize = header.Size + qint64(header.Payload);
        if (FBuffer.size() < frameSize)
            return {};
        QByteArray payload = FBuffer.mid(header.Size, qint64(header.Payload));
        FBuffer.remove(0, frameSize);

        TWsEvent event;
        switch (kind) {
        case TWsOpcode::Ping:
        case TWsOpcode::Pong:
            event.What = kind == TWsOpcode::Ping ? TWsEvent::Ping : TWsEvent::Pong;
            event.Data = std::move(payload);
            return event;
        case TWsOpcode::Close:
            // The code takes two bytes. An empty payload is allowed and leaves Code at
            // kWsCloseNoStatus.
            if (payload.size() == 1)
                return Fail(TWsEvent::ProtocolError, QStringLiteral("a close frame whose code is cut short"));
            // The minimum keeps the slice within an empty payload.
            if (!IsUtf8(QByteArrayView(payload).sliced(std::min<qint64>(2, payload.size()))))
                return Fail(TWsEvent::ProtocolError, QStringLiteral("a close reason that is not UTF-8"));
            event.What = TWsEvent::Close;
            if (payload.size() >= 2) {
                event.Code = quint16(BigEndian(QByteArrayView(payload).first(2)));
                // This also refuses 1005 on the wire, so that value in an event always means that
                // no code came.
                if (!IsValidWsCloseCode(event.Code))
                    return Fail(TWsEvent::ProtocolError,
                                QStringLiteral("the close code %1, which no endpoint may send").arg(event.Code));
                event.Reason = BoundServerText(QByteArrayView(payload).sliced(2));
            }
            return event;
        case TWsOpcode::Text:
        case TWsOpcode::Binary:
            FMessageOpcode = kind;
            break;
        case TWsOpcode::Continuation:
            break;
        }
        FMessage.append(payload);
        FMessageCost += payload.size() + (kind == TWsOpcode::Continuation ? header.Size : 0);
        if (!fin)
            continue;
        event.What = FMessageOpcode == TWsOpcode::Text ? TWsEvent::Text : TWsEvent::Binary;
        event.Data = std::exchange(FMessage, {});
        FMessageCost = 0;
        FMessageOpcode = TWsOpcode::Continuation;
        // Checked on the joined message, because a fragment may end in the middle of a character.
        if (event.What == TWsEvent::Text && !IsUtf8(event.Data))
            return Fail(TWsEvent::ProtocolError, QStringLiteral("a text message that is not UTF-8"));
        return event;
    }
    return {};
}
