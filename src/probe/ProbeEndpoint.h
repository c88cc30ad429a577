#pragma once
// Where a charger connects: its server URL with its charge box identity
// appended as one more path segment.

#include <QString>
#include <QUrl>

struct TProbeEndpoint {
    // The server URL, any trailing '/' dropped, then '/' and the identity
    // percent-encoded; the host in lower case, without the scheme's default
    // port, an empty query or a fragment.
    QUrl Url;
    // The server URL already ends with the identity, which the charger will
    // append a second time.
    bool EndsWithIdentity = false;
    // Why there is nothing to connect to; empty when there is.
    QString Problem;
};

TProbeEndpoint ProbeEndpoint(const QString& serverUrl, const QString& chargeBoxId);

// Where an OCPP 1.5-S charge box posts its requests: the server URL itself
// (http:// or https://), the identity going in each request's SOAP header;
// the host in lower case, without the scheme's default port, an empty query
// or a fragment.
TProbeEndpoint SoapEndpoint(const QString& serverUrl);
