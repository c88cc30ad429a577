/*
 * Finds out which TLS version a server picks by sending a hand-built ClientHello over a plain TCP
 * socket and reading at most the first eleven bytes of the answer. LegacyClientHello and
 * ReadOfferedTls work on bytes alone; TTlsVersionCheck gives them a socket and a timer. An answer,
 * a socket error and a timeout all end in Finish, which emits Done once. Only a clear sign of old
 * versions yields true. The object is not reset afterwards, so it serves for one check.
 */
#include "probe/TlsVersionCheck.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QRandomGenerator>

#include <array>

namespace {

constexpr quint8 kHandshakeRecord = 0x16;
constexpr quint8 kAlertRecord = 0x15;
constexpr quint8 kServerHello = 0x02;
constexpr quint8 kProtocolVersionAlert = 70;
constexpr quint16 kTls12 = 0x0303;

// The most of the server's first record that is read: its header and the
// start of a ServerHello or an alert.
constexpr qsizetype kEnough = 11;

// High byte first, as TLS wants it: 0xC02B goes out as C0 2B.
void Put16(QByteArray& bytes, quint16 value) { bytes.append(char(value >> 8)).append(char(value & 0xFF)); }

// `body` after its length in `size` bytes.
QByteArray Sized(const QByteArray& body, int size)
{
    // A body of 300 bytes with size 2 is preceded by 01 2C. The length has to fit in `size` bytes,
    // as higher bits are not written.
    QByteArray bytes;
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.append(char((body.size() >> shift) & 0xFF));
    return bytes + body;
}

QByteArray Extension(quint16 type, const QByteArray& body)
{
    QByteArray bytes;
    Put16(bytes, type);
    return bytes + Sized(body, 2);
}

} // namespace

QByteArray LegacyClientHello(const QString& host, QByteArrayView random)
{
    // ECDHE with ECDSA and RSA certificates, then plain RSA: what servers of
    // TLS 1.0 and 1.1 choose from.
    static constexpr std::array<quint16, 10> kSuites {0xC02B, 0xC02F, 0xC009, 0xC013, 0xC00A,
                                                      0xC014, 0x009C, 0x002F, 0x0035, 0x000A};
    QByteArray suites;
    for (const quint16 suite : kSuites)
        Put16(suites, suite);

    QByteArray extensions;
    // A null QHostAddress means the text is no IP address; the server name extension takes names
    // only.
    if (!host.isEmpty() && QHostAddress(host).isNull()) {
        const QByteArray name = host.toLatin1();
        // Built from the inside out. For a name of 9 bytes: 11 with its length, 12 with the type
        // byte for a host name, 14 with the length of the list, and that 14 is what Extension
        // writes as its own length.
        extensions += Extension(0x0000, Sized(QByteArray(1, '\0') + Sized(name, 2), 2));
    }
    QByteArray groups; // x25519, secp256r1, secp384r1
    for (const quint16 group : {0x001D, 0x0017, 0x0018})
        Put16(groups, quint16(group));
    extensions += Extension(0x000A, Sized(groups, 2));
    extensions += Extension(0x000B, Sized(QByteArray(1, '\0'), 1)); // uncompressed points
    QByteArray algorithms; // ECDSA and RSA with SHA-256, -384, and SHA-1
    for (const quint16 algorithm : {0x0403, 0x0503, 0x0401, 0x0501, 0x0804, 0x0805, 0x0203, 0x0201})
        Put16(algorithms, quint16(algorithm));
    extensions += Extension(0x000D, Sized(algorithms, 2));

    QByteArray hello;
    Put16(hello, kTls12); // the newest offered; no supported_versions, so nothing newer
    // `random` must hold at least 32 bytes; first() does not check for fewer in release builds.
    hello += random.first(32).toByteArray();
    hello += char(0); // no session
    hello += Sized(suites, 2);
    hello += Sized(QByteArray(1, '\0'), 1); // no compression
    hello += Sized(extensions, 2);

    QByteArray record(1, char(kHandshakeRecord));
    // The record header says TLS 1.0 although the hello inside offers 1.2, because some old
    // servers refuse a first record marked with a newer version.
    Put16(record, 0x0301);
    return record + Sized(QByteArray(1, char(0x01)) + Sized(hello, 3), 2);
}

TOfferedTls ReadOfferedTls(QByteArrayView received)
{
    if (received.size() < 5)
        return TOfferedTls::NeedMore;
    const auto byte = [&received](qsizetype i) { return quint8(received.at(i)); };
    if (byte(0) == kAlertRecord) {
        // An alert is five bytes of record header, then its level at byte 5 and its description at
        // byte 6.
        if (received.size() < 7)
            return TOfferedTls::NeedMore;
        return byte(6) == kProtocolVersionAlert ? TOfferedTls::OldOnly : TOfferedTls::Other;
    }
    if (byte(0) != kHandshakeRecord || byte(1) != 0x03)
        return TOfferedTls::Other;
    // Record header, then the handshake's type, its length in three bytes
    // and the version the server chose.
    if (received.size() < kEnough)
        return TOfferedTls::NeedMore;
    if (byte(5) != kServerHello || byte(9) != 0x03)
        return TOfferedTls::Other;
    const auto version = quint16((byte(9) << 8) | byte(10));
    // Bytes 03 01 or 03 02 mean TLS 1.0 or 1.1. 03 03 counts as current, and 03 00, which is SSL
    // 3.0, falls through to Other.
    if (version == 0x0301 || version == 0x0302)
        return TOfferedTls::OldOnly;
    return version >= kTls12 ? TOfferedTls::Current : TOfferedTls::Other;
}

TTlsVersionCheck::TTlsVersionCheck(QObject* parent)
    : QObject(parent)
{
    FSocket.setProxy(QNetworkProxy::NoProxy);
    FSocket.setReadBufferSize(kEnough);
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] { Finish(false); });
    connect(&FSocket, &QTcpSocket::errorOccurred, this, [this] { Finish(false); });
    connect(&FSocket, &QTcpSocket::readyRead, this, [this] {
        // With eleven bytes ReadOfferedTls no longer answers NeedMore, so while the check is open
        // this asks for at least one byte, and FReceived never grows past eleven.
        FReceived += FSocket.read(kEnough - FReceived.size());
        const TOfferedTls offered = ReadOfferedTls(FReceived);
        if (offered != TOfferedTls::NeedMore)
            Finish(offered == TOfferedTls::OldOnly);
    });
}

void TTlsVersionCheck::Start(const QString& host, quint16 port, int timeoutMs)
{
    // Eight words of four bytes make the 32 bytes the hello needs.
    std::array<quint32, 8> random {};
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    const QByteArray hello
        = LegacyClientHello(host, QByteArrayView(reinterpret_cast<const char*>(random.data()), sizeof(random)));
    // The hello is captured by value because the connection is made after Start has returned.
    connect(&FSocket, &QTcpSocket::connected, this, [this, hello] { FSocket.write(hello); });
    FTimer.start(timeoutMs);
    FSocket.connectToHost(host, port);
}

void TTlsVersionCheck::Finish(bool oldOnly)
{
    if (FDone)
        return;
    // Set before the abort and the signal, so whatever either of them sets off finds the check
    // already ended and Done is not emitted again.
    FDone = true;
    FTimer.stop();
    FSocket.abort();
    emit Done(oldOnly);
}
