#pragma once
// Connects to a back office as a charger does and boots once: a WebSocket
// offering ocpp1.6, one BootNotification, its answer (or, for OCPP 1.5-S, the
// BootNotification posted over SOAP). Asked to, it then stays a while as a
// unit in commissioning, and tries the back office with wrong credentials.
// No window needed.

#include "probe/CommissioningListener.h"
#include "probe/ProbeOutcome.h"
#include "probe/WebSocketClient.h"

#include <memory>

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>

// The most a probe takes in one message or frame from the back office: a
// BootNotification answer is some hundred bytes; anything far beyond is no
// answer and is not held in memory.
constexpr qint64 kMaxIncomingMessageSize = qint64(64) * 1024;

enum class TProbeProtocol {
    Ocpp16J, // a WebSocket to the endpoint
    Ocpp15S, // SOAP over HTTP(S), the identity in the SOAP header
};

struct TProbeRequest {
    QUrl Url; // the endpoint, charge box identity included over OCPP-J
    QString Model; // the charge point model booted with
    int TimeoutMs = 10000; // for the whole probe, up to the outcome
    // Certificate authorities trusted beside the system's.
    QList<QSslCertificate> ExtraCaCertificates;
    TProbeProtocol Protocol = TProbeProtocol::Ocpp16J;
    QString ChargeBoxId {}; // sent in each SOAP request's header
    // After an accepted boot with credentials in the URL, boot again with a
    // wrong password and with none: the back office must refuse both.
    bool CheckCredentials = false;
    // How long the probe stays connected after the boot's answer, as a unit
    // in commissioning (OCPP-J only); 0: it hangs up at once.
    int ListenMs = 0;
    // The configuration the unit reports while it listens.
    QList<TConfigurationKey> UnitKeys {};
    // Hang up once the WebSocket is open, booting nothing (all that a check
    // of the credentials needs to know over OCPP-J).
    bool ConnectOnly = false;
};

class TSoapExchange;

class TBackOfficeProbe : public QObject {
    Q_OBJECT
public:
    explicit TBackOfficeProbe(TProbeRequest request, QObject* parent = nullptr);
    // A probe dropped while its connection is open (a fleet that is
    // stopped) ends without telling anything.
    ~TBackOfficeProbe() override;
    TBackOfficeProbe(const TBackOfficeProbe&) = delete;
    TBackOfficeProbe& operator=(const TBackOfficeProbe&) = delete;

    // Starts connecting; Finished follows once, from the event loop.
    void Start();
    const TProbeResult& Result() const { return FResult; }
    // Ends the time listened now, if it runs: the last boot's answer is the
    // outcome, as when the time is up.
    void StopListening();

signals:
    // The outcome is known (Result() holds it); the connection may still be
    // closing.
    void OutcomeKnown();
    // The connection is closed too.
    void Finished();

private:
    void SocketConnected();
    void SocketFailed(const TWebSocketError& error);
    void SocketClosed();
    void TextReceived(const QByteArray& message);
    void BinaryReceived();
    void TimeUp();
    // The boot's answer, or a call of the back office's own.
    void Answered(const TProbeResult& answer);
    void Listen(const QByteArray& message);
    void SendBoot();
    // Records the outcome, closes the connection politely, then finishes.
    void Finish(TProbeResult result);
    void EmitFinished();
    // The checks of the credentials, one after the other, after the close.
    bool NeedsCredentialCheck() const;
    void CheckNextCredentials();
    void CredentialsChecked(TBackOfficeProbe* check);

    TProbeRequest FRequest;
    TWebSocketClient FSocket;
    QTimer FTimer;
    QString FMessageId;
    TProbeStage FStage = TProbeStage::Connecting;
    TProbeResult FResult;
    QStringList FWarnings; // of the transport, told whatever the outcome
    bool FDone = false; // the outcome is known
    bool FFinished = false; // and told
    std::unique_ptr<TSoapExchange> FSoap;

    // Listening: the boot's answer so far, what the back office asked, the
    // Heartbeat awaiting its answer, the next boot of a Pending unit.
    bool FListening = false;
    bool FAwaitingBoot = false;
    TProbeResult FAnswer;
    QList<TBackOfficeRequest> FAsked;
    QString FHeartbeatId;
    QTimer FReboot;
    QDateTime FListenEnd;

    // The credential checks still to make (the URLs to boot with), and what
    // the back office let in.
    bool FChecking = false; // to start once the boot's connection is closed
    bool FCheckRunning = false;
    QList<QPair<QUrl, QString>> FChecks;
    QStringList FLetIn;
};

// Runs a probe to its end in an event loop of its own (a QCoreApplication
// must exist).
TProbeResult RunBackOfficeProbe(const TProbeRequest& request);
