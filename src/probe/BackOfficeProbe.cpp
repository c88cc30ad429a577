#include "probe/BackOfficeProbe.h"

#include "probe/OcppBoot.h"
#include "probe/ProbeErrors.h"
#include "probe/ProbeTransport.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QUuid>

namespace {

// How long a finished probe waits for the server to return its close frame.
constexpr int kCloseGraceMs = 2000;

} // namespace

TBackOfficeProbe::TBackOfficeProbe(TProbeRequest request, QObject* parent)
    : QObject(parent)
    , FRequest(std::move(request))
    , FSocket(kMaxIncomingMessageSize)
    , FMessageId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TBackOfficeProbe::TimeUp);
    connect(&FSocket, &TWebSocketClient::Connected, this, &TBackOfficeProbe::SocketConnected);
    connect(&FSocket, &TWebSocketClient::Failed, this, &TBackOfficeProbe::SocketFailed);
    connect(&FSocket, &TWebSocketClient::Closed, this, &TBackOfficeProbe::SocketClosed);
    connect(&FSocket, &TWebSocketClient::TextReceived, this, &TBackOfficeProbe::TextReceived);
    connect(&FSocket, &TWebSocketClient::BinaryReceived, this, &TBackOfficeProbe::BinaryReceived);
}

TBackOfficeProbe::~TBackOfficeProbe()
{
    FTimer.stop();
    FSocket.disconnect(this);
}

void TBackOfficeProbe::Start()
{
    const bool tls = FRequest.Url.scheme() == QLatin1String("wss");
    if (tls && !QSslSocket::supportsSsl()) {
        TProbeResult result;
        result.Detail = QStringLiteral("TLS is not available on this computer (Qt found no TLS backend), so a "
                                       "wss:// back office cannot be probed");
        QTimer::singleShot(0, this, [this, result] { Finish(result); });
        return;
    }
    if (tls)
        FSocket.SetExtraCaCertificates(FRequest.ExtraCaCertificates);
    if (const QString plain = PlainTransportWarning(FRequest.Url); !plain.isEmpty())
        FWarnings << plain;
    FTimer.start(FRequest.TimeoutMs);
    FSocket.Open(FRequest.Url, kOcppSubprotocol);
}

void TBackOfficeProbe::SocketConnected()
{
    if (FDone)
        return;
    // The client refuses a subprotocol that was not offered; none at all
    // is left to see here.
    if (FSocket.Subprotocol() != kOcppSubprotocol) {
        TProbeResult result;
        result.Outcome = TProbeOutcome::SubprotocolRefused;
        if (!FSocket.Subprotocol().isEmpty())
            result.Detail = QStringLiteral("it chose ") + FSocket.Subprotocol();
        Finish(result);
        return;
    }
    // Against the authorities given beside the system's: reading the
    // system's store here would hold up the boot.
    if (FRequest.Url.scheme() == QLatin1String("wss"))
        FWarnings << CertificateWarnings(FSocket.PeerCertificateChain(), FRequest.ExtraCaCertificates,
                                         QDateTime::currentDateTimeUtc());
    FStage = TProbeStage::Answering;
    FSocket.SendText(BootNotificationCall(FMessageId, FRequest.Model));
}

void TBackOfficeProbe::SocketFailed(const TWebSocketError& error)
{
    if (!FDone)
        Finish(ClassifyWebSocketError(error, FStage));
}

void TBackOfficeProbe::SocketClosed()
{
    if (FDone) {
        EmitFinished();
        return;
    }
    TProbeResult result;
    result.Outcome = TProbeOutcome::Closed;
    // A plain goodbye, or none at all, says nothing worth telling.
    const quint16 code = FSocket.CloseCode();
    const QString reason = FSocket.CloseReason();
    const bool plain = code == kWsCloseNormal || code == kWsCloseNoStatus || code == kWsCloseAbnormal;
    if (!plain || !reason.isEmpty())
        result.Detail = QStringLiteral("close code ") + QString::number(code)
            + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    Finish(result);
}

void TBackOfficeProbe::TextReceived(const QByteArray& message)
{
    if (FDone || FStage != TProbeStage::Answering)
        return;
    if (std::optional<TProbeResult> answer = ReadBootAnswer(message, FMessageId, QDateTime::currentDateTimeUtc()))
        Finish(*answer);
}

void TBackOfficeProbe::BinaryReceived()
{
    if (FDone)
        return;
    TProbeResult result;
    result.Outcome = TProbeOutcome::NotOcppAnswer;
    result.Stage = FStage;
    result.Detail = QStringLiteral("the reply is a binary message; OCPP-J messages are text");
    Finish(result);
}

void TBackOfficeProbe::TimeUp()
{
    if (FDone) {
        // The server did not return the close frame in time.
        FSocket.Abort();
        EmitFinished();
        return;
    }
    TProbeResult result;
    result.Outcome = TProbeOutcome::TimedOut;
    result.TimeoutMs = FRequest.TimeoutMs;
    Finish(result);
    // A connection still being made is dropped; one made is closed politely.
    if (FSocket.CurrentState() == TWebSocketClient::TState::Connecting) {
        FSocket.Abort();
        EmitFinished();
    }
}

void TBackOfficeProbe::Finish(TProbeResult result)
{
    if (FDone)
        return;
    FDone = true;
    result.Stage = FStage;
    result.Warnings = FWarnings + result.Warnings;
    FResult = std::move(result);
    FTimer.stop();
    emit OutcomeKnown();
    const TWebSocketClient::TState state = FSocket.CurrentState();
    if (state == TWebSocketClient::TState::Open || state == TWebSocketClient::TState::Closing) {
        // The close handshake, within a grace time: the server's close frame
        // ends it.
        FTimer.start(kCloseGraceMs);
        FSocket.Close();
        return;
    }
    QTimer::singleShot(0, this, &TBackOfficeProbe::EmitFinished);
}

void TBackOfficeProbe::EmitFinished()
{
    FTimer.stop();
    if (FFinished)
        return;
    FFinished = true;
    emit Finished();
}

TProbeResult RunBackOfficeProbe(const TProbeRequest& request)
{
    TBackOfficeProbe probe(request);
    QEventLoop loop;
    QObject::connect(&probe, &TBackOfficeProbe::Finished, &loop, &QEventLoop::quit);
    probe.Start();
    loop.exec();
    return probe.Result();
}
