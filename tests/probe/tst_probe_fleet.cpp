// Many boots on one event loop against a back office in this process: each
// request gets its own outcome in its own place, each unit boots once, the
// allowed number are under way at once and never more, and a slow back
// office holds up only its own probe. The back office's answers follow the
// fleet's progress, not the clock.

#include "probe/ProbeFleet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Answers each BootNotification: identities ending in an odd digit are
// rejected, "slow-" ones never answered. Nothing here waits on the clock:
// the answers are held until as many boots wait as the fleet may have under
// way at once (`Places`, fewer at the end of `Total`), then sent together. A
// fleet that ran fewer at once would leave them waiting until its time
// limit, and fail; one that ran more would show in PeakWaiting. Once every
// other boot is answered, the slow ones' connections are closed.
class TBackOffice : public QObject {
public:
    TBackOffice(int places, int total)
        : Places(places)
        , Total(total)
    {
        Server.setSupportedSubprotocols({QStringLiteral("ocpp1.6")});
        QObject::connect(&Server, &QWebSocketServer::newConnection, this, [this] { Accept(); });
    }

    bool Listen() { return Server.listen(QHostAddress::LocalHost); }
    QString Url(const QString& identity) const
    {
        return QStringLiteral("ws://127.0.0.1:%1/ocpp/%2").arg(Server.serverPort()).arg(identity);
    }

    int PeakWaiting = 0;
    int Answered = 0;
    QStringList Booted;

private:
    struct THeld {
        QPointer<QWebSocket> Socket;
        QString Id;
        bool Odd = false;
    };

    void Accept()
    {
        while (QWebSocket* socket = Server.nextPendingConnection()) {
            socket->setParent(this);
            const QString identity = socket->requestUrl().path().section(QLatin1Char('/'), -1);
            QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                             [this, socket, identity](const QString& message) {
                                 Booted << identity;
                                 if (identity.startsWith(QLatin1String("slow-"))) {
                                     Slow << socket;
                                     return;
                                 }
                                 const QString id = QJsonDocument::fromJson(message.toUtf8()).array().at(1).toString();
                                 Held.append({socket, id, identity.back().digitValue() % 2 == 1});
                                 PeakWaiting = std::max(PeakWaiting, int(Held.size()));
                                 if (Held.size() >= std::min(Places, Total - Answered))
                                     Release();
                             });
        }
    }

    void Release()
    {
        for (const THeld& held : std::exchange(Held, {})) {
            ++Answered;
            if (!held.Socket)
                continue;
            const QJsonArray answer {3, held.Id,
                                     QJsonObject {{"status", held.Odd ? "Rejected" : "Accepted"},
                                                  {"currentTime", "2020-01-01T00:00:00Z"},
                                                  {"interval", 300}}};
            held.Socket->sendTextMessage(QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
        }
        if (Answered == Total) {
            for (const QPointer<QWebSocket>& slow : std::exchange(Slow, {})) {
                if (slow)
                    slow->close();
            }
        }
    }

    int Places;
    int Total;
    QList<THeld> Held;
    QList<QPointer<QWebSocket>> Slow;
    QWebSocketServer Server {QStringLiteral("test back office"), QWebSocketServer::NonSecureMode};
};

} // namespace

class TestProbeFleet : public QObject {
    Q_OBJECT
private slots:
    void eachInItsPlace();
    void slowOneHoldsUpNobody();
    void nothingToProbe();
    void stoppedStartsNoMore();
};

void TestProbeFleet::eachInItsPlace()
{
    TBackOffice backOffice(3, 10);
    QVERIFY(backOffice.Listen());
    std::vector<TProbeRequest> requests;
    requests.reserve(10);
    // The time limit only ends a fleet that never has three under way; it
    // is long so that a busy machine is not taken for one.
    for (int i = 0; i < 10; ++i)
        requests.push_back(
            {QUrl(backOffice.Url(QStringLiteral("CB-%1").arg(i))), QStringLiteral("QVXE25C5AEF"), 60000, {}});
    QList<std::pair<int, int>> told;
    const std::vector<TProbeResult> results = RunProbeFleet(std::move(requests), 3, [&told](int done, int total) {
        told.append({done, total});
    });
    // Progress is told once per unit, in order, out of the whole fleet.
    QList<std::pair<int, int>> expectedProgress;
    for (int done = 1; done <= 10; ++done)
        expectedProgress.append({done, 10});
    QCOMPARE(told, expectedProgress);
    QCOMPARE(int(results.size()), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(results[size_t(i)].Outcome, i % 2 == 1 ? TProbeOutcome::Rejected : TProbeOutcome::Accepted);
    // Each unit booted once; three at once, never more.
    QStringList booted = backOffice.Booted;
    booted.sort();
    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("CB-%1").arg(i);
    expected.sort();
    QCOMPARE(booted, expected);
    QCOMPARE(backOffice.PeakWaiting, 3);
}

void TestProbeFleet::slowOneHoldsUpNobody()
{
    // The back office answers the others one by one and closes the slow
    // one's connection only once all of them have their answer: with one
    // place the slow one would hold it until its (long) time limit and end
    // timed out; with two, the others pass it by.
    TBackOffice backOffice(1, 6);
    QVERIFY(backOffice.Listen());
    std::vector<TProbeRequest> requests;
    requests.push_back({QUrl(backOffice.Url(QStringLiteral("slow-1"))), QStringLiteral("QVXE25C5AEF"), 60000, {}});
    for (int i = 0; i < 6; ++i)
        requests.push_back(
            {QUrl(backOffice.Url(QStringLiteral("CB-%1").arg(2 * i))), QStringLiteral("QVXE25C5AEF"), 60000, {}});
    const std::vector<TProbeResult> results = RunProbeFleet(std::move(requests), 2);
    QCOMPARE(int(results.size()), 7);
    QCOMPARE(results[0].Outcome, TProbeOutcome::Closed);
    for (size_t i = 1; i < results.size(); ++i)
        QCOMPARE(results[i].Outcome, TProbeOutcome::Accepted);
    QCOMPARE(backOffice.Answered, 6);
}

void TestProbeFleet::nothingToProbe() { QVERIFY(RunProbeFleet({}, 16).empty()); }

// Stopped while two boots wait on a back office that never answers: no
// further boot starts, the two are dropped, and none counts as probed.
void TestProbeFleet::stoppedStartsNoMore()
{
    TBackOffice backOffice(2, 4);
    QVERIFY(backOffice.Listen());
    std::vector<TProbeRequest> requests;
    requests.reserve(4);
    for (int i = 0; i < 4; ++i)
        requests.push_back(
            {QUrl(backOffice.Url(QStringLiteral("slow-%1").arg(i))), QStringLiteral("QVXE25C5AEF"), 600000, {}});
    std::vector<QDateTime> times;
    const std::vector<TProbeResult> results
        = RunProbeFleet(std::move(requests), 2, {}, &times, [&backOffice] { return backOffice.Booted.size() == 2; });
    QCOMPARE(int(results.size()), 4);
    QCOMPARE(int(times.size()), 4);
    for (const QDateTime& time : times)
        QVERIFY(!time.isValid());
    QCOMPARE(backOffice.Booted.size(), 2);
}

QTEST_GUILESS_MAIN(TestProbeFleet)
#include "tst_probe_fleet.moc"
