#pragma once
// A WebSocket client (RFC 6455) over Qt Network: ws:// over TCP, wss:// over
// TLS, as a charger opens one to its back office. Small on purpose: one
// subprotocol offered, no extensions, and bounds on everything the server can
// make it hold (the reply's head, a message, what waits to be sent), so that
// a hostile server costs a bounded amount of memory.

#include "probe/TlsVersionCheck.h"
#include "probe/WebSocketFrames.h"

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>
#include <QSslSocket>
#include <QUrl>

#include <memory>

// The most that may wait unsent: a server that sends pings and reads none of
// the pongs makes the client give up here rather than queue without end.
constexpr qint64 kMaxUnsentBytes = qint64(64) * 1024;

// Why a connection failed, as the client saw it.
struct TWebSocketError {
    enum Kind {
        Socket, // the network or TLS: SocketError, Text (Qt's words), SslErrors
        UpgradeRefused, // an HTTP status other than 101: HttpStatus, HttpReason
        UpgradeNotHttp, // a reply to the upgrade that is not HTTP, or too large: Text
        UpgradeIncomplete, // 101 without what completes the upgrade: Text
        SubprotocolNotOffered, // the server chose one not offered: Subprotocol
        MessageTooLarge, // a frame or message beyond the bound
        ProtocolError, // the server broke the framing rules: Text
        SendBacklog, // more than kMaxUnsentBytes wait unsent
    };
    Kind What = Socket;
    QAbstractSocket::SocketError SocketError = QAbstractSocket::UnknownSocketError;
    QString Text;
    int HttpStatus = 0;
    QString HttpReason;
    QString Subprotocol;
    QList<QSslError> SslErrors; // each certificate error of a failed TLS handshake
    // The server ended the TLS handshake, and a second look found that it
    // offers nothing newer than TLS 1.1.
    bool OldTlsOnly = false;
};

class TWebSocketClient : public QObject {
    Q_OBJECT
public:
    enum class TState { Idle, Connecting, Open, Closing, Closed };

    // `maxMessageSize` bounds each message and frame the server sends.
    explicit TWebSocketClient(qint64 maxMessageSize, QObject* parent = nullptr);
    // Drops the connection without a word: nothing is told once the client
    // goes, although the socket tells its disconnection as it is destroyed.
    ~TWebSocketClient() override;
    TWebSocketClient(const TWebSocketClient&) = delete;
    TWebSocketClient& operator=(const TWebSocketClient&) = delete;

    // Certificate authorities trusted beside the system's, for wss://.
    void SetExtraCaCertificates(const QList<QSslCertificate>& certificates);
    // Connects to a ws:// or wss:// URL offering `subprotocol`; Connected
    // or Failed follows, and Closed at the end in every case.
    void Open(const QUrl& url, const QString& subprotocol);
    void SendText(const QByteArray& utf8);
    // Starts the close handshake; Closed follows once the server has closed.
    void Close(quint16 code = kWsCloseNormal);
    // Drops the connection at once; Closed follows before it returns.
    void Abort();

    TState CurrentState() const { return FState; }
    // Connected: the subprotocol the server chose (empty for none).
    const QString& Subprotocol() const { return FSubprotocol; }
    // Closed: the server's close code and reason (kWsCloseNoStatus when its
    // close frame had none, kWsCloseAbnormal when it sent none).
    quint16 CloseCode() const { return FCloseCode; }
    const QString& CloseReason() const { return FCloseReason; }
    // wss://, once connected: the certificates the server sent, its own
    // first, as it sent them (not as this computer completed them).
    QList<QSslCertificate> PeerCertificateChain() const { return FSocket.peerCertificateChain(); }

signals:
    void Connected();
    void TextReceived(const QByteArray& utf8);
    void BinaryReceived(const QByteArray& data);
    // At most once; the connection is dropped and Closed follows.
    void Failed(const TWebSocketError& error);
    // Exactly once per Open, last.
    void Closed();

private:
    void SocketReady();
    void ReadyRead();
    void ReadUpgradeReply();
    void ReadFrames();
    void Handle(const TWsEvent& event);
    void SocketError(QAbstractSocket::SocketError error);
    void SocketDisconnected();
    // Queues a frame unless that would pass kMaxUnsentBytes.
    bool Send(TWsOpcode opcode, QByteArrayView payload);
    // Tells the failure, drops the connection, and tells the end.
    void Fail(const TWebSocketError& error);
    // The server closed during the TLS handshake: whether for want of a
    // version in common is looked at before the end is told.
    void CheckTlsVersion();

    QSslSocket FSocket;
    TWsFrameReader FReader;
    TState FState = TState::Idle;
    QByteArray FKey;
    QByteArray FRequest; // the upgrade request, sent once connected
    QString FOffered;
    QString FSubprotocol;
    QByteArray FHead; // the reply's head as far as it has come
    QList<QSslError> FSslErrors;
    quint16 FCloseCode = kWsCloseAbnormal;
    QString FCloseReason;
    bool FCloseSent = false;
    QString FHost;
    quint16 FPort = 0;
    bool FTls = false;
    std::unique_ptr<TTlsVersionCheck> FTlsCheck;
};

Q_DECLARE_METATYPE(TWebSocketError)
