#pragma once
// Connects to a back office as a charger does and boots once: a WebSocket
// offering ocpp1.6, one BootNotification, its answer. No window needed.

#include "probe/ProbeOutcome.h"
#include "probe/WebSocketClient.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>

// The most a probe takes in one message or frame from the back office: a
// BootNotification answer is some hundred bytes; anything far beyond is no
// answer and is not held in memory.
constexpr qint64 kMaxIncomingMessageSize = qint64(64) * 1024;

struct TProbeRequest {
    QUrl Url; // the endpoint, charge box identity included
    QString Model; // the charge point model booted with
    int TimeoutMs = 10000; // for the whole probe, up to the outcome
    // Certificate authorities trusted beside the system's.
    QList<QSslCertificate> ExtraCaCertificates;
};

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
    // Records the outcome, closes the connection politely, then finishes.
    void Finish(TProbeResult result);
    void EmitFinished();

    TProbeRequest FRequest;
    TWebSocketClient FSocket;
    QTimer FTimer;
    QString FMessageId;
    TProbeStage FStage = TProbeStage::Connecting;
    TProbeResult FResult;
    QStringList FWarnings; // of the transport, told whatever the outcome
    bool FDone = false; // the outcome is known
    bool FFinished = false; // and told
};

// Runs a probe to its end in an event loop of its own (a QCoreApplication
// must exist).
TProbeResult RunBackOfficeProbe(const TProbeRequest& request);
