#include "probe/BackOfficeProbe.h"

#include "probe/OcppBoot.h"
#include "probe/ProbeEndpoint.h"
#include "probe/ProbeErrors.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUuid>
#include <QWebSocketHandshakeOptions>

namespace {

// How long a finished probe waits for the server to return its close frame.
constexpr int kCloseGraceMs = 2000;

} // namespace

TBackOfficeProbe::TBackOfficeProbe(TProbeRequest request, QObject* parent)
    : QObject(parent)
    , FRequest(std::move(request))
    , FMessageId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    FSocket.setMaxAllowedIncomingMessageSize(quint64(kMaxIncomingMessageSize));
    FSocket.setMaxAllowedIncomingFrameSize(quint64(kMaxIncomingMessageSize));
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TBackOfficeProbe::TimeUp);
    connect(&FSocket, &QWebSocket::connected, this, &TBackOfficeProbe::SocketConnected);
    connect(&FSocket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &TBackOfficeProbe::SocketError);
    connect(&FSocket, &QWebSocket::disconnected, this, &TBackOfficeProbe::SocketDisconnected);
    connect(&FSocket, &QWebSocket::textMessageReceived, this, &TBackOfficeProbe::TextReceived);
    connect(&FSocket, &QWebSocket::binaryMessageReceived, this, &TBackOfficeProbe::BinaryReceived);
    connect(&FSocket, &QWebSocket::sslErrors, this, [this](const QList<QSslError>& errors) { FSslErrors << errors; });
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
    if (tls && !FRequest.ExtraCaCertificates.isEmpty()) {
        // Setting any authorities replaces the system's, so both are given.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(QSslConfiguration::systemCaCertificates() + FRequest.ExtraCaCertificates);
        FSocket.setSslConfiguration(ssl);
    }
    // A charger connects directly, so the probe does too.
    FSocket.setProxy(QNetworkProxy::NoProxy);
    QWebSocketHandshakeOptions options;
    options.setSubprotocols({kOcppSubprotocol});
    FTimer.start(FRequest.TimeoutMs);
    FSocket.open(UpgradeRequest(FRequest.Url), options);
}

void TBackOfficeProbe::SocketConnected()
{
    if (FDone)
        return;
    if (FSocket.subprotocol() != kOcppSubprotocol) {
        TProbeResult result;
        result.Outcome = TProbeOutcome::SubprotocolRefused;
        if (!FSocket.subprotocol().isEmpty())
            result.Detail = QStringLiteral("it chose ") + FSocket.subprotocol();
        Finish(result);
        return;
    }
    FStage = TProbeStage::Answering;
    FSocket.sendTextMessage(QString::fromUtf8(BootNotificationCall(FMessageId, FRequest.Model)));
}

void TBackOfficeProbe::SocketError(QAbstractSocket::SocketError error)
{
    if (FDone)
        return;
    TProbeResult result = ClassifySocketError(error, FSocket.errorString(), FStage);
    if (!FSslErrors.isEmpty()) {
        result.Outcome = TProbeOutcome::TlsFailed;
        result.TlsErrors = ClassifyTlsErrors(FSslErrors);
    }
    Finish(result);
}

void TBackOfficeProbe::SocketDisconnected()
{
    if (FDone) {
        EmitFinished();
        return;
    }
    // A failed connection is reported as disconnected just before its error:
    // the error, when one follows, tells more.
    TProbeResult result;
    if (FSocket.closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
        // Closed by this side: the reply outgrew the limit.
        result.Outcome = TProbeOutcome::NotOcppAnswer;
        result.Detail = QStringLiteral("the reply is larger than %1 KiB, far larger than any BootNotification answer")
                            .arg(kMaxIncomingMessageSize / 1024);
        QTimer::singleShot(0, this, [this, result] { Finish(result); });
        return;
    }
    result.Outcome = TProbeOutcome::Closed;
    const QString reason = FSocket.closeReason();
    if (FSocket.closeCode() != QWebSocketProtocol::CloseCodeNormal || !reason.isEmpty())
        result.Detail = QStringLiteral("close code ") + QString::number(int(FSocket.closeCode()))
            + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    QTimer::singleShot(0, this, [this, result] { Finish(result); });
}

void TBackOfficeProbe::TextReceived(const QString& message)
{
    if (FDone || FStage != TProbeStage::Answering)
        return;
    if (std::optional<TProbeResult> answer
        = ReadBootAnswer(message.toUtf8(), FMessageId, QDateTime::currentDateTimeUtc()))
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
        FSocket.abort();
        EmitFinished();
        return;
    }
    TProbeResult result;
    result.Outcome = TProbeOutcome::TimedOut;
    result.TimeoutMs = FRequest.TimeoutMs;
    Finish(result);
    // A connection still being made is dropped; one made is closed politely.
    if (FSocket.state() != QAbstractSocket::ConnectedState && FSocket.state() != QAbstractSocket::ClosingState) {
        FSocket.abort();
        EmitFinished();
    }
}

void TBackOfficeProbe::Finish(TProbeResult result)
{
    if (FDone)
        return;
    FDone = true;
    result.Stage = FStage;
    FResult = std::move(result);
    FTimer.stop();
    emit OutcomeKnown();
    if (FSocket.state() == QAbstractSocket::ConnectedState) {
        FTimer.start(kCloseGraceMs);
        FSocket.close();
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
