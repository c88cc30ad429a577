/*
 * Carries one BootNotification from post to result, driven by signals of the network reply. While
 * it runs, the handlers only note what they see (time run out, size, TLS errors, certificate
 * chain, stage) and abort the reply when it must end early. An abort also makes the reply finish,
 * so timeouts, oversized replies and ordinary ends all pass through ReplyFinished, which has
 * Outcome weigh the notes and the reply, then emits Done. The notes and the message id are not
 * renewed by Start, so each exchange needs its own object.
 */
#include "probe/SoapExchange.h"

#include "probe/BackOfficeProbe.h"
#include "probe/BoundedServerText.h"
#include "probe/ProbeErrors.h"
#include "probe/ProbeTransport.h"
#include "probe/SoapBoot.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUuid>

// The request is held by reference, not copied, so it must outlive this object.
TSoapExchange::TSoapExchange(const TProbeRequest& request, QObject* parent)
    : QObject(parent)
    , FRequest(request)
    , FMessageId(QStringLiteral("urn:uuid:") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // A charger connects straight to its central system.
    FManager.setProxy(QNetworkProxy::NoProxy);
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        // Set before the abort, because the abort brings on ReplyFinished, and Outcome reads the
        // flag there.
        FTimedOut = true;
        if (FReply != nullptr)
            FReply->abort();
    });
}

TSoapExchange::~TSoapExchange() { Abandon(); }

void TSoapExchange::Abandon()
{
    FTimer.stop();
    if (FReply == nullptr)
        return;
    // Cut off before the abort, whose finished signal would otherwise run ReplyFinished and emit
    // Done from within the destructor.
    FReply->disconnect(this);
    FReply->abort();
    FReply->deleteLater();
    FReply = nullptr;
}

void TSoapExchange::Start()
{
    QUrl url = FRequest.Url;
    // Taken fully decoded: a password written p%40ss in the URL has to go into the header as p@ss.
    // The URL is then stripped, and the stripped one serves for both the request and the envelope.
    const QString user = url.userName(QUrl::FullyDecoded);
    const QString password = url.password(QUrl::FullyDecoded);
    url.setUserInfo(QString());

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, SoapBootContentType());
    // Sent with the first request, as a charge box does, rather than after a
    // challenge: the central system sees the credentials the unit will send.
    if (!user.isEmpty() || !password.isEmpty())
        request.setRawHeader("Authorization", "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64());
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A redirect is told as its status: the charger does not follow one.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (url.scheme() == QLatin1String("https")) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Added to the default authorities, not put in their place, so a server with a publicly
        // trusted certificate still passes.
        tls.addCaCertificates(FRequest.ExtraCaCertificates);
        request.setSslConfiguration(tls);
    }

    const TSoapBoot boot {FMessageId, FRequest.ChargeBoxId, FRequest.Model, url};
    // Started before the post, so the one limit covers name lookup, connecting, the TLS handshake
    // and the reply together.
    FTimer.start(FRequest.TimeoutMs);
    FReply = FManager.post(request, SoapBootNotificationRequest(boot));
    // Only noted: as ignoreSslErrors is not called, the handshake still fails, and Outcome then
    // names these errors.
    connect(FReply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) { FSslErrors = errors; });
    connect(FReply, &QNetworkReply::encrypted, this,
            [this] { FPeerChain = FReply->sslConfiguration().peerCertificateChain(); });
    // Decides whether a later timeout or close is told as one of connecting or of answering.
    connect(FReply, &QNetworkReply::requestSent, this, [this] { FStage = TProbeStage::Answering; });
    connect(FReply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // A reply that announces its length is stopped by `total` before it has all arrived.
        // Without a length `total` is -1, and the count of bytes received sets the bound.
        if (received > kMaxIncomingMessageSize || total > kMaxIncomingMessageSize) {
            FTooLarge = true;
            FReply->abort();
        }
    });
    connect(FReply, &QNetworkReply::finished, this, &TSoapExchange::ReplyFinished);
}

void TSoapExchange::ReplyFinished()
{
    FTimer.stop();
    // Outcome still reads from FReply, so it runs before the pointer is cleared. The reply is left
    // to deleteLater because this runs inside its own signal, and Done comes last, when the result
    // is in place and no member is needed any more.
    FResult = Outcome();
    FReply->disconnect(this);
    FReply->deleteLater();
    FReply = nullptr;
    emit Done();
}

TProbeResult TSoapExchange::Outcome()
{
    TProbeResult result;
    result.Stage = FStage;
    // This and the size come before the reply's own error, which after an abort would say no more
    // than that the operation was cancelled.
    if (FTimedOut) {
        result.Outcome = TProbeOutcome::TimedOut;
        result.TimeoutMs = FRequest.TimeoutMs;
        return result;
    }
    if (FTooLarge) {
        result.Outcome = TProbeOutcome::NotOcppAnswer;
        result.Stage = TProbeStage::Answering;
        result.Detail = QStringLiteral("the reply is larger than %1 KiB, far larger than any BootNotification answer")
                            .arg(kMaxIncomingMessageSize / 1024);
        return result;
    }
    // Stays 0 when no HTTP status arrived, which leaves the network error below to explain the
    // failure.
    const int status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0) {
        const QByteArray body = FReply->read(kMaxIncomingMessageSize);
        TProbeResult answer = ReadSoapBootAnswer(body, FMessageId, QDateTime::currentDateTimeUtc());
        // What a charger will meet of the certificate, as over WebSocket.
        if (!FPeerChain.isEmpty())
            answer.Warnings
                = CertificateWarnings(FPeerChain, FRequest.ExtraCaCertificates, QDateTime::currentDateTimeUtc())
                + answer.Warnings;
        // A fault comes with an error status; anything else with one is the
        // status's own statement.
        if ((status >= 200 && status < 300) || answer.Outcome == TProbeOutcome::SoapFault) {
            answer.HttpStatus = status;
            return answer;
        }
        // A 401 with an HTML page ends here: what was read from its body is dropped and the status
        // is told. A 500 that carries a SOAP fault has already returned above.
        result.Outcome = TProbeOutcome::HttpStatus;
        result.Stage = TProbeStage::Answering;
        result.HttpStatus = status;
        result.HttpReason
            = BoundServerText(FReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), 120);
        return result;
    }
    // A close and a timeout return as they are; the cases that break go on to get Qt's error text
    // and the look at TLS below.
    switch (FReply->error()) {
    case QNetworkReply::HostNotFoundError:
        result.Outcome = TProbeOutcome::HostNotFound;
        break;
    case QNetworkReply::ConnectionRefusedError:
        result.Outcome = TProbeOutcome::ConnectionRefused;
        break;
    case QNetworkReply::RemoteHostClosedError:
        result.Outcome = TProbeOutcome::Closed;
        return result;
    case QNetworkReply::TimeoutError:
        result.Outcome = TProbeOutcome::TimedOut;
        result.TimeoutMs = FRequest.TimeoutMs;
        return result;
    case QNetworkReply::SslHandshakeFailedError:
        result.Outcome = TProbeOutcome::TlsFailed;
        break;
    default:
        result.Outcome = TProbeOutcome::NetworkError;
        break;
    }
    result.Detail = FReply->errorString();
    // Overrides the outcome chosen above, since noted certificate errors say more than whichever
    // network error the failed handshake ended in.
    if (!FSslErrors.isEmpty()) {
        result.Outcome = TProbeOutcome::TlsFailed;
        result.TlsErrors = ClassifyTlsErrors(FSslErrors);
    } else if (FRequest.Url.scheme() == QLatin1String("https") && IsOldTlsOnly(result.Detail)) {
        result.Outcome = TProbeOutcome::TlsFailed;
        result.TlsErrors = {{TTlsProblem::OldProtocol, result.Detail}};
    }
    return result;
}
