#pragma once
// Posts one OCPP 1.5-S BootNotification to a central system over HTTP or
// HTTPS, as a charge box does, and reads the answer: Qt Network's HTTP
// client, the request's trust, credentials and time limit, and a bound on
// how much of the reply is taken.

#include "probe/ProbeOutcome.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>
#include <QTimer>

struct TProbeRequest;
class QNetworkReply;

class TSoapExchange : public QObject {
    Q_OBJECT
public:
    explicit TSoapExchange(const TProbeRequest& request, QObject* parent = nullptr);
    // Dropped before its end, it tells nothing.
    ~TSoapExchange() override;
    TSoapExchange(const TSoapExchange&) = delete;
    TSoapExchange& operator=(const TSoapExchange&) = delete;

    // Posts the BootNotification; Done follows once, from the event loop.
    void Start();
    const TProbeResult& Result() const { return FResult; }

signals:
    void Done();

private:
    void ReplyFinished();
    TProbeResult Outcome();
    void Abandon();

    const TProbeRequest& FRequest;
    // One manager per exchange: no connection, cookie or credential is
    // shared with another probe.
    QNetworkAccessManager FManager;
    QNetworkReply* FReply = nullptr;
    QTimer FTimer;
    QString FMessageId;
    QList<QSslError> FSslErrors;
    // The chain the central system sent, once the connection is encrypted.
    QList<QSslCertificate> FPeerChain;
    TProbeStage FStage = TProbeStage::Connecting;
    bool FTimedOut = false;
    bool FTooLarge = false;
    TProbeResult FResult;
};
