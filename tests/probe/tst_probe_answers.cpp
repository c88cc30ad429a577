// What the probe reads from a central system's SOAP reply, and what it
// answers, as a unit in commissioning, to the calls of a back office.

#include "probe/CommissioningListener.h"
#include "probe/SoapBoot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <QtTest>

// Feeds fixed replies and calls to the probe's parsing and answering functions and compares the
// results, with no network involved. The SOAP rows are built by Envelope and Boot around kId and
// kNow, which soapAnswers also hands to the reader, so message id and times can be checked
// exactly. The back office rows are JSON text, compared after parsing. Declaring TProbeOutcome as
// a metatype lets it serve as a column of a Qt Test data table.
Q_DECLARE_METATYPE(TProbeOutcome)

namespace {

// Serves as the id of the request sent and as the id that Boot's replies relate to; a row that
// needs a mismatch writes its own RelatesTo.
const QString kId = QStringLiteral("urn:uuid:0b7e6c57-1f1f-4c3e-9d39-3a0d1c1c0001");
// Stands for the local clock. The replies give 05:00:03, so the server time expected is this plus
// 3 seconds.
const QDateTime kNow = QDateTime(QDate(2026, 12, 18), QTime(5, 0), Qt::UTC);

// Declares the prefixes s, a and cs for the fragments passed in. They are pasted in unescaped, so
// they must already be valid XML unless a row wants a broken reply.
QByteArray Envelope(const QByteArray& header, const QByteArray& body)
{
    return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:a=\"http://www.w3.org/2005/08/addressing\" xmlns:cs=\"urn://Ocpp/Cs/2012/06/\"><s:Header>"
        + header + "</s:Header><s:Body>" + body + "</s:Body></s:Envelope>";
}

QByteArray Boot(const QByteArray& fields)
{
    return Envelope("<a:RelatesTo>" + kId.toUtf8() + "</a:RelatesTo>",
                    "<cs:bootNotificationResponse>" + fields + "</cs:bootNotificationResponse>");
}

// The complete set of good fields. soapAnswers expects its interval of 900 and its time for every
// accepted row.
const QByteArray kFields = "<cs:status>Accepted</cs:status><cs:currentTime>2026-12-18T05:00:03Z</cs:currentTime>"
                           "<cs:heartbeatInterval>900</cs:heartbeatInterval>";

// Parsing first makes the comparison ignore white space and the order of object keys. Text that is
// no JSON array yields an empty array.
QJsonArray Json(const QByteArray& text) { return QJsonDocument::fromJson(text).array(); }

} // namespace

class TestProbeAnswers : public QObject {
    Q_OBJECT
private slots:
    void soapRequest();
    void soapAnswers_data();
    void soapAnswers();
    void calls_data();
    void calls();
    void heartbeatAnswer();
};

void TestProbeAnswers::soapRequest()
{
    // The identity holds markup characters and the model a quote, so both come through only if the
    // request escapes them. The address carries a user name and password, which must be gone from
    // the To header.
    const QByteArray xml = SoapBootNotificationRequest(
        {kId, QStringLiteral("CB<&>7"), QStringLiteral("QV\"XE"), QUrl("https://user:pw@cs.example/ocpp")});
    // Well-formed whatever the identity holds, and the password is not in it.
    QXmlStreamReader reader(xml);
    QStringList elements;
    QString identity;
    QString to;
    while (!reader.atEnd()) {
        // Only start elements are of interest; each is logged as namespace, space, local name, so
        // the checks below do not depend on the prefixes chosen.
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        elements << reader.namespaceUri().toString() + QLatin1Char(' ') + reader.name().toString();
        if (reader.name() == QLatin1String("chargeBoxIdentity"))
            identity = reader.readElementText();
        else if (reader.name() == QLatin1String("To"))
            to = reader.readElementText();
    }
    // atEnd() is also true after a parse error, so the loop alone does not show that the whole
    // document was read.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(identity, QStringLiteral("CB<&>7"));
    QCOMPARE(to, QStringLiteral("https://cs.example/ocpp"));
    QVERIFY(elements.contains("urn://Ocpp/Cs/2012/06/ chargeBoxIdentity"));
    QVERIFY(elements.contains("http://www.w3.org/2005/08/addressing MessageID"));
    QVERIFY(elements.contains("urn://Ocpp/Cs/2012/06/ bootNotificationRequest"));
    QVERIFY(!xml.contains("pw@"));
}

void TestProbeAnswers::soapAnswers_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<TProbeOutcome>("outcome");
    // A part of the text expected in the result's Detail; an empty string matches whatever it
    // holds.
    QTest::addColumn<QString>("detail");

    QTest::newRow("accepted") << Boot(kFields) << TProbeOutcome::Accepted << QString();
    // A missing RelatesTo is tolerated. Only one that names a different message makes the reply no
    // answer, as a later row shows.
    QTest::newRow("without RelatesTo") << Envelope(
        {}, "<cs:bootNotificationResponse>" + kFields + "</cs:bootNotificationResponse>")
                                       << TProbeOutcome::Accepted << QString();
    QTest::newRow("rejected") << Boot("<cs:status>Rejected</cs:status><cs:currentTime>2026-12-18T05:00:03Z"
                                      "</cs:currentTime><cs:heartbeatInterval>60</cs:heartbeatInterval>")
                              << TProbeOutcome::Rejected << QString();
    // A rejection stands on its status alone; soapAnswers then checks that the server time is
    // invalid.
    QTest::newRow("rejected with the optional fields left out")
        << Boot("<cs:status>Rejected</cs:status>") << TProbeOutcome::Rejected << QString();
    // The detail joins the fault code and one reason in quotes. Of the two texts it gives "busy",
    // which is both the first and the English one.
    QTest::newRow("fault") << Envelope(
        {},
        "<s:Fault><s:Code><s:Value>s:Receiver</s:Value></s:Code><s:Reason>"
        "<s:Text xml:lang=\"en\">busy</s:Text><s:Text xml:lang=\"de\">beschäftigt</s:Text>"
        "</s:Reason></s:Fault>")
                           << TProbeOutcome::SoapFault << "s:Receiver: \"busy\"";
    // The reason of 5000 characters is cut to 200 and an ellipsis is added, inside the closing
    // quote.
    QTest::newRow("fault with a reason beyond bounds")
        << Envelope({},
                    "<s:Fault><s:Code><s:Value>s:Sender</s:Value></s:Code><s:Reason><s:Text>" + QByteArray(5000, 'x')
                        + "</s:Text></s:Reason></s:Fault>")
        << TProbeOutcome::SoapFault << "s:Sender: \"" + QString(200, 'x') + QChar(0x2026) + "\"";
    QTest::newRow("answers another message")
        << Envelope("<a:RelatesTo>urn:uuid:other</a:RelatesTo>",
                    "<cs:bootNotificationResponse>" + kFields + "</cs:bootNotificationResponse>")
        << TProbeOutcome::NotOcppAnswer << "the reply answers message \"urn:uuid:other\"";
    // The first status is the Accepted of kFields. The contradiction refuses the reply instead of
    // letting either value win.
    QTest::newRow("status twice") << Boot(kFields + "<cs:status>Rejected</cs:status>") << TProbeOutcome::NotOcppAnswer
                                  << "gives \"status\" twice";
    QTest::newRow("interval not a number")
        << Boot("<cs:status>Accepted</cs:status><cs:currentTime>2026-12-18T05:00:03Z</cs:currentTime>"
                "<cs:heartbeatInterval>soon</cs:heartbeatInterval>")
        << TProbeOutcome::NotOcppAnswer << "no interval in whole seconds";
    // This status has no prefix and no default namespace is declared, so it lies in no namespace
    // and is not taken for the OCPP field.
    QTest::newRow("fields of another namespace")
        << Envelope({}, "<cs:bootNotificationResponse><status>Accepted</status></cs:bootNotificationResponse>")
        << TProbeOutcome::NotOcppAnswer << "no status Accepted, Pending or Rejected";
    // The local name is right, but the prefix x is bound to another namespace, and that decides.
    QTest::newRow("OCPP 1.6 namespace") << Envelope({},
                                                    "<x:bootNotificationResponse xmlns:x=\"urn://Ocpp/Cs/2015/10/\">"
                                                    "</x:bootNotificationResponse>")
                                        << TProbeOutcome::NotOcppAnswer << "not a bootNotificationResponse";
    QTest::newRow("empty body") << Envelope({}, {}) << TProbeOutcome::NotOcppAnswer << "SOAP body is empty";
    QTest::newRow("empty reply") << QByteArray() << TProbeOutcome::NotOcppAnswer << "the reply is empty";
    // The first 200 bytes end inside the RelatesTo text: 187 bytes lead up to it and 13 belong to
    // the id. The cut must be reported as bad XML, not as an answer to another message.
    QTest::newRow("cut short") << Boot(kFields).left(200) << TProbeOutcome::NotOcppAnswer << "not well-formed XML";
    // The envelope that follows begins with a second XML declaration, which is itself not
    // well-formed there. The expected detail therefore shows that the reader stops at the document
    // type declaration.
    QTest::newRow("entities declared")
        << QByteArray(R"(<?xml version="1.0"?><!DOCTYPE s [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]>)")
            + Boot(kFields)
        << TProbeOutcome::NotOcppAnswer << "document type declaration";
    QTest::newRow("HTML") << QByteArray("<html><body>502</body></html>") << TProbeOutcome::NotOcppAnswer
                          << "not a SOAP envelope";
}

void TestProbeAnswers::soapAnswers()
{
    QFETCH(QByteArray, reply);
    QFETCH(TProbeOutcome, outcome);
    QFETCH(QString, detail);
    const TProbeResult result = ReadSoapBootAnswer(reply, kId, kNow);
    QCOMPARE(result.Outcome, outcome);
    QVERIFY2(result.Detail.contains(detail), qPrintable(result.Detail));
    // Picks out the rejected row without optional fields by searching the raw reply.
    if (outcome == TProbeOutcome::Rejected && !reply.contains("currentTime"))
        QVERIFY(!result.ServerTime.isValid());
    // Both accepted rows use kFields, so the values are fixed here; an accepted row with other
    // fields would need columns of its own.
    if (outcome == TProbeOutcome::Accepted) {
        QCOMPARE(result.HeartbeatInterval, 900);
        QCOMPARE(result.ServerTime, kNow.addSecs(3));
        QCOMPARE(result.LocalTime, kNow);
    }
}

void TestProbeAnswers::calls_data()
{
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<QByteArray>("reply");
    // The three parts are joined with bars, and an empty part keeps its bar, as in
    // "GetConfiguration||".
    QTest::addColumn<QString>("asked"); // action, key, value
    QTest::addColumn<QString>("warning");

    // Keys are matched without regard to case. The reply spells the key as the unit's list does,
    // while the record of what was asked keeps the caller's spelling.
    QTest::newRow("GetConfiguration of named keys")
        << QByteArray(R"([2,"1","GetConfiguration",{"key":["localauthlistenabled","HeartbeatInterval"]}])")
        << QByteArray(R"([3,"1",{"configurationKey":[{"key":"LocalAuthListEnabled","readonly":false,"value":"true"}],)"
                      R"("unknownKey":["HeartbeatInterval"]}])")
        << "GetConfiguration|localauthlistenabled, HeartbeatInterval|" << QString();
    QTest::newRow("GetConfiguration of every key")
        << QByteArray(R"([2,"2","GetConfiguration",{}])")
        << QByteArray(R"([3,"2",{"configurationKey":[{"key":"LocalAuthListEnabled","readonly":false,"value":"true"},)"
                      R"({"key":"AllowOfflineTxForUnknownId","readonly":false,"value":"false"}]}])")
        << "GetConfiguration||" << QString();
    // The change is accepted all the same; the conflict with the file's "true" shows only in the
    // warning, which quotes the file's setting.
    QTest::newRow("a change against the file")
        << QByteArray(R"([2,"3","ChangeConfiguration",{"key":"LocalAuthListEnabled","value":"false"}])")
        << QByteArray(R"([3,"3",{"status":"Accepted"}])") << "ChangeConfiguration|LocalAuthListEnabled|false"
        << R"(LocalAuthListEnabled to "false", against the file's "Local list support: Enable")";
    // "TRUE" equals the file's "true" when case is ignored, so no warning arises.
    QTest::newRow("the same value in other letters")
        << QByteArray(R"([2,"4","ChangeConfiguration",{"key":"LocalAuthListEnabled","value":"TRUE"}])")
        << QByteArray(R"([3,"4",{"status":"Accepted"}])") << "ChangeConfiguration|LocalAuthListEnabled|TRUE"
        << QString();
    // HeartbeatInterval is not in the key list of calls(), so there is nothing to conflict with.
    QTest::newRow("a key the file does not decide")
        << QByteArray(R"([2,"5","ChangeConfiguration",{"key":"HeartbeatInterval","value":"60"}])")
        << QByteArray(R"([3,"5",{"status":"Accepted"}])") << "ChangeConfiguration|HeartbeatInterval|60" << QString();
    // The key is present, yet the recorded key stays empty: a malformed change is answered with an
    // error and only its action is noted.
    QTest::newRow("a change without a value")
        << QByteArray(R"([2,"6","ChangeConfiguration",{"key":"HeartbeatInterval"}])")
        << QByteArray(R"([4,"6","FormationViolation","key and value are strings",{}])") << "ChangeConfiguration||"
        << QString();
    // The requested message takes the place of the key in the record.
    QTest::newRow("TriggerMessage") << QByteArray(
        R"([2,"7","TriggerMessage",{"requestedMessage":"StatusNotification"}])")
                                    << QByteArray(R"([3,"7",{"status":"Rejected"}])")
                                    << "TriggerMessage|StatusNotification|" << QString();
    QTest::newRow("anything else")
        << QByteArray(R"([2,"8","RemoteStartTransaction",{"idTag":"X"}])")
        << QByteArray(
               R"([4,"8","NotSupported","this unit is being commissioned and takes no RemoteStartTransaction",{}])")
        << "RemoteStartTransaction||" << QString();
    // The key of 300 characters is recorded as its first 50 and an ellipsis, while the call is
    // answered as for any key outside the list.
    QTest::newRow("a key beyond bounds") << QByteArray(R"([2,"9","ChangeConfiguration",{"key":")" + QByteArray(300, 'k')
                                                       + R"(","value":"1"}])")
                                         << QByteArray(R"([3,"9",{"status":"Accepted"}])")
                                         << "ChangeConfiguration|" + QString(50, 'k') + QChar(0x2026) + "|1"
                                         << QString();
}

void TestProbeAnswers::calls()
{
    QFETCH(QByteArray, call);
    QFETCH(QByteArray, reply);
    QFETCH(QString, asked);
    QFETCH(QString, warning);
    // Each entry holds the key, the value the file gives it, and the wording of the setting that a
    // warning quotes.
    const QList<TConfigurationKey> keys {
        {"LocalAuthListEnabled", "true", "Local list support: Enable"},
        {"AllowOfflineTxForUnknownId", "false", "Offline policy: Accept local list only"},
    };
    const std::optional<TCallAnswer> answer = AnswerBackOfficeCall(call, keys);
    QVERIFY(answer);
    QCOMPARE(Json(answer->Reply), Json(reply));
    QCOMPARE(answer->Asked.Action + "|" + answer->Asked.Key + "|" + answer->Asked.Value, asked);
    // Needed beside the next check, because every string contains the empty one: a warning where
    // none is expected would pass there.
    QCOMPARE(answer->Warning.isEmpty(), warning.isEmpty());
    QVERIFY2(answer->Warning.contains(warning), qPrintable(answer->Warning));

    // Answers and other messages are no calls.
    QVERIFY(!AnswerBackOfficeCall(R"([3,"1",{}])", keys));
    QVERIFY(!AnswerBackOfficeCall("not json", keys));
}

void TestProbeAnswers::heartbeatAnswer()
{
    // The answer counts only if its id is that of the call and its time can be read; the two lines
    // that follow break one condition each.
    QCOMPARE(ReadHeartbeatAnswer(R"([3,"h",{"currentTime":"2026-12-18T05:00:03Z"}])", "h"), kNow.addSecs(3));
    QVERIFY(!ReadHeartbeatAnswer(R"([3,"other",{"currentTime":"2026-12-18T05:00:03Z"}])", "h"));
    QVERIFY(!ReadHeartbeatAnswer(R"([3,"h",{"currentTime":"noon"}])", "h"));
    QCOMPARE(HeartbeatCall("h"), QByteArray(R"([2,"h","Heartbeat",{}])"));
}

QTEST_GUILESS_MAIN(TestProbeAnswers)
#include "tst_probe_answers.moc"
