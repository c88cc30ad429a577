#include "probe/WebSocketClient.h"

#include "probe/WebSocketHandshake.h"

#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QSslConfiguration>

#include <algorithm>

TWebSocketClient::TWebSocketClient(qint64 maxMessageSize, QObject* parent)
    : QObject(parent)
    , FReader(maxMessageSize)
{
    qRegisterMetaType<TWebSocketError>();
    // A charger connects directly, so this client does too.
    FSocket.setProxy(QNetworkProxy::NoProxy);
    // Qt takes from the network only as much as this leaves room for, so a
    // server sending faster than the frames are read fills no more memory.
    FSocket.setReadBufferSize(std::max(maxMessageSize, kMaxUpgradeReplyHead));
    connect(&FSocket, &QSslSocket::connected, this, [this] {
        if (FSocket.mode() == QSslSocket::UnencryptedMode)
            SocketReady();
    });
    connect(&FSocket, &QSslSocket::encrypted, this, &TWebSocketClient::SocketReady);
    connect(&FSocket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) { FSslErrors << errors; });
    connect(&FSocket, &QAbstractSocket::errorOccurred, this, &TWebSocketClient::SocketError);
    connect(&FSocket, &QAbstractSocket::disconnected, this, &TWebSocketClient::SocketDisconnected);
    connect(&FSocket, &QIODevice::readyRead, this, &TWebSocketClient::ReadyRead);
}

TWebSocketClient::~TWebSocketClient()
{
    // The socket is the first member and so the last destroyed; what its
    // disconnection would call here is gone by then.
    FSocket.disconnect(this);
    FSocket.abort();
}

void TWebSocketClient::SetExtraCaCertificates(const QList<QSslCertificate>& certificates)
{
    if (certificates.isEmpty())
        return;
    // Setting any authorities replaces the system's, so both are given.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates(QSslConfiguration::systemCaCertificates() + certificates);
    FSocket.setSslConfiguration(ssl);
}

void TWebSocketClient::Open(const QUrl& url, const QString& subprotocol)
{
    FState = TState::Connecting;
    FKey = NewWebSocketKey();
    FOffered = subprotocol;
    FRequest = WebSocketUpgradeRequest(url, FKey, subprotocol);
    FTls = url.scheme() == QLatin1String("wss");
    FTlsCheck.reset();
    FHost = url.host();
    FPort = quint16(url.port(FTls ? 443 : 80));
    if (FTls)
        FSocket.connectToHostEncrypted(url.host(), quint16(url.port(443)));
    else
        FSocket.connectToHost(url.host(), quint16(url.port(80)));
}

void TWebSocketClient::SendText(const QByteArray& utf8)
{
    if (FState == TState::Open)
        Send(TWsOpcode::Text, utf8);
}

void TWebSocketClient::Close(quint16 code)
{
    if (FState == TState::Connecting) {
        Abort();
        return;
    }
    if (FState != TState::Open)
        return;
    FState = TState::Closing;
    FCloseSent = Send(TWsOpcode::Close, WsClosePayload(code));
}

void TWebSocketClient::Abort()
{
    if (FState == TState::Idle || FState == TState::Closed)
        return;
    FState = TState::Closed;
    if (FTlsCheck)
        FTlsCheck->disconnect(this);
    FSocket.abort();
    emit Closed();
}

void TWebSocketClient::SocketReady()
{
    if (FState == TState::Connecting)
        FSocket.write(FRequest);
}

void TWebSocketClient::ReadyRead()
{
    if (FState == TState::Connecting)
        ReadUpgradeReply();
    if (FState == TState::Open || FState == TState::Closing)
        ReadFrames();
}

void TWebSocketClient::ReadUpgradeReply()
{
    // Read a piece at a time, never more than one byte past the bound, so
    // that an endless head is known as such without being held.
    while (FState == TState::Connecting && FSocket.bytesAvailable() > 0) {
        FHead += FSocket.read(kMaxUpgradeReplyHead + 1 - FHead.size());
        const TUpgradeReply reply = ::ReadUpgradeReply(FHead, FKey, {FOffered});
        TWebSocketError error;
        switch (reply.What) {
        case TUpgradeReply::NeedMore:
            continue;
        case TUpgradeReply::Upgraded:
            FSubprotocol = reply.Subprotocol;
            // What came after the head is the first of the server's frames.
            FReader.Append(QByteArrayView(FHead).sliced(reply.HeadSize));
            FHead.clear();
            FState = TState::Open;
            emit Connected();
            return;
        case TUpgradeReply::Refused:
            error.What = TWebSocketError::UpgradeRefused;
            error.HttpStatus = reply.Status;
            error.HttpReason = reply.Reason;
            break;
        case TUpgradeReply::NotHttp:
            error.What = TWebSocketError::UpgradeNotHttp;
            error.Text = reply.Words;
            break;
        case TUpgradeReply::Incomplete:
            error.What = TWebSocketError::UpgradeIncomplete;
            error.Text = reply.Words;
            break;
        case TUpgradeReply::NotOffered:
            error.What = TWebSocketError::SubprotocolNotOffered;
            error.Subprotocol = reply.Subprotocol;
            break;
        }
        Fail(error);
        return;
    }
}

void TWebSocketClient::ReadFrames()
{
    while (FState == TState::Open || FState == TState::Closing) {
        const TWsEvent event = FReader.Next();
        if (event.What != TWsEvent::NeedMore) {
            Handle(event);
            continue;
        }
        if (FSocket.bytesAvailable() <= 0)
            return;
        // No further than the frame under way: the bound holds for what is
        // read, not only for what is kept.
        FReader.Append(FSocket.read(FReader.Wanted()));
    }
}

void TWebSocketClient::Handle(const TWsEvent& event)
{
    TWebSocketError error;
    switch (event.What) {
    case TWsEvent::NeedMore:
    case TWsEvent::Pong:
        return;
    case TWsEvent::Text:
        // Once this side has said goodbye, messages go unheard.
        if (FState == TState::Open)
            emit TextReceived(event.Data);
        return;
    case TWsEvent::Binary:
        if (FState == TState::Open)
            emit BinaryReceived(event.Data);
        return;
    case TWsEvent::Ping:
        if (!FCloseSent)
            Send(TWsOpcode::Pong, event.Data);
        return;
    case TWsEvent::Close:
        FCloseCode = event.Code;
        FCloseReason = event.Reason;
        if (!FCloseSent)
            FCloseSent
                = Send(TWsOpcode::Close, event.Code == kWsCloseNoStatus ? QByteArray() : WsClosePayload(event.Code));
        if (FState == TState::Closed)
            return;
        // Both sides have said goodbye: the connection ends once the echo is
        // sent.
        FState = TState::Closing;
        FSocket.disconnectFromHost();
        return;
    case TWsEvent::TooLarge:
        error.What = TWebSocketError::MessageTooLarge;
        break;
    case TWsEvent::ProtocolError:
        error.What = TWebSocketError::ProtocolError;
        error.Text = event.Words;
        break;
    }
    Fail(error);
}

void TWebSocketClient::SocketError(QAbstractSocket::SocketError socketError)
{
    // A server closing the connection is an end, not a failure: the close
    // code (or its absence) says the rest.
    if (socketError == QAbstractSocket::RemoteHostClosedError)
        return;
    TWebSocketError error;
    error.SocketError = socketError;
    error.Text = FSocket.errorString();
    error.SslErrors = FSslErrors;
    Fail(error);
}

void TWebSocketClient::SocketDisconnected()
{
    if (FState == TState::Closed)
        return;
    // What arrived just before the end is still read.
    if (FSocket.bytesAvailable() > 0)
        ReadyRead();
    if (FState == TState::Closed)
        return;
    const QAbstractSocket::SocketError error = FSocket.error();
    if (FState == TState::Connecting && error != QAbstractSocket::UnknownSocketError
        && error != QAbstractSocket::RemoteHostClosedError) {
        // TLS may report the end before the error that caused it.
        SocketError(error);
        return;
    }
    if (FState == TState::Connecting && FTls && !FSocket.isEncrypted()) {
        CheckTlsVersion();
        return;
    }
    FState = TState::Closed;
    emit Closed();
}

void TWebSocketClient::CheckTlsVersion()
{
    if (FTlsCheck)
        return;
    // Within the caller's own time limit, which may Abort it.
    constexpr int kCheckMs = 5000;
    FTlsCheck = std::make_unique<TTlsVersionCheck>();
    connect(FTlsCheck.get(), &TTlsVersionCheck::Done, this, [this](bool oldOnly) {
        if (FState != TState::Connecting)
            return;
        if (oldOnly) {
            TWebSocketError error;
            error.SocketError = QAbstractSocket::SslHandshakeFailedError;
            error.Text = QStringLiteral("the server closed the TLS handshake; offered older versions, it chose "
                                        "TLS 1.0 or 1.1");
            error.OldTlsOnly = true;
            Fail(error);
            return;
        }
        FState = TState::Closed;
        emit Closed();
    });
    FTlsCheck->Start(FHost, FPort, kCheckMs);
}

bool TWebSocketClient::Send(TWsOpcode opcode, QByteArrayView payload)
{
    const quint32 mask = QRandomGenerator::global()->generate();
    const QByteArray frame
        = WsClientFrame(opcode, payload, QByteArrayView(reinterpret_cast<const char*>(&mask), sizeof(mask)));
    // TLS keeps what waits in two places: before and after encryption.
    if (FSocket.bytesToWrite() + FSocket.encryptedBytesToWrite() + frame.size() > kMaxUnsentBytes) {
        TWebSocketError error;
        error.What = TWebSocketError::SendBacklog;
        Fail(error);
        return false;
    }
    FSocket.write(frame);
    return true;
}

void TWebSocketClient::Fail(const TWebSocketError& error)
{
    if (FState == TState::Closed)
        return;
    // Nothing more is read or sent once the failure is told.
    FState = TState::Closed;
    emit Failed(error);
    FSocket.abort();
    emit Closed();
}
