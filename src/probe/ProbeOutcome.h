#pragma once
// What a probe of the back office found, as one outcome with its details,
// and how it is told: in plain words with what to look at, or as JSON.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

enum class TProbeOutcome {
    Accepted,
    Pending,
    Rejected,
    HostNotFound,
    ConnectionRefused,
    TimedOut,
    TlsFailed,
    HttpStatus,
    SubprotocolRefused,
    NotOcppAnswer,
    UpgradeNotHttp, // the reply to the upgrade is not HTTP, or too large to be
    PingFlood, // the back office sends pings and reads none of the answers
    Closed,
    SoapFault, // the central system answered the SOAP request with a fault
    // The back office let the unit in with a wrong password or none as well
    // as with its own: Detail names which.
    AcceptsAnyPassword,
    NetworkError, // last: the names are looked up up to here
};

// How far the probe got when it stopped.
enum class TProbeStage {
    Connecting, // name look-up, TCP, TLS and the WebSocket upgrade
    Answering, // the BootNotification is sent, its answer awaited
};

// The certificate problems a technician can act on, and the rest.
enum class TTlsProblem { NotTrusted, NameMismatch, Expired, NotYetValid, Revoked, OldProtocol, Other };

struct TTlsError {
    TTlsProblem Problem = TTlsProblem::Other;
    QString Text; // Qt's words for it
};

// One request the back office sent the unit while the probe listened: the
// action ("ChangeConfiguration", "GetConfiguration", "TriggerMessage", ...),
// and for a change its key and value.
struct TBackOfficeRequest {
    QString Action;
    QString Key;
    QString Value;
};

struct TProbeResult {
    TProbeOutcome Outcome = TProbeOutcome::NetworkError;
    TProbeStage Stage = TProbeStage::Connecting;
    // Qt's or the server's own words, where they add something.
    QString Detail;
    // HttpStatus: the status code and its reason phrase.
    int HttpStatus = 0;
    QString HttpReason;
    // TlsFailed: each certificate error (none when the handshake failed
    // otherwise).
    QList<TTlsError> TlsErrors;
    // Accepted, Pending, Rejected: the answer's fields, and this
    // computer's clock when the answer came.
    int HeartbeatInterval = 0;
    QDateTime ServerTime;
    QDateTime LocalTime;
    // TimedOut: the limit, in milliseconds.
    int TimeoutMs = 0;
    // PingFlood: how much may wait unsent, in bytes.
    qint64 UnsentLimit = 0;
    // What is worth telling whatever the outcome (a certificate about to
    // expire, a back-office clock out of range, a change that contradicts
    // the file), each one sentence; carried into the JSON, the results row
    // and the record.
    QStringList Warnings;
    // What the back office asked of the unit, in order.
    QList<TBackOfficeRequest> Asked;
};

// Whether a charger with these settings would come online.
inline bool ProbeSucceeded(const TProbeResult& result) { return result.Outcome == TProbeOutcome::Accepted; }

// What the probe connected to and as whom; the words name them.
struct TProbeTarget {
    QString Url;
    QString Host;
    int Port = 0;
    QString ChargeBoxId;
};

// The outcome in plain words, one statement per line.
QString ProbeResultText(const TProbeResult& result, const TProbeTarget& target);

// The same for other programs.
QJsonObject ProbeResultJson(const TProbeResult& result, const TProbeTarget& target);

// What the back office asked, for other programs: objects with "action",
// "key" and "value".
QJsonArray BackOfficeRequestsJson(const QList<TBackOfficeRequest>& asked);
// A request in a few words, as a table's cell and the record list it:
// "GetConfiguration", "ChangeConfiguration HeartbeatInterval=60".
QString BackOfficeRequestText(const TBackOfficeRequest& request);

// An answer that is no OCPP answer to the probe's request, and why.
TProbeResult NotOcppResult(const QString& why);

// The outcome's name in JSON: "accepted", "host-not-found", ...
QString ProbeOutcomeName(TProbeOutcome outcome);
// The outcome a name stands for; false when the name is none of them.
bool ProbeOutcomeFromName(const QString& name, TProbeOutcome& outcome);
// The outcome in a few words, for counts and tables: "host not found",
// "TLS failed".
QString ProbeOutcomeWords(TProbeOutcome outcome);

// The outcome and what to look at, on one line: the text without the
// figures (interval, clock) that only an accepted unit needs.
QString ProbeResultStatement(const TProbeResult& result, const TProbeTarget& target);

// The server's clock against ours, in whole seconds (positive: ahead).
qint64 ClockOffsetSeconds(const TProbeResult& result);

// An offset smaller than this is the time a boot takes, not a clock that is
// off: it is not told.
constexpr qint64 kClockNoiseSeconds = 2;

// How far the back office's clock may stand from this computer's before it
// is worth a warning: a few minutes, well beyond the time a boot takes.
constexpr qint64 kClockToleranceSeconds = qint64(5) * 60;

// The years within which a back office's clock can be right: a time outside
// them is a clock never set, or one set wrongly by hand.
constexpr int kFirstSaneYear = 2000;
constexpr int kLastSaneYear = 2099;

// A warning when a back office's time (its currentTime) lies outside those
// years; empty otherwise. A charger that sets its clock from it stamps its
// sessions and its certificates' checks with that year.
QString ServerTimeWarning(const QDateTime& serverTime);

// A warning when the back office's currentTime is further than that from
// this computer's clock; empty otherwise, and for an outcome without one.
QString ClockWarning(const TProbeResult& result);
