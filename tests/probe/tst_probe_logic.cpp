// The probe's logic without a network: the endpoint it connects to, the
// BootNotification and the reading of its answer, the sorting of the
// connection's failures, and the words of each outcome.

#include "probe/OcppBoot.h"
#include "probe/ProbeEndpoint.h"
#include "probe/ProbeErrors.h"
#include "probe/ProbeOutcome.h"
#include "text/ShownText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Qt Test runs a slot once for each row of the table filled by the slot of the same name plus
// "_data", and once if it has no such table. The tests pass hand-built input to one of the probe's
// functions and compare the fields, text or JSON that come back, so a row reads as input followed
// by expected result. Answers and connection errors are turned into a TProbeResult, which is then
// put into words or JSON for a TProbeTarget. The tests share two constants and no changing state,
// so they can run singly or in another order. The declaration below lets TProbeOutcome travel
// through a table column, which is stored as a QVariant.
Q_DECLARE_METATYPE(TProbeOutcome)

namespace {

// The message id for the boot call and for the answers that should match it. It must not contain
// '@', the placeholder that the answer rows replace with this id.
const QString kId = QStringLiteral("6f1c1a52-0d0b-4a43-9d51-2b1e0c9b7a11");
// This computer's clock at the moment an answer is read. It is passed in rather than taken from
// the system, so the clock offset is the same on any day: an answer saying 00:00:02 against this
// 00:00:05 gives -3 s.
const QDateTime kNow = QDateTime(QDate(2020, 1, 1), QTime(0, 0, 5), Qt::UTC);

} // namespace

// Qt Test finds the tests through the private slots of the meta-object. A table slot is tied to
// its test by name alone, so the two must be renamed together.
class TestProbeLogic : public QObject {
    Q_OBJECT
private slots:
    void endpoint_data();
    void endpoint();
    void bootNotification();
    void bootAnswer_data();
    void bootAnswer();
    void callFromBackOfficeIsNoAnswer();
    void socketErrors_data();
    void socketErrors();
    void tlsFailureNamesEachCertificateError();
    void tlsErrorsNamedOnce();
    void words_data();
    void words();
    void json();
    void clockWarning_data();
    void clockWarning();
    void serverTimeOutsideSaneYears_data();
    void serverTimeOutsideSaneYears();
};

// Rows must stream their values in the order in which the columns are added, with matching types.
// A plain string literal is stored as a QString, which suits the text columns here.
void TestProbeLogic::endpoint_data()
{
    QTest::addColumn<QString>("serverUrl");
    QTest::addColumn<QString>("chargeBoxId");
    QTest::addColumn<QString>("url");
    // True when the server URL already ends with the identity. That is only a flag: the identity
    // is appended all the same.
    QTest::addColumn<bool>("endsWithIdentity");
    // Empty for a URL that must be accepted. When it holds text, the test compares nothing else,
    // and the url and flag of that row are mere fillers.
    QTest::addColumn<QString>("problem");

    QTest::newRow("path without slash") << "wss://cs.example.com/ocpp"
                                        << "CB1"
                                        << "wss://cs.example.com/ocpp/CB1" << false << "";
    QTest::newRow("path with slash") << "ws://cs.example.com:8080/ocpp/"
                                     << "CB1"
                                     << "ws://cs.example.com:8080/ocpp/CB1" << false << "";
    // Trailing slashes collapse before the identity is added; otherwise an empty segment would
    // stand between "ocpp" and "CB1".
    QTest::newRow("doubled slash") << "ws://cs.example.com/ocpp//"
                                   << "CB1"
                                   << "ws://cs.example.com/ocpp/CB1" << false << "";
    // Two things at once: the scheme comes out in lower case, and a URL without a path still gets
    // the slash before the identity.
    QTest::newRow("no path") << "WSS://cs.example.com"
                             << "CB1"
                             << "wss://cs.example.com/CB1" << false << "";
    // The identity goes into the path, ahead of the query. Appending it to the URL as text would
    // make it part of the tenant value.
    QTest::newRow("query kept") << "wss://cs.example.com/ocpp?tenant=7"
                                << "CB1"
                                << "wss://cs.example.com/ocpp/CB1?tenant=7" << false << "";
    // Spellings of one endpoint come out as one.
    QTest::newRow("default port dropped") << "ws://CS.Example.com:80/ocpp"
                                          << "CB1"
                                          << "ws://cs.example.com/ocpp/CB1" << false << "";
    QTest::newRow("default TLS port dropped") << "wss://cs.example.com:443/ocpp"
                                              << "CB1"
                                              << "wss://cs.example.com/ocpp/CB1" << false << "";
    // 443 is the default for wss, not for ws, so dropping it here would move the connection to
    // port 80.
    QTest::newRow("other port kept") << "ws://cs.example.com:443/ocpp"
                                     << "CB1"
                                     << "ws://cs.example.com:443/ocpp/CB1" << false << "";
    QTest::newRow("empty query dropped") << "ws://cs.example.com/ocpp?"
                                         << "CB1"
                                         << "ws://cs.example.com/ocpp/CB1" << false << "";
    QTest::newRow("fragment dropped") << "ws://cs.example.com/ocpp#x"
                                      << "CB1"
                                      << "ws://cs.example.com/ocpp/CB1" << false << "";
    // The space becomes %20, the slash %2F and the hash %23. Left as they are, the slash would
    // split the identity into two segments and the hash would start a fragment, cutting off the
    // rest.
    QTest::newRow("identity percent-encoded") << "wss://cs.example.com/ocpp"
                                              << "Bay 4/A#1"
                                              << "wss://cs.example.com/ocpp/Bay%204%2FA%231" << false << "";
    // The trailing slash does not hide the match: the last non-empty segment is what counts.
    QTest::newRow("ends with the identity") << "wss://cs.example.com/ocpp/CB1/"
                                            << "CB1"
                                            << "wss://cs.example.com/ocpp/CB1/CB1" << true << "";
    // The segment is compared in decoded form, so "Bay%204" matches the identity "Bay 4".
    QTest::newRow("ends with an encoded identity") << "wss://cs.example.com/ocpp/Bay%204"
                                                   << "Bay 4"
                                                   << "wss://cs.example.com/ocpp/Bay%204/Bay%204" << true << "";
    // The whole segment has to match. "XCB1" ends with the characters "CB1" but is another name,
    // so the flag stays false.
    QTest::newRow("ends with a longer name") << "wss://cs.example.com/ocpp/XCB1"
                                             << "CB1"
                                             << "wss://cs.example.com/ocpp/XCB1/CB1" << false << "";
    // This URL parses and has a host, so the complaint is about its scheme alone.
    QTest::newRow("not a websocket URL")
        << "https://cs.example.com/ocpp"
        << "CB1"
        << "" << false
        << "the server URL is not a ws:// or wss:// address; the charger and the probe connect to those only";
    QTest::newRow("no host") << "ws:///ocpp"
                             << "CB1"
                             << "" << false << "the server URL does not parse as a URL with a host name";
    // There is no ws scheme here either, yet the expected problem is the missing host: that
    // complaint takes precedence over the one about the scheme.
    QTest::newRow("not a URL") << "cs.example.com ocpp"
                               << "CB1"
                               << "" << false << "the server URL does not parse as a URL with a host name";
}

void TestProbeLogic::endpoint()
{
    QFETCH(QString, serverUrl);
    QFETCH(QString, chargeBoxId);
    QFETCH(QString, url);
    QFETCH(bool, endsWithIdentity);
    QFETCH(QString, problem);

    const TProbeEndpoint endpoint = ProbeEndpoint(serverUrl, chargeBoxId);
    QCOMPARE(endpoint.Problem, problem);
    // A refused URL leaves nothing more to compare. The problem text was checked first, so an
    // unexpected refusal fails there with its reason.
    if (!problem.isEmpty())
        return;
    // Compared fully encoded, as the URL is sent. The default form of toString() may show some
    // escapes decoded and so hide a missing one.
    QCOMPARE(endpoint.Url.toString(QUrl::FullyEncoded), url);
    QCOMPARE(endpoint.EndsWithIdentity, endsWithIdentity);
    // The identity comes back whole from the last path segment.
    const QString lastSegment = endpoint.Url.path(QUrl::FullyEncoded).section(QLatin1Char('/'), -1);
    // The segment is cut from the encoded path and decoded afterwards. The other way round, "Bay
    // 4/A#1" would be split at its own slash and come back as "A#1".
    QCOMPARE(QUrl::fromPercentEncoding(lastSegment.toUtf8()), chargeBoxId);
}

// An OCPP-J call is an array of four: the type 2, the message id, the action and the payload.
// Answers use type 3, errors type 4.
void TestProbeLogic::bootNotification()
{
    const QJsonArray call = QJsonDocument::fromJson(BootNotificationCall(kId, QStringLiteral("QVXE25C5AEF"))).array();
    QCOMPARE(call.size(), 4);
    QCOMPARE(call.at(0).toInt(), 2);
    QCOMPARE(call.at(1).toString(), kId);
    QCOMPARE(call.at(2).toString(), QStringLiteral("BootNotification"));
    const QJsonObject payload = call.at(3).toObject();
    // keys() returns the names sorted, so the order in which they were written does not matter.
    // Comparing the full list also proves that no optional field is sent.
    QCOMPARE(payload.keys(), QStringList({"chargePointModel", "chargePointVendor"}));
    QCOMPARE(payload.value("chargePointModel").toString(), QStringLiteral("QVXE25C5AEF"));
    const QString vendor = payload.value("chargePointVendor").toString();
    // OCPP 1.6 allows at most 20 characters for the vendor, and a back office that validates the
    // payload may refuse a longer one.
    QVERIFY(!vendor.isEmpty() && vendor.size() <= 20);
}

void TestProbeLogic::bootAnswer_data()
{
    QTest::addColumn<QByteArray>("message"); // @ stands for the BootNotification's message id
    QTest::addColumn<TProbeOutcome>("outcome");
    QTest::addColumn<QString>("detail");
    // Compared for the accepted, pending and rejected rows; elsewhere the default 0 is a filler.
    QTest::addColumn<int>("interval");

    const auto row
        = [](const char* name, const char* message, TProbeOutcome outcome, const QString& detail, int interval = 0) {
              // Each '@' in the message is replaced, so a row cannot use that character for
              // anything else. The QByteArray is made explicitly because a bare literal would be
              // stored as a QString and not match the column's type.
              QTest::newRow(name) << QByteArray(message).replace('@', kId.toUtf8()) << outcome << detail << interval;
          };
    row("accepted", R"([3,"@",{"status":"Accepted","currentTime":"2020-01-01T00:00:02Z","interval":300}])",
        TProbeOutcome::Accepted, {}, 300);
    // Spaces between the tokens and fractions of a second are accepted. The offset is 2.25 - 5 =
    // -2.75 s and is expected as -3; cutting it towards zero would give -2.
    row("pending", R"([3, "@", {"status": "Pending", "currentTime": "2020-01-01T00:00:02.250Z", "interval": 60}])",
        TProbeOutcome::Pending, {}, 60);
    // 08:00:02 at +08:00 is 00:00:02 UTC, so the offset is again -3 s; ignoring the zone would put
    // the server eight hours ahead. An interval of 0 is within range.
    row("rejected", R"([3,"@",{"status":"Rejected","currentTime":"2020-01-01T08:00:02+08:00","interval":0}])",
        TProbeOutcome::Rejected, {}, 0);
    // The message holds a real control byte, while the expected text, a raw string, holds the four
    // characters \x01. Raw control bytes from a server must not reach the output.
    row("not JSON", "hello\x01", TProbeOutcome::NotOcppAnswer, R"(the reply is not JSON: "hello\x01")");
    // Valid JSON gets its own wording, because an OCPP-J message is an array. The quotes inside
    // the quoted reply are not escaped.
    row("JSON object", R"({"status":"Accepted"})", TProbeOutcome::NotOcppAnswer,
        R"(the reply is JSON but not an OCPP-J message: "{"status":"Accepted"}")");
    // A well-formed acceptance does not count when it carries another id: it answers some other
    // call, and taking it would report a boot nobody accepted.
    row("another message's answer",
        R"([3,"42",{"status":"Accepted","currentTime":"2020-01-01T00:00:02Z","interval":1}])",
        TProbeOutcome::NotOcppAnswer,
        QStringLiteral(R"(the reply answers message "42", not the BootNotification "@")").replace('@', kId));
    row("call error", R"([4,"@","NotImplemented","not here",{}])", TProbeOutcome::NotOcppAnswer,
        R"(the back office answered with the error NotImplemented: "not here")");
    // A back office's words are cut where they come in, and kept on one
    // line: a description of 60 KB with line breaks, a code with one.
    row("a 60 KB call error with line breaks",
        QByteArray(R"([4,"@","Generic\nError","first\r\nAccepted: the back office accepts\u2028)")
            .append(QByteArray(qsizetype(60) * 1024, 'z'))
            .append(R"(",{}])")
            .constData(),
        TProbeOutcome::NotOcppAnswer,
        QStringLiteral(R"(the back office answered with the error Generic\x0aError: "first\x0d\x0aAccepted: the back )"
                       R"(office accepts\u2028)")
            + QString(kMaxServerText - 52, 'z') + QChar(0x2026) + QLatin1Char('"'));
    // The JSON escape decodes to a line separator inside the id. Shown as an escape again, it
    // cannot break the one-line detail.
    row("another message's answer, its id on two lines",
        R"([3,"4\u20282",{"status":"Accepted","currentTime":"2020-01-01T00:00:02Z","interval":1}])",
        TProbeOutcome::NotOcppAnswer,
        QStringLiteral(R"(the reply answers message "4\u20282", not the BootNotification "@")").replace('@', kId));
    row("unknown status", R"([3,"@",{"status":"Maybe","currentTime":"2020-01-01T00:00:02Z","interval":1}])",
        TProbeOutcome::NotOcppAnswer, "the BootNotification answer has no status Accepted, Pending or Rejected");
    row("fractional interval", R"([3,"@",{"status":"Accepted","currentTime":"2020-01-01T00:00:02Z","interval":1.5}])",
        TProbeOutcome::NotOcppAnswer, "the BootNotification answer has no interval in whole seconds");
    // The range is tested on the number as sent, before any conversion.
    row("an interval of 1e300",
        R"([3,"@",{"status":"Accepted","currentTime":"2020-01-01T00:00:02Z","interval":1e300}])",
        TProbeOutcome::NotOcppAnswer, "the BootNotification answer has no interval in whole seconds");
    // 2147483648 is one more than a 32-bit int can hold. Converted without the range test it could
    // come out as a wrong, even negative, interval.
    row("an interval past the largest int",
        R"([3,"@",{"status":"Accepted","currentTime":"2020-01-01T00:00:02Z","interval":2147483648}])",
        TProbeOutcome::NotOcppAnswer, "the BootNotification answer has no interval in whole seconds");
    // Negative values get the same wording as fractions: the accepted range starts at 0.
    row("a negative interval", R"([3,"@",{"status":"Accepted","currentTime":"2020-01-01T00:00:02Z","interval":-1}])",
        TProbeOutcome::NotOcppAnswer, "the BootNotification answer has no interval in whole seconds");
    row("no current time", R"([3,"@",{"status":"Accepted","currentTime":"yesterday","interval":1}])",
        TProbeOutcome::NotOcppAnswer, "the BootNotification answer has no currentTime as a date and time");
    // A key twice says two things; the reader would keep the last alone.
    // The message is quoted as its first 80 characters.
    const auto twice = [](const char* message) {
        // The id is filled in before the cut, as the 80 characters are counted on the message as
        // received. The dots are added unconditionally, so the helper fits only messages longer
        // than 80 characters.
        return QStringLiteral(
                   R"(the reply names the key "status" twice in one object, so it says two things at once: ")")
            + QString::fromLatin1(message).replace('@', kId).left(80) + QStringLiteral("...\"");
    };
    // Keeping just the last value would turn this rejection into an acceptance.
    row("status twice",
        R"([3,"@",{"status":"Rejected","currentTime":"2020-01-01T00:00:02Z","interval":1,"status":"Accepted"}])",
        TProbeOutcome::NotOcppAnswer,
        twice(
            R"([3,"@",{"status":"Rejected","currentTime":"2020-01-01T00:00:02Z","interval":1,"status":"Accepted"}])"));
    row("a key twice, once escaped",
        R"([3,"@",{"status":"Accepted","currentTime":"2020-01-01T00:00:02Z","interval":1,"status":"Pending"}])",
        TProbeOutcome::NotOcppAnswer,
        twice(
            R"([3,"@",{"status":"Accepted","currentTime":"2020-01-01T00:00:02Z","interval":1,"st\u0061tus":"Pending"}])"));
    // Names are counted per object, and values are not counted. The "status" inside "x" and the
    // string "status" therefore leave the outer status unambiguous.
    row("the same key in two objects, and as a value",
        R"([3,"@",{"status":"Accepted","currentTime":"2020-01-01T00:00:02Z","interval":300,"x":{"status":"status"}}])",
        TProbeOutcome::Accepted, {}, 300);
}

void TestProbeLogic::bootAnswer()
{
    QFETCH(QByteArray, message);
    QFETCH(TProbeOutcome, outcome);
    QFETCH(QString, detail);
    QFETCH(int, interval);

    const std::optional<TProbeResult> result = ReadBootAnswer(message, kId, kNow);
    // Checked before the first dereference: the optional is empty when the message is not an
    // answer at all, and reading it then would be undefined behaviour.
    QVERIFY(result.has_value());
    QCOMPARE(result->Outcome, outcome);
    QCOMPARE(result->Detail, detail);
    // Holds for unusable replies too: once a reply has come in, the stage is Answering whatever
    // the reply is worth.
    QCOMPARE(result->Stage, TProbeStage::Answering);
    // An unusable reply has no interval or server time worth comparing, so its row ends here.
    if (outcome == TProbeOutcome::NotOcppAnswer)
        return;
    QCOMPARE(result->HeartbeatInterval, interval);
    QCOMPARE(result->LocalTime, kNow);
    // Every answer's server clock stands at 00:00:02 UTC, 3 s behind ours.
    QCOMPARE(ClockOffsetSeconds(*result), -3);
}

void TestProbeLogic::callFromBackOfficeIsNoAnswer()
{
    // Type 2 is a call of the back office's own. The empty optional keeps it apart from
    // NotOcppAnswer: it neither answers the boot nor makes it fail.
    QVERIFY(!ReadBootAnswer("[2,\"9\",\"GetConfiguration\",{}]", kId, kNow).has_value());
}

void TestProbeLogic::socketErrors_data()
{
    QTest::addColumn<TWebSocketError>("error");
    QTest::addColumn<TProbeOutcome>("outcome");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QString>("httpReason");
    QTest::addColumn<QString>("detail");

    // Builds a failure below the WebSocket layer. What keeps its default, so the outcome has to
    // come from SocketError.
    const auto socket = [](QAbstractSocket::SocketError socketError, const char* text) {
        TWebSocketError error;
        error.SocketError = socketError;
        error.Text = QString::fromLatin1(text);
        return error;
    };
    // Builds an upgrade refused with an HTTP status. No Text is set, and the matching rows expect
    // an empty detail: status and reason travel in fields of their own.
    const auto refused = [](int status, const char* reason) {
        TWebSocketError error;
        error.What = TWebSocketError::UpgradeRefused;
        error.HttpStatus = status;
        error.HttpReason = QString::fromLatin1(reason);
        return error;
    };
    const auto other = [](TWebSocketError::Kind kind, const char* text = "") {
        TWebSocketError error;
        error.What = kind;
        error.Text = QString::fromLatin1(text);
        // The text is stored in both places, so one helper serves kinds described by Text and the
        // one described by the chosen subprotocol.
        error.Subprotocol = error.Text;
        return error;
    };

    QTest::newRow("refused") << socket(QAbstractSocket::ConnectionRefusedError, "Connection refused")
                             << TProbeOutcome::ConnectionRefused << 0 << ""
                             << "Connection refused";
    QTest::newRow("404 on the upgrade") << refused(404, "Not Found") << TProbeOutcome::HttpStatus << 404 << "Not Found"
                                        << "";
    QTest::newRow("401 on the upgrade") << refused(401, "Unauthorized") << TProbeOutcome::HttpStatus << 401
                                        << "Unauthorized"
                                        << "";
    QTest::newRow("400 on the upgrade") << refused(400, "Bad Request") << TProbeOutcome::HttpStatus << 400
                                        << "Bad Request"
                                        << "";
    // Status 0 although the server did reply: this error carries no HttpStatus, and the detail
    // says what was wrong with the reply.
    QTest::newRow("101 that does not upgrade")
        << other(TWebSocketError::UpgradeIncomplete, "the reply does not name Upgrade: websocket")
        << TProbeOutcome::HttpStatus << 0 << ""
        << "the reply does not name Upgrade: websocket";
    QTest::newRow("another subprotocol") << other(TWebSocketError::SubprotocolNotOffered, "ocpp2.0.1")
                                         << TProbeOutcome::SubprotocolRefused << 0 << ""
                                         << "it chose ocpp2.0.1";
    QTest::newRow("reply not HTTP") << other(TWebSocketError::UpgradeNotHttp, "its head is larger than 16 KiB")
                                    << TProbeOutcome::UpgradeNotHttp << 0 << ""
                                    << "its head is larger than 16 KiB";
    // The error has no text here, so the whole sentence, the 64 KiB included, comes from the
    // classification. A change of the size limit has to reach this wording.
    QTest::newRow("message too large")
        << other(TWebSocketError::MessageTooLarge) << TProbeOutcome::NotOcppAnswer << 0 << ""
        << "the reply is larger than 64 KiB, far larger than any BootNotification answer";
    // The error's text is completed to a sentence, so it has to be a phrase that can follow
    // "with".
    QTest::newRow("framing broken") << other(TWebSocketError::ProtocolError, "a masked frame")
                                    << TProbeOutcome::NotOcppAnswer << 0 << ""
                                    << "the reply breaks the WebSocket protocol with a masked frame";
    QTest::newRow("pongs unread") << other(TWebSocketError::SendBacklog) << TProbeOutcome::PingFlood << 0 << ""
                                  << "";
    QTest::newRow("host not found") << socket(QAbstractSocket::HostNotFoundError, "Host not found")
                                    << TProbeOutcome::HostNotFound << 0 << ""
                                    << "Host not found";
    // The socket's own text is dropped here, unlike in the refused and host-not-found rows: the
    // outcome already says as much.
    QTest::newRow("closed") << socket(QAbstractSocket::RemoteHostClosedError, "The remote host closed the connection")
                            << TProbeOutcome::Closed << 0 << ""
                            << "";
    // A handshake that fails without certificate errors keeps the socket's text, the only clue to
    // the cause.
    QTest::newRow("TLS") << socket(QAbstractSocket::SslHandshakeFailedError, "wrong version number")
                         << TProbeOutcome::TlsFailed << 0 << ""
                         << "wrong version number";
    QTest::newRow("unreachable") << socket(QAbstractSocket::NetworkError, "Network unreachable")
                                 << TProbeOutcome::NetworkError << 0 << ""
                                 << "Network unreachable";
}

void TestProbeLogic::socketErrors()
{
    QFETCH(TWebSocketError, error);
    QFETCH(TProbeOutcome, outcome);
    QFETCH(int, httpStatus);
    QFETCH(QString, httpReason);
    QFETCH(QString, detail);

    const TProbeResult result = ClassifyWebSocketError(error, TProbeStage::Connecting);
    QCOMPARE(result.Outcome, outcome);
    QCOMPARE(result.HttpStatus, httpStatus);
    QCOMPARE(result.HttpReason, httpReason);
    QCOMPARE(result.Detail, detail);
    // The stage is the caller's knowledge and must come back as it was passed in; the error itself
    // does not hold it.
    QCOMPARE(result.Stage, TProbeStage::Connecting);
}

void TestProbeLogic::tlsFailureNamesEachCertificateError()
{
    TWebSocketError error;
    error.SocketError = QAbstractSocket::SslHandshakeFailedError;
    error.Text = QStringLiteral("Error during SSL handshake");
    // The handshake text is general; these are what tell the technician the cause. Their order is
    // kept in the result.
    error.SslErrors = {QSslError(QSslError::HostNameMismatch), QSslError(QSslError::CertificateExpired)};
    const TProbeResult result = ClassifyWebSocketError(error, TProbeStage::Connecting);
    QCOMPARE(result.Outcome, TProbeOutcome::TlsFailed);
    // The count comes first because at() on a shorter list would end the program instead of
    // failing the test.
    QCOMPARE(result.TlsErrors.size(), 2);
    QCOMPARE(result.TlsErrors.at(0).Problem, TTlsProblem::NameMismatch);
    QCOMPARE(result.TlsErrors.at(1).Problem, TTlsProblem::Expired);
}

void TestProbeLogic::tlsErrorsNamedOnce()
{
    // Qt reports an unknown issuer twice over; the technician reads it once.
    const QList<TTlsError> problems = ClassifyTlsErrors({
        QSslError(QSslError::UnableToGetLocalIssuerCertificate),
        QSslError(QSslError::UnableToVerifyFirstCertificate),
        QSslError(QSslError::HostNameMismatch),
        QSslError(QSslError::CertificateExpired),
        QSslError(QSslError::CertificateNotYetValid),
    });
    QList<TTlsProblem> kinds;
    for (const TTlsError& problem : problems)
        kinds << problem.Problem;
    // Five errors give four problems: the first two both map to NotTrusted, which keeps the place
    // of the first. The others follow in the order given.
    QCOMPARE(kinds,
             QList<TTlsProblem>(
                 {TTlsProblem::NotTrusted, TTlsProblem::NameMismatch, TTlsProblem::Expired, TTlsProblem::NotYetValid}));

    TProbeResult result;
    result.Outcome = TProbeOutcome::TlsFailed;
    // Takes the two problems from index 1: NameMismatch and Expired.
    result.TlsErrors = problems.mid(1, 2);
    const TProbeTarget target {QStringLiteral("wss://127.0.0.1:9/ocpp/CB1"), QStringLiteral("127.0.0.1"), 9,
                               QStringLiteral("CB1")};
    // Both problems stand in one sentence, joined by a semicolon. The advice that follows is the
    // one on validity dates.
    QCOMPARE(ProbeResultText(result, target),
             QStringLiteral("TLS handshake failed: the server's certificate is for another host name than "
                            "\"127.0.0.1\"; the server's certificate has expired.\nCheck the certificate's "
                            "validity dates, and this computer's clock."));
}

void TestProbeLogic::words_data()
{
    QTest::addColumn<TProbeOutcome>("outcome");
    QTest::addColumn<int>("httpStatus");
    // Whole seconds, negative when the server is behind. The test adds 400 ms to each value.
    QTest::addColumn<int>("serverAhead");
    QTest::addColumn<QString>("text");

    // The server stands at 00:01:30 - 90 s + 0.4 s, so it is really 89.6 s behind. The text says 1
    // min 30 s, where cutting off the fraction would say 29 s.
    QTest::newRow("accepted, server behind")
        << TProbeOutcome::Accepted << 0 << -90
        << "Accepted: the back office accepts charge box \"CB1\"; a charger with this file will come online.\n"
           "Heartbeat interval: 300 s\nServer clock: 2020-01-01T00:00:00Z, 1 min 30 s behind this computer's";
    // 2 * 86400 + 3600 + 4 s is 2 d 1 h 0 min 4 s. The zero minutes are written out, since they
    // stand between units that are not zero.
    QTest::newRow("accepted, server days ahead")
        << TProbeOutcome::Accepted << 0 << 2 * 86400 + 3600 + 4
        << "Accepted: the back office accepts charge box \"CB1\"; a charger with this file will come online.\n"
           "Heartbeat interval: 300 s\nServer clock: 2020-01-03T01:01:34Z, 2 d 1 h 0 min 4 s ahead of this "
           "computer's";
    QTest::newRow("pending, a second apart: the time a boot takes")
        << TProbeOutcome::Pending << 0 << 1
        << "Pending: the back office is reachable but has not accepted charge box \"CB1\" yet; ask its operator to "
           "accept this identity.\nRetry interval: 300 s\nServer clock: 2020-01-01T00:01:31Z, the same as this "
           "computer's";
    // Together with the row before, this fixes the limit: 1.4 s apart still reads as the same, 2.4
    // s reads as 2 s ahead. A rejection also carries a server time, so its clock line is shown.
    QTest::newRow("rejected, server ahead")
        << TProbeOutcome::Rejected << 0 << 2
        << "Rejected: the back office is reachable but does not accept charge box \"CB1\"; check the identity, or "
           "ask the back office's operator to register it.\nRetry interval: 300 s\nServer clock: "
           "2020-01-01T00:01:32Z, 2 s ahead of this computer's";
    // The result also has an interval and both clock times set, but the text shows neither: which
    // lines appear depends on the outcome, not on which fields are filled.
    QTest::newRow("404") << TProbeOutcome::HttpStatus << 404 << 0
                         << "HTTP 404 (Not Found) on the WebSocket upgrade: no endpoint at this path; check the path "
                            "of the server URL and the charge box identity.";
    QTest::newRow("403") << TProbeOutcome::HttpStatus << 403 << 0
                         << "HTTP 403 (Forbidden) on the WebSocket upgrade: the back office refused the charge box "
                            "identity \"CB1\" or its credentials.";
    QTest::newRow("upgrade not HTTP") << TProbeOutcome::UpgradeNotHttp << 0 << 0
                                      << "Not HTTP: the back office's reply to the upgrade is not HTTP a charger "
                                         "accepts; check that the host and port in the server URL are the back "
                                         "office's WebSocket endpoint.";
    // The 64 KiB in this text come from UnsentLimit in the result, which the test sets to 65536
    // bytes.
    QTest::newRow("ping flood") << TProbeOutcome::PingFlood << 0 << 0
                                << "Ping flood: the back office sends pings faster than it reads the answers; the "
                                   "probe gave up with more than 64 KiB unsent rather than queue ever more. A charger "
                                   "would fall behind the same way.";
    QTest::newRow("refused") << TProbeOutcome::ConnectionRefused << 0 << 0
                             << "Connection refused: nothing takes connections at \"127.0.0.1\" port 9; check the "
                                "host and port in the server URL, and that the back office runs.";
}

void TestProbeLogic::words()
{
    QFETCH(TProbeOutcome, outcome);
    QFETCH(int, httpStatus);
    QFETCH(int, serverAhead);
    QFETCH(QString, text);

    TProbeResult result;
    result.Outcome = outcome;
    result.HttpStatus = httpStatus;
    // Any status but 404 gets "Forbidden", even 0, where the expected texts do not show it. A row
    // with a further status needs its own reason here.
    result.HttpReason = httpStatus == 404 ? QStringLiteral("Not Found") : QStringLiteral("Forbidden");
    result.HeartbeatInterval = 300;
    result.UnsentLimit = qint64(64) * 1024;
    result.LocalTime = QDateTime(QDate(2020, 1, 1), QTime(0, 1, 30), Qt::UTC);
    // The 400 ms test the rounding of the offset and that the clock is shown without fractions.
    // The product is computed as an int, which limits serverAhead to about 24 days either way.
    result.ServerTime = result.LocalTime.addMSecs(serverAhead * 1000 + 400);
    const TProbeTarget target {QStringLiteral("ws://127.0.0.1:9/ocpp/CB1"), QStringLiteral("127.0.0.1"), 9,
                               QStringLiteral("CB1")};
    QCOMPARE(ProbeResultText(result, target), text);
}

void TestProbeLogic::json()
{
    TProbeResult result;
    result.Outcome = TProbeOutcome::Accepted;
    result.HeartbeatInterval = 60;
    result.LocalTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    result.ServerTime = result.LocalTime.addSecs(-7);
    const TProbeTarget target {QStringLiteral("ws://127.0.0.1:9/ocpp/CB1"), QStringLiteral("127.0.0.1"), 9,
                               QStringLiteral("CB1")};
    const QJsonObject json = ProbeResultJson(result, target);
    QCOMPARE(json.value("outcome").toString(), QStringLiteral("accepted"));
    QCOMPARE(json.value("online").toBool(), true);
    QCOMPARE(json.value("heartbeatInterval").toInt(), 60);
    QCOMPARE(json.value("clockOffsetSeconds").toInt(), -7);
    // Seven seconds before midnight on 1 January falls in the previous year. The milliseconds are
    // written even when they are zero.
    QCOMPARE(json.value("serverTime").toString(), QStringLiteral("2019-12-31T23:59:53.000Z"));
    QCOMPARE(json.value("url").toString(), target.Url);
    // The JSON carries the same words as the text output, so the two cannot drift apart.
    QCOMPARE(json.value("message").toString(), ProbeResultText(result, target));

    // The same result is used again on purpose: its interval of 60 and its clock times stay set
    // while the outcome changes.
    result.Outcome = TProbeOutcome::TlsFailed;
    result.TlsErrors = {{TTlsProblem::NotTrusted, QStringLiteral("unknown issuer")}};
    const QJsonObject tls = ProbeResultJson(result, target);
    QCOMPARE(tls.value("outcome").toString(), QStringLiteral("tls-failed"));
    QCOMPARE(tls.value("online").toBool(), false);
    QCOMPARE(tls.value("tlsErrors").toArray().at(0).toObject().value("problem").toString(),
             QStringLiteral("not-trusted"));
    // The interval is still 60 in the result, so its absence shows that the JSON goes by the
    // outcome.
    QVERIFY(!tls.contains("heartbeatInterval"));
}

void TestProbeLogic::clockWarning_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("offsetSeconds");
    // Empty means no warning. Closing dots stand for any further text; opening dots as well mean
    // that the middle part may appear anywhere.
    QTest::addColumn<QString>("warning");
    const QString ahead = QStringLiteral("the back office's clock (its currentTime, 2026-03-01T12:05:01Z) is 5 min 1 s "
                                         "ahead of this computer's; ...");
    QTest::newRow("in step") << int(TProbeOutcome::Accepted) << 0 << QString();
    // Exactly 300 s is still allowed; the warning starts at 301.
    QTest::newRow("five minutes: a slow clock, no warning") << int(TProbeOutcome::Accepted) << 300 << QString();
    QTest::newRow("beyond five minutes ahead") << int(TProbeOutcome::Accepted) << 301 << ahead;
    QTest::newRow("behind, told on a rejected boot too") << int(TProbeOutcome::Rejected) << -3600 << "... behind ...";
    // The times are an hour apart, but a probe that timed out never heard the server's clock, so
    // there is nothing to warn about.
    QTest::newRow("no answer, no clock") << int(TProbeOutcome::TimedOut) << 3600 << QString();
}

void TestProbeLogic::clockWarning()
{
    QFETCH(int, outcome);
    QFETCH(int, offsetSeconds);
    QFETCH(QString, warning);
    TProbeResult result;
    result.Outcome = TProbeOutcome(outcome);
    result.LocalTime = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // From 12:00:00, an offset of 301 s gives the 12:05:01 that the expected warning quotes.
    result.ServerTime = result.LocalTime.addSecs(offsetSeconds);
    const QString text = ClockWarning(result);
    // The pattern with opening dots has to be tried before the plain one, which would look for the
    // dots themselves. mid(3).chopped(3) turns "... behind ..." into " behind ", spaces included.
    if (warning.isEmpty())
        QCOMPARE(text, QString());
    else if (warning.startsWith(QLatin1String("...")))
        QVERIFY2(text.contains(warning.mid(3).chopped(3)), qPrintable(text));
    else
        QVERIFY2(text.startsWith(warning.chopped(3)), qPrintable(text));
}

// A back-office clock that cannot be right is a warning of the result
// itself, carried with it into the results, the JSON and the record.
void TestProbeLogic::serverTimeOutsideSaneYears_data()
{
    QTest::addColumn<QString>("serverTime");
    QTest::addColumn<bool>("warned");
    QTest::newRow("year 0001") << "0001-01-01T00:00:00Z" << true;
    // This row and the next are one second apart and fix the lower limit; the 2099 and 2100 rows
    // do the same for the upper one. Both limits belong to the accepted years.
    QTest::newRow("the last second before 2000") << "1999-12-31T23:59:59Z" << true;
    QTest::newRow("the first second of 2000") << "2000-01-01T00:00:00Z" << false;
    QTest::newRow("the last second of 2099") << "2099-12-31T23:59:59Z" << false;
    QTest::newRow("2100") << "2100-01-01T00:00:00Z" << true;
    QTest::newRow("year 9999") << "9999-12-31T23:59:59Z" << true;
}

void TestProbeLogic::serverTimeOutsideSaneYears()
{
    QFETCH(QString, serverTime);
    QFETCH(bool, warned);
    // The raw strings end and begin with the quotes around the id and the time, so the inserted
    // values must need no JSON escaping.
    const QByteArray message = R"([3,")" + kId.toUtf8() + R"(",{"status":"Accepted","currentTime":")"
        + serverTime.toUtf8() + R"(","interval":300}])";
    const std::optional<TProbeResult> result = ReadBootAnswer(message, kId, kNow);
    QVERIFY(result.has_value());
    // An impossible clock does not change the verdict: the charge box is accepted, and the warning
    // comes on top.
    QCOMPARE(result->Outcome, TProbeOutcome::Accepted);
    if (!warned) {
        // The unwarned rows are decades away from kNow, yet the list must be empty: the
        // five-minute limit of ClockWarning() adds nothing to the result's own warnings.
        QVERIFY2(result->Warnings.isEmpty(), qPrintable(result->Warnings.join('\n')));
        return;
    }
    QCOMPARE(result->Warnings.size(), 1);
    // The time is quoted in the form the server sent it, so the reader can find it in the back
    // office.
    QVERIFY2(result->Warnings.first().contains(serverTime + QStringLiteral(", outside the years 2000 to 2099")),
             qPrintable(result->Warnings.first()));
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestProbeLogic)
#include "tst_probe_logic.moc"
