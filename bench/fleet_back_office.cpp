// The back office of the fleet benchmark (bench/fleet.py), on 127.0.0.1:
// answers each BootNotification after a fixed delay, rejecting identities
// that end in 0 and accepting the rest. Written with Qt WebSockets so that
// its own handshakes cost little beside the probe's: the time measured is
// the probe's, not the server's.
//
//   fleet-back-office DELAY_MS     prints "PORT <number>", runs until killed

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int delayMs = argc > 1 ? QByteArray(argv[1]).toInt() : 100;
    QWebSocketServer server(QStringLiteral("fleet benchmark"), QWebSocketServer::NonSecureMode);
    server.setSupportedSubprotocols({QStringLiteral("ocpp1.6")});
    server.setMaxPendingConnections(1024);
    QObject::connect(&server, &QWebSocketServer::newConnection, [&server, delayMs] {
        while (QWebSocket* socket = server.nextPendingConnection()) {
            const QString identity = socket->requestUrl().path().section(QLatin1Char('/'), -1);
            QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                             [socket, identity, delayMs](const QString& message) {
                                 const QString id = QJsonDocument::fromJson(message.toUtf8()).array().at(1).toString();
                                 QTimer::singleShot(delayMs, socket, [socket, id, identity] {
                                     const QJsonObject payload {
                                         {"status", identity.endsWith(QLatin1Char('0')) ? "Rejected" : "Accepted"},
                                         {"currentTime", "2020-01-01T00:00:00Z"},
                                         {"interval", 300}};
                                     socket->sendTextMessage(QString::fromUtf8(
                                         QJsonDocument(QJsonArray {3, id, payload}).toJson(QJsonDocument::Compact)));
                                 });
                             });
        }
    });
    if (!server.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("PORT %d\n", int(server.serverPort()));
    std::fflush(stdout);
    return application.exec();
}
