// stelvor-config probe as a process, against a back office of the test's own
// on 127.0.0.1 (back_office.py, on Debian's python3-websockets): what the
// back office receives, and the words and exit code of every outcome.

#include "support/ToolRun.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Runs the stelvor-config program as a child process and checks its exit code, its standard output
// and error, and what a scripted WebSocket server recorded of it. A test first starts that server
// through StartBackOffice, because the configuration files it writes next need the port. RunTool
// then runs the program on those files, and Connections or ConnectionsByPath read back from
// record.json what reached the server. The certificates made in initTestCase, the folder m_dir and
// the single server process in m_backOffice are shared between tests; cleanup ends the server
// after each test or data row. The later tests chain several runs over one results table to check
// that retries, updates and the record command agree about each unit.
const QString kModel = QStringLiteral("QVXE25C5AEF");
// Identity that Write puts into its file; expected endpoints end with it, as in /ocpp/CB-7.
const QString kBox = QStringLiteral("CB-7");

// The test back offices listen on ws:// without credentials, which every
// probe of them rightly warns of; the tests below look at the other lines.
const QString kPlainWsWarning
    = QStringLiteral("the server URL is ws:// without credentials: nothing protects or proves the connection, so "
                     "anyone who knows the charge box identity can boot as this unit; use wss://, or at least a "
                     "user and password the back office checks");

// Filters standard error as a whole, not just its warnings: an unexpected error line stays in the
// list too, so comparing the result with an empty list also proves that no error was printed.
QStringList OtherWarnings(const ToolRun& run)
{
    // A copy, so the run itself keeps its full error text for failure messages.
    QStringList lines = run.errLines();
    // Matches a fragment rather than the whole of kPlainWsWarning, since a printed line also
    // carries a file position and severity in front of the text.
    lines.removeIf([](const QString& line) { return line.contains(QLatin1String("ws:// without credentials")); });
    return lines;
}

// What one probe is run against, and what it must say.
struct TServer {
    // Appended after the --record option, which StartBackOffice sets itself.
    QStringList Arguments; // of back_office.py
    // A base name: "local" stands for local.pem and its key local.key in m_certs.
    QString Certificate; // "" for ws://, else the name of a certificate made in initTestCase
};

} // namespace

// Qt Test calls the private slots: initTestCase once before the tests, cleanup after each test
// function or data row, and each slot ending in _data to fill the table for the slot of the same
// name. The helpers stand under a plain private section so that they are not run as tests.
class TestProbeCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void acceptedBootsOnce();
    void outcomes_data();
    void outcomes();
    void identityAlreadyInUrl();
    void json();
    void serverTextEscaped_data();
    void urlPasswordSentNeverShown();
    void serverTextEscaped();
    void refusedPort();
    void noAnswerToConnect();
    void hostNotFound();
    void refusedFiles_data();
    void refusedFiles();
    void commandLine_data();
    void commandLine();
    void fleetOutcomesAsAlone();
    void fleetFromBatchFolder();
    void fleetKeepsToJobs();
    void fleetSameIdentityBootsOnce();
    void fleetRefused_data();
    void fleetRefused();
    void oneChargerIsIdentityEndpointAndCredentials();
    void roundsOfASite();
    void interruptKeepsWhatIsKnown_data();
    void interruptKeepsWhatIsKnown();
    void verdictsThatStand_data();
    void verdictsThatStand();
    void oneUnitHoweverTyped_data();
    void oneUnitHoweverTyped();
    void fileNameThatIsNotUtf8();
    void bigRoundThroughRetryAndRecord();
    void warningsCarriedEverywhere();
    void formulaLikeCellsRoundTrip();
    void unitFolderAndTheTablesSeparator();
    void jobsWithinTheOpenFileLimit();

private:
    // Runs one openssl command to its end; false, with the command's error output logged, when it
    // could not run or failed.
    bool Openssl(const QStringList& arguments);
    // Leaves name.key and name.pem in m_certs. The validity in days is passed to openssl as text,
    // so a negative number gives a certificate that has already expired.
    bool MakeCertificate(const QString& name, const QString& altNames, const QString& days);
    // Starts back_office.py; its port, or 0.
    int StartBackOffice(const TServer& server);
    // Reads the record anew on each call, so it can be polled while a probe is still running.
    QJsonArray Connections() const;
    // Each call writes the same file name and so replaces the file of the call before. The text in
    // `more` goes in front of the identity line and must bring its own line end.
    QString Write(const QString& serverUrl, const QString& more = {});
    // A unit's file named `name`, booting as `identity`.
    QString WriteUnit(const QString& name, const QString& identity, const QString& serverUrl);
    // How many connections the back office has had, per request path.
    QHash<QString, int> ConnectionsByPath() const;
    // Only builds the path; whether the file exists is not checked.
    QString Cert(const QString& name) const { return m_certs.filePath(name); }

    // The test authority and the certificates, and also the working directory of openssl, so that
    // its arguments can be bare file names.
    QTemporaryDir m_certs;
    // Holds the configuration files and record.json for all tests. Files of earlier tests stay
    // here, so a test that needs a folder of its own makes another QTemporaryDir.
    QTemporaryDir m_dir;
    // The one back office under way, or null. StartBackOffice replaces it, so a test has at most
    // one at a time.
    std::unique_ptr<QProcess> m_backOffice;
};

// Blocks until openssl ends. Logging the arguments along with the error text shows which of the
// several set-up commands failed.
bool TestProbeCommand::Openssl(const QStringList& arguments)
{
    QProcess openssl;
    // Lets the key, request and certificate names in the arguments stay relative to m_certs.
    openssl.setWorkingDirectory(m_certs.path());
    openssl.start(QStringLiteral("openssl"), arguments);
    // waitForFinished also returns false when the program could not be started, so a machine
    // without openssl ends here as well, not only a command that ran past 60 seconds or returned
    // an error.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        qWarning().noquote() << "openssl" << arguments.join(' ') << openssl.readAllStandardError();
        return false;
    }
    return true;
}

// A server certificate for `altNames`, signed by the test authority.
bool TestProbeCommand::MakeCertificate(const QString& name, const QString& altNames, const QString& days)
{
    // The alternative names go into an extension file because the signing step below takes the
    // certificate's extensions from there, not from the request.
    QFile extensions(Cert(name + QStringLiteral(".ext")));
    // A failed write returns a negative count; either failure stops here, before openssl would run
    // on a missing or empty extension file.
    if (!extensions.open(QIODevice::WriteOnly)
        || extensions.write(
               "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=" + altNames.toUtf8() + "\n")
            < 0)
        return false;
    // Closing flushes QFile's buffer; openssl, another process, could otherwise read an empty
    // file.
    extensions.close();
    // Two steps: a new key with a signing request, then the authority's signature over that
    // request. The && skips signing when the request failed. The key is left without a passphrase
    // (-nodes) so that the back office can load it unattended, and ca.pem and ca.key must exist by
    // now, which is why initTestCase makes the authority first.
    return Openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    name + ".key", "-out", name + ".csr", "-subj", "/CN=Probe test back office"})
        && Openssl({"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                    "-days", days, "-extfile", name + ".ext", "-out", name + ".pem"});
}

// A check that fails here makes Qt Test skip the test functions, so none of them has to handle
// missing certificates or folders.
void TestProbeCommand::initTestCase()
{
    QVERIFY(m_certs.isValid());
    QVERIFY(m_dir.isValid());
    // A test authority; a certificate it signs for this machine, one for
    // another host name, one that has expired (valid until a day before
    // it was made); and one signed by nobody the probe trusts.
    QVERIFY(Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                     "ca.key", "-out", "ca.pem", "-days", "400", "-subj", "/CN=Probe test authority", "-addext",
                     "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"}));
    // The tests connect to the loopback address by number, so the IP entry is the one that has to
    // match; a DNS name alone would not do.
    QVERIFY(MakeCertificate(QStringLiteral("local"), QStringLiteral("IP:127.0.0.1,DNS:localhost"), "400"));
    // Signed by the same authority and within its dates, so the host name is the only thing wrong
    // with it.
    QVERIFY(MakeCertificate(QStringLiteral("elsewhere"), QStringLiteral("DNS:elsewhere.invalid"), "400"));
    // Names the loopback address correctly and is signed by the authority, so its date is the only
    // reason left to refuse it.
    QVERIFY(MakeCertificate(QStringLiteral("expired"), QStringLiteral("IP:127.0.0.1"), "-1"));
    // Its own issuer, with a matching address and valid dates: only the missing signature of an
    // authority can fail it, even in a run that is given --ca-file.
    QVERIFY(Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                     "selfsigned.key", "-out", "selfsigned.pem", "-days", "400", "-subj", "/CN=127.0.0.1", "-addext",
                     "subjectAltName=IP:127.0.0.1"}));
}

// Runs after every data row too, and also when a failed check has left the test function early, so
// no server outlives its test.
void TestProbeCommand::cleanup()
{
    // Some tests, such as refusedFiles and commandLine, start no back office.
    if (m_backOffice) {
        // The script serves until it is ended, so it is killed rather than waited for; waiting
        // afterwards reaps the process before the QProcess object is destroyed.
        m_backOffice->kill();
        m_backOffice->waitForFinished();
        m_backOffice.reset();
    }
}

// Starts the script and blocks until it has printed its port, so a caller can connect as soon as
// this returns. Zero stands for every kind of failure, and callers check for port > 0 before they
// build a URL.
int TestProbeCommand::StartBackOffice(const TServer& server)
{
    m_backOffice = std::make_unique<QProcess>();
    // The record goes to the same path for every back office, which is where Connections looks for
    // it.
    QStringList arguments {QStringLiteral(BACK_OFFICE_SCRIPT), "--record", m_dir.filePath("record.json")};
    arguments << server.Arguments;
    if (!server.Certificate.isEmpty())
        arguments << "--cert" << Cert(server.Certificate + ".pem") << "--key" << Cert(server.Certificate + ".key");
    m_backOffice->start(QStringLiteral(PYTHON3), arguments);
    // Loops until a whole line is there, because one waitForReadyRead may deliver only part of it.
    // The wait also returns false when the script ends early, and then its error output is logged.
    while (!m_backOffice->canReadLine()) {
        if (!m_backOffice->waitForReadyRead(60000)) {
            qWarning().noquote() << "back_office.py did not start:" << m_backOffice->readAllStandardError();
            return 0;
        }
    }
    const QString line = QString::fromUtf8(m_backOffice->readLine()).trimmed();
    // For "PORT 40123" the text from index 5 on is "40123". Another first line, or text there that
    // is no number, gives 0.
    return line.startsWith(QLatin1String("PORT ")) ? line.mid(5).toInt() : 0;
}

// The connections in the order of the back office's record, each an object with its path, headers
// and messages.
QJsonArray TestProbeCommand::Connections() const
{
    QFile record(m_dir.filePath("record.json"));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    // An unreadable document, or one without the key, yields an empty array rather than an error,
    // so a test sees such a record as "no connections".
    return QJsonDocument::fromJson(record.readAll()).object().value("connections").toArray();
}

QString TestProbeCommand::Write(const QString& serverUrl, const QString& more)
{
    QString path = m_dir.filePath(QStringLiteral("TavikEVSEConfig"));
    QFile file(path);
    const QByteArray text = "Model Name:" + kModel.toUtf8() + "\r\nFactory default:0\r\n" + more.toUtf8()
        + "Charge Box ID:" + kBox.toUtf8() + "\r\nServer URL:" + serverUrl.toUtf8() + "\r\n";
    // Comparing the count with the text's size also catches a short write. The file is closed, and
    // so flushed, when the function returns, before the program reads it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return {};
    return path;
}

QString TestProbeCommand::WriteUnit(const QString& name, const QString& identity, const QString& serverUrl)
{
    QString path = m_dir.filePath(name);
    QFile file(path);
    const QByteArray text = "Model Name:" + kModel.toUtf8() + "\r\nFactory default:0\r\nCharge Box ID:"
        + identity.toUtf8() + "\r\nServer URL:" + serverUrl.toUtf8() + "\r\n";
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return {};
    return path;
}

// The path ends with the identity, so the count per path is the count of boots per unit. A path
// never asked for is missing here and reads as 0 through value().
QHash<QString, int> TestProbeCommand::ConnectionsByPath() const
{
    QHash<QString, int> counts;
    // operator[] inserts a zero for a path seen for the first time, which the increment turns into
    // 1.
    for (const auto& connection : Connections())
        ++counts[connection.toObject().value("path").toString()];
    return counts;
}

// The full check of one good probe: first what the user reads, then the messages on the wire. The
// other outcomes are compared in less detail by the table of outcomes().
void TestProbeCommand::acceptedBootsOnce()
{
    // A fixed time in the past makes the clock line predictable up to the number of seconds, and
    // brings out the warning about the clock.
    const int port = StartBackOffice({{"--server-time", "2020-01-01T00:00:00Z"}, QString()});
    QVERIFY(port > 0);
    const QString url = QStringLiteral("ws://127.0.0.1:%1/ocpp").arg(port);
    // This file names its protocol with "Back Office:2"; the files in outcomes() leave the line
    // out and are probed the same way.
    const ToolRun run = RunTool({"probe", Write(url, QStringLiteral("Back Office:2\r\n"))});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.outLines();
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("Endpoint: ") + url + QStringLiteral("/CB-7"));
    QCOMPARE(lines.at(1),
             QStringLiteral("Accepted: the back office accepts charge box \"CB-7\"; a charger with this "
                            "file will come online."));
    QCOMPARE(lines.at(2), QStringLiteral("Heartbeat interval: 300 s"));
    // The test back office's clock stands in 2020.
    QVERIFY2(lines.at(3).startsWith(QStringLiteral("Server clock: 2020-01-01T00:00:00Z, "))
                 && lines.at(3).endsWith(QStringLiteral(" s behind this computer's")),
             qPrintable(lines.at(3)));
    // Years off: the charger would stamp its sessions with that time.
    QVERIFY2(run.err.contains(QStringLiteral(": warning: the back office's clock (its currentTime, "
                                             "2020-01-01T00:00:00Z) is ")),
             qPrintable(run.err));
    QCOMPARE(OtherWarnings(run).size(), 1);

    // One connection, at the URL with the identity after one '/', offering
    // and getting ocpp1.6, and one BootNotification with the model name.
    const QJsonArray connections = Connections();
    QCOMPARE(connections.size(), 1);
    const QJsonObject connection = connections.at(0).toObject();
    QCOMPARE(connection.value("path").toString(), QStringLiteral("/ocpp/CB-7"));
    QCOMPARE(connection.value("offered").toString(), QStringLiteral("ocpp1.6"));
    QCOMPARE(connection.value("subprotocol").toString(), QStringLiteral("ocpp1.6"));
    const QJsonArray messages = connection.value("messages").toArray();
    // Just one message in the whole connection: the probe boots and sends nothing after it, such
    // as a heartbeat.
    QCOMPARE(messages.size(), 1);
    const QJsonArray call = messages.at(0).toArray();
    // An OCPP-J call is an array of four: the message type 2, a unique id, the action and its
    // payload.
    QCOMPARE(call.size(), 4);
    QCOMPARE(call.at(0).toInt(), 2);
    // OCPP-J allows a unique id at most 36 characters, the length of a UUID in text form.
    QVERIFY(!call.at(1).toString().isEmpty() && call.at(1).toString().size() <= 36);
    QCOMPARE(call.at(2).toString(), QStringLiteral("BootNotification"));
    const QJsonObject payload = call.at(3).toObject();
    QCOMPARE(payload.value("chargePointModel").toString(), kModel);
    const QString vendor = payload.value("chargePointVendor").toString();
    // OCPP 1.6 limits the vendor name to 20 characters, and a strict back office may reject a
    // longer one.
    QVERIFY(!vendor.isEmpty() && vendor.size() <= 20);
}

// One row per outcome: how the back office is to behave, how the probe is called, and the exact
// words expected. Rows are built before a back office runs, so the URLs keep %1 for a port that
// outcomes() fills in later.
void TestProbeCommand::outcomes_data()
{
    QTest::addColumn<QStringList>("serverArguments");
    QTest::addColumn<QString>("certificate"); // "" for ws://
    QTest::addColumn<QString>("url"); // %1 the port
    QTest::addColumn<QStringList>("probeArguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines"); // after the endpoint; "..." ends a line's start

    const QString ws = QStringLiteral("ws://127.0.0.1:%1/ocpp");
    const QString wss = QStringLiteral("wss://127.0.0.1:%1/ocpp");
    const QStringList none;
    // Passed as a single argument with '='; fleet tests and others pass their options as two, so
    // both spellings are exercised.
    const QStringList ca {QStringLiteral("--ca-file=") + Cert("ca.pem")};
    const QString box = QStringLiteral("\"CB-7\"");
    // The identity in quotes, as the messages show it; it has to agree with kBox, which Write puts
    // into the file.
    const QString notOcpp = QStringLiteral("The server at this URL does not answer a BootNotification as an OCPP 1.6-J "
                                           "back office does.");
    // Second line expected where the certificate itself is not accepted. The rows for a wrong host
    // name and an expired certificate must not show it.
    const QString trust = QStringLiteral("The charger trusts only certificates issued by the certificate authorities "
                                         "it knows; the back office needs a certificate from one of them.");

    // The interval from the command line shows that the number comes from the answer, and that it
    // is named a retry interval while the unit is not accepted.
    QTest::newRow("pending") << QStringList {"--answer", "Pending", "--interval", "60"} << "" << ws << none << 1
                             << QStringList {"Pending: the back office is reachable but has not accepted charge box "
                                                 + box + " yet; ask its operator to accept this identity.",
                                             "Retry interval: 60 s", "Server clock: ..."};
    QTest::newRow("rejected") << QStringList {"--answer", "Rejected"} << "" << ws << none << 1
                              << QStringList {
                                     "Rejected: the back office is reachable but does not accept charge box " + box
                                         + "; check the identity, or ask the back office's operator to register it.",
                                     "Retry interval: 300 s", "Server clock: ..."};
    // The back office runs normally here; it is the path /csms that it does not serve, so the
    // refusal comes on the upgrade and no boot is sent.
    QTest::newRow("wrong path")
        << none << "" << QStringLiteral("ws://127.0.0.1:%1/csms") << none << 1
        << QStringList {"HTTP 404 (Not Found) on the WebSocket upgrade: no endpoint at this path; check the path of "
                        "the server URL and the charge box identity."};
    QTest::newRow("identity refused")
        << QStringList {"--status", "401"} << "" << ws << none << 1
        << QStringList {"HTTP 401 (Unauthorized) on the WebSocket upgrade: the back office refused the charge box "
                        "identity "
                        + box + " or its credentials."};
    QTest::newRow("subprotocol refused")
        << QStringList {"--no-subprotocol"} << "" << ws << none << 1
        << QStringList {"Subprotocol refused: the server did not accept ocpp1.6; it is not an OCPP 1.6-J endpoint, or "
                        "not at this path."};
    // The reply is quoted in the message, so the user can see what kind of server answered.
    QTest::newRow("garbage") << QStringList {"--answer", "garbage"} << "" << ws << none << 1
                             << QStringList {"Not an OCPP answer: the reply is not JSON: \"<html>this is not "
                                             "OCPP</html>\".",
                                             notOcpp};
    QTest::newRow("call error") << QStringList {"--answer", "call-error"} << "" << ws << none << 1
                                << QStringList {"Not an OCPP answer: the back office answered with the error "
                                                "NotImplemented: \"no BootNotification here\".",
                                                notOcpp};
    QTest::newRow("binary") << QStringList {"--answer", "binary"} << "" << ws << none << 1
                            << QStringList {"Not an OCPP answer: the reply is a binary message; OCPP-J messages are "
                                            "text.",
                                            notOcpp};
    // The probe has to give up at its 64 KiB limit instead of collecting the whole reply in
    // memory.
    QTest::newRow("an answer beyond any bound")
        << QStringList {"--answer", "huge"} << "" << ws << none << 1
        << QStringList {"Not an OCPP answer: the reply is larger than 64 KiB, far larger than any BootNotification "
                        "answer.",
                        notOcpp};
    // Each ping asks for a pong, and this server never reads them. Without a bound on unsent data
    // the probe's queue would grow for as long as the server kept sending.
    QTest::newRow("pings without end, the answers unread")
        << QStringList {"--raw", "flood"} << "" << ws << none << 1
        << QStringList {"Ping flood: the back office sends pings faster than it reads the answers; the probe gave up "
                        "with more than 64 KiB unsent rather than queue ever more. A charger would fall behind the "
                        "same way."};
    // The same idea one stage earlier: the HTTP head has its own bound of 16 KiB, so a server that
    // never ends its headers cannot hold the probe.
    QTest::newRow("an upgrade reply with an endless head")
        << QStringList {"--raw", "huge-head"} << "" << ws << none << 1
        << QStringList {"Not HTTP: the back office's reply to the upgrade is not HTTP a charger accepts (its head is "
                        "larger than 16 KiB); check that the host and port in the server URL are the back office's "
                        "WebSocket endpoint."};
    // The close code and the reason given by the server both belong in the message;
    // serverTextEscaped checks what happens to a reason with control characters.
    QTest::newRow("closed") << QStringList {"--answer", "close"} << "" << ws << none << 1
                            << QStringList {"Connection closed: the back office closed the connection without "
                                            "answering the BootNotification (close code 1008: unknown charge box)."};
    // A limit of one second keeps the row short and appears in the expected text. The back office
    // has completed the upgrade, so the words differ from those in noAnswerToConnect.
    QTest::newRow("no answer") << QStringList {"--answer", "silent"} << "" << ws << QStringList {"--timeout", "1"} << 1
                               << QStringList {"Timed out: the back office took the connection but did not answer "
                                               "the BootNotification within 1 s."};
    // The one row that exits with 0. It has an extra line because the verdict rests on an
    // authority that the user supplied and the charger may not know.
    QTest::newRow("wss, trusted authority") << none << "local" << wss << ca << 0
                                            << QStringList {"Accepted: the back office accepts charge box " + box
                                                                + "; a charger with this file will come online.",
                                                            "Heartbeat interval: 300 s", "Server clock: ...",
                                                            "The back office's certificate was trusted through "
                                                            "--ca-file: the charger must trust that certificate "
                                                            "authority too, or it will not come online."};
    // Without --ca-file the test authority is unknown to the probe. The expected line stops after
    // the opening bracket, so the reason within it is not pinned.
    QTest::newRow("wss, untrusted") << none << "local" << wss << none << 1
                                    << QStringList {
                                           "TLS handshake failed: the server's certificate is not trusted (...", trust};
    // Given the authority's certificate on purpose: it did not sign this one, so it must not help.
    QTest::newRow("wss, self-signed")
        << none << "selfsigned" << wss << ca << 1
        << QStringList {"TLS handshake failed: the server's certificate is not trusted (The certificate is "
                        "self-signed, and untrusted).",
                        trust};
    // A single line is expected: the chain to the authority holds, so advice about authorities
    // would mislead.
    QTest::newRow("wss, another host name")
        << none << "elsewhere" << wss << ca << 1
        << QStringList {"TLS handshake failed: the server's certificate is for another host name than "
                        "\"127.0.0.1\"."};
    QTest::newRow("wss, expired") << none << "expired" << wss << ca << 1
                                  << QStringList {"TLS handshake failed: the server's certificate has expired.",
                                                  "Check the certificate's validity dates, and this computer's "
                                                  "clock."};
    QTest::newRow("ws to a wss server")
        << none << "local" << ws << none << 1
        << QStringList {"Connection closed: the server closed the connection during the WebSocket upgrade; if it "
                        "speaks TLS only, the server URL needs wss:// rather than ws://."};
    // The reverse mismatch: the reply is no TLS record. What follows the colon is the TLS
    // library's wording, so only the start is compared.
    QTest::newRow("wss to a ws server") << none << "" << wss << none << 1
                                        << QStringList {"TLS handshake failed: Error during SSL handshake: ..."};
}

// Starts a back office as the row says, probes it once, and compares the exit code and each line
// of the output.
void TestProbeCommand::outcomes()
{
    QFETCH(QStringList, serverArguments);
    QFETCH(QString, certificate);
    QFETCH(QString, url);
    QFETCH(QStringList, probeArguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);

    const int port = StartBackOffice({serverArguments, certificate});
    QVERIFY(port > 0);
    // Only now is the port known; it takes the place of %1 in the row's URL.
    url = url.arg(port);
    // The row's options come after the file, so this also shows that options are accepted behind
    // it.
    const ToolRun run = RunTool(QStringList {"probe", Write(url)} + probeArguments);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.out + run.err));
    const QStringList out = run.outLines();
    // The extra line is the endpoint. Checking the count first catches surplus lines and keeps the
    // index i + 1 below within the list.
    QVERIFY2(out.size() == lines.size() + 1, qPrintable(run.out));
    QCOMPARE(out.at(0), QStringLiteral("Endpoint: ") + url + QStringLiteral("/CB-7"));
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // A line ending in "..." is compared up to there: "Server clock: ..." becomes the prefix
        // "Server clock: " once its last three characters are cut.
        if (line.endsWith(QLatin1String("...")))
            QVERIFY2(out.at(i + 1).startsWith(line.chopped(3)), qPrintable(out.at(i + 1)));
        else
            QCOMPARE(out.at(i + 1), line);
    }
    QVERIFY2(OtherWarnings(run).isEmpty(), qPrintable(run.err));
}

// The probe must do what the charger does, appending the identity even where the URL already has
// it, and warn rather than correct the URL.
void TestProbeCommand::identityAlreadyInUrl()
{
    const int port = StartBackOffice({});
    QVERIFY(port > 0);
    // The slash at the end is deliberate: the identity follows after one slash, giving
    // /ocpp/CB-7/CB-7 and no empty path segment.
    const QString url = QStringLiteral("ws://127.0.0.1:%1/ocpp/CB-7/").arg(port);
    const QString file = Write(url);
    const ToolRun run = RunTool({"probe", file});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(OtherWarnings(run),
             QStringList {file
                          + QStringLiteral(":4: warning: the server URL already ends with the charge box identity "
                                           "\"CB-7\"; the charger appends it again: ws://127.0.0.1:%1/ocpp/CB-7/CB-7")
                                .arg(port)});
    // The warning's claim is compared with what the server was really asked for.
    QCOMPARE(Connections().at(0).toObject().value("path").toString(), QStringLiteral("/ocpp/CB-7/CB-7"));
}

// Checks the JSON form for one accepted and one refused probe against the same back office.
// Scripts depend on these keys and outcome words, so a change here is a change for them.
void TestProbeCommand::json()
{
    const int port = StartBackOffice({});
    QVERIFY(port > 0);
    const QString url = QStringLiteral("ws://127.0.0.1:%1/ocpp").arg(port);
    const QString file = Write(url);

    const ToolRun accepted = RunTool({"probe", "--json", file});
    QCOMPARE(accepted.exitCode, 0);
    QJsonParseError error {};
    const QJsonObject json = QJsonDocument::fromJson(accepted.out.toUtf8(), &error).object();
    // An unparsable document would give an empty object; checking the parse error first names the
    // real cause.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json.value("outcome").toString(), QStringLiteral("accepted"));
    QCOMPARE(json.value("online").toBool(), true);
    QCOMPARE(json.value("url").toString(), url + QStringLiteral("/CB-7"));
    QCOMPARE(json.value("chargeBoxId").toString(), kBox);
    QCOMPARE(json.value("file").toString(), file);
    QCOMPARE(json.value("heartbeatInterval").toInt(), 300);
    // No --server-time is given, so both sides read the clock of this machine; the minute leaves
    // room for a slow run.
    QVERIFY(std::abs(json.value("clockOffsetSeconds").toInteger()) < 60);
    // In the JSON a warning is the bare text, without file position or severity, so it can be
    // compared with the constant as a whole.
    QCOMPARE(json.value("warnings").toArray(), QJsonArray {kPlainWsWarning});

    // Write replaces the file of the first probe, which has been read by now. The back office is
    // the same one; only the path differs.
    const ToolRun wrongPath = RunTool({"probe", "--json", Write(QStringLiteral("ws://127.0.0.1:%1/csms").arg(port))});
    QCOMPARE(wrongPath.exitCode, 1);
    const QJsonObject refused = QJsonDocument::fromJson(wrongPath.out.toUtf8()).object();
    QCOMPARE(refused.value("outcome").toString(), QStringLiteral("http-status"));
    QCOMPARE(refused.value("online").toBool(), false);
    // The status is given as a number beside the message, so a script need not take the text
    // apart.
    QCOMPARE(refused.value("httpStatus").toInt(), 404);
    QVERIFY(refused.value("message").toString().startsWith(QStringLiteral("HTTP 404 (Not Found)")));
}

// What a hostile back office says reaches the terminal escaped, in words
// and in JSON that stays valid and gives back the server's very text.
void TestProbeCommand::serverTextEscaped_data()
{
    // `said` is what the decoded JSON message has to contain; `line` is the whole line expected on
    // the terminal.
    QTest::addColumn<QStringList>("serverArguments");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("line");
    // Sequences a terminal would act on: one sets the window title, one clears the screen, then a
    // C1 control character and DEL. The plain "end" shows that the text after them survives.
    const QString hostile = QStringLiteral("\x1b]0;owned\x07\x1b[2J\u009d\x7f end");
    QTest::newRow("close reason") << QStringList {"--answer", "close", "--close-reason", hostile} << hostile
                                  << "Connection closed: the back office closed the connection without answering the "
                                     "BootNotification (close code 1008: \\x1b]0;owned\\x07\\x1b[2J\\u009d\\x7f end).";
    QTest::newRow("call error text") << QStringList {"--answer", "call-error", "--error-text", hostile} << hostile
                                     << "Not an OCPP answer: the back office answered with the error NotImplemented: "
                                        "\"\\x1b]0;owned\\x07\\x1b[2J\\u009d\\x7f end\".";
    // 60 KB that would print a verdict of its own on the next line: cut
    // where it comes in, its line breaks shown as codes.
    const QString shown = QStringLiteral(R"(first\x0aAccepted: the back office accepts charge box\u2028)");
    QTest::newRow("60 KB call error with line breaks")
        << QStringList {"--answer", "call-error", "--error-text",
                        QStringLiteral("first\nAccepted: the back office accepts charge box\u2028")
                            + QString(qsizetype(60) * 1024, 'z')}
        << shown + QStringLiteral("zzz")
        << QStringLiteral("Not an OCPP answer: the back office answered with the error NotImplemented: \"") + shown
            + QString(241, 'z') + QChar(0x2026) + QStringLiteral("\".");
}

// Probes twice, once for words and once for JSON, and looks in both outputs for control characters
// that came through unescaped.
void TestProbeCommand::serverTextEscaped()
{
    QFETCH(QStringList, serverArguments);
    QFETCH(QString, said);
    QFETCH(QString, line);
    const int port = StartBackOffice({serverArguments, {}});
    QVERIFY(port > 0);
    const QString file = Write(QStringLiteral("ws://127.0.0.1:%1/ocpp").arg(port));
    // True if a control character is present, from C0, DEL or C1. A line feed is allowed because
    // the output itself has lines: '\t' (0x09) counts as raw, '\n' does not, and 'é' (0xE9) lies
    // above the second range.
    auto raw = [](const QString& out) {
        for (const QChar c : out) {
            if (c.unicode() < 0x20 ? c != QLatin1Char('\n') : (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
                return true;
        }
        return false;
    };

    const ToolRun text = RunTool({"probe", file});
    QCOMPARE(text.exitCode, 1);
    // Percent-encoded for the failure message, or a failing test would send the very sequences to
    // the developer's terminal.
    QVERIFY2(!raw(text.out), qPrintable(text.out.toUtf8().toPercentEncoding(" :()\"")));
    // Index 1 is the line after the endpoint; value() gives an empty string when it is missing, so
    // the comparison fails instead of the test crashing.
    QCOMPARE(text.outLines().value(1), line);

    const ToolRun json = RunTool({"probe", "--json", file});
    QCOMPARE(json.exitCode, 1);
    QVERIFY(!raw(json.out));
    QJsonParseError error {};
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Parsing undoes the JSON escapes, so for the two short rows the original control characters
    // must be back in the message.
    QVERIFY2(object.value("message").toString().contains(said), qPrintable(object.value("message").toString()));
}

// A password in the server URL goes to the back office as a charger sends
// it, HTTP Basic on the upgrade, and appears in no output.
void TestProbeCommand::urlPasswordSentNeverShown()
{
    // Checks both directions: the credentials do reach the server, and neither output form nor a
    // warning repeats the password.
    const int port = StartBackOffice({});
    QVERIFY(port > 0);
    // arg() replaces only the lowest numbered marker, here %1, so the %3A in the password stays as
    // it is, a percent-encoded colon. A second arg() on this string would destroy it.
    const QString file = Write(QStringLiteral("ws://CB-7:s3cr%3At@127.0.0.1:%1/ocpp").arg(port));
    // The user name stays visible and the password becomes ***, in the same way for words and
    // JSON.
    const QString shown = QStringLiteral("ws://CB-7:***@127.0.0.1:%1/ocpp/CB-7").arg(port);

    const ToolRun text = RunTool({"probe", file});
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(text.outLines().value(0), QStringLiteral("Endpoint: ") + shown);
    const ToolRun json = RunTool({"probe", "--json", file});
    QCOMPARE(json.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).object().value("url").toString(), shown);
    // Looks for the part in front of the colon, which would be found whether the password leaked
    // encoded or decoded. Both output streams are searched.
    for (const ToolRun* run : {&text, &json})
        QVERIFY2(!(run->out + run->err).contains(QStringLiteral("s3cr")), qPrintable(run->out + run->err));

    const QJsonArray connections = Connections();
    // One connection for each of the two runs.
    QCOMPARE(connections.size(), 2);
    for (const auto& connection : connections) {
        // The header carries the decoded password "s3cr:t". Its colon does no harm, since the user
        // name ends at the first colon.
        QCOMPARE(connection.toObject().value("authorization").toString(),
                 QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("CB-7:s3cr:t").toBase64()));
        QCOMPARE(connection.toObject().value("path").toString(), QStringLiteral("/ocpp/CB-7"));
    }
}

void TestProbeCommand::refusedPort()
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer closed;
    // Without a port number listen() lets the system pick a free one, so no fixed port can collide
    // with a service on the machine.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    // From here on the port has no listener, and a connection to it is refused at once rather than
    // timing out.
    closed.close();
    const ToolRun run = RunTool({"probe", Write(QStringLiteral("ws://127.0.0.1:%1/ocpp").arg(port))});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.outLines().value(1),
             QStringLiteral("Connection refused: nothing takes connections at \"127.0.0.1\" port %1; check the host "
                            "and port in the server URL, and that the back office runs.")
                 .arg(port));
}

void TestProbeCommand::noAnswerToConnect()
{
    // The system takes the connection into the listen queue, and nobody
    // ever answers the upgrade.
    QTcpServer silent;
    // Listening is enough: the kernel completes the TCP handshake by itself, so the probe gets a
    // connection on which its upgrade request is never answered.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const ToolRun run = RunTool(
        {"probe", "--timeout", "1", Write(QStringLiteral("ws://127.0.0.1:%1/ocpp").arg(silent.serverPort()))});
    QCOMPARE(run.exitCode, 1);
    // Another message than for a boot left unanswered: here no WebSocket came about, so the advice
    // is about host, port and firewall.
    QCOMPARE(run.outLines().value(1),
             QStringLiteral("Timed out: no WebSocket connection to \"127.0.0.1\" port %1 within 1 s; check the host "
                            "and port in the server URL, and whether a firewall drops the connection.")
                 .arg(silent.serverPort()));
}

void TestProbeCommand::hostNotFound()
{
    // .invalid names resolve nowhere. A resolver that cannot be reached
    // gives up after a second (glibc reads RES_OPTIONS), well within the
    // probe's time limit.
    qputenv("RES_OPTIONS", "timeout:1 attempts:1");
    // The child process inherits the resolver setting made above. The limit of 30 seconds leaves
    // the resolver time to fail first; otherwise the outcome could be a timeout.
    const ToolRun run
        = RunTool({"probe", "--timeout", "30", Write(QStringLiteral("wss://back-office.probe-test.invalid/ocpp"))});
    // Removed before the first check, because a failing QCOMPARE returns from the function and
    // would leave the setting to later tests.
    qunsetenv("RES_OPTIONS");
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.outLines().value(1),
             QStringLiteral("Host not found: no address for "
                            "\"back-office.probe-test.invalid\"; check the host name in the "
                            "server URL."));
}

void TestProbeCommand::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines"); // after "FILE:"

    const QByteArray head = "Model Name:QVXE25C5AEF\nFactory default:0\n";
    QTest::newRow("no server URL") << QByteArray(head + "Charge Box ID:CB-7\n")
                                   << QStringList {"1: error: the file has no \"Server URL:\" line, which the probe "
                                                   "needs"};
    // Both missing lines are reported in one run, so the user need not mend them one at a time.
    QTest::newRow("neither line") << head
                                  << QStringList {
                                         "1: error: the file has no \"Server URL:\" line, which the probe needs",
                                         "1: error: the file has no \"Charge Box ID:\" line, which the probe needs",
                                     };
    QTest::newRow("OCPP 1.5-S with a WebSocket URL")
        << QByteArray(head + "Back Office:0\nCharge Box ID:CB-7\nServer URL:ws://x/\n")
        << QStringList {"5: error: the server URL is not an http:// or https:// address; an OCPP 1.5-S charger and "
                        "the probe post to those only"};
    // An invalid value makes the file unfit for probing, and the warning about its URL is still
    // printed, in the order of the lines.
    QTest::newRow("errors, as check prints them")
        << QByteArray(head + "Back Office:1\nCharge Box ID:CB-7\nServer URL:ws://x/\n")
        << QStringList {
               R"(3: error: "Back Office:" takes 0 (OCPP 1.5-S) or 2 (OCPP 1.6-J), not "1")",
               "5: warning: the connection to the back office is not encrypted (ws://); use wss:// where the back "
               "office offers it",
           };
    QTest::newRow("not a WebSocket URL")
        << QByteArray(head + "Charge Box ID:CB-7\nServer URL:https://cs.example.com/ocpp\n")
        << QStringList {"4: error: the server URL is not a ws:// or wss:// address; the charger and the probe connect "
                        "to those only"};
}

// No back office is started: these files have to be refused before any connection is tried.
void TestProbeCommand::refusedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);

    const QString path = m_dir.filePath(QStringLiteral("refused.cfg"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(out.write(file), file.size());
    // Flushes the bytes to disk before the other process opens the file.
    out.close();
    const ToolRun run = RunTool({"probe", path});
    QCOMPARE(run.exitCode, 1);
    // Everything goes to standard error, so a script reading standard output never takes a refusal
    // for a result.
    QCOMPARE(run.out, QString());
    QStringList expected;
    // Each expected line starts with the path as it was given on the command line, then the line
    // number from the row.
    for (const QString& line : lines)
        expected << path + QLatin1Char(':') + line;
    QCOMPARE(run.errLines(), expected);
}

// Exit code 2 is for a wrong command line, against 1 for a probe that ran without success. Rows
// with an empty last column check only the code and that an error was printed.
void TestProbeCommand::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outPart");

    QTest::newRow("help") << QStringList {"probe", "--help"} << 0 << "The back office sees this charge box boot once";
    // The same call as the row before; it is a row of its own because the column holds one phrase.
    QTest::newRow("help for a fleet") << QStringList {"probe", "--help"} << 0
                                      << "For a fleet, each back office sees each unit boot once";
    QTest::newRow("no file") << QStringList {"probe"} << 2 << "";
    QTest::newRow("zero timeout") << QStringList {"probe", "--timeout", "0", "x"} << 2 << "";
    // The limits are shown in seconds as a person writes them, while the value given was 5000.
    QTest::newRow("timeout out of range, in people's numbers")
        << QStringList {"probe", "--timeout", "5000", "x"} << 2 << "from 0.1 to 3600";
    QTest::newRow("timeout not a number") << QStringList {"probe", "--timeout", "soon", "x"} << 2 << "";
    // A NaN compares false with every number, so a check written as "too small or too large" would
    // let it through; it needs a test of its own.
    QTest::newRow("timeout nan") << QStringList {"probe", "--timeout", "nan", "x"} << 2 << "";
    QTest::newRow("timeout -nan") << QStringList {"probe", "--timeout=-nan", "x"} << 2 << "";
    QTest::newRow("timeout infinite") << QStringList {"probe", "--timeout", "inf", "x"} << 2 << "";
    QTest::newRow("missing CA file") << QStringList {"probe", "--ca-file", "/nonexistent/ca.pem", "x"} << 2 << "";
    // This device never reaches an end, so reading it whole would not finish; it has to be
    // recognised by its type.
    QTest::newRow("CA file a device") << QStringList {"probe", "--ca-file", "/dev/zero", "x"} << 2
                                      << "/dev/zero: error: cannot read the file: it is a device, not a file";
    // The script serves as a file that surely exists and can be read but holds no certificate.
    QTest::newRow("CA file without a certificate")
        << QStringList {"probe", "--ca-file", QStringLiteral(BACK_OFFICE_SCRIPT), "x"} << 2 << "";
}

void TestProbeCommand::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, outPart);

    const ToolRun run = RunTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // simplified() turns line breaks and runs of spaces into single spaces, so a phrase is found
    // even where the help text wraps within it.
    if (!outPart.isEmpty())
        QVERIFY2((run.out + run.err).simplified().contains(outPart), qPrintable(run.out + run.err));
    // A wrong command line must never fail silently.
    if (exitCode == 2)
        QVERIFY(!run.err.isEmpty());
}

// A fleet whose back office answers each identity its own way: every unit
// gets the outcome it gets when probed alone, the summary counts them, and
// each unit boots once.
void TestProbeCommand::fleetOutcomesAsAlone()
{
    // CB-A has no entry and gets the default answer, Accepted. CB-D is accepted as well, but 0.4 s
    // late, so that units of a fleet finish in another order than they were started.
    const int port
        = StartBackOffice({{"--answer-for", "CB-P=Pending", "--answer-for", "CB-R=Rejected", "--answer-for",
                            "CB-G=garbage", "--answer-for", "CB-E=call-error", "--answer-for", "CB-C=close",
                            "--answer-for", "CB-S=silent", "--answer-for", "CB-B=binary", "--delay-for", "CB-D=0.4"},
                           {}});
    QVERIFY(port > 0);
    const QString url = QStringLiteral("ws://127.0.0.1:%1/ocpp").arg(port);
    QStringList files;
    // The order matters: later checks pick units by index, such as 2 for CB-P and 7 for CB-S.
    QStringList identities {"CB-A", "CB-D", "CB-P", "CB-R", "CB-G", "CB-E", "CB-C", "CB-S", "CB-B"};
    for (const QString& identity : identities)
        files << WriteUnit(identity + QStringLiteral(".cfg"), identity, url);
    // Added after the loop because this unit uses another path; it becomes index 9 and gets the
    // HTTP 404.
    identities << "CB-W";
    files << WriteUnit(QStringLiteral("CB-W.cfg"), QStringLiteral("CB-W"),
                       QStringLiteral("ws://127.0.0.1:%1/csms").arg(port));
    // Has no "Factory default:" line, which is an error, so this unit must be reported without
    // being probed.
    const QString broken = m_dir.filePath(QStringLiteral("broken.cfg"));
    {
        // The block closes the file, and so writes it out, before a probe reads it.
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("Model Name:QVXE25C5AEF\r\nCharge Box ID:CB-X\r\n");
    }

    // Alone, one by one. The time limit leaves CB-D's delayed answer room
    // on a busy machine.
    QHash<QString, QJsonObject> alone;
    // The reference for the fleet runs below. Only CB-A and CB-D exit with 0; for the others a 1
    // is the right result.
    for (const QString& file : files) {
        const ToolRun run = RunTool({"probe", "--json", "--timeout", "3", file});
        QVERIFY2(run.exitCode
                     == (file.endsWith(QLatin1String("CB-A.cfg")) || file.endsWith(QLatin1String("CB-D.cfg")) ? 0 : 1),
                 qPrintable(file + run.err));
        alone.insert(file, QJsonDocument::fromJson(run.out.toUtf8()).object());
    }
    // The broken file comes last, so that files, identities and the results share their indexes up
    // to there.
    const QStringList fleet = QStringList(files) << broken;

    // As a fleet, three at a time: the same outcome and words for each.
    const QHash<QString, int> before = ConnectionsByPath();
    const ToolRun json = RunTool(QStringList {"probe", "--json", "--timeout", "3", "--jobs", "3"} + fleet);
    QCOMPARE(json.exitCode, 1);
    const QJsonArray units = QJsonDocument::fromJson(json.out.toUtf8()).array();
    // In JSON a fleet gives an array with one object per file, in the order of the command line,
    // including the file that was not probed.
    QCOMPARE(units.size(), fleet.size());
    for (int i = 0; i < files.size(); ++i) {
        const QJsonObject unit = units.at(i).toObject();
        const QJsonObject single = alone.value(files.at(i));
        QCOMPARE(unit.value("file").toString(), files.at(i));
        QCOMPARE(unit.value("outcome").toString(), single.value("outcome").toString());
        QCOMPARE(unit.value("online"), single.value("online"));
        QCOMPARE(unit.value("chargeBoxId").toString(), identities.at(i));
        // Only the first line of each message, the verdict, has to agree between the two runs.
        QCOMPARE(unit.value("message").toString().section('\n', 0, 0),
                 single.value("message").toString().section('\n', 0, 0));
    }
    QCOMPARE(units.last().toObject().value("outcome").toString(), QStringLiteral("not-probed"));
    QVERIFY2(json.err.contains(broken + QStringLiteral(":1: error: the file has no \"Factory default:\" line")),
             qPrintable(json.err));
    // Each back office saw each unit boot once.
    const QHash<QString, int> after = ConnectionsByPath();
    for (const QString& identity : identities) {
        // CB-W is recorded under /csms/ even though it was refused there.
        const QString path = (identity == QLatin1String("CB-W") ? "/csms/" : "/ocpp/") + identity;
        QVERIFY2(after.value(path) - before.value(path) == 1, qPrintable(path));
    }

    // In words: a line for each unit not accepted, a count per outcome; and
    // the results as CSV, with the digest of each file's bytes.
    const QString results = m_dir.filePath(QStringLiteral("results.csv"));
    // Another --jobs value than in the JSON run; the order of the lines must still be that of the
    // files.
    const ToolRun words = RunTool(QStringList {"probe", "--timeout", "3", "--jobs", "4", "--out", results} + fleet);
    QCOMPARE(words.exitCode, 1);
    const QStringList lines = words.outLines();
    // Eleven units less the two accepted leave nine lines, and the summary makes ten.
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines.at(0),
             files.at(2)
                 + QStringLiteral(": \"CB-P\": Pending: the back office is reachable but has "
                                  "not accepted charge box \"CB-P\" yet; ask its operator to "
                                  "accept this identity."));
    QCOMPARE(lines.at(5),
             files.at(7)
                 + QStringLiteral(": \"CB-S\": Timed out: the back office took the connection but "
                                  "did not answer the BootNotification within 3 s."));
    QCOMPARE(lines.at(7),
             files.at(9)
                 + QStringLiteral(": \"CB-W\": HTTP 404 (Not Found) on the WebSocket upgrade: no "
                                  "endpoint at this path; check the path of the server URL and "
                                  "the charge box identity."));
    QCOMPARE(lines.at(8), broken + QStringLiteral(": not probed: the file has errors."));
    // The three that are not OCPP answers are CB-G, CB-E and CB-B. The counts add up to the total:
    // 2 + 1 + 1 + 3 + 1 + 1 + 1 + 1 = 11. The time after "took" varies and is not compared.
    QVERIFY2(lines.at(9).startsWith(QStringLiteral("11 units: 2 accepted, 1 pending, 1 rejected, 3 not OCPP answer, "
                                                   "1 closed, 1 timed out, 1 HTTP status, 1 not probed; took ")),
             qPrintable(lines.at(9)));

    QFile csv(results);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // A byte order mark first, for spreadsheets to take the text as UTF-8.
    QVERIFY(bytes.startsWith(
        "\xEF\xBB\xBFUnit,Identity,Endpoint,Outcome,Time,SHA-256,Message,Warnings,Back office asked\r\n"));
    const QStringList rows = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A header and one row for each of the eleven units, the broken one included.
    QCOMPARE(rows.size(), 12);
    for (int i = 0; i < fleet.size(); ++i) {
        // The message comes last and may hold commas.
        const QStringList cells = rows.at(i + 1).split(',');
        // A plain split at commas, without regard to quotes. It serves because the cells up to the
        // digest hold no comma in this data; only what follows may fall into pieces.
        QVERIFY(cells.size() >= 7);
        QCOMPARE(cells.at(0), fleet.at(i));
        QFile file(fleet.at(i));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The digest ties a verdict to the exact bytes probed; --retry and the record use it to
        // notice a file that has changed.
        QCOMPARE(cells.at(5),
                 QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()));
        if (i < files.size()) {
            QCOMPARE(cells.at(1), identities.at(i));
            QCOMPARE(cells.at(3), alone.value(files.at(i)).value("outcome").toString());
            QVERIFY(QDateTime::fromString(cells.at(4), Qt::ISODate).isValid());
            // The probe's words for the outcome, on one line.
            const QString message = alone.value(files.at(i)).value("message").toString().section('\n', 0, 0);
            // Compared only up to the first quotation mark, since CSV doubles the marks inside a
            // quoted cell and the rest would not match literally.
            QVERIFY2(rows.at(i + 1).contains(message.section('"', 0, 0)), qPrintable(rows.at(i + 1)));
        } else {
            // Even a file that was never probed gets a row with its digest, so the table accounts
            // for every unit.
            QCOMPARE(cells.at(3), QStringLiteral("not-probed"));
            QCOMPARE(cells.at(6), QStringLiteral("not probed: the file has errors."));
        }
    }
}

// A folder that batch wrote: its units in the order of its report, and exit
// 0 when all are accepted.
void TestProbeCommand::fleetFromBatchFolder()
{
    const int port = StartBackOffice(TServer {QStringList {"--delay", "0.2"}, {}});
    QVERIFY(port > 0);
    const QString site = m_dir.filePath(QStringLiteral("site.cfg"));
    const QString table = m_dir.filePath(QStringLiteral("units.csv"));
    {
        // The template has every line but the identity, which batch takes from the table for each
        // unit.
        QFile file(site);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("Model Name:QVXE25C5AEF\r\nFactory default:0\r\nBack Office:2\r\nServer "
                                  "URL:ws://127.0.0.1:%1/ocpp\r\n")
                       .arg(port)
                       .toUtf8());
        QFile units(table);
        QVERIFY(units.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Deliberately not in alphabetical order, so that a probe going by the folder's listing
        // instead of the report would fail the order check below.
        units.write("Charge Box ID\r\nZ-3\r\nA-1\r\nM-2\r\n");
    }
    const QString depot = m_dir.filePath(QStringLiteral("depot"));
    const ToolRun batch = RunTool({"batch", "--template", site, table, "--out", depot, "--force"});
    QVERIFY2(batch.exitCode == 0, qPrintable(batch.err));

    const QString results = m_dir.filePath(QStringLiteral("depot-results.csv"));
    const ToolRun run = RunTool({"probe", "--out", results, depot});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    // When all are accepted the summary is the first and only kind of line, as accepted units get
    // none of their own.
    QVERIFY2(run.out.startsWith(QStringLiteral("3 units: 3 accepted; took ")), qPrintable(run.out));
    QCOMPARE(OtherWarnings(run), QStringList());
    QFile csv(results);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 4);
    const QStringList order {"Z-3", "A-1", "M-2"};
    for (int i = 0; i < 3; ++i) {
        // A unit of a batch is known by its folder, named after the identity here, so the row
        // starts with depot/Z-3 and then Z-3.
        QVERIFY2(rows.at(i + 1).startsWith(depot + '/' + order.at(i) + ',' + order.at(i) + ','),
                 qPrintable(rows.at(i + 1)));
        QVERIFY(rows.at(i + 1).contains(QStringLiteral(",accepted,")));
    }
}

// --jobs bounds the boots under way at once, and they do run side by side.
void TestProbeCommand::fleetKeepsToJobs()
{
    // The back office holds its answers until four boots await them (the
    // clock plays no part): a fleet running fewer at once would time out,
    // one running more would show in the peak.
    const int port = StartBackOffice(TServer {QStringList {"--together", "4", "--total", "12"}, {}});
    // With 12 units and four places the fleet passes in groups of four; the total tells the script
    // how many boots to expect.
    QVERIFY(port > 0);
    const QString url = QStringLiteral("ws://127.0.0.1:%1/ocpp").arg(port);
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << WriteUnit(QStringLiteral("jobs-%1.cfg").arg(i), QStringLiteral("J-%1").arg(i), url);
    const ToolRun run = RunTool(QStringList {"probe", "--jobs", "4"} + files);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(QStringLiteral("12 units: 12 accepted; took ")), qPrintable(run.out));
    // Never more than four at once (that four did run at once is what let
    // the back office answer at all).
    QFile record(m_dir.filePath("record.json"));
    QVERIFY(record.open(QIODevice::ReadOnly));
    // Only an upper bound is checked here; the lower one is proved by the run having ended with
    // every unit accepted.
    QVERIFY(QJsonDocument::fromJson(record.readAll()).object().value("peakWaiting").toInt() <= 4);
    // Each unit booted once.
    QHash<QString, int> expected;
    for (int i = 0; i < 12; ++i)
        expected.insert(QStringLiteral("/ocpp/J-%1").arg(i), 1);
    // Comparing the whole hash also rules out connections on any other path.
    QCOMPARE(ConnectionsByPath(), expected);
}

// Two files with one identity at one server would push each other off the
// back office: it boots once, both get its outcome, and a warning says so.
void TestProbeCommand::fleetSameIdentityBootsOnce()
{
    // One accepting back office is enough: the question is how many connections the two files
    // cause.
    const int port = StartBackOffice({});
    QVERIFY(port > 0);
    const QString url = QStringLiteral("ws://127.0.0.1:%1/ocpp").arg(port);
    const QString first = WriteUnit(QStringLiteral("first.cfg"), QStringLiteral("CB-7"), url);
    const QString second = WriteUnit(QStringLiteral("second.cfg"), QStringLiteral("CB-7"), url);
    const ToolRun run = RunTool({"probe", first, second});
    QCOMPARE(run.exitCode, 0);
    // Both files count as accepted although only one boot took place.
    QVERIFY2(run.out.startsWith(QStringLiteral("2 units: 2 accepted; took ")), qPrintable(run.out));
    // The warning goes to the later file, at its identity line, and names the earlier one, so both
    // can be found.
    QCOMPARE(
        OtherWarnings(run),
        QStringList {
            second + QStringLiteral(":3: warning: charge box \"CB-7\" at this server is also in ") + first
            + QStringLiteral(
                "; two chargers with one identity push each other off the back office (it is booted once for both)")});
    QCOMPARE(Connections().size(), 1);
}

void TestProbeCommand::fleetRefused_data()
{
    // The marker %1 stands for an empty folder that fleetRefused makes for each row.
    QTest::addColumn<QStringList>("arguments"); // %1 the test's folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errPart");

    // Values outside the range of --jobs are errors of the command line, hence exit code 2; the
    // rows after these fail on files and give 1.
    QTest::newRow("no jobs") << QStringList {"probe", "--jobs", "0", "a", "b"} << 2 << "--jobs";
    QTest::newRow("too many jobs") << QStringList {"probe", "--jobs", "100000", "a", "b"} << 2 << "--jobs";
    QTest::newRow("a folder batch did not write")
        << QStringList {"probe", "%1"} << 1 << "a folder, but not one that batch wrote";
    QTest::newRow("results onto a folder")
        << QStringList {"probe", "--out", "%1", "a", "b"} << 1 << "error: cannot write the results: it is a folder";
    // A results file is updated by default, so one that is no results table has to be refused, or
    // the user's file would be lost. The script stands in for such a file.
    QTest::newRow("results onto a file that holds none")
        << QStringList {"probe", "--out", BACK_OFFICE_SCRIPT, "a", "b"} << 1
        << "the results there are updated, not replaced; --fresh starts a new table";
    QTest::newRow("retry from a file that holds no results")
        << QStringList {"probe", "--retry", BACK_OFFICE_SCRIPT, "a", "b"} << 1
        << "error: the table has no Unit column; it is not one that 'probe --out' wrote";
}

void TestProbeCommand::fleetRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, errPart);

    QTemporaryDir empty;
    // QFETCH made a local copy, so replacing the marker in place leaves the table of rows as it
    // was.
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%1"), empty.path());
    const ToolRun run = RunTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(errPart), qPrintable(run.err));
    // No summary and no verdict may appear when the run was refused as a whole.
    QCOMPARE(run.out, QString());
}

namespace {

// The rows of a results table, its byte order mark and line ends taken off.
QStringList ResultRows(const QString& path)
{
    QFile file(path);
    // An unreadable table gives no rows at all; a readable one has its header at index 0, so the
    // first unit is row 1.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // Taken off so that the header can be compared as text; tables written by hand in these tests
    // may lack it.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Splits at every CRLF without regard to quotes, so a cell that holds one is spread over two
    // entries; warningsCarriedEverywhere counts on that.
    return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Expects "user:password" already percent-decoded, as the header carries it.
QString Basic(const QByteArray& credentials) { return QStringLiteral("Basic ") + credentials.toBase64(); }

} // namespace

// Files are one charger only when identity, endpoint as sent and
// credentials agree: each password is tried with its own boot, and spellings
// of one endpoint boot once.
void TestProbeCommand::oneChargerIsIdentityEndpointAndCredentials()
{
    const int port = StartBackOffice({});
    QVERIFY(port > 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ocpp = QStringLiteral("127.0.0.1:%1/ocpp").arg(port);
    // Writes into this test's own folder and returns an empty path on failure, which one check
    // over the whole list then finds.
    const auto unit = [&](const QString& name, const QString& identity, const QString& url) {
        const QString path = dir.filePath(name);
        QFile file(path);
        const QByteArray text = "Model Name:" + kModel.toUtf8()
            + "\r\nFactory default:0\r\nCharge Box ID:" + identity.toUtf8() + "\r\nServer URL:" + url.toUtf8() + "\r\n";
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() ? path : QString();
    };
    // Two files share an identity but not their credentials, and three differ only in how the same
    // endpoint is written. So five files should cause three boots: two for CB-1 and one for CB-2.
    const QStringList files {
        unit("first.cfg", "CB-1", "ws://depot:first-secret@" + ocpp),
        unit("second.cfg", "CB-1", "ws://other:second-secret@" + ocpp),
        unit("plain.cfg", "CB-2", "ws://" + ocpp),
        unit("empty-query.cfg", "CB-2", "ws://" + ocpp + "?"),
        unit("fragment.cfg", "CB-2", "ws://" + ocpp + "#x"),
    };
    // An empty string in the list means that one of the files could not be written.
    QVERIFY(!files.contains(QString()));
    const QString results = dir.filePath("results.csv");
    const ToolRun run = RunTool(QStringList {"probe", "--out", results} + files);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));

    QStringList authorizations;
    for (const auto& connection : Connections()) {
        if (connection.toObject().value("path").toString() == QLatin1String("/ocpp/CB-1"))
            authorizations << connection.toObject().value("authorization").toString();
    }
    // Units may boot side by side, so the order of their connections is not fixed; sorting makes
    // the comparison independent of it.
    authorizations.sort();
    QCOMPARE(authorizations, QStringList({Basic("depot:first-secret"), Basic("other:second-secret")}));
    // An empty query and a fragment do not make another charger: the fragment is never sent, and
    // the request is the same.
    QCOMPARE(ConnectionsByPath().value("/ocpp/CB-2"), 1);
    // Long lines may be wrapped in the output; joined into one they can be searched for whole
    // sentences.
    const QString err = run.err.simplified();
    // The wording differs from the CB-2 case: these two were each booted, so the text must not
    // claim a single boot for both.
    QVERIFY2(err.contains(files.at(1) + ":3: warning: charge box \"CB-1\" at this server is also in " + files.at(0)
                          + " with other credentials"),
             qPrintable(run.err));
    // Indexes of the two other spellings; both warnings name files.at(2), the first file of that
    // charger.
    for (const int shared : {3, 4})
        QVERIFY2(err.contains(files.at(shared) + ":3: warning: charge box \"CB-2\" at this server is also in "
                              + files.at(2)
                              + "; two chargers with one identity push each other off the back "
                                "office (it is booted once for both)"),
                 qPrintable(run.err));
    // Every file has its row; no password in the table.
    const QStringList rows = ResultRows(results);
    // The header and five rows: files that shared a boot still have a row each.
    QCOMPARE(rows.size(), 6);
    for (int i = 0; i < files.size(); ++i)
        QVERIFY2(rows.at(i + 1).startsWith(files.at(i) + ',') && rows.at(i + 1).contains(",accepted,"),
                 qPrintable(rows.at(i + 1)));
    // Both passwords contain this word, so one search covers them.
    QVERIFY(!rows.join('\n').contains("secret"));
}

// A site in rounds: probe all, mend what failed, probe again only what was
// not accepted, and the record shows the newest truth.
void TestProbeCommand::roundsOfASite()
{
    const int port = StartBackOffice({});
    QVERIFY(port > 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Writes to a path that depends on the identity alone, so a second call with another URL path
    // changes the unit's file in place. That is how the test mends CB-B.
    const auto unit = [&](const QString& identity, const QString& path) {
        const QString file = dir.filePath(identity + ".cfg");
        QFile out(file);
        const QByteArray text = "Model Name:" + kModel.toUtf8() + "\r\nFactory default:0\r\nCharge Box ID:"
            + identity.toUtf8() + "\r\nServer URL:ws://127.0.0.1:" + QByteArray::number(port) + path.toUtf8() + "\r\n";
        return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() ? file : QString();
    };
    // CB-B points at a path the back office does not serve and fails the first round with HTTP
    // 404.
    const QStringList files {unit("CB-A", "/ocpp"), unit("CB-B", "/csms"), unit("CB-C", "/ocpp")};
    QVERIFY(!files.contains(QString()));
    const QString results = dir.filePath("results.csv");
    const QString firstRound = dir.filePath("first-round.csv");

    ToolRun run = RunTool(QStringList {"probe", "--out", results} + files);
    QCOMPARE(run.exitCode, 1);
    // Kept aside, since the next round updates results.csv and the record is later made from the
    // first round as well.
    QVERIFY(QFile::copy(results, firstRound));
    QStringList rows = ResultRows(results);
    QCOMPARE(rows.size(), 4);
    QVERIFY2(rows.at(2).contains(",http-status,"), qPrintable(rows.at(2)));
    // Compared as a whole later, time stamp included: a unit that is left alone must keep its row
    // unchanged.
    const QString keptRow = rows.at(1);

    // Mended: the right path. Only that unit boots again.
    QCOMPARE(unit("CB-B", "/ocpp"), files.at(1));
    const QHash<QString, int> before = ConnectionsByPath();
    // The same table is read for the earlier verdicts and then updated; all three files are given
    // again, and the table decides which of them boots.
    run = RunTool(QStringList {"probe", "--retry", results, "--out", results} + files);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY2(run.out.startsWith("3 units: 1 accepted, 2 accepted before and not changed since; took "),
             qPrintable(run.out));
    const QHash<QString, int> after = ConnectionsByPath();
    QCOMPARE(after.value("/ocpp/CB-A"), before.value("/ocpp/CB-A"));
    // Counts from zero, as the first round asked for /csms/CB-B. The two other units must show no
    // new connection.
    QCOMPARE(after.value("/ocpp/CB-B"), 1);
    QCOMPARE(after.value("/ocpp/CB-C"), before.value("/ocpp/CB-C"));
    rows = ResultRows(results);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(1), keptRow);
    QVERIFY2(rows.at(2).startsWith(files.at(1) + ",CB-B,") && rows.at(2).contains(",accepted,"),
             qPrintable(rows.at(2)));

    // The record: from the updated table, from both rounds (the newest
    // verdict counts), and from the first round alone (a file changed since).
    const QString pdf = dir.filePath("record.pdf");
    // One call of record: the tables it is given, further options, and the exit code and summary
    // line it must produce.
    struct TCase {
        QStringList Results;
        QStringList More;
        int ExitCode;
        QString Summary;
    };
    // In the first round alone, CB-A and CB-C still match their files, while the digest of CB-B
    // belongs to the bytes before the mending. That makes two accepted and one changed, which
    // fails the record unless --allow-unaccepted is given.
    const QList<TCase> cases {
        {{results}, {}, 0, "3 units: 3 accepted."},
        {{firstRound, results}, {}, 0, "3 units: 3 accepted."},
        {{firstRound}, {}, 1, "3 units: 2 accepted, 1 changed since probed."},
        {{firstRound}, {"--allow-unaccepted"}, 0, "3 units: 2 accepted, 1 changed since probed."},
    };
    for (const TCase& test : cases) {
        QStringList arguments {"record", "--out", pdf};
        // The option is repeated, once for each table.
        for (const QString& table : test.Results)
            arguments << "--probe-results" << table;
        run = RunTool(arguments + test.More + files);
        QVERIFY2(run.exitCode == test.ExitCode, qPrintable(run.out + run.err));
        QVERIFY2(run.outLines().contains(test.Summary), qPrintable(run.out));
    }

    // Probing one unit again updates its row and keeps the others; --fresh
    // starts anew.
    run = RunTool({"probe", "--out", results, files.at(2)});
    QCOMPARE(run.exitCode, 0);
    // Still the header and three units, although only one file was given.
    QCOMPARE(ResultRows(results).size(), 4);
    run = RunTool({"probe", "--fresh", "--out", results, files.at(2)});
    QCOMPARE(run.exitCode, 0);
    // With --fresh only the header and the one unit of this run remain.
    QCOMPARE(ResultRows(results).size(), 2);
}

void TestProbeCommand::interruptKeepsWhatIsKnown_data()
{
    // RESULTS is a placeholder, because the folder is created by the test and not known here.
    QTest::addColumn<QStringList>("round"); // the options before the files; RESULTS stands for the table
    QTest::addColumn<bool>("earlier"); // whether the table holds an earlier round

    QTest::newRow("a new table") << QStringList {"--out", "RESULTS"} << false;
    QTest::newRow("an update") << QStringList {"--out", "RESULTS"} << true;
    // Reads and writes the same table, so a careless write on being stopped could lose the rows it
    // had just read.
    QTest::newRow("a retry round") << QStringList {"--retry", "RESULTS", "--out", "RESULTS"} << true;
}

// Ctrl+C (here SIGTERM, what QProcess::terminate sends) part-way: the boots
// under way end, the results known are written, the units not probed are
// named, and the exit status says the run was stopped. A unit the run never
// reached keeps its earlier row as it was; a temporary file an earlier
// write left behind is gone.
void TestProbeCommand::interruptKeepsWhatIsKnown()
{
    QFETCH(QStringList, round);
    QFETCH(bool, earlier);

    // Every unit but CB-A waits for an answer that never comes, so the run is sure to be part-way
    // when it is stopped.
    const int port = StartBackOffice({{"--answer", "silent", "--answer-for", "CB-A=Accepted"}, {}});
    QVERIFY(port > 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString url = QStringLiteral("ws://127.0.0.1:%1/ocpp").arg(port);
    QStringList files;
    for (const QString identity : {"CB-A", "CB-S1", "CB-S2", "CB-S3", "CB-S4"})
        files << WriteUnit(identity + QStringLiteral("-stop.cfg"), identity, url);
    const QString results = dir.filePath("results.csv");
    // The hidden name a temporary file beside the table would have: a dot, the table's name and a
    // number.
    const QString leftover = dir.filePath(".results.csv.2718281828");
    QStringList before;
    if (earlier) {
        // The earlier round, in the table of seven columns written before
        // warnings and requests had theirs: every unit rejected, each for
        // its own reason.
        QFile table(results);
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write("Unit,Identity,Endpoint,Outcome,Time,SHA-256,Message\r\n");
        for (const QString& file : files) {
            QFile unit(file);
            QVERIFY(unit.open(QIODevice::ReadOnly));
            // The first two parts between dashes: "CB-S1-stop.cfg" gives "CB-S1".
            const QString identity = QFileInfo(file).fileName().section(QLatin1Char('-'), 0, 1);
            // Carries the digest of the file as it is now, so the row counts as a verdict on the
            // present file and not on an older one.
            const QString row = file + ',' + identity + ',' + url + '/' + identity + ",rejected,2026-01-02T03:04:05Z,"
                + QString::fromLatin1(QCryptographicHash::hash(unit.readAll(), QCryptographicHash::Sha256).toHex())
                + ",Rejected: the back office does not know " + identity + '.';
            // Kept by file index, to compare with the table after the run.
            before << row;
            table.write(row.toUtf8() + "\r\n");
        }
        table.close();
        QFile stale(leftover);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // Cut off in the header, as a write that was interrupted would leave it.
        stale.write("Unit,Identity");
    }
    round.replaceInStrings(QStringLiteral("RESULTS"), results);
    QProcess probe;
    // Started directly because the test has to act while it runs. The limit of 600 seconds keeps
    // the silent boots from timing out before the signal arrives.
    probe.start(QStringLiteral(STELVOR_CONFIG),
                QStringList {"probe", "--timeout", "600", "--jobs", "3"} + round + files);
    QVERIFY(probe.waitForStarted());
    // Three silent boots wait for their answers (CB-S4 has no place).
    const auto waiting = [this] {
        // Counts connections on which a message has arrived, not just opened ones, so each unit
        // counted is truly waiting for its answer.
        int count = 0;
        for (const auto& connection : Connections())
            count += connection.toObject().value("messages").toArray().isEmpty() ? 0 : 1;
        return count;
    };
    // Four are CB-A, answered at once, and the three silent units that fill the three places.
    // Polling the record makes the moment of the signal certain without a fixed sleep.
    QTRY_COMPARE_WITH_TIMEOUT(waiting(), 4, 60000);
    probe.terminate();
    QVERIFY(probe.waitForFinished(30000));
    // A normal exit shows that the program handled the signal itself; a process killed by it would
    // have written no results.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    // The status shells use for a run ended with Ctrl+C, 128 + 2.
    QCOMPARE(probe.exitCode(), 130);
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    // The three boots under way count as not probed along with CB-S4, as none of them had a
    // verdict. Units with the same message share one line that lists them.
    QVERIFY2(out.contains("4 units: not probed: stopped before it was probed. The units: " + files.mid(1).join(", ")),
             qPrintable(out));
    QVERIFY2(out.contains("5 units: 1 accepted, 4 not probed; took "), qPrintable(out));
    const QStringList rows = ResultRows(results);
    QCOMPARE(rows.size(), 6);
    QVERIFY2(rows.at(1).startsWith(files.at(0) + ",CB-A,") && rows.at(1).contains(",accepted,"),
             qPrintable(rows.at(1)));
    for (int i = 2; i < 6; ++i) {
        // Row i belongs to file i - 1, as row 0 is the header. The old rows had seven columns, so
        // two empty cells complete them to nine.
        if (earlier) // as it was, with the two new columns empty
            QCOMPARE(rows.at(i), before.at(i - 1) + QStringLiteral(",,"));
        else
            QVERIFY2(rows.at(i).contains(",not-probed,,"), qPrintable(rows.at(i)));
    }
    // Holds trivially for a new table; in the other rows the file was planted above and the run
    // must have removed it.
    QVERIFY(!QFile::exists(leftover));
}

// Names and identities that a spreadsheet would take for formulas are
// written as text, and read back as they were.
void TestProbeCommand::formulaLikeCellsRoundTrip()
{
    const int port = StartBackOffice({});
    QVERIFY(port > 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Three start with a character that spreadsheets read as the start of a formula, and the last
    // holds an escape character instead.
    const QStringList identities {"=2+5", "@SUM(9*9)", "=cmd|'/C calc'!A0", "A\x1b[31mB"};
    QStringList names;
    for (int i = 0; i < identities.size(); ++i) {
        // The first unit's file name is formula-like too, so both the unit and the identity cell
        // are tested.
        const QString name = i == 0 ? QStringLiteral("=2+3.cfg") : QStringLiteral("formula-%1.cfg").arg(i);
        QFile file(dir.filePath(name));
        const QByteArray text = "Model Name:" + kModel.toUtf8() + "\r\nFactory default:0\r\nCharge Box ID:"
            + identities.at(i).toUtf8() + "\r\nServer URL:ws://127.0.0.1:" + QByteArray::number(port) + "/ocpp\r\n";
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        names << name;
    }
    // Run inside the folder with bare names: with a full path in front, the unit cell would start
    // with a slash or drive and not with '='.
    const ToolRun run = RunTool(QStringList {"probe", "--out", "results.csv"} + names, dir.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    const QStringList rows = ResultRows(dir.filePath("results.csv"));
    QCOMPARE(rows.size(), 5);
    // A leading apostrophe makes a spreadsheet take the cell as text; it is added to the unit and
    // the identity alike.
    QVERIFY2(rows.at(1).startsWith("'=2+3.cfg,'=2+5,"), qPrintable(rows.at(1)));
    QVERIFY2(rows.at(2).startsWith("formula-1.cfg,'@SUM(9*9),"), qPrintable(rows.at(2)));
    QVERIFY2(rows.at(3).startsWith("formula-2.cfg,'=cmd|'/C calc'!A0,"), qPrintable(rows.at(3)));
    // A control character is shown as its code, never written raw.
    QVERIFY2(rows.at(4).startsWith("formula-3.cfg,A\\x1b[31mB,"), qPrintable(rows.at(4)));
    // The record matches each verdict to its unit again.
    const ToolRun record
        = RunTool(QStringList {"record", "--out", "record.pdf", "--probe-results", "results.csv"} + names, dir.path());
    QVERIFY2(record.exitCode == 0, qPrintable(record.out + record.err));
    // The names given here have no apostrophe, so a match proves that it is taken off again on
    // reading.
    QVERIFY2(record.outLines().contains("4 units: 4 accepted."), qPrintable(record.out));
}

// A unit's own folder is taken as its file; the results of a batch folder
// are written with the separator of its report.
void TestProbeCommand::unitFolderAndTheTablesSeparator()
{
    const int port = StartBackOffice({});
    QVERIFY(port > 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("depot/A-1"));
    {
        // Written by hand with semicolons, as batch would leave it for a table that uses them. The
        // block closes both files before the probe runs.
        QFile report(dir.filePath("depot/report.csv"));
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.write("Folder;Model Name;SHA-256\r\nA-1;QVXE25C5AEF;x\r\n");
        QFile file(dir.filePath("depot/A-1/TavikEVSEConfig"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Model Name:QVXE25C5AEF\r\nFactory default:0\r\nCharge Box ID:A-1\r\nServer URL:ws://127.0.0.1:"
                   + QByteArray::number(port) + "/ocpp\r\n");
    }
    const QString unitFolder = dir.filePath("depot/A-1");
    ToolRun run = RunTool({"probe", unitFolder});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    // A single unit's folder is treated as one file: the answer starts with the endpoint and not
    // with a fleet's summary.
    QVERIFY2(run.out.startsWith("Endpoint: "), qPrintable(run.out));

    const QString results = dir.filePath("results.csv");
    run = RunTool({"probe", "--out", results, dir.filePath("depot")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    const QStringList rows = ResultRows(results);
    QCOMPARE(rows.size(), 2);
    // The separator comes from the report inside the folder, without any option on the command
    // line.
    QCOMPARE(rows.at(0),
             QStringLiteral("Unit;Identity;Endpoint;Outcome;Time;SHA-256;Message;Warnings;Back office asked"));
    QVERIFY2(rows.at(1).startsWith(unitFolder + ";A-1;") && rows.at(1).contains(";accepted;"), qPrintable(rows.at(1)));
    // The record must recognise the semicolons by itself and match the unit given by its folder.
    run = RunTool({"record", "--out", dir.filePath("record.pdf"), "--probe-results", results, unitFolder});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY2(run.outLines().contains("1 unit: 1 accepted."), qPrintable(run.out));

    // A unit folder that is a link out of the batch folder is refused, and
    // not probed.
    QVERIFY(QDir(dir.path()).mkpath("elsewhere"));
    QVERIFY(QFile::copy(dir.filePath("depot/A-1/TavikEVSEConfig"), dir.filePath("elsewhere/TavikEVSEConfig")));
    // The link's target is a complete and valid unit, so the only ground for refusing it is that
    // it lies outside the batch folder.
    QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("depot/B-2")));
    {
        // Appended to the report so that the probe meets the linked folder as one of the batch's
        // own units.
        QFile report(dir.filePath("depot/report.csv"));
        QVERIFY(report.open(QIODevice::Append));
        report.write("B-2;QVXE25C5AEF;x\r\n");
    }
    const QHash<QString, int> before = ConnectionsByPath();
    run = RunTool({"probe", dir.filePath("depot")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(dir.filePath("depot/B-2") + ": error: refused: it is a link leading out of "),
             qPrintable(run.err));
    // The refusal concerns one unit: A-1 is probed again as usual, and its count rises by one,
    // from 2 to 3.
    QCOMPARE(ConnectionsByPath().value("/ocpp/A-1"), before.value("/ocpp/A-1") + 1);
}

// Within the process's bound on open files, a large --jobs is lowered (and
// said once) rather than failing units.
void TestProbeCommand::jobsWithinTheOpenFileLimit()
{
    const int port = StartBackOffice({});
    QVERIFY(port > 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList files;
    // More units than the process may open files.
    for (int i = 0; i < 120; ++i) {
        const QString path = dir.filePath(QStringLiteral("L-%1.cfg").arg(i));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each unit has an identity of its own, so none can share a boot and all 120 need a
        // connection.
        file.write("Model Name:QVXE25C5AEF\r\nFactory default:0\r\nCharge Box ID:L-" + QByteArray::number(i)
                   + "\r\nServer URL:ws://127.0.0.1:" + QByteArray::number(port) + "/ocpp\r\n");
        files << path;
    }
    QProcess probe;
    // The shell lowers the limit for itself and then becomes the program through exec, so the test
    // process keeps its own limit. With sh -c the first argument after the script is $0, here the
    // program, and "$@" holds the rest.
    probe.start(QStringLiteral("sh"),
                QStringList {"-c", R"(ulimit -n 64 && exec "$0" "$@")", QStringLiteral(STELVOR_CONFIG), "probe",
                             "--jobs", "300"}
                    + files);
    QVERIFY(probe.waitForFinished(120000));
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    const QString err = QString::fromUtf8(probe.readAllStandardError());
    QVERIFY2(probe.exitCode() == 0, qPrintable(out + err));
    QVERIFY2(out.startsWith("120 units: 120 accepted; took "), qPrintable(out));
    // The notice belongs to the run and not to a unit, so it may appear once and not 120 times.
    QCOMPARE(err.count("units at once rather than 300"), 1);
}

void TestProbeCommand::verdictsThatStand_data()
{
    QTest::addColumn<QStringList>("verdicts"); // OUTCOME@TIME, rows of one unit in table order
    QTest::addColumn<int>("boots"); // by --retry
    QTest::addColumn<QString>("error"); // on standard error, when the table is refused

    const QString before = QStringLiteral("2026-01-02T03:04:05Z");
    const QString later = QStringLiteral("2026-02-03T04:05:06Z");
    // This row and the next hold the same two verdicts in both orders: the time decides, not the
    // position.
    QTest::newRow("accepted, newest first") << QStringList {"accepted@" + later, "rejected@" + before} << 0 << "";
    QTest::newRow("accepted, newest last") << QStringList {"rejected@" + before, "accepted@" + later} << 0 << "";
    // An accepted row exists, but the newer one says rejected, so the unit has to boot again.
    QTest::newRow("rejected since") << QStringList {"rejected@" + later, "accepted@" + before} << 1 << "";
    QTest::newRow("one time, the later row stands")
        << QStringList {"accepted@" + before, "rejected@" + before} << 1 << "";
    QTest::newRow("one time, accepted later") << QStringList {"rejected@" + before, "accepted@" + before} << 0 << "";
    // "not-probed@" has no time. Such a row says nothing about the unit and must not hide the
    // accepted one above it.
    QTest::newRow("a probed row outranks one not probed")
        << QStringList {"accepted@" + before, "not-probed@"} << 0 << "";
    QTest::newRow("a verdict from 2099")
        << QStringList {"rejected@" + before, "accepted@2099-01-01T00:00:00Z"} << 0
        << R"(results.csv:3: error: the time "2099-01-01T00:00:00Z" is later than now)";
}

// Of several rows for one unit the newest stands, the later in the table of
// equal times; --retry, the update and the record all go by it. A row from
// the future is refused on its line.
void TestProbeCommand::verdictsThatStand()
{
    QFETCH(QStringList, verdicts);
    QFETCH(int, boots);
    QFETCH(QString, error);

    const int port = StartBackOffice({});
    QVERIFY(port > 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString url = QStringLiteral("ws://127.0.0.1:%1/ocpp").arg(port);
    const QString file = WriteUnit(QStringLiteral("CB-V.cfg"), QStringLiteral("CB-V"), url);
    QFile unit(file);
    QVERIFY(unit.open(QIODevice::ReadOnly));
    // Must match the file's present bytes, or the rows would be about a changed file and the unit
    // would boot in every case.
    const QByteArray digest = QCryptographicHash::hash(unit.readAll(), QCryptographicHash::Sha256).toHex();
    const QString results = dir.filePath("results.csv");
    QFile table(results);
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("Unit,Identity,Endpoint,Outcome,Time,SHA-256,Message\r\n");
    for (const QString& verdict : verdicts) {
        // Splits at '@': the part before it is the outcome and the rest the time, which may be
        // empty.
        const QString outcome = verdict.section('@', 0, 0);
        table.write(file.toUtf8() + ",CB-V," + url.toUtf8() + "/CB-V," + outcome.toUtf8() + ','
                    + verdict.section('@', 1).toUtf8() + ',' + digest + ",Was " + outcome.toUtf8() + ".\r\n");
    }
    // Flushed here, since the program reads and rewrites the table next.
    table.close();

    const ToolRun run = RunTool({"probe", "--retry", results, "--out", results, file});
    const QStringList rows = ResultRows(results);
    if (!error.isEmpty()) {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        // The table is read before anything is booted, so an error in it costs no connection.
        QCOMPARE(Connections().size(), 0);
        // The refused table keeps its rows; the program must not rewrite what it could not take
        // in.
        QCOMPARE(rows.size(), verdicts.size() + 1);
        return;
    }
    // Success in every remaining row: the unit was accepted before, or is accepted by the boot
    // that follows.
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QCOMPARE(Connections().size(), boots);
    // A unit probed again has one row; one left alone keeps its rows.
    QCOMPARE(rows.size(), boots == 1 ? 2 : verdicts.size() + 1);
    // Reads the table after the round, so it has to reach the same verdict as --retry did,
    // whichever rows are left.
    const ToolRun record = RunTool(
        {"record", "--out", dir.filePath("record.pdf"), "--probe-results", results, file, "--allow-unaccepted"});
    QVERIFY2(record.exitCode == 0, qPrintable(record.out + record.err));
    QVERIFY2(record.outLines().contains("1 unit: 1 accepted."), qPrintable(record.out));
}

void TestProbeCommand::oneUnitHoweverTyped_data()
{
    QTest::addColumn<QString>("first"); // relative to the test's folder; LINK is a link to depot
    QTest::addColumn<QString>("then");
    // How many units the path covers: two for the batch folder, one for a unit's folder or file.
    QTest::addColumn<int>("units");

    QTest::newRow("./depot after depot") << "depot"
                                         << "./depot" << 2;
    QTest::newRow("depot/ after depot") << "depot"
                                        << "depot/" << 2;
    QTest::newRow("absolute after relative") << "depot"
                                             << "ABSOLUTE/depot" << 2;
    // Only resolving the link shows that both paths lead to the same files.
    QTest::newRow("through a link") << "depot"
                                    << "LINK" << 2;
    QTest::newRow("a unit's own folder") << "depot/A-1"
                                         << "./depot//A-1/" << 1;
    // The detour over ".." leads back to the same file.
    QTest::newRow("a file, two ways") << "depot/A-1/TavikEVSEConfig"
                                      << "depot/../depot/A-1/TavikEVSEConfig" << 1;
    QTest::newRow("a name with a tab") << "tab\tname.cfg"
                                       << "./tab\tname.cfg" << 1;
}

// A unit is its file, however its path is typed: a retry round on another
// spelling boots nothing again and adds no rows.
void TestProbeCommand::oneUnitHoweverTyped()
{
    QFETCH(QString, first);
    QFETCH(QString, then);
    QFETCH(int, units);

    const int port = StartBackOffice({});
    QVERIFY(port > 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray url = "ws://127.0.0.1:" + QByteArray::number(port) + "/ocpp";
    QVERIFY(QDir(dir.path()).mkpath("depot/A-1") && QDir(dir.path()).mkpath("depot/B-2"));
    {
        QFile report(dir.filePath("depot/report.csv"));
        QVERIFY(report.open(QIODevice::WriteOnly));
        // The report makes depot a batch folder; the probe refuses a folder without one.
        report.write("Folder,Model Name\r\nA-1,QVXE25C5AEF\r\nB-2,QVXE25C5AEF\r\n");
    }
    for (const QString& name : {QStringLiteral("depot/A-1/TavikEVSEConfig"),
                                QStringLiteral("depot/B-2/TavikEVSEConfig"), QStringLiteral("tab\tname.cfg")}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The identity is the middle part of the path with an X behind it:
        // "depot/A-1/TavikEVSEConfig" gives A-1X. The name with a tab has no slash, so that part
        // is empty and the identity is just X.
        file.write("Model Name:QVXE25C5AEF\r\nFactory default:0\r\nCharge Box ID:" + name.section('/', 1, 1).toUtf8()
                   + "X\r\nServer URL:" + url + "\r\n");
    }
    // A second name for the depot folder; on the command line it is used in place of the folder
    // itself.
    QVERIFY(QFile::link(dir.filePath("depot"), dir.filePath("LINK")));
    then.replace(QStringLiteral("ABSOLUTE"), dir.path());

    ToolRun run = RunTool({"probe", "--out", "rr.csv", first}, dir.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    const QStringList rows = ResultRows(dir.filePath("rr.csv"));
    QCOMPARE(rows.size(), units + 1);
    const int boots = Connections().size();
    // Each unit booted once in the first round; the number is the base for the two counts below.
    QCOMPARE(boots, units);

    run = RunTool({"probe", "--retry", "rr.csv", "--out", "rr.csv", then}, dir.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QCOMPARE(Connections().size(), boots);
    // The rows are the same to the letter, so the spelling from the first round is kept as well.
    QCOMPARE(ResultRows(dir.filePath("rr.csv")), rows);
    // And an update on the other spelling replaces the rows, never adds.
    run = RunTool({"probe", "--out", "rr.csv", then}, dir.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    // Without --retry every unit boots again, and that is the point: new verdicts must land in the
    // old rows.
    QCOMPARE(Connections().size(), boots + units);
    QCOMPARE(ResultRows(dir.filePath("rr.csv")).size(), units + 1);
}

// A file name that is no UTF-8 is the system's name all the same: checked,
// probed, kept in the results and recorded, and shown with the byte that is
// no text as its code.
void TestProbeCommand::fileNameThatIsNotUtf8()
{
#ifdef Q_OS_WIN
    QSKIP("Windows gives file names as UTF-16, never as bytes");
#endif
    const int port = StartBackOffice({});
    QVERIFY(port > 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Named by the shell: a QString cannot hold the byte.
    const auto shell = [&dir](const QString& script) {
        // Runs one script in the test's folder with the program as $0, and collects its result in
        // the same form as RunTool.
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral("sh"), {"-c", script, QStringLiteral(STELVOR_CONFIG)});
        ToolRun run;
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit) {
            run.exitCode = process.exitCode();
            run.out = QString::fromUtf8(process.readAllStandardOutput());
            run.err = QString::fromUtf8(process.readAllStandardError());
        }
        return run;
    };
    // The shell's printf turns the octal codes into the bytes 0xFF and 0xFE, which never occur in
    // UTF-8. Each script runs in a new shell, so the two variables are set at the start of every
    // one that needs them.
    const QString good = QStringLiteral("good=$(printf 'unit-\\377.cfg'); bad=$(printf 'bad-\\376.cfg'); ");
    // The doubled backslashes keep \r\n as text here; printf in the shell makes the line ends. The
    // text is used as printf's format, so it must not contain a percent sign once the port is
    // filled in.
    const QString unit
        = QStringLiteral("Model Name:QVXE25C5AEF\\r\\nFactory default:0\\r\\nCharge Box ID:NU-1\\r\\nServer "
                         "URL:ws://127.0.0.1:%1/ocpp\\r\\n")
              .arg(port);
    ToolRun run = shell(good + "printf '" + unit + R"(' > "$good" && printf 'Model Name:XX\r\n' > "$bad")");
    QCOMPARE(run.exitCode, 0);

    run = shell(good + R"("$0" check "$good")");
    QVERIFY2(run.exitCode == 0 && run.err.startsWith(QStringLiteral("unit-\\xff.cfg:4: warning: ")),
             qPrintable(run.err));
    run = shell(good + R"("$0" check "$bad")");
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("bad-\\xfe.cfg:")) && run.err.contains(": error: "),
             qPrintable(run.err));

    // Both files in one run: the unreadable name must work for a unit that is probed and for one
    // that is refused.
    run = shell(good + R"("$0" probe --out results.csv "$good" "$bad")");
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(QStringLiteral("bad-\\xfe.cfg: not probed: the file has errors.")), qPrintable(run.out));
    const QStringList rows = ResultRows(dir.filePath("results.csv"));
    QCOMPARE(rows.size(), 3);
    QVERIFY2(rows.at(1).startsWith(QStringLiteral("unit-\\xff.cfg,NU-1,")) && rows.at(1).contains(",accepted,"),
             qPrintable(rows.at(1)));

    // The name in the table is the escaped form, while the shell passes the raw byte; the unit
    // must still be recognised.
    run = shell(good + R"("$0" probe --retry results.csv --out results.csv "$good")");
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    // One boot in all: the first probe made it, the broken file never had one and the retry adds
    // none.
    QCOMPARE(Connections().size(), 1);
    run = shell(good + R"("$0" record --out record.pdf --probe-results results.csv "$good")");
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY2(run.outLines().contains(QStringLiteral("1 unit: 1 accepted.")), qPrintable(run.out));
}

// A rollout's table, larger than any input read whole (3,000 units, over a
// MiB): --retry reads it and leaves every accepted unit alone, and the
// record finds its units' verdicts in it.
void TestProbeCommand::bigRoundThroughRetryAndRecord()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Nothing listens there: a unit booted by mistake fails the run.
    const QByteArray url = "ws://127.0.0.1:9/ocpp";
    constexpr int kUnits = 3000;
    QStringList files;
    // The escape \xBF ends before the U of "Unit", which is no hexadecimal digit, so the literal
    // is the byte order mark followed by the header.
    QByteArray table = "\xEF\xBB\xBFUnit,Identity,Endpoint,Outcome,Time,SHA-256,Message,Warnings,Back office asked\r\n";
    for (int i = 0; i < kUnits; ++i) {
        const QByteArray identity = "BIG-" + QByteArray::number(i);
        // The same bytes go into the file and into the digest of its row; if they differed, the
        // unit would count as changed and be booted.
        const QByteArray text = "Model Name:QVXE25C5AEF\r\nFactory default:0\r\nCharge Box ID:" + identity
            + "\r\nServer URL:" + url + "\r\n";
        const QString path = dir.filePath(QString::fromLatin1(identity + ".cfg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        files << path;
        // A row as the program writes it, with the awkward parts on purpose: quotation marks
        // doubled within the message, two warnings with a line break between them in one cell, and
        // a filled last column.
        table += path.toUtf8() + ',' + identity + ',' + url + '/' + identity + ",accepted,2026-03-04T05:06:07Z,"
            + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex()
            + R"(,"Accepted: the back office accepts charge box "")" + identity
            + "\"\"; a charger with this file will come online.\",\"The back office's clock is 3 min ahead.\n"
              "The certificate expires in 20 days.\",ChangeConfiguration HeartbeatInterval=60\r\n";
    }
    // Guards the purpose of the test: with shorter rows the table could fall below the size that
    // makes it interesting.
    QVERIFY(table.size() > qsizetype(1024) * 1024);
    const QString results = dir.filePath("rollout.csv");
    {
        QFile out(results);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(table) == table.size());
    }
    // No back office is started; success is possible only if each of the 3,000 units is recognised
    // as accepted and unchanged.
    ToolRun run = RunTool(QStringList {"probe", "--retry", results, "--out", results} + files);
    // Only the start of the error text is shown, as 3,000 failing units would flood the log.
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err.left(2000)));
    QVERIFY2(run.out.startsWith("3000 units: 3000 accepted before and not changed since; took "), qPrintable(run.out));
    // Every row kept (a cell of two warnings holds a line break).
    QFile kept(results);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // Counts a piece of text that each written row has once, since splitting into lines would be
    // misled by the breaks inside cells.
    QCOMPARE(kept.readAll().count(",accepted,2026-03-04T05:06:07Z,"), kUnits);

    // Three units from the middle, numbers 1500 to 1502, so the record has to read past the start
    // of the table to find them.
    run = RunTool(QStringList {"record", "--out", dir.filePath("record.pdf"), "--probe-results", results}
                  + files.mid(kUnits / 2, 3));
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY2(run.outLines().contains("3 units: 3 accepted."), qPrintable(run.out));
}

// The probe's warnings (here the back office's clock, years behind) reach
// standard error, the JSON, the results row and the record's unit page.
void TestProbeCommand::warningsCarriedEverywhere()
{
    const int port = StartBackOffice({{"--server-time", "2020-01-01T00:00:00Z"}, QString()});
    QVERIFY(port > 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = WriteUnit(QStringLiteral("CB-W.cfg"), QStringLiteral("CB-W"),
                                   QStringLiteral("ws://127.0.0.1:%1/ocpp").arg(port));
    const QString results = dir.filePath("results.csv");
    // JSON and --out together: one run has to feed standard output, standard error and the table
    // with the same warnings.
    const ToolRun run = RunTool({"probe", "--json", "--out", results, file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    // Stops before the length of time, which depends on the day the test runs.
    const QString clock = QStringLiteral("the back office's clock (its currentTime, 2020-01-01T00:00:00Z) is ");
    QCOMPARE(OtherWarnings(run).size(), 1);
    QVERIFY2(run.err.contains(QStringLiteral(": warning: ") + clock), qPrintable(run.err));
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    const QJsonArray warnings = json.value("warnings").toArray();
    // The transport's warning (ws:// without credentials) comes first.
    QCOMPARE(warnings.size(), 2);
    QCOMPARE(warnings.at(0).toString(), kPlainWsWarning);
    QVERIFY2(warnings.at(1).toString().startsWith(clock), qPrintable(warnings.at(1).toString()));
    // This back office made no requests of its own; the key is there all the same, with an empty
    // array.
    QCOMPARE(json.value("asked").toArray(), QJsonArray());
    // One warning a line within the cell: the row's record spans two lines.
    const QStringList rows = ResultRows(results);
    // The header, and two entries for the one unit, because ResultRows also splits at the line end
    // inside the warnings cell.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0),
             QStringLiteral("Unit,Identity,Endpoint,Outcome,Time,SHA-256,Message,Warnings,Back office asked"));
    // The first part ends with the opening quotation mark of the cell and the first warning as a
    // whole.
    QVERIFY2(rows.at(1).endsWith(QStringLiteral(",\"") + kPlainWsWarning), qPrintable(rows.at(1)));
    // The second part closes the cell, and the comma after it stands before an empty last column.
    QVERIFY2(rows.at(2).startsWith(clock) && rows.at(2).endsWith(QStringLiteral("\",")), qPrintable(rows.at(2)));
}

// Runs the tests on a QCoreApplication, so no display is needed. The .moc file is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestProbeCommand)
#include "tst_probe_command.moc"
