#include "probe/ProbeEndpoint.h"

namespace {

// One charger, one endpoint: what the request does not carry (a fragment, an
// empty query, the scheme's own port) is no part of it, and the scheme and
// host are in lower case, so that spellings of one address are known as one.
QUrl Normalised(QUrl url, const QString& scheme, const QString& secureScheme)
{
    url.setScheme(scheme);
    url.setHost(url.host().toLower());
    if (url.port() == (scheme == secureScheme ? 443 : 80))
        url.setPort(-1);
    if (url.query().isEmpty())
        url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

} // namespace

TProbeEndpoint ProbeEndpoint(const QString& serverUrl, const QString& chargeBoxId)
{
    TProbeEndpoint endpoint;
    QUrl url(serverUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()) {
        endpoint.Problem = QStringLiteral("the server URL does not parse as a URL with a host name");
        return endpoint;
    }
    if (scheme != QLatin1String("ws") && scheme != QLatin1String("wss")) {
        endpoint.Problem = QStringLiteral("the server URL is not a ws:// or wss:// address; the charger and the "
                                          "probe connect to those only");
        return endpoint;
    }

    // Exactly one '/' goes between the URL and the identity.
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString lastSegment = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
    endpoint.EndsWithIdentity = !chargeBoxId.isEmpty() && lastSegment == chargeBoxId;

    path += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(chargeBoxId));
    url.setPath(path, QUrl::StrictMode);
    endpoint.Url = Normalised(url, scheme, QStringLiteral("wss"));
    return endpoint;
}

TProbeEndpoint SoapEndpoint(const QString& serverUrl)
{
    TProbeEndpoint endpoint;
    QUrl url(serverUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()) {
        endpoint.Problem = QStringLiteral("the server URL does not parse as a URL with a host name");
        return endpoint;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        endpoint.Problem = QStringLiteral("the server URL is not an http:// or https:// address; an OCPP 1.5-S "
                                          "charger and the probe post to those only");
        return endpoint;
    }
    endpoint.Url = Normalised(url, scheme, QStringLiteral("https"));
    return endpoint;
}
