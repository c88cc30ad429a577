#include "probe/ProbeErrors.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

TProbeResult Outcome(TProbeOutcome outcome, TProbeStage stage, const QString& detail)
{
    TProbeResult result;
    result.Outcome = outcome;
    result.Stage = stage;
    result.Detail = detail;
    return result;
}

// Qt words a refused upgrade as "...: Unhandled http status code: 404 (Not
// Found).", but a 400 as an "unknown error condition" or as a WebSocket
// version it does not support.
std::optional<TProbeResult> RefusedUpgrade(const QString& errorText, TProbeStage stage)
{
    static const QRegularExpression status(QStringLiteral("status code: (\\d{3})(?: \\((.*)\\))?"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = status.match(errorText); match.hasMatch()) {
        TProbeResult result = Outcome(TProbeOutcome::HttpStatus, stage, {});
        result.HttpStatus = match.captured(1).toInt();
        result.HttpReason = match.captured(2).trimmed();
        return result;
    }
    // Qt gives no number for 400, the one status it words apart.
    if (errorText.contains(QLatin1String("Unknown error condition"), Qt::CaseInsensitive)
        || errorText.contains(QLatin1String("requests a version"), Qt::CaseInsensitive)) {
        TProbeResult result = Outcome(TProbeOutcome::HttpStatus, stage, errorText);
        result.HttpStatus = 400;
        return result;
    }
    if (errorText.contains(QLatin1String("has chosen protocol"), Qt::CaseInsensitive))
        return Outcome(TProbeOutcome::SubprotocolRefused, stage, errorText);
    if (errorText.contains(QLatin1String("processHandshake"), Qt::CaseInsensitive)
        || errorText.contains(QLatin1String("handshake"), Qt::CaseInsensitive)
        || errorText.contains(QLatin1String("protocol upgrade"), Qt::CaseInsensitive)
        || errorText.contains(QLatin1String("Accept-Key"), Qt::CaseInsensitive))
        return Outcome(TProbeOutcome::HttpStatus, stage, errorText);
    return std::nullopt;
}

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

} // namespace

TProbeResult ClassifySocketError(QAbstractSocket::SocketError error, const QString& errorText, TProbeStage stage)
{
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return Outcome(TProbeOutcome::HostNotFound, stage, errorText);
    case QAbstractSocket::ConnectionRefusedError:
        if (std::optional<TProbeResult> upgrade = RefusedUpgrade(errorText, stage))
            return *upgrade;
        return Outcome(TProbeOutcome::ConnectionRefused, stage, errorText);
    case QAbstractSocket::RemoteHostClosedError:
        return Outcome(TProbeOutcome::Closed, stage, {});
    case QAbstractSocket::SocketTimeoutError:
        return Outcome(TProbeOutcome::TimedOut, stage, errorText);
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return Outcome(TProbeOutcome::TlsFailed, stage, errorText);
    default:
        if (std::optional<TProbeResult> upgrade = RefusedUpgrade(errorText, stage))
            return *upgrade;
        return Outcome(TProbeOutcome::NetworkError, stage, errorText);
    }
}

QList<TTlsError> ClassifyTlsErrors(const QList<QSslError>& errors)
{
    QList<TTlsError> problems;
    for (const QSslError& error : errors) {
        const TTlsError problem {Problem(error.error()), error.errorString()};
        const bool known = std::any_of(problems.begin(), problems.end(), [&](const TTlsError& seen) {
            return seen.Problem == problem.Problem
                && (problem.Problem != TTlsProblem::Other || seen.Text == problem.Text);
        });
        if (!known)
            problems << problem;
    }
    return problems;
}
