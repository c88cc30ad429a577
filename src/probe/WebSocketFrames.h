#pragma once
// WebSocket frames (RFC 6455, section 5) as a client sends and reads them:
// its own frames masked, the server's read one at a time within a bound, so
// that a server can make the client hold no more than one message.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

enum class TWsOpcode : quint8 {
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA,
};

// Close codes the client sends or reads.
constexpr quint16 kWsCloseNormal = 1000;
constexpr quint16 kWsCloseNoStatus = 1005; // the close frame carried no code
constexpr quint16 kWsCloseAbnormal = 1006; // the connection ended without a close frame

// Whether a close frame may carry this code (RFC 6455, section 7.4): the
// defined codes an endpoint sends, and the ranges kept for registered and
// private use. Any other is a protocol error.
bool IsValidWsCloseCode(quint16 code);

// One frame from this client, FIN set, masked with `mask` (four bytes; a
// client must mask every frame). Control frames carry at most 125 bytes.
QByteArray WsClientFrame(TWsOpcode opcode, QByteArrayView payload, QByteArrayView mask);

// A close frame's payload: the code, then the reason in UTF-8.
QByteArray WsClosePayload(quint16 code, const QString& reason = {});

// What the next whole piece of the server's stream is.
struct TWsEvent {
    enum Kind {
        NeedMore, // nothing whole yet
        Text, // a whole text message (UTF-8, checked)
        Binary, // a whole binary message
        Ping,
        Pong,
        Close, // Code and Reason
        TooLarge, // a frame or message beyond the bound
        ProtocolError, // Words say which rule the server broke
    };
    Kind What = NeedMore;
    QByteArray Data; // the message, or a ping's or pong's payload
    quint16 Code = kWsCloseNoStatus;
    QString Reason; // bounded as a server's text is

    QString Words;
};

// Reads the server's frames from the bytes as they come. A message's
// fragments are joined; a frame or message larger than the bound is refused
// from its header, before its payload is awaited, so no more than the bound
// and one frame header are ever held.
class TWsFrameReader {
public:
    explicit TWsFrameReader(qint64 maxMessageSize)
        : FMax(maxMessageSize)
    {
    }

    // How many more bytes it takes at most right now: never more than one
    // frame's header and payload, so the caller reads no further ahead.
    qint64 Wanted() const;
    void Append(QByteArrayView bytes) { FBuffer.append(bytes); }
    // The next event; after TooLarge or ProtocolError the stream is not read
    // any further.
    TWsEvent Next();

private:
    TWsEvent Fail(TWsEvent::Kind kind, const QString& words);

    qint64 FMax;
    QByteArray FBuffer; // at most one frame
    QByteArray FMessage; // the fragments so far of an unfinished message
    qint64 FMessageCost = 0; // their bytes, with the headers of the fragments after the first
    TWsOpcode FMessageOpcode = TWsOpcode::Continuation; // Continuation: none under way
    bool FBroken = false;
};
