// Many boots on one event loop against a back office in this process: each
// request gets its own outcome in its own place, no more than the allowed
// number are under way at once, and a slow back office holds up only its
// own probe.

#include "probe/ProbeFleet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Answers each BootNotification after a delay: identities ending in an odd
// digit are rejected, "slow-" ones never answered.
class TBackOffice : public QObject {
public:
    explicit TBackOffice(int delayMs)
        : DelayMs(delayMs)
    {
        Server.setSupportedSubprotocols({QStringLiteral("ocpp1.6")});
        QObject::connect(&Server, &QWebSocketServer::newConnection, this, [this] { Accept(); });
    }

    bool Listen() { return Server.listen(QHostAddress::LocalHost); }
    QString Url(const QString& identity) const
    {
        return QStringLiteral("ws://127.0.0.1:%1/ocpp/%2").arg(Server.serverPort()).arg(identity);
    }

    int Waiting = 0;
    int PeakWaiting = 0;
    QStringList Booted;

private:
    void Accept()
    {
        while (QWebSocket* socket = Server.nextPendingConnection()) {
            socket->setParent(this);
            const QString identity = socket->requestUrl().path().section(QLatin1Char('/'), -1);
            QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                             [this, socket, identity](const QString& message) {
                                 Booted << identity;
                                 if (identity.startsWith(QLatin1String("slow-")))
                                     return;
                                 PeakWaiting = std::max(PeakWaiting, ++Waiting);
                                 const QString id = QJsonDocument::fromJson(message.toUtf8()).array().at(1).toString();
                                 const bool odd = identity.back().digitValue() % 2 == 1;
                                 QTimer::singleShot(DelayMs, socket, [this, socket, id, odd] {
                                     --Waiting;
                                     const QJsonArray answer {3, id,
                                                              QJsonObject {{"status", odd ? "Rejected" : "Accepted"},
                                                                           {"currentTime", "2020-01-01T00:00:00Z"},
                                                                           {"interval", 300}}};
                                     socket->sendTextMessage(
                                         QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
                                 });
                             });
        }
    }

    int DelayMs;
    QWebSocketServer Server {QStringLiteral("test back office"), QWebSocketServer::NonSecureMode};
};

} // namespace

class TestProbeFleet : public QObject {
    Q_OBJECT
private slots:
    void eachInItsPlace();
    void slowOneHoldsUpNobody();
    void nothingToProbe();
};

void TestProbeFleet::eachInItsPlace()
{
    TBackOffice backOffice(100);
    QVERIFY(backOffice.Listen());
    std::vector<TProbeRequest> requests;
    requests.reserve(10);
    for (int i = 0; i < 10; ++i)
        requests.push_back(
            {QUrl(backOffice.Url(QStringLiteral("CB-%1").arg(i))), QStringLiteral("QVXE25C5AEF"), 5000, {}});
    int told = 0;
    const std::vector<TProbeResult> results = RunProbeFleet(std::move(requests), 3, [&told](int done, int total) {
        QCOMPARE(total, 10);
        QCOMPARE(done, ++told);
    });
    QCOMPARE(told, 10);
    QCOMPARE(int(results.size()), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(results[size_t(i)].Outcome, i % 2 == 1 ? TProbeOutcome::Rejected : TProbeOutcome::Accepted);
    QCOMPARE(backOffice.Booted.size(), 10);
    QCOMPARE(backOffice.PeakWaiting, 3);
}

void TestProbeFleet::slowOneHoldsUpNobody()
{
    // One place only would make the others wait for the slow one's time
    // limit; with two, the others pass it by.
    TBackOffice backOffice(10);
    QVERIFY(backOffice.Listen());
    std::vector<TProbeRequest> requests;
    requests.push_back({QUrl(backOffice.Url(QStringLiteral("slow-1"))), QStringLiteral("QVXE25C5AEF"), 1000, {}});
    for (int i = 0; i < 6; ++i)
        requests.push_back(
            {QUrl(backOffice.Url(QStringLiteral("CB-%1").arg(2 * i))), QStringLiteral("QVXE25C5AEF"), 1000, {}});
    std::vector<QDateTime> times;
    const std::vector<TProbeResult> results = RunProbeFleet(std::move(requests), 2, {}, &times);
    QCOMPARE(results[0].Outcome, TProbeOutcome::TimedOut);
    for (size_t i = 1; i < results.size(); ++i) {
        QCOMPARE(results[i].Outcome, TProbeOutcome::Accepted);
        // Done before the slow one gave up.
        QVERIFY(times[i] < times[0]);
    }
}

void TestProbeFleet::nothingToProbe() { QVERIFY(RunProbeFleet({}, 16).empty()); }

QTEST_GUILESS_MAIN(TestProbeFleet)
#include "tst_probe_fleet.moc"
