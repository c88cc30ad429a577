// stelvor-config probe meeting the back office as the unit will: an OCPP
// 1.5-S central system over SOAP, a back office that must refuse wrong and
// absent passwords (--check-credentials), and one that configures a new
// unit before it accepts it (--listen). The back offices are the test's own
// on 127.0.0.1 (soap_central_system.py, commissioning_back_office.py).

#include "probe/BackOfficeProbe.h"
#include "support/ToolRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kModel = QStringLiteral("QVXE25C5AEF");
const QString kBox = QStringLiteral("CB-7");

QJsonObject JsonOf(const ToolRun& run) { return QJsonDocument::fromJson(run.out.toUtf8()).object(); }

} // namespace

class TestProbeCommissioning : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void soapOutcomes_data();
    void soapOutcomes();
    void soapOverHttps_data();
    void soapOverHttps();
    void credentials_data();
    void credentials();
    void listenAsAUnitInCommissioning();
    void listenNotesWhatTheBackOfficeAsked();
    void withoutListenAPendingUnitStaysPending();
    void listenIsNotSupportedOverSoap();
    void soapUnitsThroughARound();

private:
    bool Openssl(const QStringList& arguments);
    // Starts a back office script with its arguments; its port, or 0.
    int Start(const char* script, const QStringList& arguments);
    QJsonArray Recorded(const QString& list) const;
    // A 1.6-J unit (Back Office:2) or a 1.5-S one (Back Office:0).
    QString Write(const QString& serverUrl, bool soap, const QString& more = {});

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_backOffice;
};

bool TestProbeCommissioning::Openssl(const QStringList& arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_dir.path());
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        qWarning().noquote() << "openssl" << arguments.join(' ') << openssl.readAllStandardError();
        return false;
    }
    return true;
}

void TestProbeCommissioning::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A test authority and a certificate it signs for this machine.
    QVERIFY(Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                     "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Probe test authority", "-addext",
                     "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"}));
    QFile extensions(m_dir.filePath("local.ext"));
    QVERIFY(extensions.open(QIODevice::WriteOnly));
    extensions.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n");
    extensions.close();
    QVERIFY(Openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                     "local.key", "-out", "local.csr", "-subj", "/CN=Probe test central system"}));
    QVERIFY(Openssl({"x509", "-req", "-in", "local.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                     "-days", "2", "-extfile", "local.ext", "-out", "local.pem"}));
}

void TestProbeCommissioning::cleanup()
{
    if (m_backOffice) {
        m_backOffice->kill();
        m_backOffice->waitForFinished();
        m_backOffice.reset();
    }
}

int TestProbeCommissioning::Start(const char* script, const QStringList& arguments)
{
    m_backOffice = std::make_unique<QProcess>();
    QFile::remove(m_dir.filePath("record.json"));
    m_backOffice->start(QStringLiteral(PYTHON3),
                        QStringList {QString::fromUtf8(script), "--record", m_dir.filePath("record.json")} + arguments);
    while (!m_backOffice->canReadLine()) {
        if (!m_backOffice->waitForReadyRead(60000)) {
            qWarning().noquote() << script << "did not start:" << m_backOffice->readAllStandardError();
            return 0;
        }
    }
    const QString line = QString::fromUtf8(m_backOffice->readLine()).trimmed();
    return line.startsWith(QLatin1String("PORT ")) ? line.mid(5).toInt() : 0;
}

QJsonArray TestProbeCommissioning::Recorded(const QString& list) const
{
    QFile record(m_dir.filePath("record.json"));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(record.readAll()).object().value(list).toArray();
}

QString TestProbeCommissioning::Write(const QString& serverUrl, bool soap, const QString& more)
{
    QString path = m_dir.filePath(QStringLiteral("TavikEVSEConfig"));
    QFile file(path);
    const QByteArray text = "Model Name:" + kModel.toUtf8()
        + "\r\nFactory default:0\r\nBack Office:" + (soap ? "0" : "2") + "\r\n" + more.toUtf8()
        + "Charge Box ID:" + kBox.toUtf8() + "\r\nServer URL:" + serverUrl.toUtf8() + "\r\n";
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return {};
    return path;
}

void TestProbeCommissioning::soapOutcomes_data()
{
    QTest::addColumn<QStringList>("server");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("says");

    QTest::newRow("accepted") << QStringList {"--answer", "Accepted"} << "/ocpp15" << 0 << "accepted"
                              << "Heartbeat interval: 600 s";
    QTest::newRow("pending") << QStringList {"--answer", "Pending"} << "/ocpp15" << 1 << "pending"
                             << "has not accepted charge box \"CB-7\"";
    QTest::newRow("rejected") << QStringList {"--answer", "Rejected"} << "/ocpp15" << 1 << "rejected"
                              << "does not accept charge box \"CB-7\"";
    QTest::newRow("fault, its code and reason told")
        << QStringList {"--answer", "fault"} << "/ocpp15" << 1 << "soap-fault"
        << "with a fault, s:Sender / cs:IdentityMismatch: \"unknown charge box\"";
    QTest::newRow("another answer than a boot's")
        << QStringList {"--answer", "not-boot"} << "/ocpp15" << 1 << "not-ocpp-answer"
        << "holds \"heartbeatResponse\", not a bootNotificationResponse";
    QTest::newRow("not SOAP") << QStringList {"--answer", "garbage"} << "/ocpp15" << 1 << "not-ocpp-answer"
                              << "not a SOAP envelope";
    QTest::newRow("SOAP 1.1") << QStringList {"--answer", "soap11"} << "/ocpp15" << 1 << "not-ocpp-answer"
                              << "SOAP 1.1";
    QTest::newRow("no central system at the path") << QStringList {} << "/elsewhere" << 1 << "http-status"
                                                   << "HTTP 404 (Not Found) on the SOAP request";
}

void TestProbeCommissioning::soapOutcomes()
{
    QFETCH(QStringList, server);
    QFETCH(QString, path);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    QFETCH(QString, says);
    const int port = Start(SOAP_CENTRAL_SYSTEM, server);
    QVERIFY(port > 0);
    const QString file = Write(QStringLiteral("http://cb:secret@127.0.0.1:%1%2").arg(port).arg(path), true);

    const ToolRun text = RunTool({"probe", file});
    QCOMPARE(text.exitCode, exitCode);
    QVERIFY2(text.out.contains(says), qPrintable(text.out));
    QVERIFY2(!text.out.contains("secret") && !text.err.contains("secret"), qPrintable(text.out + text.err));
    const ToolRun json = RunTool({"probe", "--json", file});
    QCOMPARE(json.exitCode, exitCode);
    QCOMPARE(JsonOf(json).value("outcome").toString(), outcome);

    // The central system got a BootNotification as OCPP 1.5-S has it.
    const QJsonArray requests = Recorded("requests");
    QCOMPARE(requests.size(), 2);
    const QJsonObject request = requests.at(0).toObject();
    QCOMPARE(request.value("path").toString(), path);
    QCOMPARE(request.value("envelope").toString(), "{http://www.w3.org/2003/05/soap-envelope}Envelope");
    QCOMPARE(request.value("chargeBoxIdentity").toString(), kBox);
    QCOMPARE(request.value("action").toString(), "/BootNotification");
    QVERIFY(request.value("messageId").toString().startsWith("urn:uuid:"));
    QCOMPARE(request.value("to").toString(), QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
    QCOMPARE(request.value("model").toString(), kModel);
    QVERIFY(request.value("contentType").toString().startsWith("application/soap+xml"));
    QCOMPARE(request.value("authorization").toString(), "Basic " + QByteArray("cb:secret").toBase64());
}

void TestProbeCommissioning::soapOverHttps_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<bool>("oldTls"); // the central system offers TLS 1.0 only
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("its authority trusted") << true << false << 0 << "accepted";
    QTest::newRow("its authority unknown") << false << false << 1 << "tls-failed";
    QTest::newRow("TLS 1.0 only") << true << true << 1 << "tls-failed";
}

void TestProbeCommissioning::soapOverHttps()
{
    QFETCH(bool, trusted);
    QFETCH(bool, oldTls);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    QStringList server {"--cert", m_dir.filePath("local.pem"), "--key", m_dir.filePath("local.key")};
    if (oldTls)
        server << "--tls-1-0-only";
    const int port = Start(SOAP_CENTRAL_SYSTEM, server);
    QVERIFY(port > 0);
    const QString file = Write(QStringLiteral("https://127.0.0.1:%1/ocpp15").arg(port), true);
    QStringList arguments {"probe", "--json", file};
    if (trusted)
        arguments << "--ca-file" << m_dir.filePath("ca.pem");
    const ToolRun run = RunTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    const QJsonObject json = JsonOf(run);
    QCOMPARE(json.value("outcome").toString(), outcome);
    if (oldTls) {
        QVERIFY2(json.value("message").toString().contains("offers nothing newer than TLS 1.1"),
                 qPrintable(json.value("message").toString()));
        return;
    }
    if (!trusted)
        return;
    // The central system's certificate lasts two days: told as over
    // WebSocket, and nothing said of plain transport.
    const QJsonArray warnings = json.value("warnings").toArray();
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(
        warnings.at(0).toString().startsWith("the back office's certificate \"Probe test central system\" expires on "),
        qPrintable(warnings.at(0).toString()));
}

void TestProbeCommissioning::credentials_data()
{
    QTest::addColumn<bool>("soap");
    QTest::addColumn<bool>("enforced"); // the back office refuses other passwords
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("authorizations"); // sent, in order: right, wrong, none
    QTest::addColumn<bool>("note");

    const QString right = "Basic " + QByteArray("cb:secret").toBase64();
    const QString wrong = QStringLiteral("wrong");
    for (const bool soap : {false, true}) {
        const QByteArray over = soap ? "SOAP: " : "OCPP-J: ";
        QTest::newRow(over + "any password taken, checked")
            << soap << false << true << "accepts-any-password" << QStringList {right, wrong, QString()} << false;
        QTest::newRow(over + "any password taken, not checked: the summary says so")
            << soap << false << false << "accepted" << QStringList {right} << true;
        QTest::newRow(over + "wrong and absent passwords refused")
            << soap << true << true << "accepted" << QStringList {right, wrong, QString()} << false;
    }
}

void TestProbeCommissioning::credentials()
{
    QFETCH(bool, soap);
    QFETCH(bool, enforced);
    QFETCH(bool, check);
    QFETCH(QString, outcome);
    QFETCH(QStringList, authorizations);
    QFETCH(bool, note);
    QStringList server {"--user", "cb"};
    if (enforced)
        server << "--password"
               << "secret";
    const int port = Start(soap ? SOAP_CENTRAL_SYSTEM : COMMISSIONING_BACK_OFFICE, server);
    QVERIFY(port > 0);
    const QString url = soap ? QStringLiteral("http://cb:secret@127.0.0.1:%1/ocpp15").arg(port)
                             : QStringLiteral("ws://cb:secret@127.0.0.1:%1/ocpp").arg(port);
    QStringList arguments {"probe", Write(url, soap)};
    if (check)
        arguments << "--check-credentials";

    const ToolRun run = RunTool(arguments);
    QCOMPARE(run.exitCode, outcome == QLatin1String("accepted") ? 0 : 1);
    QCOMPARE(run.out.contains("--check-credentials checks it"), note);
    if (outcome == QLatin1String("accepts-any-password"))
        QVERIFY2(run.out.contains("Accepts any password: the back office accepts charge box \"CB-7\" with its own "
                                  "password, and also with a wrong password and with no credentials at all"),
                 qPrintable(run.out));
    QVERIFY2(!run.out.contains("secret") && !run.err.contains("secret"), qPrintable(run.out + run.err));

    // What the back office saw: the right password, then the same user with
    // another one, then none.
    const QJsonArray seen = Recorded(soap ? "requests" : "connections");
    QCOMPARE(seen.size(), authorizations.size());
    for (qsizetype i = 0; i < seen.size(); ++i) {
        const QString sent = seen.at(i).toObject().value("authorization").toString();
        if (authorizations.at(i) == QLatin1String("wrong")) {
            const QByteArray decoded = QByteArray::fromBase64(sent.mid(6).toLatin1());
            QVERIFY2(sent.startsWith("Basic ") && decoded.startsWith("cb:") && decoded != "cb:secret",
                     qPrintable(sent));
        } else {
            QCOMPARE(sent, authorizations.at(i));
        }
    }

    const ToolRun json = RunTool(arguments << "--json");
    QCOMPARE(JsonOf(json).value("outcome").toString(), outcome);
}

void TestProbeCommissioning::listenAsAUnitInCommissioning()
{
    const int port = Start(COMMISSIONING_BACK_OFFICE, {"--commission"});
    QVERIFY(port > 0);
    // Local list support:1 is Enable; Offline policy:0 accepts the local
    // list only.
    const QString file = Write(QStringLiteral("ws://127.0.0.1:%1/ocpp").arg(port), false,
                               QStringLiteral("Local list support:1\r\nOffline policy:0\r\n"));
    const QString results = m_dir.filePath(QStringLiteral("listened.csv"));
    const ToolRun run = RunTool({"probe", "--json", "--listen", "5", "--out", results, file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QJsonObject json = JsonOf(run);
    QCOMPARE(json.value("outcome").toString(), "accepted");

    // What the back office asked, in the JSON and in the results table,
    // with the change against the file warned of.
    QStringList asked;
    for (const auto& each : json.value("asked").toArray()) {
        const QJsonObject request = each.toObject();
        asked << request.value("action").toString() + " " + request.value("key").toString() + "="
                + request.value("value").toString();
    }
    for (const char* change :
         {"ChangeConfiguration HeartbeatInterval=60", "ChangeConfiguration LocalAuthListEnabled=false"})
        QVERIFY2(asked.contains(QString::fromLatin1(change)), qPrintable(asked.join(" | ")));
    const QString warnings = json.value("warnings").toVariant().toStringList().join(" | ");
    QVERIFY2(warnings.contains(R"(LocalAuthListEnabled to "false", against the file's "Local list support: Enable")"),
             qPrintable(warnings));
    QFile table(results);
    QVERIFY(table.open(QIODevice::ReadOnly));
    const QByteArray written = table.readAll();
    QVERIFY2(written.contains("Back office asked"), written.constData());
    for (const char* change : {"HeartbeatInterval=60", "LocalAuthListEnabled=false"})
        QVERIFY2(written.contains(change), written.constData());

    const QJsonArray connections = Recorded("connections");
    QCOMPARE(connections.size(), 1);
    const QJsonObject connection = connections.at(0).toObject();
    // The back office got the answers a unit in commissioning gives.
    QHash<QString, QJsonArray> answers;
    for (const auto& call : connection.value("answers").toArray()) {
        const QJsonObject object = call.toObject();
        answers.insert(object.value("action").toString() + " "
                           + object.value("payload").toObject().value("key").toString(),
                       object.value("answer").toArray());
    }
    const QJsonObject configuration = answers.value("GetConfiguration ").at(2).toObject();
    QCOMPARE(configuration.value("configurationKey").toArray(),
             (QJsonArray {QJsonObject {{"key", "LocalAuthListEnabled"}, {"readonly", false}, {"value", "true"}}}));
    QCOMPARE(configuration.value("unknownKey").toArray(), (QJsonArray {"HeartbeatInterval", "NoSuchKey"}));
    for (const char* key : {"ChangeConfiguration HeartbeatInterval", "ChangeConfiguration LocalAuthListEnabled"})
        QCOMPARE(answers.value(key).at(2).toObject().value("status").toString(), "Accepted");
    QCOMPARE(answers.value("TriggerMessage ").at(2).toObject().value("status").toString(), "Rejected");
    QCOMPARE(answers.value("Reset ").at(0).toInt(), 4);
    QCOMPARE(answers.value("Reset ").at(2).toString(), "NotSupported");

    // Booted again after the Pending interval, then the one Heartbeat of a
    // unit online.
    QStringList sent;
    for (const auto& message : connection.value("messages").toArray()) {
        if (message.toArray().at(0).toInt() == 2)
            sent << message.toArray().at(2).toString();
    }
    QCOMPARE(sent, (QStringList {"BootNotification", "BootNotification", "Heartbeat"}));
}

void TestProbeCommissioning::listenNotesWhatTheBackOfficeAsked()
{
    const int port = Start(COMMISSIONING_BACK_OFFICE, {"--commission"});
    QVERIFY(port > 0);
    TProbeRequest request;
    request.Url = QUrl(QStringLiteral("ws://127.0.0.1:%1/ocpp/CB-7").arg(port));
    request.ChargeBoxId = kBox;
    request.Model = kModel;
    request.ListenMs = 5000;
    request.UnitKeys = {{"LocalAuthListEnabled", "true", "Local list support: Enable"}};
    const TProbeResult result = RunBackOfficeProbe(request);
    QCOMPARE(result.Outcome, TProbeOutcome::Accepted);

    QStringList asked;
    for (const TBackOfficeRequest& each : result.Asked)
        asked << each.Action + " " + each.Key + (each.Value.isEmpty() ? QString() : "=" + each.Value);
    QCOMPARE(asked,
             (QStringList {"GetConfiguration LocalAuthListEnabled, HeartbeatInterval, NoSuchKey",
                           "ChangeConfiguration HeartbeatInterval=60", "ChangeConfiguration LocalAuthListEnabled=false",
                           "TriggerMessage StatusNotification", "Reset "}));
    // The change against the file is warned of; the heartbeat interval the
    // file does not decide is not.
    // (The test's back office is ws:// without credentials, which is warned
    // of too.)
    QStringList warnings = result.Warnings;
    warnings.removeIf([](const QString& warning) { return warning.contains("ws:// without credentials"); });
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.at(0).contains("LocalAuthListEnabled to \"false\", against the file's \"Local list "
                                     "support: Enable\""),
             qPrintable(warnings.at(0)));
}

void TestProbeCommissioning::withoutListenAPendingUnitStaysPending()
{
    const int port = Start(COMMISSIONING_BACK_OFFICE, {"--commission"});
    QVERIFY(port > 0);
    const ToolRun run = RunTool({"probe", "--json", Write(QStringLiteral("ws://127.0.0.1:%1/ocpp").arg(port), false)});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(JsonOf(run).value("outcome").toString(), "pending");
}

void TestProbeCommissioning::listenIsNotSupportedOverSoap()
{
    const int port = Start(SOAP_CENTRAL_SYSTEM, {});
    QVERIFY(port > 0);
    const ToolRun run
        = RunTool({"probe", "--listen", "5", Write(QStringLiteral("http://127.0.0.1:%1/ocpp15").arg(port), true)});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains("note: --listen is not supported over OCPP 1.5-S (SOAP)"), qPrintable(run.err));
    // Plain http:// without credentials is told as plain ws:// is.
    QVERIFY2(run.err.contains("the server URL is http:// without credentials"), qPrintable(run.err));
    QCOMPARE(Recorded("requests").size(), 1);
}

// 1.5-S units go through a site's round as 1.6-J ones do: probed together
// into a results table, left alone by --retry once accepted, and recorded
// from the table.
void TestProbeCommissioning::soapUnitsThroughARound()
{
    const int port = Start(SOAP_CENTRAL_SYSTEM, {});
    QVERIFY(port > 0);
    QStringList units;
    for (const char* box : {"CB-51", "CB-52"}) {
        const QString path = m_dir.filePath(QStringLiteral("round/%1.cfg").arg(box));
        QVERIFY(QDir().mkpath(m_dir.filePath("round")));
        QFile file(path);
        const QByteArray text = "Model Name:" + kModel.toUtf8()
            + "\r\nFactory default:0\r\nBack Office:0\r\nCharge Box ID:" + box
            + "\r\nServer URL:http://127.0.0.1:" + QByteArray::number(port) + "/ocpp15\r\n";
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        units << path;
    }
    const QString results = m_dir.filePath("round/results.csv");
    ToolRun run = RunTool(QStringList {"probe", "--out", results} + units);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const qsizetype booted = Recorded("requests").size();
    QVERIFY(booted >= 2);

    run = RunTool(QStringList {"probe", "--retry", results, "--out", results} + units);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(Recorded("requests").size(), booted);
    QVERIFY2(run.out.contains("2 accepted before and not changed since") || run.err.contains("2 accepted before"),
             qPrintable(run.out + run.err));

    run = RunTool(QStringList {"record", "--probe-results", results, "--out", m_dir.filePath("round/record.pdf")}
                  + units);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains("2 units: 2 accepted."), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(TestProbeCommissioning)
#include "tst_probe_commissioning.moc"
