/*
 * Sorts a failure of the WebSocket client into the outcome, detail and extra fields of a
 * TProbeResult. ClassifyWebSocketError takes each kind of failure in turn; a socket failure first
 * gets a general outcome from SocketOutcome, which more exact knowledge about TLS may then
 * replace. Certificate errors are grouped by Problem and reduced to distinct ones by
 * ClassifyTlsErrors. The stage is passed through unchanged, as only the caller knows how far the
 * probe had come.
 */
#include "probe/ProbeErrors.h"

#include "probe/BackOfficeProbe.h"
#include "probe/ProbeTransport.h"

#include <algorithm>

namespace {

TProbeResult Outcome(TProbeOutcome outcome, TProbeStage stage, const QString& detail)
{
    TProbeResult result;
    result.Outcome = outcome;
    result.Stage = stage;
    result.Detail = detail;
    return result;
}

// One untrusted chain can raise several of these errors at once, so everything about the issuer,
// the chain or its signatures comes to the one problem NotTrusted. What falls under Other is told
// apart by its text.
TTlsProblem Problem(QSslError::SslError error)
{
    switch (error) {
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
    case QSslError::CertificateRejected:
    case QSslError::InvalidCaCertificate:
    case QSslError::CertificateSignatureFailed:
    case QSslError::UnableToDecryptCertificateSignature:
        return TTlsProblem::NotTrusted;
    case QSslError::HostNameMismatch:
        return TTlsProblem::NameMismatch;
    case QSslError::CertificateExpired:
        return TTlsProblem::Expired;
    case QSslError::CertificateNotYetValid:
        return TTlsProblem::NotYetValid;
    case QSslError::CertificateRevoked:
        return TTlsProblem::Revoked;
    default:
        return TTlsProblem::Other;
    }
}

TProbeResult SocketOutcome(QAbstractSocket::SocketError error, const QString& errorText, TProbeStage stage)
{
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return Outcome(TProbeOutcome::HostNotFound, stage, errorText);
    case QAbstractSocket::ConnectionRefusedError:
        return Outcome(TProbeOutcome::ConnectionRefused, stage, errorText);
    case QAbstractSocket::RemoteHostClosedError:
        // No detail is given here, unlike for the other socket errors; the outcome alone says that
        // the other side closed.
        return Outcome(TProbeOutcome::Closed, stage, {});
    case QAbstractSocket::SocketTimeoutError:
        return Outcome(TProbeOutcome::TimedOut, stage, errorText);
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return Outcome(TProbeOutcome::TlsFailed, stage, errorText);
    default:
        return Outcome(TProbeOutcome::NetworkError, stage, errorText);
    }
}

} // namespace

TProbeResult ClassifyWebSocketError(const TWebSocketError& error, TProbeStage stage)
{
    TProbeResult result;
    switch (error.What) {
    case TWebSocketError::Socket:
        result = SocketOutcome(error.SocketError, error.Text, stage);
        // The certificate errors tell more than the handshake's failure.
        if (!error.SslErrors.isEmpty()) {
            // Replaces whatever SocketOutcome chose: a connection the server closed after a
            // certificate error reads as TlsFailed, not as Closed. The detail set there is kept.
            result.Outcome = TProbeOutcome::TlsFailed;
            result.TlsErrors = ClassifyTlsErrors(error.SslErrors);
        } else if (error.OldTlsOnly || IsOldTlsOnly(error.Text)) {
            // Reached only when there are no certificate errors, which take precedence. The sign
            // of an old protocol is either the client's own flag or the wording of the error text.
            result.Outcome = TProbeOutcome::TlsFailed;
            result.TlsErrors = {{TTlsProblem::OldProtocol, error.Text}};
        }
        return result;
    case TWebSocketError::UpgradeRefused:
        // The detail stays empty because the status and reason the server sent have fields of
        // their own.
        result = Outcome(TProbeOutcome::HttpStatus, stage, {});
        result.HttpStatus = error.HttpStatus;
        result.HttpReason = error.HttpReason;
        return result;
    case TWebSocketError::UpgradeIncomplete:
        // A 101 that does not complete the upgrade: refused all the same.
        return Outcome(TProbeOutcome::HttpStatus, stage, error.Text);
    case TWebSocketError::UpgradeNotHttp:
        return Outcome(TProbeOutcome::UpgradeNotHttp, stage, error.Text);
    case TWebSocketError::SubprotocolNotOffered:
        return Outcome(TProbeOutcome::SubprotocolRefused, stage, QStringLiteral("it chose ") + error.Subprotocol);
    case TWebSocketError::MessageTooLarge:
        // The size in the text is worked out from the limit itself, so the two stay in step when
        // the limit changes.
        return Outcome(TProbeOutcome::NotOcppAnswer, stage,
                       QStringLiteral("the reply is larger than %1 KiB, far larger than any BootNotification answer")
                           .arg(kMaxIncomingMessageSize / 1024));
    case TWebSocketError::ProtocolError:
        return Outcome(TProbeOutcome::NotOcppAnswer, stage,
                       QStringLiteral("the reply breaks the WebSocket protocol with ") + error.Text);
    case TWebSocketError::SendBacklog:
        result = Outcome(TProbeOutcome::PingFlood, stage, {});
        // The limit goes along with the result, so whoever reports the outcome can name it.
        result.UnsentLimit = kMaxUnsentBytes;
        return result;
    }
    // Reached only by a value that none of the cases names; the result then still has its
    // defaults, without the stage.
    return result;
}

QList<TTlsError> ClassifyTlsErrors(const QList<QSslError>& errors)
{
    QList<TTlsError> problems;
    for (const QSslError& error : errors) {
        const TTlsError problem {Problem(error.error()), error.errorString()};
        // Problems are alike by kind, and the first one's text is kept: a self-signed and an
        // untrusted certificate error give a single NotTrusted entry. For Other the text must
        // match too, so two different unsorted errors both stay.
        const bool known = std::any_of(problems.begin(), problems.end(), [&](const TTlsError& seen) {
            return seen.Problem == problem.Problem
                && (problem.Problem != TTlsProblem::Other || seen.Text == problem.Text);
        });
        if (!known)
            problems << problem;
    }
    return problems;
}
