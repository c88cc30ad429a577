// The probe's WebSocket client against peers in this process that answer
// its upgrade and then misbehave in one way each: the client must end with
// the right failure (or message, or close) and never hold more than its
// bounds allow. And the upgrade request as a charger sends it.

#include "probe/WebSocketClient.h"
#include "probe/WebSocketHandshake.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The client's bound on a message, as the probe sets it.
constexpr qint64 kBound = qint64(64) * 1024;

QByteArray Frame(quint8 first, QByteArrayView payload, bool masked = false)
{
    QByteArray frame(1, char(first));
    const qint64 size = payload.size();
    const char mask = masked ? char(0x80) : char(0);
    if (size < 126) {
        frame.append(char(mask | char(size)));
    } else if (size <= 0xFFFF) {
        frame.append(char(mask | 126)).append(char(size >> 8)).append(char(size & 0xFF));
    } else {
        frame.append(char(mask | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.append(char((quint64(size) >> shift) & 0xFF));
    }
    if (masked)
        frame.append(QByteArray(4, '\0')); // a mask of zeroes leaves the payload as it is
    return frame.append(payload);
}

// Everything a peer does after reading the upgrade request, given its key.
using TScript = std::function<QByteArray(const QByteArray& key)>;

QByteArray Upgraded(const QByteArray& key)
{
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: "
        + WebSocketAcceptFor(key) + "\r\nSec-WebSocket-Protocol: ocpp1.6\r\n\r\n";
}

// A peer that answers one connection by its script; with `flood` it then
// sends pings for as long as the connection takes them and reads nothing.
class TPeer : public QObject {
public:
    TPeer(TScript script, bool flood)
        : Script(std::move(script))
        , Flood(flood)
    {
        QObject::connect(&Server, &QTcpServer::newConnection, this, [this] { Accept(); });
    }

    bool Listen() { return Server.listen(QHostAddress::LocalHost); }
    quint16 Port() const { return Server.serverPort(); }

    QByteArray Request; // the upgrade request's head
    QByteArray AfterRequest; // what the client sent after it, until the script ran

private:
    void Accept()
    {
        Socket.reset(Server.nextPendingConnection());
        if (!Socket)
            return;
        QObject::connect(Socket.get(), &QTcpSocket::readyRead, this, [this] { Read(); });
        QObject::connect(Socket.get(), &QTcpSocket::bytesWritten, this, [this] { KeepFlooding(); });
    }

    void Read()
    {
        if (!Request.isEmpty()) {
            AfterRequest += Socket->readAll();
            return;
        }
        Received += Socket->readAll();
        const qsizetype end = Received.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request = Received.first(end + 4);
        AfterRequest = Received.sliced(end + 4);
        QByteArray key;
        for (const QByteArray& line : Request.split('\n')) {
            if (line.startsWith("Sec-WebSocket-Key:"))
                key = line.mid(18).trimmed();
        }
        if (Flood) {
            // Qt stops taking from the network once this small buffer is
            // full: the pongs stay unread.
            Socket->setReadBufferSize(1);
        }
        Socket->write(Script(key));
        KeepFlooding();
    }

    void KeepFlooding()
    {
        if (!Flood || !Socket || Socket->bytesToWrite() > kBound)
            return;
        const QByteArray ping = Frame(0x89, QByteArray(125, 'p'));
        for (int i = 0; i < 256; ++i)
            Socket->write(ping);
    }

    TScript Script;
    bool Flood;
    QTcpServer Server;
    std::unique_ptr<QTcpSocket> Socket;
    QByteArray Received;
};

constexpr int kNoFailure = -1;

} // namespace

Q_DECLARE_METATYPE(TScript)

class TestWebSocketClient : public QObject {
    Q_OBJECT
private slots:
    void acceptKey();
    void upgradeRequest_data();
    void upgradeRequest();
    void hostilePeers_data();
    void hostilePeers();
    void requestAndFramesAsChargerSends();
};

void TestWebSocketClient::acceptKey()
{
    // The worked example of RFC 6455, section 1.3.
    QCOMPARE(WebSocketAcceptFor("dGhlIHNhbXBsZSBub25jZQ=="), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
    const QByteArray key = NewWebSocketKey();
    QCOMPARE(QByteArray::fromBase64(key).size(), 16);
    QVERIFY(key != NewWebSocketKey());
}

void TestWebSocketClient::upgradeRequest_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("requestLine");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("authorization"); // "" for none

    QTest::newRow("ws, default port") << "ws://cs.example.com/ocpp/CB1" << QByteArray("GET /ocpp/CB1 HTTP/1.1")
                                      << QByteArray("cs.example.com") << QByteArray();
    QTest::newRow("ws, port 80 named") << "ws://cs.example.com:80/ocpp/CB1" << QByteArray("GET /ocpp/CB1 HTTP/1.1")
                                       << QByteArray("cs.example.com") << QByteArray();
    QTest::newRow("wss, port 443 named") << "wss://cs.example.com:443/ocpp/CB1" << QByteArray("GET /ocpp/CB1 HTTP/1.1")
                                         << QByteArray("cs.example.com") << QByteArray();
    QTest::newRow("wss, port 80") << "wss://cs.example.com:80/ocpp/CB1" << QByteArray("GET /ocpp/CB1 HTTP/1.1")
                                  << QByteArray("cs.example.com:80") << QByteArray();
    QTest::newRow("IPv6, query") << "ws://[::1]:8080/ocpp/Bay%204?tenant=7"
                                 << QByteArray("GET /ocpp/Bay%204?tenant=7 HTTP/1.1") << QByteArray("[::1]:8080")
                                 << QByteArray();
    QTest::newRow("credentials") << "wss://CB1:s3cr%3At@cs.example.com/ocpp/CB1" << QByteArray("GET /ocpp/CB1 HTTP/1.1")
                                 << QByteArray("cs.example.com")
                                 << QByteArray("Basic " + QByteArray("CB1:s3cr:t").toBase64());
}

void TestWebSocketClient::upgradeRequest()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, requestLine);
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, authorization);

    const QByteArray key = NewWebSocketKey();
    const QByteArray request = WebSocketUpgradeRequest(QUrl(url), key, QStringLiteral("ocpp1.6"));
    QVERIFY(request.endsWith("\r\n\r\n"));
    // Every line ends in CR LF.
    QCOMPARE(request.count('\n'), request.count("\r\n"));
    QList<QByteArray> lines;
    for (const QString& line : QString::fromLatin1(request.chopped(4)).split(QStringLiteral("\r\n")))
        lines << line.toLatin1();
    QCOMPARE(lines.takeFirst(), requestLine);
    QList<QByteArray> expected {"Host: " + host,
                                "Upgrade: websocket",
                                "Connection: Upgrade",
                                "Sec-WebSocket-Key: " + key,
                                "Sec-WebSocket-Version: 13",
                                "Sec-WebSocket-Protocol: ocpp1.6"};
    if (!authorization.isEmpty())
        expected << "Authorization: " + authorization;
    QCOMPARE(lines, expected);
    // The password never stands in the request line.
    QVERIFY(!request.contains("s3cr"));
}

void TestWebSocketClient::hostilePeers_data()
{
    QTest::addColumn<TScript>("script");
    QTest::addColumn<bool>("flood");
    QTest::addColumn<int>("failure"); // a TWebSocketError::Kind, or kNoFailure
    QTest::addColumn<QByteArray>("text"); // the one message expected, if no failure
    QTest::addColumn<int>("closeCode"); // the server's, if no failure

    const auto then = [](const QByteArray& frames) {
        return TScript([frames](const QByteArray& key) { return Upgraded(key) + frames; });
    };
    const QByteArray hello = Frame(0x81, "hello");

    // Controls: a well-behaved peer's message arrives whole, also in
    // fragments with a ping between them.
    QTest::newRow("a text message") << then(hello) << false << kNoFailure << QByteArray("hello") << 0;
    QTest::newRow("fragments and a ping between") << then(Frame(0x01, "hel") + Frame(0x89, "?") + Frame(0x80, "lo"))
                                                  << false << kNoFailure << QByteArray("hello") << 0;
    QTest::newRow("a frame of exactly the bound")
        << then(Frame(0x81, QByteArray(kBound, 'x'))) << false << kNoFailure << QByteArray(kBound, 'x') << 0;

    QTest::newRow("wrong Accept key") << TScript([](const QByteArray&) {
        return QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
    }) << false << int(TWebSocketError::UpgradeIncomplete)
                                      << QByteArray() << 0;
    QTest::newRow("no 101") << TScript([](const QByteArray&) { return QByteArray("HTTP/1.1 200 OK\r\n\r\n"); }) << false
                            << int(TWebSocketError::UpgradeRefused) << QByteArray() << 0;
    QTest::newRow("no Upgrade header") << TScript([](const QByteArray& key) {
        return "HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: "
            + WebSocketAcceptFor(key) + "\r\n\r\n";
    }) << false << int(TWebSocketError::UpgradeIncomplete)
                                       << QByteArray() << 0;
    QTest::newRow("a subprotocol not offered")
        << TScript([](const QByteArray& key) { return Upgraded(key).replace("ocpp1.6", "ocpp2.0.1"); }) << false
        << int(TWebSocketError::SubprotocolNotOffered) << QByteArray() << 0;
    QTest::newRow("oversized head") << TScript(
        [](const QByteArray& key) { return Upgraded(key).chopped(2) + QByteArray(kBound, 'x'); })
                                    << false << int(TWebSocketError::UpgradeNotHttp) << QByteArray() << 0;
    QTest::newRow("malformed status line")
        << TScript([](const QByteArray&) { return QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n"); }) << false
        << int(TWebSocketError::UpgradeNotHttp) << QByteArray() << 0;
    QTest::newRow("a header line without a name")
        << TScript([](const QByteArray& key) { return Upgraded(key).replace("Upgrade: websocket", "just words"); })
        << false << int(TWebSocketError::UpgradeNotHttp) << QByteArray() << 0;
    QTest::newRow("oversized frame") << then(Frame(0x81, QByteArray(kBound + 1, 'x'))) << false
                                     << int(TWebSocketError::MessageTooLarge) << QByteArray() << 0;
    QTest::newRow("a frame that claims 2^63 bytes") << then(QByteArray::fromHex("827f7fffffffffffffff")) << false
                                                    << int(TWebSocketError::MessageTooLarge) << QByteArray() << 0;
    QByteArray fragments = Frame(0x01, QByteArray(kBound / 4, 'x'));
    for (int i = 0; i < 8; ++i)
        fragments += Frame(0x00, QByteArray(kBound / 4, 'x'));
    QTest::newRow("fragmented message over the bound")
        << then(fragments) << false << int(TWebSocketError::MessageTooLarge) << QByteArray() << 0;
    QTest::newRow("a ping flood with nothing read")
        << TScript(Upgraded) << true << int(TWebSocketError::SendBacklog) << QByteArray() << 0;
    QTest::newRow("server close mid-message")
        << then(Frame(0x01, "hel") + Frame(0x88, QByteArray::fromHex("03e9") + "going away")) << false << kNoFailure
        << QByteArray() << 1001;
    QTest::newRow("masked frame from the server")
        << then(Frame(0x81, "hello", true)) << false << int(TWebSocketError::ProtocolError) << QByteArray() << 0;
    QTest::newRow("reserved data opcode")
        << then(Frame(0x83, "x")) << false << int(TWebSocketError::ProtocolError) << QByteArray() << 0;
    QTest::newRow("reserved control opcode")
        << then(Frame(0x8B, "x")) << false << int(TWebSocketError::ProtocolError) << QByteArray() << 0;
    QTest::newRow("reserved bit set") << then(Frame(0xC1, "hello")) << false << int(TWebSocketError::ProtocolError)
                                      << QByteArray() << 0;
    QTest::newRow("continuation with nothing under way")
        << then(Frame(0x80, "x")) << false << int(TWebSocketError::ProtocolError) << QByteArray() << 0;
    QTest::newRow("fragmented ping") << then(Frame(0x09, "x")) << false << int(TWebSocketError::ProtocolError)
                                     << QByteArray() << 0;
    QTest::newRow("close code 999, below every valid range")
        << then(Frame(0x88, QByteArray::fromHex("03e7"))) << false << int(TWebSocketError::ProtocolError)
        << QByteArray() << 0;
    QTest::newRow("close code 1005, never sent") << then(Frame(0x88, QByteArray::fromHex("03ed"))) << false
                                                 << int(TWebSocketError::ProtocolError) << QByteArray() << 0;
    // Empty fragments count against the bound as data does: endless ones
    // end there, rather than keep the client reading until its timeout.
    QTest::newRow("endless empty continuation frames")
        << then(Frame(0x01, "") + Frame(0x00, "").repeated(kBound)) << false << int(TWebSocketError::MessageTooLarge)
        << QByteArray() << 0;
    QTest::newRow("text that is not UTF-8")
        << then(Frame(0x81, "\xff\xfe")) << false << int(TWebSocketError::ProtocolError) << QByteArray() << 0;
}

void TestWebSocketClient::hostilePeers()
{
    QFETCH(TScript, script);
    QFETCH(bool, flood);
    QFETCH(int, failure);
    QFETCH(QByteArray, text);
    QFETCH(int, closeCode);

    TPeer peer(script, flood);
    QVERIFY(peer.Listen());
    TWebSocketClient client(kBound);
    QSignalSpy failed(&client, &TWebSocketClient::Failed);
    QSignalSpy closed(&client, &TWebSocketClient::Closed);
    QSignalSpy texts(&client, &TWebSocketClient::TextReceived);
    client.Open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ocpp/CB1").arg(peer.Port())), QStringLiteral("ocpp1.6"));

    if (failure == kNoFailure && closeCode == 0) {
        QVERIFY(texts.wait(10000));
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.at(0).at(0).toByteArray(), text);
        QCOMPARE(failed.size(), 0);
        client.Abort();
        QCOMPARE(closed.size(), 1);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(closed.size() == 1, 20000);
    QCOMPARE(client.CurrentState(), TWebSocketClient::TState::Closed);
    QCOMPARE(texts.size(), 0);
    if (failure == kNoFailure) {
        QCOMPARE(failed.size(), 0);
        QCOMPARE(int(client.CloseCode()), closeCode);
        QCOMPARE(client.CloseReason(), QStringLiteral("going away"));
        // The close was answered with a close frame of the same code.
        QTRY_VERIFY_WITH_TIMEOUT(peer.AfterRequest.size() >= 8, 10000);
        QCOMPARE(quint8(peer.AfterRequest.at(0)), quint8(0x88));
        return;
    }
    QCOMPARE(failed.size(), 1);
    const auto error = failed.at(0).at(0).value<TWebSocketError>();
    QCOMPARE(int(error.What), failure);
    if (error.What == TWebSocketError::UpgradeRefused) {
        QCOMPARE(error.HttpStatus, 200);
        QCOMPARE(error.HttpReason, QStringLiteral("OK"));
    }
    if (error.What == TWebSocketError::SubprotocolNotOffered)
        QCOMPARE(error.Subprotocol, QStringLiteral("ocpp2.0.1"));
    if (error.What == TWebSocketError::UpgradeNotHttp || error.What == TWebSocketError::ProtocolError)
        QVERIFY(!error.Text.isEmpty());
}

void TestWebSocketClient::requestAndFramesAsChargerSends()
{
    TPeer peer(TScript(Upgraded), false);
    QVERIFY(peer.Listen());
    TWebSocketClient client(kBound);
    QSignalSpy connected(&client, &TWebSocketClient::Connected);
    client.Open(QUrl(QStringLiteral("ws://CB1:pw@127.0.0.1:%1/ocpp/CB1").arg(peer.Port())), QStringLiteral("ocpp1.6"));
    QVERIFY(connected.wait(10000));
    QCOMPARE(client.Subprotocol(), QStringLiteral("ocpp1.6"));
    QVERIFY(peer.Request.startsWith("GET /ocpp/CB1 HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(peer.Port())));
    QVERIFY(peer.Request.contains("\r\nAuthorization: Basic " + QByteArray("CB1:pw").toBase64() + "\r\n"));

    // A text frame, masked as every client frame must be.
    const QByteArray message(300, 'm');
    client.SendText(message);
    QTRY_VERIFY_WITH_TIMEOUT(peer.AfterRequest.size() >= 2 + 2 + 4 + message.size(), 10000);
    const QByteArray frame = peer.AfterRequest;
    QCOMPARE(quint8(frame.at(0)), quint8(0x81));
    QCOMPARE(quint8(frame.at(1)), quint8(0x80 | 126));
    QCOMPARE((quint8(frame.at(2)) << 8) | quint8(frame.at(3)), int(message.size()));
    const QByteArray mask = frame.mid(4, 4);
    QByteArray unmasked = frame.mid(8, message.size());
    for (qsizetype i = 0; i < unmasked.size(); ++i)
        unmasked[i] = char(unmasked.at(i) ^ mask.at(i % 4));
    QCOMPARE(unmasked, message);
}

QTEST_GUILESS_MAIN(TestWebSocketClient)
#include "tst_websocket_client.moc"
