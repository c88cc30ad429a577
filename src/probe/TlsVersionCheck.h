#pragma once
// Whether a server that ended the TLS handshake without a word speaks only
// TLS 1.0 or 1.1. Such a server drops this computer's offer of TLS 1.2 and
// newer, often without the alert that says why, so a second connection
// offers every version up to 1.2 and reads which one the server picks. No
// handshake is completed: the server's first record is all that is read.

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

// A TLS ClientHello offering TLS 1.0 to 1.2 with the usual suites of those
// versions, naming `host` (when it is a name) for the server's sake.
QByteArray LegacyClientHello(const QString& host, QByteArrayView random);

// What the server's first bytes in answer to that say.
enum class TOfferedTls {
    NeedMore, // not enough of its first record yet
    OldOnly, // a ServerHello of TLS 1.0 or 1.1, or an alert that it has no version offered
    Current, // a ServerHello of TLS 1.2 or newer
    Other, // anything else: another alert, not TLS
};
TOfferedTls ReadOfferedTls(QByteArrayView received);

// Runs the check once against host and port; Done follows within the
// timeout in every case.
class TTlsVersionCheck : public QObject {
    Q_OBJECT
public:
    explicit TTlsVersionCheck(QObject* parent = nullptr);
    void Start(const QString& host, quint16 port, int timeoutMs);

signals:
    void Done(bool oldOnly);

private:
    void Finish(bool oldOnly);

    QTcpSocket FSocket;
    QTimer FTimer;
    QByteArray FReceived;
    bool FDone = false;
};
