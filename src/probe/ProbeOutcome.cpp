/*
 * Turns the result of a finished probe into what is told about it: plain words, a one-line
 * statement, JSON and short outcome names. The outcome decides which other fields of the result
 * count, so the functions switch on it first and read a field only where that outcome fills it.
 * ResultText is the common source of the words; the JSON embeds the same message beside its
 * machine-readable fields. ClockOffsetSeconds gives the text, the warning and the JSON one and the
 * same offset. Nothing is kept between calls.
 */
#include "probe/ProbeOutcome.h"

#include <QJsonArray>

#include <cmath>
#include <iterator>

namespace {

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// An OCPP 1.5-S unit: its central system is an HTTP(S) endpoint, not a
// WebSocket one.
bool OverSoap(const TProbeTarget& target) { return target.Url.startsWith(QLatin1String("http"), Qt::CaseInsensitive); }

// The 'g' format drops trailing zeros, so a limit of 10000 ms reads "10 s" and one of 1500 ms
// reads "1.5 s".
QString Seconds(int milliseconds) { return QString::number(milliseconds / 1000.0, 'g', 6) + QStringLiteral(" s"); }

// 42 s, 3 min 5 s, 2 d 0 h 1 min 0 s: the larger units from the first one
// that is not zero.
QString Duration(qint64 seconds)
{
    // Each unit is what the larger ones leave over, and only the days are unbounded. 172860
    // seconds give 2 days, 48 % 24 = 0 hours, 2881 % 60 = 1 minute and 0 seconds. The count must
    // not be negative, as each part would then carry its own minus sign; callers pass an absolute
    // value and tell the direction in words.
    const qint64 parts[] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
    const char* const units[] = {" d", " h", " min", " s"};
    QStringList words;
    for (size_t i = 0; i < std::size(parts); ++i) {
        // Once a unit is written, the smaller ones follow even when zero. The seconds are written
        // in any case, so that 0 gives "0 s" and not an empty text.
        if (!words.isEmpty() || parts[i] != 0 || i + 1 == std::size(parts))
            words << QString::number(parts[i]) + QLatin1String(units[i]);
    }
    return words.join(QLatin1Char(' '));
}

// Gives a clause without a full stop, as TlsText joins several of them with semicolons. Only the
// name mismatch needs the target, to name the host that was asked for.
QString TlsProblemWords(const TTlsError& error, const TProbeTarget& target)
{
    switch (error.Problem) {
    case TTlsProblem::NotTrusted:
        return QStringLiteral("the server's certificate is not trusted (") + error.Text + QLatin1Char(')');
    case TTlsProblem::NameMismatch:
        return QStringLiteral("the server's certificate is for another host name than ") + Quoted(target.Host);
    case TTlsProblem::Expired:
        return QStringLiteral("the server's certificate has expired");
    case TTlsProblem::NotYetValid:
        return QStringLiteral("the server's certificate is not valid yet");
    case TTlsProblem::Revoked:
        return QStringLiteral("the server's certificate has been revoked");
    case TTlsProblem::OldProtocol:
        return QStringLiteral("the server offers nothing newer than TLS 1.1, which this computer refuses as "
                              "current chargers do; the back office needs TLS 1.2 or newer");
    // No words of our own for this one: it leaves the switch and Qt's text is given as it is.
    case TTlsProblem::Other:
        break;
    }
    return error.Text;
}

// The fixed names that ProbeResultJson writes as "problem". Programs that read the JSON may
// compare them, so they stay apart from the wording in TlsProblemWords, which can change freely.
QString TlsProblemName(TTlsProblem problem)
{
    switch (problem) {
    case TTlsProblem::NotTrusted:
        return QStringLiteral("not-trusted");
    case TTlsProblem::NameMismatch:
        return QStringLiteral("name-mismatch");
    case TTlsProblem::Expired:
        return QStringLiteral("expired");
    case TTlsProblem::NotYetValid:
        return QStringLiteral("not-yet-valid");
    case TTlsProblem::Revoked:
        return QStringLiteral("revoked");
    case TTlsProblem::OldProtocol:
        return QStringLiteral("old-protocol");
    case TTlsProblem::Other:
        break;
    }
    return QStringLiteral("other");
}

QString TlsText(const TProbeResult& result, const TProbeTarget& target)
{
    // Without a certificate error the handshake failed for some other reason, so Detail is all
    // there is to tell. A port that does not speak TLS at all is the thing to check then, with the
    // scheme that suits the protocol.
    if (result.TlsErrors.isEmpty())
        return QStringLiteral("TLS handshake failed: ") + result.Detail
            + (OverSoap(target) ? QStringLiteral("; check that the server speaks TLS (https://) on port ")
                                : QStringLiteral("; check that the server speaks TLS (wss://) on port "))
            + QString::number(target.Port) + QLatin1Char('.');
    QStringList problems;
    // The flags gather over all errors, so each piece of advice comes once however many
    // certificates share the problem. An untrusted and expired certificate gives two clauses on
    // the first line, then the trust advice and the dates advice on a line each.
    bool trust = false;
    bool dates = false;
    for (const TTlsError& error : result.TlsErrors) {
        problems << TlsProblemWords(error, target);
        trust = trust || error.Problem == TTlsProblem::NotTrusted;
        dates = dates || error.Problem == TTlsProblem::Expired || error.Problem == TTlsProblem::NotYetValid;
    }
    QString text = QStringLiteral("TLS handshake failed: ") + problems.join(QStringLiteral("; ")) + QLatin1Char('.');
    if (trust)
        text += QStringLiteral("\nThe charger trusts only certificates issued by the certificate authorities it "
                               "knows; the back office needs a certificate from one of them.");
    if (dates)
        text += QStringLiteral("\nCheck the certificate's validity dates, and this computer's clock.");
    return text;
}

QString HttpText(const TProbeResult& result, const TProbeTarget& target)
{
    const bool soap = OverSoap(target);
    // A status of 0 means that the refusal came without a status code. This has to be settled
    // before the number is put into the text, which would otherwise begin with "HTTP 0".
    if (result.HttpStatus == 0)
        return QStringLiteral("The server refused the WebSocket upgrade: ") + result.Detail;
    QString text = QStringLiteral("HTTP ") + QString::number(result.HttpStatus);
    if (!result.HttpReason.isEmpty())
        text += QStringLiteral(" (") + result.HttpReason + QLatin1Char(')');
    text += soap ? QStringLiteral(" on the SOAP request: ") : QStringLiteral(" on the WebSocket upgrade: ");
    // In OCPP-J the charge box identity is the end of the URL's path, so a 404 may come from a
    // wrong path or an unknown identity. OCPP-S carries the identity in a SOAP header, which
    // leaves only the path to check.
    switch (result.HttpStatus) {
    case 404:
        if (soap)
            return text + QStringLiteral("no central system at this path; check the path of the server URL.");
        return text
            + QStringLiteral("no endpoint at this path; check the path of the server URL and the charge box "
                             "identity.");
    case 401:
    case 403:
        return text + QStringLiteral("the back office refused the charge box identity ") + Quoted(target.ChargeBoxId)
            + QStringLiteral(" or its credentials.");
    default:
        return text
            + (soap ? QStringLiteral("the server did not take the request.")
                    : QStringLiteral("the server did not take the WebSocket connection."));
    }
}

QString ClockText(const TProbeResult& result)
{
    // Comes before the offset is asked for: Qt counts 0 ms between two times when one is invalid,
    // which would read as a clock that agrees with ours.
    if (!result.ServerTime.isValid())
        return QStringLiteral("Server clock: not given");
    const QString server = result.ServerTime.toUTC().toString(Qt::ISODate);
    const qint64 offset = ClockOffsetSeconds(result);
    // Offsets of -1, 0 and 1 s count as the same time; from 2 s either way the difference is told.
    // An offset of -65 reads "1 min 5 s behind this computer's".
    if (std::abs(offset) < kClockNoiseSeconds)
        return QStringLiteral("Server clock: ") + server + QStringLiteral(", the same as this computer's");
    return QStringLiteral("Server clock: ") + server + QStringLiteral(", ") + Duration(std::abs(offset))
        + QLatin1Char(' ') + (offset > 0 ? QStringLiteral("ahead of") : QStringLiteral("behind"))
        + QStringLiteral(" this computer's");
}

// For the three outcomes that hold a real BootNotification answer; ResultText calls it for no
// other, so the default branch stands for Rejected. With `figures` the interval and the server
// clock follow, each on its own line; without it the text is a single line.
QString AnswerText(const TProbeResult& result, const TProbeTarget& target, bool figures)
{
    const QString box = Quoted(target.ChargeBoxId);
    QString text;
    switch (result.Outcome) {
    case TProbeOutcome::Accepted:
        text = QStringLiteral("Accepted: the back office accepts charge box ") + box
            + QStringLiteral("; a charger with this file will come online.");
        if (figures)
            text += QStringLiteral("\nHeartbeat interval: ") + QString::number(result.HeartbeatInterval)
                + QStringLiteral(" s");
        break;
    case TProbeOutcome::Pending:
        text = QStringLiteral("Pending: the back office is reachable but has not accepted charge box ") + box
            + QStringLiteral(" yet; ask its operator to accept this identity.");
        // The same field as the heartbeat interval above, with another meaning: unless the unit is
        // accepted, OCPP uses the interval as the wait before the next BootNotification.
        if (figures)
            text += QStringLiteral("\nRetry interval: ") + QString::number(result.HeartbeatInterval)
                + QStringLiteral(" s");
        break;
    default:
        text = QStringLiteral("Rejected: the back office is reachable but does not accept charge box ") + box
            + QStringLiteral("; check the identity, or ask the back office's operator to register it.");
        if (figures)
            text += QStringLiteral("\nRetry interval: ") + QString::number(result.HeartbeatInterval)
                + QStringLiteral(" s");
        break;
    }
    return figures ? text + QLatin1Char('\n') + ClockText(result) : text;
}

} // namespace

qint64 ClockOffsetSeconds(const TProbeResult& result)
{
    // Divides as a double so that the result is rounded to the nearest second rather than cut off:
    // a server 1500 ms ahead gives 2, one 400 ms behind gives 0. An invalid time on either side
    // gives 0 as well, so callers test ServerTime before they take 0 for agreement.
    return std::llround(double(result.LocalTime.msecsTo(result.ServerTime)) / 1000.0);
}

QString ServerTimeWarning(const QDateTime& serverTime)
{
    // The year is taken in UTC, the zone the message shows: 2000-01-01 00:30 at UTC+1 is still
    // 1999 and is warned about. Needs a valid time, as an invalid one has year 0 and would be
    // reported with an empty date.
    const int year = serverTime.toUTC().date().year();
    if (year >= kFirstSaneYear && year <= kLastSaneYear)
        return {};
    // The two arg() calls bind to the last literal alone, before the pieces are joined, so they
    // fill in 2000 and 2099 and never touch the server's date.
    return QStringLiteral("the back office's clock says ") + serverTime.toUTC().toString(Qt::ISODate)
        + QStringLiteral(", outside the years %1 to %2: a charger that sets its clock from it stamps its charging "
                         "sessions with that date and may take valid certificates for expired ones; have the "
                         "back office's clock set")
              .arg(kFirstSaneYear)
              .arg(kLastSaneYear);
}

QString ClockWarning(const TProbeResult& result)
{
    // Only these outcomes come with an answer, and so with clocks to compare; for the others the
    // time fields say nothing.
    switch (result.Outcome) {
    case TProbeOutcome::Accepted:
    case TProbeOutcome::Pending:
    case TProbeOutcome::Rejected:
        break;
    default:
        return {};
    }
    const qint64 offset = ClockOffsetSeconds(result);
    // The limit itself is still tolerated: 300 s either way gives no warning, 301 s does. A server
    // 605 s ahead is told as "10 min 5 s ahead of this computer's".
    if (!result.ServerTime.isValid() || std::abs(offset) <= kClockToleranceSeconds)
        return {};
    return QStringLiteral("the back office's clock (its currentTime, ")
        + result.ServerTime.toUTC().toString(Qt::ISODate) + QStringLiteral(") is ") + Duration(std::abs(offset))
        + QLatin1Char(' ') + (offset > 0 ? QStringLiteral("ahead of") : QStringLiteral("behind"))
        + QStringLiteral(" this computer's; a charger that sets its clock from it stamps its charging sessions "
                         "with that time: check the clock of the back office, or of this computer");
}

// These names are used three ways: written to the JSON, looked up by ProbeOutcomeFromName, and
// turned into words by ProbeOutcomeWords. They must stay distinct, and a new outcome needs its own
// case here: without one it would be named "network-error", and looking up that name would then
// find the new outcome first.
QString ProbeOutcomeName(TProbeOutcome outcome)
{
    switch (outcome) {
    case TProbeOutcome::Accepted:
        return QStringLiteral("accepted");
    case TProbeOutcome::Pending:
        return QStringLiteral("pending");
    case TProbeOutcome::Rejected:
        return QStringLiteral("rejected");
    case TProbeOutcome::HostNotFound:
        return QStringLiteral("host-not-found");
    case TProbeOutcome::ConnectionRefused:
        return QStringLiteral("connection-refused");
    case TProbeOutcome::TimedOut:
        return QStringLiteral("timed-out");
    case TProbeOutcome::TlsFailed:
        return QStringLiteral("tls-failed");
    case TProbeOutcome::HttpStatus:
        return QStringLiteral("http-status");
    case TProbeOutcome::SubprotocolRefused:
        return QStringLiteral("subprotocol-refused");
    case TProbeOutcome::NotOcppAnswer:
        return QStringLiteral("not-ocpp-answer");
    case TProbeOutcome::UpgradeNotHttp:
        return QStringLiteral("upgrade-not-http");
    case TProbeOutcome::PingFlood:
        return QStringLiteral("ping-flood");
    case TProbeOutcome::Closed:
        return QStringLiteral("closed");
    case TProbeOutcome::SoapFault:
        return QStringLiteral("soap-fault");
    case TProbeOutcome::AcceptsAnyPassword:
        return QStringLiteral("accepts-any-password");
    case TProbeOutcome::NetworkError:
        break;
    }
    return QStringLiteral("network-error");
}

namespace {

// Builds the words for both public forms. `figures` matters only to the answered outcomes; the
// rest read the same either way, and some put their advice after a line break.
QString ResultText(const TProbeResult& result, const TProbeTarget& target, bool figures)
{
    const QString host = Quoted(target.Host);
    const QString port = QString::number(target.Port);
    switch (result.Outcome) {
    case TProbeOutcome::Accepted:
    case TProbeOutcome::Pending:
    case TProbeOutcome::Rejected:
        return AnswerText(result, target, figures);
    case TProbeOutcome::HostNotFound:
        return QStringLiteral("Host not found: no address for ") + host
            + QStringLiteral("; check the host name in the server URL.");
    case TProbeOutcome::ConnectionRefused:
        return QStringLiteral("Connection refused: nothing takes connections at ") + host + QStringLiteral(" port ")
            + port + QStringLiteral("; check the host and port in the server URL, and that the back office runs.");
    case TProbeOutcome::TimedOut:
        // The stage decides what to blame. Once the BootNotification is sent, the host, port and
        // firewall have proved to work, so the advice to check them is given only for a time-out
        // while connecting.
        if (result.Stage == TProbeStage::Answering)
            return QStringLiteral("Timed out: the back office took the connection but did not answer the "
                                  "BootNotification within ")
                + Seconds(result.TimeoutMs) + QLatin1Char('.');
        return (OverSoap(target) ? QStringLiteral("Timed out: no connection to ")
                                 : QStringLiteral("Timed out: no WebSocket connection to "))
            + host + QStringLiteral(" port ") + port + QStringLiteral(" within ") + Seconds(result.TimeoutMs)
            + QStringLiteral("; check the host and port in the server URL, and whether a firewall drops the "
                             "connection.");
    case TProbeOutcome::TlsFailed:
        return TlsText(result, target);
    case TProbeOutcome::HttpStatus:
        return HttpText(result, target);
    case TProbeOutcome::SubprotocolRefused:
        return QStringLiteral("Subprotocol refused: the server did not accept ocpp1.6")
            + (result.Detail.isEmpty() ? QString() : QStringLiteral(" (") + result.Detail + QLatin1Char(')'))
            + QStringLiteral("; it is not an OCPP 1.6-J endpoint, or not at this path.");
    // Detail goes in as a clause without a full stop, since one is added after it; the network
    // error at the end does the same.
    case TProbeOutcome::NotOcppAnswer:
        return QStringLiteral("Not an OCPP answer: ") + result.Detail
            + (OverSoap(target)
                   ? QStringLiteral(".\nThe server at this URL does not answer a BootNotification as an OCPP 1.5-S "
                                    "central system does.")
                   : QStringLiteral(".\nThe server at this URL does not answer a BootNotification as an OCPP 1.6-J "
                                    "back office does."));
    case TProbeOutcome::UpgradeNotHttp:
        return QStringLiteral("Not HTTP: the back office's reply to the upgrade is not HTTP a charger accepts")
            + (result.Detail.isEmpty() ? QString() : QStringLiteral(" (") + result.Detail + QLatin1Char(')'))
            + QStringLiteral("; check that the host and port in the server URL are the back office's WebSocket "
                             "endpoint.");
    case TProbeOutcome::PingFlood:
        return QStringLiteral("Ping flood: the back office sends pings faster than it reads the answers; the probe "
                              "gave up with more than ")
            + QString::number(result.UnsentLimit / 1024)
            + QStringLiteral(" KiB unsent rather than queue ever more. A charger would fall behind the same way.");
    case TProbeOutcome::Closed:
        if (result.Stage == TProbeStage::Answering)
            return QStringLiteral("Connection closed: the back office closed the connection without answering the "
                                  "BootNotification")
                + (result.Detail.isEmpty() ? QString() : QStringLiteral(" (") + result.Detail + QLatin1Char(')'))
                + QLatin1Char('.');
        if (OverSoap(target))
            return QStringLiteral("Connection closed: the server closed the connection without answering the SOAP "
                                  "request")
                + (target.Url.startsWith(QLatin1String("http:"), Qt::CaseInsensitive)
                       ? QStringLiteral("; if it speaks TLS only, the server URL needs https:// rather than http://.")
                       : QStringLiteral("."));
        return QStringLiteral("Connection closed: the server closed the connection during the WebSocket upgrade")
            + (target.Url.startsWith(QLatin1String("ws:"), Qt::CaseInsensitive)
                   ? QStringLiteral("; if it speaks TLS only, the server URL needs wss:// rather than ws://.")
                   : QStringLiteral("."));
    case TProbeOutcome::SoapFault:
        return QStringLiteral("SOAP fault: the central system answered the BootNotification of charge box ")
            + Quoted(target.ChargeBoxId) + QStringLiteral(" with a fault, ") + result.Detail
            + QStringLiteral("; the charger would not come online. Check the identity, and the central system's "
                             "log for the fault.");
    case TProbeOutcome::AcceptsAnyPassword:
        return QStringLiteral("Accepts any password: the back office accepts charge box ") + Quoted(target.ChargeBoxId)
            + QStringLiteral(" with its own password, and also ") + result.Detail
            + QStringLiteral(", so anyone who knows the identity can come online as this unit. Have the back "
                             "office check each charge box's password (HTTP Basic authentication) and refuse "
                             "the unit without it.");
    case TProbeOutcome::NetworkError:
        break;
    }
    return QStringLiteral("Network error: ") + result.Detail + QLatin1Char('.');
}

} // namespace

QString ProbeResultText(const TProbeResult& result, const TProbeTarget& target)
{
    return ResultText(result, target, true);
}

QString ProbeResultStatement(const TProbeResult& result, const TProbeTarget& target)
{
    // Leaving out the figures is not enough for one line: the TLS and "not an OCPP answer" texts
    // still hold line breaks, which become spaces here.
    return ResultText(result, target, false).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

bool ProbeOutcomeFromName(const QString& name, TProbeOutcome& outcome)
{
    // Walks the enumerators by number, which works only while they count up from 0 without gaps
    // and NetworkError stays last; one added after it would not be found. The comparison is exact,
    // so "tls-failed" is found and "TLS failed" is not. On failure `outcome` is left as it was.
    for (int i = 0; i <= int(TProbeOutcome::NetworkError); ++i) {
        if (ProbeOutcomeName(TProbeOutcome(i)) == name) {
            outcome = TProbeOutcome(i);
            return true;
        }
    }
    return false;
}

QString ProbeOutcomeWords(TProbeOutcome outcome)
{
    // Only names with an abbreviation need a case, for its capitals. The others come from the JSON
    // name with its hyphens turned into spaces: "host-not-found" gives "host not found".
    switch (outcome) {
    case TProbeOutcome::TlsFailed:
        return QStringLiteral("TLS failed");
    case TProbeOutcome::HttpStatus:
        return QStringLiteral("HTTP status");
    case TProbeOutcome::NotOcppAnswer:
        return QStringLiteral("not OCPP answer");
    case TProbeOutcome::UpgradeNotHttp:
        return QStringLiteral("upgrade not HTTP");
    case TProbeOutcome::SoapFault:
        return QStringLiteral("SOAP fault");
    default:
        break;
    }
    return ProbeOutcomeName(outcome).replace(QLatin1Char('-'), QLatin1Char(' '));
}

QJsonObject ProbeResultJson(const TProbeResult& result, const TProbeTarget& target)
{
    // These keys are there whatever the outcome; those added further down depend on it, so a
    // reader should look at "outcome" first. "online" is true for Accepted alone: a pending unit
    // counts as not online.
    QJsonObject json {
        {QStringLiteral("outcome"), ProbeOutcomeName(result.Outcome)},
        {QStringLiteral("online"), ProbeSucceeded(result)},
        {QStringLiteral("message"), ProbeResultText(result, target)},
        {QStringLiteral("url"), target.Url},
        {QStringLiteral("chargeBoxId"), target.ChargeBoxId},
    };
    if (!result.Detail.isEmpty())
        json.insert(QStringLiteral("detail"), result.Detail);
    switch (result.Outcome) {
    case TProbeOutcome::Accepted:
    case TProbeOutcome::Pending:
    case TProbeOutcome::Rejected:
        json.insert(QStringLiteral("heartbeatInterval"), result.HeartbeatInterval);
        // An OCPP 1.5-S answer may give no time.
        if (result.ServerTime.isValid()) {
            json.insert(QStringLiteral("serverTime"), result.ServerTime.toUTC().toString(Qt::ISODateWithMs));
            // Written only beside a server time, since without one the offset would come out as 0
            // and pass for a clock that is exactly right.
            json.insert(QStringLiteral("clockOffsetSeconds"), ClockOffsetSeconds(result));
        }
        // Outside the test above, so an answer without a server time still tells when it came.
        json.insert(QStringLiteral("localTime"), result.LocalTime.toUTC().toString(Qt::ISODateWithMs));
        break;
    case TProbeOutcome::TimedOut:
        // Fractions are kept, so 1500 ms gives 1.5. The case then runs on into the next one: a
        // time-out gets both the limit and the stage, a closed connection the stage only.
        json.insert(QStringLiteral("timeoutSeconds"), result.TimeoutMs / 1000.0);
        [[fallthrough]];
    case TProbeOutcome::Closed:
        json.insert(QStringLiteral("stage"),
                    result.Stage == TProbeStage::Answering ? QStringLiteral("answering")
                                                           : QStringLiteral("connecting"));
        break;
    case TProbeOutcome::HttpStatus:
        // A refusal without a status code leaves the key out rather than giving 0.
        if (result.HttpStatus != 0)
            json.insert(QStringLiteral("httpStatus"), result.HttpStatus);
        if (!result.HttpReason.isEmpty())
            json.insert(QStringLiteral("httpReason"), result.HttpReason);
        break;
    case TProbeOutcome::TlsFailed: {
        QJsonArray errors;
        for (const TTlsError& error : result.TlsErrors)
            errors.append(QJsonObject {{QStringLiteral("problem"), TlsProblemName(error.Problem)},
                                       {QStringLiteral("text"), error.Text}});
        // Written even when empty, which tells a handshake that failed without a certificate
        // error; "detail" may then hold the reason.
        json.insert(QStringLiteral("tlsErrors"), errors);
        break;
    }
    default:
        break;
    }
    // Both lists are written for every outcome, as empty arrays if need be, so a reader can go
    // through them without asking whether they exist.
    json.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(result.Warnings));
    json.insert(QStringLiteral("asked"), BackOfficeRequestsJson(result.Asked));
    return json;
}

QJsonArray BackOfficeRequestsJson(const QList<TBackOfficeRequest>& asked)
{
    // Keeps the order in which the requests are listed. Key and value are written even when empty,
    // so all objects have the same shape.
    QJsonArray array;
    for (const TBackOfficeRequest& request : asked)
        array.append(QJsonObject {{QStringLiteral("action"), request.Action},
                                  {QStringLiteral("key"), request.Key},
                                  {QStringLiteral("value"), request.Value}});
    return array;
}

QString BackOfficeRequestText(const TBackOfficeRequest& request)
{
    QString text = request.Action;
    // Key and value are each left out with their sign when empty, so a request with neither is
    // just its action. A change to an empty value therefore shows the key without "=".
    if (!request.Key.isEmpty())
        text += QLatin1Char(' ') + request.Key;
    if (!request.Value.isEmpty())
        text += QLatin1Char('=') + request.Value;
    return text;
}

TProbeResult NotOcppResult(const QString& why)
{
    TProbeResult result;
    result.Outcome = TProbeOutcome::NotOcppAnswer;
    // The stage is set by hand because a new result starts at Connecting, while an answer, even a
    // wrong one, means that the request was already sent. `why` becomes the Detail that ResultText
    // ends with a full stop, so it should bring none. The other fields keep their defaults.
    result.Stage = TProbeStage::Answering;
    result.Detail = why;
    return result;
}
