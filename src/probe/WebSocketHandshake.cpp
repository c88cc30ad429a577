/*
 * Writes the client's upgrade request and judges the server's reply to it. The key from
 * NewWebSocketKey goes into the request and must be given again to ReadUpgradeReply, which
 * compares the server's answer with what WebSocketAcceptFor makes of it. Nothing is kept between
 * calls: ReadUpgradeReply parses from the first byte each time, so after NeedMore it has to be
 * called with the earlier bytes and the new ones together.
 */
#include "probe/WebSocketHandshake.h"

#include "text/ShownText.h"

#include <QCryptographicHash>
#include <QList>
#include <QRandomGenerator>

#include <array>

namespace {

// Appended to the key before hashing, the same for every WebSocket.
constexpr char kAcceptGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

TUpgradeReply Reply(TUpgradeReply::Kind kind, const QString& words = {})
{
    TUpgradeReply reply;
    reply.What = kind;
    reply.Words = words;
    return reply;
}

TUpgradeReply TooLarge()
{
    return Reply(TUpgradeReply::NotHttp,
                 QStringLiteral("its head is larger than %1 KiB").arg(kMaxUpgradeReplyHead / 1024));
}

// Header names may hold only visible ASCII other than separators. A blank before the colon, as in
// "Upgrade : websocket", therefore makes the name invalid, and so does an empty name.
bool IsToken(QByteArrayView name)
{
    static constexpr char kSeparators[] = "()<>@,;:\\\"/[]?={} \t";
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        if (quint8(c) <= 0x20 || quint8(c) >= 0x7F || QByteArrayView(kSeparators).contains(c))
            return false;
    }
    return true;
}

// "HTTP/1.1 404 Not Found": the status and the reason, or a status of 0.
int StatusLine(QByteArrayView line, QString& reason)
{
    // "HTTP/1.1 101" is the shortest line taken: eight characters of version, a space and three
    // digits, 12 in all.
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line.at(8) != ' ')
        return 0;
    const QByteArrayView digits = line.sliced(9, 3);
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
    }
    // The classes of HTTP are 1xx to 5xx; "050" is no status.
    if (digits.at(0) < '1' || digits.at(0) > '5')
        return 0;
    // A fourth digit, as in "HTTP/1.1 1010", is refused here rather than read as 101.
    if (line.size() > 12 && line.at(12) != ' ')
        return 0;
    // The reason may be missing altogether; the minimum then yields an empty slice instead of one
    // past the end.
    reason = BoundServerText(QByteArrayView(line.sliced(std::min<qsizetype>(13, line.size()))).trimmed());
    return digits.toInt();
}

} // namespace

QByteArray NewWebSocketKey()
{
    std::array<quint32, 4> random {};
    // Four 32-bit numbers make the 16 bytes, drawn from the operating system's generator so that
    // keys cannot be foreseen.
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    return QByteArray(reinterpret_cast<const char*>(random.data()), sizeof(random)).toBase64();
}

QByteArray WebSocketAcceptFor(const QByteArray& key)
{
    // The raw 20-byte digest is encoded, not its hexadecimal form, which gives 28 characters.
    return QCryptographicHash::hash(key + kAcceptGuid, QCryptographicHash::Sha1).toBase64();
}

QByteArray WebSocketUpgradeRequest(const QUrl& endpoint, const QByteArray& key, const QString& subprotocol)
{
    QUrl url = endpoint;
    // Read before the user info is cleared below, which keeps the credentials out of the authority
    // written to Host. Decoded, so "%40" in the URL is sent as "@".
    const QString user = url.userName(QUrl::FullyDecoded);
    const QString password = url.password(QUrl::FullyDecoded);
    url.setUserInfo(QString());
    const int defaultPort = url.scheme() == QLatin1String("wss") ? 443 : 80;
    if (url.port(defaultPort) == defaultPort)
        url.setPort(-1);
    // The encoded form is plain ASCII, so Latin-1 loses nothing. An empty path has to become "/",
    // as a request line needs a target. The URL's fragment is left out.
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();

    QByteArray request = "GET " + target + " HTTP/1.1\r\n";
    request += "Host: " + url.authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    request += "Upgrade: websocket\r\nConnection: Upgrade\r\n";
    request += "Sec-WebSocket-Key: " + key + "\r\n";
    request += "Sec-WebSocket-Version: 13\r\n";
    request += "Sec-WebSocket-Protocol: " + subprotocol.toLatin1() + "\r\n";
    // One of the two is enough for the header to be sent. User "a" with password "b" becomes
    // "YTpi", the base64 of "a:b".
    if (!user.isEmpty() || !password.isEmpty())
        request += "Authorization: Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64() + "\r\n";
    request += "\r\n";
    return request;
}

TUpgradeReply ReadUpgradeReply(const QByteArray& received, const QByteArray& key, const QStringList& offered)
{
    // Lines end in CR LF; a bare LF is taken too, as most clients do.
    const qsizetype firstEnd = received.indexOf('\n');
    // Without a line end the reply may still be growing, so it is waited for until more than 16384
    // bytes have come.
    if (firstEnd < 0)
        return received.size() > kMaxUpgradeReplyHead ? TooLarge() : Reply(TUpgradeReply::NeedMore);
    TUpgradeReply reply;
    QByteArrayView statusLine = QByteArrayView(received).first(firstEnd);
    if (statusLine.endsWith('\r'))
        statusLine.chop(1);
    reply.Status = StatusLine(statusLine, reply.Reason);
    // A new reply is returned here, so no status or reason from the rejected line reaches the
    // caller.
    if (reply.Status == 0 || firstEnd > kMaxUpgradeReplyHead)
        return Reply(TUpgradeReply::NotHttp, QStringLiteral("its first line is not an HTTP status line"));
    if (reply.Status != 101) {
        reply.What = TUpgradeReply::Refused;
        return reply;
    }

    // The headers, up to the empty line that ends them.
    QList<QPair<QByteArray, QByteArray>> headers;
    qsizetype start = firstEnd + 1;
    while (true) {
        const qsizetype end = received.indexOf('\n', start);
        // A line end at or past the bound counts as too large even if it has arrived. Otherwise a
        // large head would pass or fail depending on how its bytes were split between calls.
        if (end < 0 || end >= kMaxUpgradeReplyHead)
            return received.size() > kMaxUpgradeReplyHead ? TooLarge() : Reply(TUpgradeReply::NeedMore);
        QByteArrayView line = QByteArrayView(received).sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        // A line that starts with a blank, the old way to continue a header, fails here too, since
        // a blank is no part of a token.
        if (colon < 0 || !IsToken(line.first(colon)))
            return Reply(TUpgradeReply::NotHttp, QStringLiteral("a header line is not HTTP"));
        // Names are lowered because their case does not matter in HTTP. Values keep theirs, as the
        // accept value must match exactly.
        headers.append({line.first(colon).toByteArray().toLower(), line.sliced(colon + 1).trimmed().toByteArray()});
    }
    reply.HeadSize = start;

    const auto values = [&headers](const QByteArray& name) {
        QList<QByteArray> found;
        for (const auto& [header, value] : headers) {
            if (header == name)
                found << value;
        }
        return found;
    };
    const QList<QByteArray> upgrade = values("upgrade");
    if (upgrade.size() != 1 || upgrade.first().toLower() != "websocket")
        return Reply(TUpgradeReply::Incomplete, QStringLiteral("the reply does not name Upgrade: websocket"));
    bool connectionUpgrade = false;
    // Connection is a list and may be repeated: "keep-alive, Upgrade" counts, in any case of
    // letters.
    for (const QByteArray& value : values("connection")) {
        for (const QByteArray& token : value.split(','))
            connectionUpgrade = connectionUpgrade || token.trimmed().toLower() == "upgrade";
    }
    if (!connectionUpgrade)
        return Reply(TUpgradeReply::Incomplete, QStringLiteral("the reply does not name Connection: Upgrade"));
    const QList<QByteArray> accept = values("sec-websocket-accept");
    if (accept.size() != 1 || accept.first() != WebSocketAcceptFor(key))
        return Reply(TUpgradeReply::Incomplete,
                     QStringLiteral("the reply's Sec-WebSocket-Accept does not answer the key sent"));
    // The frame reader has no support for extensions and refuses frames with reserved bits, so the
    // connection ends here instead of at the first such frame.
    if (!values("sec-websocket-extensions").isEmpty())
        return Reply(TUpgradeReply::Incomplete, QStringLiteral("the reply names extensions, though none was offered"));
    const QList<QByteArray> protocol = values("sec-websocket-protocol");
    if (protocol.size() > 1)
        return Reply(TUpgradeReply::Incomplete, QStringLiteral("the reply chooses more than one subprotocol"));
    // No header and an empty one both count as no choice and still upgrade. The comparison with
    // the offer is case-sensitive.
    reply.Subprotocol = protocol.isEmpty() ? QString() : QString::fromUtf8(protocol.first());
    if (!reply.Subprotocol.isEmpty() && !offered.contains(reply.Subprotocol)) {
        // Not one of ours: from here on it is only the server's words.
        reply.Subprotocol = BoundServerText(protocol.first());
        reply.What = TUpgradeReply::NotOffered;
        return reply;
    }
    reply.What = TUpgradeReply::Upgraded;
    return reply;
}
