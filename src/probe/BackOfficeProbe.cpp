/*
 * Probes a server through a chain of callbacks: connect, check the subprotocol, send a boot, read
 * its answer, perhaps listen, then close. Finish records the connection's outcome, the first one
 * winning, and EmitFinished follows once the connection is gone. There it either tells the end or
 * first tries altered credentials with child probes, one after the other. FStage, FListening,
 * FDone and FFinished decide what a late socket or timer event means. An event loop has to run
 * after Start for anything to arrive.
 */
#include "probe/BackOfficeProbe.h"

#include "probe/CredentialCheck.h"
#include "probe/OcppBoot.h"
#include "probe/ProbeErrors.h"
#include "probe/ProbeTransport.h"
#include "probe/SoapExchange.h"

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
    // One timer serves in turn as the limit up to the boot's answer, the time listened and the
    // grace time of the close. TimeUp tells them apart by FListening and FDone, so those flags
    // must be right whenever it is started.
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TBackOfficeProbe::TimeUp);
    connect(&FSocket, &TWebSocketClient::Connected, this, &TBackOfficeProbe::SocketConnected);
    connect(&FSocket, &TWebSocketClient::Failed, this, &TBackOfficeProbe::SocketFailed);
    connect(&FSocket, &TWebSocketClient::Closed, this, &TBackOfficeProbe::SocketClosed);
    connect(&FSocket, &TWebSocketClient::TextReceived, this, &TBackOfficeProbe::TextReceived);
    connect(&FSocket, &TWebSocketClient::BinaryReceived, this, &TBackOfficeProbe::BinaryReceived);
    FReboot.setSingleShot(true);
    connect(&FReboot, &QTimer::timeout, this, &TBackOfficeProbe::SendBoot);
}

TBackOfficeProbe::~TBackOfficeProbe()
{
    FTimer.stop();
    FReboot.stop();
    // The members are destroyed after this body, and a signal from the closing socket would
    // otherwise reach a probe that is half gone.
    FSocket.disconnect(this);
}

void TBackOfficeProbe::Start()
{
    const QString scheme = FRequest.Url.scheme();
    const bool tls = scheme == QLatin1String("wss") || scheme == QLatin1String("https");
    if (tls && !QSslSocket::supportsSsl()) {
        TProbeResult result;
        result.Detail = QStringLiteral("TLS is not available on this computer (Qt found no TLS backend), so a "
                                       "back office over TLS cannot be probed");
        // Deferred because Finish emits OutcomeKnown directly, and that should not happen while
        // the caller is still inside Start.
        QTimer::singleShot(0, this, [this, result] { Finish(result); });
        return;
    }
    if (const QString plain = PlainTransportWarning(FRequest.Url); !plain.isEmpty())
        FWarnings << plain;
    // The SOAP path starts neither the socket nor FTimer; the exchange reports back through Done
    // alone.
    if (FRequest.Protocol == TProbeProtocol::Ocpp15S) {
        FSoap = std::make_unique<TSoapExchange>(FRequest);
        connect(FSoap.get(), &TSoapExchange::Done, this, [this] {
            // Finish overwrites the stage of the result with FStage, so the exchange's stage has
            // to be copied here first.
            FStage = FSoap->Result().Stage;
            Finish(FSoap->Result());
        });
        FSoap->Start();
        return;
    }
    if (tls)
        FSocket.SetExtraCaCertificates(FRequest.ExtraCaCertificates);
    // One limit covers both connecting and the boot's answer: with 10000 ms, a connection made
    // after 4 s leaves 6 s for the answer.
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
    // Set before anything is sent or finished: TextReceived drops messages in an earlier stage,
    // and Finish copies the stage into the result.
    FStage = TProbeStage::Answering;
    if (FRequest.ConnectOnly) {
        TProbeResult result;
        result.Outcome = TProbeOutcome::Accepted;
        result.Detail = QStringLiteral("the WebSocket upgrade succeeded");
        Finish(result);
        return;
    }
    SendBoot();
}

void TBackOfficeProbe::SendBoot()
{
    if (FDone)
        return;
    // Each boot gets a fresh id, also when a Pending unit boots again, so that its answer can be
    // told from one to an earlier boot.
    FMessageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    FAwaitingBoot = true;
    FSocket.SendText(BootNotificationCall(FMessageId, FRequest.Model));
}

void TBackOfficeProbe::SocketFailed(const TWebSocketError& error)
{
    if (FDone)
        return;
    // The boot has been answered by now, so losing the connection adds a warning and the stored
    // answer stays the outcome.
    if (FListening) {
        FWarnings << QStringLiteral("the connection failed while the probe listened as a unit in commissioning: ")
                + ClassifyWebSocketError(error, FStage).Detail;
        Finish(FAnswer);
        return;
    }
    Finish(ClassifyWebSocketError(error, FStage));
}

void TBackOfficeProbe::SocketClosed()
{
    // The outcome is already recorded, so the close only ends the wait that Finish began.
    if (FDone) {
        EmitFinished();
        return;
    }
    if (FListening) {
        FWarnings << QStringLiteral("the back office closed the connection while the probe listened as a unit in "
                                    "commissioning");
        Finish(FAnswer);
        return;
    }
    TProbeResult result;
    result.Outcome = TProbeOutcome::Closed;
    // A plain goodbye, or none at all, says nothing worth telling.
    const quint16 code = FSocket.CloseCode();
    const QString reason = FSocket.CloseReason();
    const bool plain = code == kWsCloseNormal || code == kWsCloseNoStatus || code == kWsCloseAbnormal;
    // Code 1011 with the reason "busy" gives "close code 1011: busy". A reason is told even beside
    // a plain code such as 1000.
    if (!plain || !reason.isEmpty())
        result.Detail = QStringLiteral("close code ") + QString::number(code)
            + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    Finish(result);
}

void TBackOfficeProbe::TextReceived(const QByteArray& message)
{
    if (FDone || FStage != TProbeStage::Answering)
        return;
    if (FRequest.ListenMs > 0) {
        // Tried before the answers below, and as soon as the socket is open, so a call that comes
        // ahead of the boot's answer gets its reply too. Without a value the message goes on to
        // the next checks.
        if (std::optional<TCallAnswer> answer = AnswerBackOfficeCall(message, FRequest.UnitKeys)) {
            FAsked << answer->Asked;
            if (!answer->Warning.isEmpty())
                FWarnings << answer->Warning;
            FSocket.SendText(answer->Reply);
            return;
        }
    }
    if (!FHeartbeatId.isEmpty()) {
        if (const std::optional<QDateTime> time = ReadHeartbeatAnswer(message, FHeartbeatId)) {
            // Cleared so that one Heartbeat is matched once; from then on messages go straight to
            // the boot check.
            FHeartbeatId.clear();
            // The clock as for the boot; told once, where the boot's answer
            // did not tell it already.
            TProbeResult heartbeat = FAnswer;
            heartbeat.ServerTime = *time;
            heartbeat.LocalTime = QDateTime::currentDateTimeUtc();
            const QString clock = ClockWarning(heartbeat);
            if (!clock.isEmpty() && ClockWarning(FAnswer).isEmpty())
                FWarnings << QStringLiteral("at the Heartbeat, ") + clock;
            return;
        }
    }
    // Between a Pending answer and the next boot no answer is due, so other text is ignored.
    if (!FAwaitingBoot)
        return;
    // Without a value the probe keeps waiting, for a further message or for the timer.
    if (std::optional<TProbeResult> answer = ReadBootAnswer(message, FMessageId, QDateTime::currentDateTimeUtc()))
        Answered(*answer);
}

void TBackOfficeProbe::StopListening()
{
    if (FListening && !FDone)
        Finish(FAnswer);
}

void TBackOfficeProbe::Answered(const TProbeResult& answer)
{
    FAwaitingBoot = false;
    const bool listenable = answer.Outcome == TProbeOutcome::Accepted || answer.Outcome == TProbeOutcome::Pending;
    // This also applies while listening: if a Pending unit boots again and gets an answer of
    // another kind, that answer ends the probe and becomes the outcome.
    if (FRequest.ListenMs <= 0 || !listenable) {
        Finish(answer);
        return;
    }
    FAnswer = answer;
    // Only the first answer sets the end, so further boots do not extend the time listened.
    // Restarting FTimer here replaces the limit of the boot.
    if (!FListening) {
        FListening = true;
        FListenEnd = QDateTime::currentDateTimeUtc().addMSecs(FRequest.ListenMs);
        FTimer.start(FRequest.ListenMs);
    }
    if (answer.Outcome == TProbeOutcome::Accepted) {
        // A unit online sends its Heartbeat; a Pending one sends nothing
        // it is not asked for.
        FHeartbeatId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        FSocket.SendText(HeartbeatCall(FHeartbeatId));
        return;
    }
    // Booted again after the interval the back office gave, when that falls
    // within the time listened (a second at the least).
    const qint64 wait = qMax<qint64>(1000, qint64(answer.HeartbeatInterval) * 1000);
    // With 60000 ms to listen and an interval of 30 s, the unit boots again once, after 30 s; a
    // further boot would fall at the end or past it. An interval of 0 gives 1 s. The test also
    // keeps the wait below ListenMs, so it fits the int that the timer takes.
    if (QDateTime::currentDateTimeUtc().addMSecs(wait) < FListenEnd)
        FReboot.start(int(wait));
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
    if (FListening && !FDone) {
        // The time listened is over: the last boot's answer stands.
        Finish(FAnswer);
        return;
    }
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
        // Finish has already queued a call of EmitFinished for this state; FFinished turns that
        // later one into nothing.
        EmitFinished();
    }
}

void TBackOfficeProbe::Finish(TProbeResult result)
{
    if (FDone)
        return;
    // Set before any signal or close, since a slot or the socket may call back into the probe and
    // must find the outcome settled.
    FDone = true;
    result.Stage = FStage;
    result.Asked << FAsked;
    result.Warnings = FWarnings + result.Warnings;
    FResult = std::move(result);
    FTimer.stop();
    FReboot.stop();
    FChecking = NeedsCredentialCheck();
    // The credential checks can still change Accepted to AcceptsAnyPassword, so with checks to
    // come the signal waits for CheckNextCredentials.
    if (!FChecking)
        emit OutcomeKnown();
    const TWebSocketClient::TState state = FSocket.CurrentState();
    if (state == TWebSocketClient::TState::Open || state == TWebSocketClient::TState::Closing) {
        // The close handshake, within a grace time: the server's close frame
        // ends it.
        FTimer.start(kCloseGraceMs);
        // Called after the timer is started, so that if Closed arrives within this call,
        // EmitFinished can stop the timer.
        FSocket.Close();
        return;
    }
    // With no open connection there is no close to wait for; the zero timer lets the running call
    // return first.
    QTimer::singleShot(0, this, &TBackOfficeProbe::EmitFinished);
}

void TBackOfficeProbe::EmitFinished()
{
    // Reached from the socket, the timer and the deferred call, so it may run more than once. The
    // flags let the checks start once and Finished go out once.
    FTimer.stop();
    // While the checks run, the boot's connection has nothing more to tell.
    if (FFinished || FCheckRunning)
        return;
    if (FChecking) {
        // The boot's connection is closed: the checks follow, each on a
        // connection of its own.
        FChecks = {{WithWrongPassword(FRequest.Url), QStringLiteral("with a wrong password")},
                   {WithoutCredentials(FRequest.Url), QStringLiteral("with no credentials at all")}};
        FChecking = false;
        FCheckRunning = true;
        CheckNextCredentials();
        return;
    }
    FFinished = true;
    emit Finished();
}

bool TBackOfficeProbe::NeedsCredentialCheck() const
{
    // A Pending boot is not checked, nor is a URL without credentials, where there would be
    // nothing to alter.
    return FRequest.CheckCredentials && FResult.Outcome == TProbeOutcome::Accepted && HasCredentials(FRequest.Url);
}

void TBackOfficeProbe::CheckNextCredentials()
{
    if (FChecks.isEmpty()) {
        // If both checks were let in, the detail reads "with a wrong password and with no
        // credentials at all". If neither was, the boot's own result stands.
        if (!FLetIn.isEmpty()) {
            FResult.Outcome = TProbeOutcome::AcceptsAnyPassword;
            FResult.Detail = FLetIn.join(QStringLiteral(" and "));
        }
        FCheckRunning = false;
        emit OutcomeKnown();
        FFinished = true;
        emit Finished();
        return;
    }
    TProbeRequest request = FRequest;
    request.Url = FChecks.first().first;
    // Left on, an accepted wrong password would make the child start checks of its own.
    request.CheckCredentials = false;
    request.ListenMs = 0;
    // This class reads it in SocketConnected, which the SOAP path does not reach; a SOAP check
    // goes through a TSoapExchange instead.
    request.ConnectOnly = true;
    auto* check = new TBackOfficeProbe(request, this);
    connect(check, &TBackOfficeProbe::Finished, this, [this, check] { CredentialsChecked(check); });
    check->Start();
}

void TBackOfficeProbe::CredentialsChecked(TBackOfficeProbe* check)
{
    if (LetIn(check->Result(), FRequest.Protocol == TProbeProtocol::Ocpp15S))
        FLetIn << FChecks.first().second;
    FChecks.removeFirst();
    // The child is still emitting Finished at this point, so deleting it directly would destroy
    // the sender in the middle of its signal.
    check->deleteLater();
    CheckNextCredentials();
}

TProbeResult RunBackOfficeProbe(const TProbeRequest& request)
{
    TBackOfficeProbe probe(request);
    QEventLoop loop;
    QObject::connect(&probe, &TBackOfficeProbe::Finished, &loop, &QEventLoop::quit);
    // For a failure found inside Start, Finish leaves Finished to the loop; a quit() before exec()
    // would be lost and the wait would not end.
    probe.Start();
    loop.exec();
    return probe.Result();
}
