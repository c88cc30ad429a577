#pragma once
// What the connection itself tells about a unit's transport, whatever the
// back office answers: a certificate about to expire, a chain that only this
// computer can complete, a server stuck on old TLS, no security at all.
// Each warning is one sentence for the probe's result.

#include <QDateTime>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

// How long before a certificate's end a warning is given: time enough to
// renew it before every unit that trusts it is stranded.
constexpr int kCertificateWarningDays = 30;

// A ws:// (or, for SOAP, http://) URL without a user or password: nothing
// proves who boots, so anyone who knows the identity can boot as this unit.
// Empty otherwise.
QString PlainTransportWarning(const QUrl& url);

// The chain the server sent (its own certificate first), against the
// authorities this computer trusted it by: a warning for each certificate
// sent that ends within kCertificateWarningDays of `now`, and one when the
// server left out an intermediate certificate that this computer found in
// its own trust store (a charger holds only the root and cannot).
QStringList CertificateWarnings(const QList<QSslCertificate>& sent, const QList<QSslCertificate>& trusted,
                                const QDateTime& now);

// Whether a failed TLS handshake's words say that the server offers only
// versions older than any this computer (or a current charger) accepts.
bool IsOldTlsOnly(const QString& handshakeError);
