#include "probe/ProbeTransport.h"

#include <QSet>
#include <QSslConfiguration>

namespace {

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// A certificate by the name a person knows it by (its common name, or the
// first name its subject gives).
QString Named(const QSslCertificate& certificate)
{
    const QString name = certificate.subjectDisplayName();
    return name.isEmpty() ? QStringLiteral("(no name)") : name;
}

// Whether `issuer` is the certificate that names `certificate`'s issuer:
// every part of the distinguished name alike.
bool Issued(const QSslCertificate& issuer, const QSslCertificate& certificate)
{
    const QList<QByteArray> parts = certificate.issuerInfoAttributes();
    if (parts.isEmpty() || parts.size() != issuer.subjectInfoAttributes().size())
        return false;
    for (const QByteArray& part : parts) {
        if (certificate.issuerInfo(part) != issuer.subjectInfo(part))
            return false;
    }
    return true;
}

} // namespace

QString PlainTransportWarning(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    const bool plain = scheme == QLatin1String("ws") || scheme == QLatin1String("http");
    if (!plain || !url.userName().isEmpty() || !url.password().isEmpty())
        return {};
    return QStringLiteral("the server URL is ") + scheme
        + QStringLiteral(":// without credentials: nothing protects or proves the connection, so anyone who knows "
                         "the charge box identity can boot as this unit; use ")
        + (scheme == QLatin1String("ws") ? QStringLiteral("wss://") : QStringLiteral("https://"))
        + QStringLiteral(", or at least a user and password the back office checks");
}

QStringList CertificateWarnings(const QList<QSslCertificate>& sent, const QList<QSslCertificate>& trusted,
                                const QDateTime& now)
{
    QStringList warnings;
    const QDateTime horizon = now.addDays(kCertificateWarningDays);
    QSet<QByteArray> told;
    for (const QSslCertificate& certificate : sent) {
        const QDateTime end = certificate.expiryDate();
        if (!end.isValid() || end > horizon || told.contains(certificate.digest()))
            continue;
        told.insert(certificate.digest());
        const qint64 days = now.secsTo(end) / 86400;
        warnings << QStringLiteral("the back office's certificate ") + Quoted(Named(certificate))
                + (certificate == sent.first() ? QString() : QStringLiteral(" (in its chain)"))
                + QStringLiteral(" expires on ") + end.toUTC().toString(Qt::ISODate)
                + (days < 1 ? QStringLiteral(", in less than a day") : QStringLiteral(", in %1 day(s)").arg(days))
                + QStringLiteral(": from then on every unit refuses the connection; have it renewed before");
    }

    if (sent.isEmpty() || sent.last().isSelfSigned())
        return warnings;
    // The issuer of the last certificate sent: a root ends the chain as it
    // should; an intermediate means the server kept back part of its chain.
    for (const QSslCertificate& issuer : trusted) {
        if (!Issued(issuer, sent.last()))
            continue;
        if (!issuer.isSelfSigned())
            warnings << QStringLiteral("the back office does not send the intermediate certificate ")
                    + Quoted(Named(issuer)) + QStringLiteral(" that issued ") + Quoted(Named(sent.last()))
                    + QStringLiteral("; this computer completed the chain from its own trust store, but a charger "
                                     "holds only the root and refuses the connection: have the back office send "
                                     "its whole chain");
        break;
    }
    return warnings;
}

bool IsOldTlsOnly(const QString& handshakeError)
{
    // OpenSSL's words when the server answers the offer of TLS 1.2 and newer
    // with an older version, or with the alert that it has none of them.
    return handshakeError.contains(QLatin1String("unsupported protocol"), Qt::CaseInsensitive)
        || handshakeError.contains(QLatin1String("alert protocol version"), Qt::CaseInsensitive);
}
