// What a probe tells of the transport beside the back office's answer,
// against back offices on 127.0.0.1 made by the test (transport_back_office.py
// on Debian's python3-websockets, with certificates openssl makes here): a
// certificate about to expire, a chain without its intermediate, a server
// with nothing newer than TLS 1.0, ws:// without credentials; and a proper
// chain and credentials, which are told nothing.

#include "probe/BackOfficeProbe.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestProbeTransport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void transport_data();
    void transport();

private:
    bool Openssl(const QStringList& arguments);
    // A certificate `name` for `subject`, signed by `issuer` (a name made
    // before), valid for `days`; an authority with `authority`.
    bool MakeCertificate(const QString& name, const QString& subject, const QString& issuer, int days, bool authority);
    bool Concatenate(const QString& name, const QStringList& parts);
    int StartBackOffice(const QStringList& arguments);
    QString Path(const QString& name) const { return m_certs.filePath(name); }

    QTemporaryDir m_certs;
    std::unique_ptr<QProcess> m_backOffice;
};

bool TestProbeTransport::Openssl(const QStringList& arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_certs.path());
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        qWarning().noquote() << "openssl" << arguments.join(' ') << openssl.readAllStandardError();
        return false;
    }
    return true;
}

bool TestProbeTransport::MakeCertificate(const QString& name, const QString& subject, const QString& issuer, int days,
                                         bool authority)
{
    QFile extensions(Path(name + QStringLiteral(".ext")));
    const QByteArray text = authority
        ? QByteArray("basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign\n")
        : QByteArray("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n");
    if (!extensions.open(QIODevice::WriteOnly) || extensions.write(text) != text.size())
        return false;
    extensions.close();
    const QString key = name + QStringLiteral(".key");
    const QStringList newKey {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key};
    if (issuer.isEmpty())
        return Openssl(QStringList {"req", "-x509"} + newKey
                       + QStringList {"-out", name + ".pem", "-days", QString::number(days), "-subj", "/CN=" + subject,
                                      "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                                      "keyUsage=critical,keyCertSign"});
    return Openssl(QStringList {"req"} + newKey + QStringList {"-out", name + ".csr", "-subj", "/CN=" + subject})
        && Openssl({"x509", "-req", "-in", name + ".csr", "-CA", issuer + ".pem", "-CAkey", issuer + ".key",
                    "-CAcreateserial", "-days", QString::number(days), "-extfile", name + ".ext", "-out",
                    name + ".pem"});
}

bool TestProbeTransport::Concatenate(const QString& name, const QStringList& parts)
{
    QByteArray all;
    for (const QString& part : parts) {
        QFile file(Path(part));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        all += file.readAll();
    }
    QFile out(Path(name));
    return out.open(QIODevice::WriteOnly) && out.write(all) == all.size();
}

void TestProbeTransport::initTestCase()
{
    QVERIFY(m_certs.isValid());
    // A root, an intermediate it signs, and a server certificate the
    // intermediate signs, all valid for a year; and one the root signs that
    // ends in five days.
    QVERIFY(MakeCertificate("root", "Transport test root", {}, 400, true));
    QVERIFY(MakeCertificate("intermediate", "Transport test intermediate", "root", 400, true));
    QVERIFY(MakeCertificate("server", "Transport test server", "intermediate", 365, false));
    QVERIFY(MakeCertificate("soon", "Transport test soon", "root", 5, false));
    QVERIFY(Concatenate("chain.pem", {"server.pem", "intermediate.pem"}));
    QVERIFY(Concatenate("chain.key", {"server.key"}));
    QVERIFY(Concatenate("leaf-only.pem", {"server.pem"}));
    QVERIFY(Concatenate("leaf-only.key", {"server.key"}));
}

void TestProbeTransport::cleanup()
{
    if (m_backOffice) {
        m_backOffice->kill();
        m_backOffice->waitForFinished();
        m_backOffice.reset();
    }
}

int TestProbeTransport::StartBackOffice(const QStringList& arguments)
{
    m_backOffice = std::make_unique<QProcess>();
    m_backOffice->start(QStringLiteral(PYTHON3), QStringList {QStringLiteral(BACK_OFFICE_SCRIPT)} + arguments);
    while (!m_backOffice->canReadLine()) {
        if (!m_backOffice->waitForReadyRead(60000)) {
            qWarning().noquote() << "transport_back_office.py did not start:" << m_backOffice->readAllStandardError();
            return 0;
        }
    }
    const QString line = QString::fromUtf8(m_backOffice->readLine()).trimmed();
    return line.startsWith(QLatin1String("PORT ")) ? line.mid(5).toInt() : 0;
}

void TestProbeTransport::transport_data()
{
    QTest::addColumn<QString>("certificate"); // the chain the server sends; none: ws://
    QTest::addColumn<QStringList>("trusted"); // what the probe is given to trust
    QTest::addColumn<QStringList>("serverArguments");
    QTest::addColumn<QString>("userInfo"); // in the URL, "user:password@" or none
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("warning"); // the one warning's telling part; none: no warning

    const QStringList root {"root.pem"};
    const int accepted = int(TProbeOutcome::Accepted);
    QTest::newRow("whole chain, a year to run") << "chain" << root << QStringList() << "" << accepted << "";
    QTest::newRow("a certificate ending in 5 days")
        << "soon" << root << QStringList() << "" << accepted << "\"Transport test soon\" expires on ";
    QTest::newRow("the intermediate left out")
        << "leaf-only" << QStringList {"root.pem", "intermediate.pem"} << QStringList() << "" << accepted
        << "does not send the intermediate certificate \"Transport test intermediate\" that issued \"Transport "
           "test server\"";
    QTest::newRow("TLS 1.0 only") << "chain" << root << QStringList {"--tls-1-0-only"} << ""
                                  << int(TProbeOutcome::TlsFailed) << "";
    QTest::newRow("ws:// without credentials")
        << "" << QStringList() << QStringList() << "" << accepted << "anyone who knows the charge box identity";
    QTest::newRow("ws:// with credentials") << "" << QStringList() << QStringList() << "CB1:secret@" << accepted << "";
}

void TestProbeTransport::transport()
{
    QFETCH(QString, certificate);
    QFETCH(QStringList, trusted);
    QFETCH(QStringList, serverArguments);
    QFETCH(QString, userInfo);
    QFETCH(int, outcome);
    QFETCH(QString, warning);

    QStringList arguments = serverArguments;
    if (!certificate.isEmpty())
        arguments << "--cert" << Path(certificate + ".pem") << "--key" << Path(certificate + ".key");
    const int port = StartBackOffice(arguments);
    QVERIFY(port > 0);

    TProbeRequest request;
    request.Url = QUrl((certificate.isEmpty() ? QStringLiteral("ws://") : QStringLiteral("wss://")) + userInfo
                       + QStringLiteral("127.0.0.1:%1/ocpp/CB1").arg(port));
    request.Model = QStringLiteral("DC-TEST");
    request.TimeoutMs = 20000;
    for (const QString& name : trusted)
        request.ExtraCaCertificates << QSslCertificate::fromPath(Path(name));
    const TProbeResult result = RunBackOfficeProbe(request);

    QCOMPARE(int(result.Outcome), outcome);
    if (result.Outcome == TProbeOutcome::TlsFailed) {
        // Said as what it is, not as a connection closed during the upgrade.
        QCOMPARE(result.TlsErrors.size(), 1);
        QCOMPARE(int(result.TlsErrors.first().Problem), int(TTlsProblem::OldProtocol));
        const QString text = ProbeResultText(result, {request.Url.toString(), "127.0.0.1", port, "CB1"});
        QVERIFY2(text.contains("nothing newer than TLS 1.1"), qPrintable(text));
    }
    if (warning.isEmpty()) {
        QVERIFY2(result.Warnings.isEmpty(), qPrintable(result.Warnings.join('\n')));
        return;
    }
    QCOMPARE(result.Warnings.size(), 1);
    QVERIFY2(result.Warnings.first().contains(warning), qPrintable(result.Warnings.first()));
    if (certificate == QLatin1String("soon")) {
        // The date the certificate ends, as it says.
        const QDateTime end = QSslCertificate::fromPath(Path("soon.pem")).first().expiryDate();
        QVERIFY2(result.Warnings.first().contains(end.toUTC().toString(Qt::ISODate)),
                 qPrintable(result.Warnings.first()));
    }
}

QTEST_GUILESS_MAIN(TestProbeTransport)
#include "tst_probe_transport.moc"
