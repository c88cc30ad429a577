#pragma once
// Where a charger connects: its server URL with its charge box identity
// appended as one more path segment.

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

struct TProbeEndpoint {
    // The server URL, any trailing '/' dropped, then '/' and the identity
    // percent-encoded.
    QUrl Url;
    // The server URL already ends with the identity, which the charger will
    // append a second time.
    bool EndsWithIdentity = false;
    // Why there is nothing to connect to; empty when there is.
    QString Problem;
};

TProbeEndpoint ProbeEndpoint(const QString& serverUrl, const QString& chargeBoxId);

// The WebSocket upgrade request to the endpoint as a charger makes it: a
// user name and password in the URL go as HTTP Basic authentication (the
// charge point's credentials of OCPP 1.6-J security profiles 1 and 2), in
// the Authorization header rather than in the request line.
QNetworkRequest UpgradeRequest(const QUrl& endpoint);
