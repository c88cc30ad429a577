// stelvor-config probe: connects to the back office a file names, as the
// charger will, boots once and tells what came of it; for a fleet, every
// unit, and the results kept in a table that later rounds bring up to date.

#include "batch/BatchUnits.h"
#include "batch/UnitTable.h"
#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/ProbeResults.h"
#include "cli/ProbeUnit.h"
#include "cli/Progress.h"
#include "cli/UnitFiles.h"
#include "config/ConfigCheck.h"
#include "config/ConfigFields.h"
#include "probe/CredentialCheck.h"
#include "probe/ProbeFleet.h"
#include "text/NativeFiles.h"
#include "text/ShownText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// At most this many probes at once: each holds a connection, and a computer
// gives a process about a thousand.
constexpr int kMaxJobs = 300;

// The exit status of a run stopped by Ctrl+C, as shells report a process
// ended by SIGINT.
constexpr int kExitInterrupted = 130;

// The initializers are the values used when an option is not given. The help text of --timeout and
// --listen states its default in words, so a change here needs one there too. An empty CaFile, Out
// or Retry means that the option was not given.
struct TProbeOptions {
    std::vector<std::string> Files;
    double TimeoutSeconds = 10;
    bool Json = false;
    std::string CaFile;
    int Jobs = 16;
    std::string Out;
    std::string Retry;
    bool Fresh = false;
    bool CheckCredentials = false;
    double ListenSeconds = 0;
};

// A number as people write it: 0.1, 3600.
std::string Number(double value) { return QString::number(value, 'g', 15).toStdString(); }

// A finite number within the range (a range check alone lets "nan" through:
// no comparison with it is true).
CLI::Validator NumberBetween(double low, double high)
{
    return CLI::Validator(
        [low, high](std::string& text) {
            // The parser takes an empty string as acceptance and any other as the message of
            // refusal. Text that is no number and values such as "inf" are refused before the
            // range is looked at; both bounds are themselves allowed.
            double value = 0;
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value))
                return std::string("Value ") + text + " is not a finite number";
            if (value < low || value > high)
                return std::string("Value ") + text + " is not from " + Number(low) + " to " + Number(high);
            return std::string();
        },
        "NUMBER from " + Number(low) + " to " + Number(high));
}

// For the output streams, which take bytes in the system's encoding; Path goes the other way for
// names from the command line.
std::string Local(const QString& text) { return text.toLocal8Bit().toStdString(); }

QString Path(const std::string& text) { return QString::fromLocal8Bit(text); }

// "0.4 s", "12 s", "3 min 5 s".
std::string Took(qint64 milliseconds)
{
    // Under ten seconds one decimal is shown, so 400 ms gives "0.4 s".
    if (milliseconds < 10000)
        return QString::number(double(milliseconds) / 1000.0, 'f', 1).toStdString() + " s";
    // Rounded to whole seconds before they are split into minutes, so the seconds never show as
    // 60: 119700 ms becomes 120 s and reads "2 min 0 s", and 59600 ms reads "1 min 0 s".
    const qint64 seconds = (milliseconds + 500) / 1000;
    if (seconds < 60)
        return std::to_string(seconds) + " s";
    return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

// Stands in wherever an unprobed unit has no reason of its own: nothing was wrong with its file,
// but the run ended before its turn.
const QString kStopped = QStringLiteral("stopped before it was probed");

// The name written to the results table; OutcomeWordsOf gives the wording that the summary counts
// by.
QString OutcomeName(const TProbeUnit& unit)
{
    return unit.Probed() ? ProbeOutcomeName(unit.Result.Outcome) : QString::fromLatin1(kNotProbed);
}

QString OutcomeWordsOf(const TProbeUnit& unit)
{
    return unit.Probed() ? ProbeOutcomeWords(unit.Result.Outcome) : QStringLiteral("not probed");
}

// The outcome and what to look at, on one line.
QString Statement(const TProbeUnit& unit)
{
    // ReportFleet groups units by this text word for word, so anything peculiar to one unit that
    // is added here would give that unit a line of its own.
    if (unit.Probed())
        return ProbeResultStatement(unit.Result, unit.Target);
    return QStringLiteral("not probed: ") + (unit.Why.isEmpty() ? kStopped : unit.Why) + QLatin1Char('.');
}

// What is worth telling of the unit whatever its outcome: its file's
// warnings, then the probe's.
QStringList AllWarnings(const TProbeUnit& unit)
{
    // Complete only after TellWarnings has run, because that adds the clock's warning to the
    // probe's own. Probe sees to it before any report or row is made.
    QStringList warnings = unit.Warnings;
    if (unit.Probed())
        warnings += unit.Result.Warnings;
    return warnings;
}

QJsonObject UnitJson(const TProbeUnit& unit)
{
    QJsonObject json;
    if (unit.Probed()) {
        json = ProbeResultJson(unit.Result, unit.Target);
    } else {
        // An unprobed unit gets the same basic keys as a probed one, so a program can read
        // outcome, online and message without first asking which case it has.
        json.insert(QStringLiteral("outcome"), QString::fromLatin1(kNotProbed));
        json.insert(QStringLiteral("online"), false);
        json.insert(QStringLiteral("message"), unit.Why.isEmpty() ? kStopped : unit.Why);
    }
    json.insert(QStringLiteral("file"), ShownName(unit.File));
    // Inserting replaces a key that is already there, so the joined list of file and probe
    // warnings is what stands.
    json.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(AllWarnings(unit)));
    if (!unit.Probed())
        json.insert(QStringLiteral("asked"), QJsonArray());
    // Left out when there is no digest, rather than given as an empty text.
    if (!unit.Digest.isEmpty())
        json.insert(QStringLiteral("sha256"), QString::fromLatin1(unit.Digest));
    return json;
}

// What the results know the unit by.
TResultKey KeyOf(const TProbeUnit& unit)
{
    // The identity is escaped here just as ResultRow escapes it; were the two to differ, a unit
    // whose identity holds control characters would not match its own row.
    return {unit.Key, EscapeControls(unit.Target.ChargeBoxId).toStdString(), unit.Digest.toStdString(),
            ShownName(unit.Name).toStdString()};
}

TProbeResultRow ResultRow(const TProbeUnit& unit)
{
    TProbeResultRow row;
    row.Unit = unit.Key;
    row.Identity = EscapeControls(unit.Target.ChargeBoxId).toStdString();
    // Taken from the target, whose URL is also what ReportOne prints, and not from the request,
    // whose URL carries the user name and password.
    row.Endpoint = unit.Target.Url.toStdString();
    row.Outcome = OutcomeName(unit).toStdString();
    // An unprobed unit has no time of probing, so the row keeps the empty default instead of
    // seeming to record a boot.
    if (unit.Probed())
        row.Time = unit.Time;
    row.Digest = unit.Digest.toStdString();
    // For a unit that was refused or not reached, this holds the reason, so the table explains the
    // row by itself.
    row.Message = Statement(unit).toStdString();
    for (const QString& warning : AllWarnings(unit))
        row.Warnings.push_back(warning.toStdString());
    if (unit.Probed()) {
        for (const TBackOfficeRequest& request : unit.Result.Asked)
            row.Asked.push_back(BackOfficeRequestText(request).toStdString());
    }
    return row;
}

// The separator of the table a batch folder's units come from, so that the
// results open in the same spreadsheet as its report; a comma otherwise.
char SeparatorOfFleet(const std::vector<TUnitFile>& files)
{
    // The first unit that came from a folder decides for the whole table; folders named later are
    // not looked at.
    for (const TUnitFile& file : files) {
        if (!file.FromFolder)
            continue;
        std::string why;
        const std::optional<std::string> report
            = ReadWholeFile(Local(QDir(Path(file.Fleet)).filePath(kBatchReportName)), why, kMaxTableFileSize);
        TTableFormat format;
        // A report that cannot be read is no error here: the format keeps its default delimiter,
        // and the reason is not printed.
        if (report)
            TableText(*report, format);
        return format.Delimiter;
    }
    return ',';
}

// One run from options to exit status. Units carries the state: Run fills it from the files
// listed, Probe adds requests and results, and WriteResults and the reports read it. A unit's
// index is its identity throughout, in Skipped, in SameAs and in the rounds. Earlier results must
// be read before Probe, which decides by them what to leave out, and Probe must end before
// anything is written or reported. Meant to be run once, as it keeps its state.
class TProbeRun {
public:
    TProbeRun(const TProbeOptions& options, TToolContext& context)
        : O(options)
        , Context(context)
    {
    }

    // The exit status is decided in order: a bad --ca-file gives 2, unusable files or results give
    // 1 before any boot, an interrupt gives 130 whatever was found, and a failed write gives 1
    // even when every unit was accepted.
    int Run()
    {
        Started.start();
        // stelvor-config's main has no application object; the network needs
        // one, for its event loop and for loading its TLS backend.
        std::unique_ptr<QCoreApplication> application;
        // An application that already exists is used as it is. The one made here keeps referring
        // to argc and argv for its whole life, hence the static variables.
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "stelvor-config";
            static char* argv[] = {name, nullptr};
            application = std::make_unique<QCoreApplication>(argc, argv);
        }

        TProbeRequest common;
        // Rounded, not cut: a product that falls just below a whole number would otherwise lose a
        // millisecond. The option's upper bound of 3600 s gives 3600000, well within an int.
        common.TimeoutMs = int(std::lround(O.TimeoutSeconds * 1000));
        common.CheckCredentials = O.CheckCredentials;
        common.ListenMs = int(std::lround(O.ListenSeconds * 1000));
        if (!O.CaFile.empty()) {
            // Read within the same bound as every input: a FIFO or a device
            // given as the file is refused, not waited on.
            std::string why;
            const std::optional<std::string> pem = ReadWholeFile(O.CaFile, why);
            if (!pem) {
                PrintFileError(Context.Err, O.CaFile, "cannot read the file: " + why);
                // Counts as a wrong command line, not as a faulty configuration file, and ends the
                // run before the files are even listed.
                return kExitUsage;
            }
            common.ExtraCaCertificates = QSslCertificate::fromData(QByteArray::fromStdString(*pem), QSsl::Pem);
            // Text without a PEM certificate yields an empty list rather than a failure, so it has
            // to be asked for; the probe would otherwise run without the trust the user wanted.
            if (common.ExtraCaCertificates.isEmpty()) {
                PrintFileError(Context.Err, O.CaFile, "holds no certificate in PEM form");
                return kExitUsage;
            }
        }

        std::vector<TUnitFile> files;
        if (!ListUnitFiles(O.Files, files, Context.Err))
            return kExitErrors;
        // Done before anything is booted, so that an output that cannot be used is found at the
        // start and not after a long round whose results would then be lost.
        if (!ReadEarlierResults(files))
            return kExitErrors;
        // Sized once and not changed afterwards: indexes into it are kept in several places.
        Units.resize(files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            Units[i].Name = files[i].Name;
            Units[i].File = files[i].File;
            Units[i].Key = files[i].Key;
            // A refusal noted while the files were listed makes Probe pass the unit by; the unit
            // stays in the list so that it is still reported.
            Units[i].Why = QString::fromLocal8Bit(files[i].Refused);
        }
        // A folder that holds a single unit is still reported as a fleet, so the form of the
        // output does not depend on how many units a batch has. An empty list counts as a fleet
        // too, which keeps ReportOne from reading a first unit that is not there.
        Fleet = files.size() != 1 || files[0].FromFolder;

        // Ctrl+C from here on ends the run in order: what is known is kept.
        Native::CatchInterrupts();
        Probe(common);
        // Saved before the report is printed. A failed write does not suppress the report; it
        // shows in the exit status below.
        const bool written = O.Out.empty() || WriteResults();
        const int status = Fleet ? ReportFleet() : ReportOne();
        // Asked after the results are written and reported, so an interrupted run still leaves
        // both behind.
        if (Native::Interrupted())
            return kExitInterrupted;
        return written ? status : kExitErrors;
    }

private:
    // The results of earlier rounds: those --retry names, and those already
    // in --out, which this round brings up to date.
    bool ReadEarlierResults(const std::vector<TUnitFile>& files)
    {
        if (!O.Retry.empty()) {
            Earlier.emplace();
            if (!ReadProbeResults(O.Retry, *Earlier, Context.Err))
                return false;
        }
        // Set from the fleet for a table that starts empty. Where --retry and --out are the same,
        // the copy of the earlier results below replaces it together with the rows.
        Table.Separator = SeparatorOfFleet(files);
        if (O.Out.empty())
            return true;
        // The entry itself is judged, not what a link leads to. A name that is still free is fine
        // and leaves the table empty.
        switch (Native::EntryAt(Path(O.Out))) {
        case Native::TEntry::Missing:
            return true;
        case Native::TEntry::Link:
            PrintFileError(Context.Err, O.Out,
                           "cannot write the results: it is a link, and the results are never written through one");
            return false;
        case Native::TEntry::Folder:
            PrintFileError(Context.Err, O.Out, "cannot write the results: it is a folder");
            return false;
        case Native::TEntry::Other:
            PrintFileError(Context.Err, O.Out,
                           "cannot write the results: it is not a regular file (a pipe or a device)");
            return false;
        case Native::TEntry::File:
            break;
        }
        // Comes after the checks above, so --fresh does not let a link, a folder or a device
        // through. The old file is not read, so it need not be a valid table of results.
        if (O.Fresh)
            return true;
        // Saves a second reading of the same file. The names are compared as text; two spellings
        // of one path are simply read twice.
        if (Earlier && O.Retry == O.Out) {
            Table = *Earlier;
            return true;
        }
        // A file that does not read as results stops the run, because writing over it would lose
        // what it holds.
        if (!ReadProbeResults(O.Out, Table, Context.Err)) {
            PrintFileError(Context.Err, O.Out,
                           "the results there are updated, not replaced; --fresh starts a new table");
            return false;
        }
        return true;
    }

    // Whether --retry leaves the unit out: accepted when last probed, and
    // its file the same since.
    bool AcceptedBefore(const TProbeUnit& unit) const
    {
        // Without --retry there is no index and nothing is left out. A unit without a digest
        // cannot be shown to be unchanged, so it is probed again.
        if (!EarlierIndex || unit.Digest.isEmpty())
            return false;
        const TProbeResultRow* standing = EarlierIndex->Verdict(KeyOf(unit));
        // The digest is compared even though the row was found, since a row can be found by the
        // unit's path: an edited file in the same place must be probed again although its old row
        // says accepted.
        return standing != nullptr && standing->Accepted() && standing->Digest == unit.Digest.toStdString();
    }

    // Works in three steps: sorts the units into rounds, runs one round after the other, then
    // hands each result to the units that share it. Refused, skipped and twin units go into no
    // round.
    void Probe(const TProbeRequest& common)
    {
        // Each charger boots once: a second file with the same identity,
        // endpoint and credentials would be two chargers pushing each other
        // off the back office, so it shares the first one's boot. Files that
        // differ in their credentials only are booted each with its own,
        // one after the other (in rounds), never at once.
        std::map<QString, size_t> firstAt;
        // Holds, per identity and server, the units to be booted there so far. How many there are
        // decides the round of the next one.
        std::map<QString, std::vector<size_t>> atServer;
        std::vector<std::vector<size_t>> rounds;
        Skipped.assign(Units.size(), false);
        // Built once the earlier rows are final; nothing changes them after this.
        if (Earlier)
            EarlierIndex.emplace(Earlier->Rows);
        long toProbe = 0;
        for (size_t i = 0; i < Units.size(); ++i) {
            TProbeUnit& unit = Units[i];
            if (!unit.Why.isEmpty())
                continue;
            // Must come before the unit is looked up anywhere: the digest, identity and request
            // that the keys below are made of are not there earlier.
            PrepareUnit(unit, common, Context.Err);
            if (!unit.Ready)
                continue;
            // Told for the first such unit and no other, so a large fleet does not repeat the
            // note.
            if (unit.Request.ListenMs > 0 && unit.Request.Protocol == TProbeProtocol::Ocpp15S && !ToldSoapListen) {
                ToldSoapListen = true;
                Context.Err << "stelvor-config: note: --listen is not supported over OCPP 1.5-S (SOAP): the central "
                               "system calls a unit at an endpoint of the unit's own, which the probe does not "
                               "offer; "
                            << ShownPath(unit.Name) << " is booted once\n";
            }
            // Asked before twins are looked for, so a skipped unit does not stand as the first of
            // a pair: a twin that does need probing gets a boot of its own.
            if (AcceptedBefore(unit)) {
                Skipped[i] = true;
                continue;
            }
            // Emplace leaves an existing entry alone, so the first file with a key stays the one
            // booted, and a later one only notes its index. That index is always lower than the
            // unit's own, which the sharing of results at the end relies on.
            const auto [at, added] = firstAt.emplace(BootKey(unit), i);
            if (!added) {
                unit.SameAs = long(at->second);
                WarnOfTwin(unit, Units[at->second], false);
                continue;
            }
            // The same identity at the same endpoint, whoever it logs in as.
            std::vector<size_t>& others
                = atServer[unit.Target.ChargeBoxId + QLatin1Char('\n')
                           + unit.Request.Url.adjusted(QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded)];
            if (!others.empty())
                WarnOfTwin(unit, Units[others.back()], true);
            // One new round is enough: the units already in the list hold one round each, from the
            // first on, so the list is at most one ahead. Three files with one identity and three
            // passwords go to rounds 0, 1 and 2, while unrelated units all go to round 0.
            if (rounds.size() <= others.size())
                rounds.emplace_back();
            // The size is the unit's round and must be read before the unit itself is added to the
            // list.
            rounds[others.size()].push_back(i);
            others.push_back(i);
            // Counts boots, not units, so the progress can reach its total although twins, skipped
            // and refused units are never booted.
            ++toProbe;
        }

        const int jobs = JobsWithinFileLimit();
        // The bar is for a fleet whose messages go to a real terminal. Comparing the stream's
        // address leaves it out when a caller has passed a stream of its own.
        TProgress progress(Context.Err, Fleet && &Context.Err == &std::cerr && StandardErrorIsTerminal());
        long before = 0;
        progress.ShowCounts("Probing", 0, toProbe);
        // A round is finished before the next begins, which is what keeps two units with one
        // identity from being connected at once. A stop between rounds leaves the later ones
        // unprobed.
        for (const std::vector<size_t>& round : rounds) {
            if (Native::Interrupted())
                break;
            std::vector<TProbeRequest> requests;
            requests.reserve(round.size());
            // In the order of the round, so that results and times can be matched to their units
            // by position.
            for (const size_t i : round)
                requests.push_back(Units[i].Request);
            std::vector<QDateTime> times;
            // Both callbacks share this count: one moves it on as probes end, the other shows it
            // again while none do.
            long done = before;
            const std::vector<TProbeResult> results = RunProbeFleet(
                std::move(requests), jobs,
                [&progress, &done, before, toProbe](int count, int) {
                    // The fleet counts from 0 in each round. With 40 units done in the first, the
                    // third to end in the second shows as 43.
                    done = before + count;
                    progress.ShowCounts("Probing", done, toProbe);
                },
                &times,
                [&progress, &done, toProbe] {
                    // The time since the start keeps counting while nothing ends.
                    progress.ShowCounts("Probing", done, toProbe);
                    return Native::Interrupted();
                });
            for (size_t k = 0; k < round.size(); ++k) {
                // A result and a time are expected for each request, also for those that an
                // interrupt kept from starting.
                Units[round[k]].Result = results[k];
                Units[round[k]].Time = times[k];
            }
            before += long(round.size());
        }
        progress.Clear();
        // The order matters: the unit that a twin points to comes earlier in the list, so
        // TellWarnings has already added its clock warning when the result is copied. The twin
        // gets the warnings in its row and JSON without their being printed a second time.
        for (TProbeUnit& unit : Units) {
            if (unit.SameAs >= 0) {
                unit.Result = Units[size_t(unit.SameAs)].Result;
                unit.Time = Units[size_t(unit.SameAs)].Time;
            } else if (unit.Probed()) {
                TellWarnings(unit);
            }
        }
    }

    // Reported as a warning on the later file, at the line of its identity, and naming the other
    // file. Of three files with different credentials the third names the second, the one last
    // added to the list.
    void WarnOfTwin(const TProbeUnit& unit, const TProbeUnit& first, bool otherCredentials)
    {
        const QString how = otherCredentials
            ? QStringLiteral(" with other credentials; two chargers with one identity push each other off the back "
                             "office (each is booted with its own credentials, one after the other)")
            : QStringLiteral("; two chargers with one identity push each other off the back office (it is booted "
                             "once for both)");
        PrintProblem(Context.Err, unit.File,
                     {TConfigProblem::Warning, unit.IdentityLine, lblChargeBoxId, -1,
                      ToAnsi(QStringLiteral("charge box \"") + unit.Target.ChargeBoxId
                             + QStringLiteral("\" at this server is also in ") + ShownName(first.File) + how)});
    }

    // Each probe holds a connection, and one more while it closes: the
    // process's bound on open files keeps --jobs within what it can open.
    int JobsWithinFileLimit()
    {
        constexpr long kKeptOpen = 32; // the program's own files, standard streams, the TLS library
        const long limit = Native::OpenFileLimit();
        // Two files per probe after the reserve: a limit of 256 gives (256 - 32) / 2 = 112, and
        // 1024 gives 496, which is cut to kMaxJobs. A limit at or below the reserve still allows
        // one probe, so the run can go on.
        const int most = int(std::clamp<long>((limit - kKeptOpen) / 2, 1, kMaxJobs));
        // A smaller --jobs is kept as given; the note is for a number that had to be lowered.
        if (O.Jobs <= most)
            return O.Jobs;
        Context.Err << "stelvor-config: note: probing " << most << " units at once rather than " << O.Jobs
                    << ": this process may hold " << limit << " files open at once (ulimit -n)\n";
        return most;
    }

    // Only what this round found replaces what the table holds: a unit
    // the run was stopped before keeps its rows as they were.
    bool WriteResults()
    {
        std::vector<TNewResultRow> rows;
        // Describes the table as it was read. The new rows are gathered apart and put in after the
        // loop, so the lookups are not disturbed by them.
        const TResultsIndex table(Table.Rows);
        for (size_t i = 0; i < Units.size(); ++i) {
            const TProbeUnit& unit = Units[i];
            const TResultKey key = KeyOf(unit);
            // A file that was refused counts as reached: that it cannot be probed is a finding of
            // this round and replaces an older row. A unit that was ready but not probed is one
            // the run did not get to.
            const bool reached = !unit.Ready || unit.Probed();
            const bool inTable = !table.RowsOf(key).empty();
            if (!Skipped[i] && reached) {
                rows.push_back({key, ResultRow(unit)});
                continue;
            }
            // A skipped or unreached unit with rows in the table adds nothing, which leaves those
            // rows standing.
            if (inTable)
                continue;
            // Not in the table written: its earlier verdict goes along, or
            // it is there as not probed.
            const TProbeResultRow* earlier = EarlierIndex ? EarlierIndex->Verdict(key) : nullptr;
            if (earlier != nullptr)
                rows.push_back({key, *earlier});
            else
                rows.push_back({key, ResultRow(unit)});
        }
        UpdateProbeResults(Table, rows);
        return WriteProbeResults(O.Out, Table, Context.Err);
    }

    // Left out by --retry: accepted before, unchanged since.
    static QJsonObject SkippedJson(const TProbeUnit& unit)
    {
        // The outcome can be written out as accepted because AcceptedBefore lets no other unit be
        // skipped; probedBefore tells such an entry from one of this round.
        return {{QStringLiteral("outcome"), QStringLiteral("accepted")},
                {QStringLiteral("online"), true},
                {QStringLiteral("probedBefore"), true},
                {QStringLiteral("file"), ShownName(unit.File)},
                {QStringLiteral("sha256"), QString::fromLatin1(unit.Digest)}};
    }

    // Relies on Run calling it with exactly one unit in the list. Everything about the outcome
    // goes to the output stream, while a run stopped too early is told on the error stream.
    int ReportOne()
    {
        TProbeUnit& unit = Units[0];
        // Adds no text and, with --json, no object, so a program finds the output empty for a file
        // that could not be probed.
        if (!unit.Ready)
            return kExitErrors;
        if (Skipped[0]) {
            if (O.Json)
                Context.Out << QJsonDocument(SkippedJson(unit)).toJson(QJsonDocument::Indented).toStdString();
            else
                Context.Out << Local(ShownName(unit.Name))
                            << ": accepted before and not changed since; not probed again.\n";
            return kExitOk;
        }
        // The status returned here is replaced by 130 in Run when Ctrl+C was the cause.
        if (!unit.Probed()) {
            Context.Err << "stelvor-config: stopped before the back office answered; " << ShownPath(unit.Name)
                        << " was not probed\n";
            return kExitErrors;
        }
        // Both notes are made before the form of output is chosen, so text and JSON carry the same
        // ones.
        const QString trust = TrustNote(unit);
        const QString credentials = CredentialsNote();
        if (O.Json) {
            // The object a fleet has for each unit.
            QJsonObject json = UnitJson(unit);
            if (!trust.isEmpty())
                json.insert(QStringLiteral("trustNote"), trust);
            if (!credentials.isEmpty())
                json.insert(QStringLiteral("credentialsNote"), credentials);
            Context.Out << EscapeJsonControls(QJsonDocument(json).toJson(QJsonDocument::Indented)).toStdString();
        } else {
            // The server's words (reason phrase, close reason, error text) are
            // shown, never obeyed by the terminal.
            Context.Out << Local(
                EscapeControls(QStringLiteral("Endpoint: ") + unit.Target.Url + QLatin1Char('\n')
                                   + ProbeResultText(unit.Result, unit.Target) + QLatin1Char('\n')
                                   + (trust.isEmpty() ? QString() : trust + QLatin1Char('\n'))
                                   + (credentials.isEmpty() ? QString() : credentials + QLatin1Char('\n')),
                               true));
            // One line per request, each shown as one line.
            for (const TBackOfficeRequest& request : unit.Result.Asked)
                Context.Out << "The back office asked: " << Local(EscapeControls(BackOfficeRequestText(request)))
                            << '\n';
        }
        return ProbeSucceeded(unit.Result) ? kExitOk : kExitErrors;
    }

    // With --json the array replaces the lines and the summary, but the units are gone through all
    // the same, since the exit status and the count of stopped units come from that loop.
    int ReportFleet()
    {
        bool allAccepted = true;
        if (O.Json) {
            QJsonArray array;
            for (size_t i = 0; i < Units.size(); ++i) {
                if (Skipped[i]) {
                    array.append(SkippedJson(Units[i]));
                } else {
                    array.append(UnitJson(Units[i]));
                }
            }
            Context.Out << EscapeJsonControls(QJsonDocument(array).toJson(QJsonDocument::Indented)).toStdString();
        }

        // One line per unit not accepted; units that share a statement word
        // for word (a back office refusing every connection) share one line.
        std::vector<QString> statements;
        // The map sorts by text, so the list of statements beside it keeps the order in which they
        // first came up. The counts and order below work together in the same way.
        std::map<QString, std::vector<size_t>> unitsOf;
        std::map<QString, long> counts;
        std::vector<QString> order;
        long skipped = 0;
        long stopped = 0;
        for (size_t i = 0; i < Units.size(); ++i) {
            const TProbeUnit& unit = Units[i];
            if (Skipped[i]) {
                ++skipped;
                continue;
            }
            const QString words = OutcomeWordsOf(unit);
            // The count is 0 just the first time, which enters the words in the order once.
            if (counts[words]++ == 0)
                order.push_back(words);
            // An accepted unit is counted for the summary but gets no line of its own.
            if (unit.Probed() && ProbeSucceeded(unit.Result))
                continue;
            allAccepted = false;
            // A refused file is not ready and so is not counted as stopped. A twin of a unit that
            // was not reached is, because it took over that unit's empty result.
            if (unit.Ready && !unit.Probed())
                ++stopped;
            const QString statement = Statement(unit);
            std::vector<size_t>& same = unitsOf[statement];
            if (same.empty())
                statements.push_back(statement);
            same.push_back(i);
        }
        if (!O.Json) {
            for (const QString& statement : statements) {
                const std::vector<size_t>& same = unitsOf[statement];
                QString line;
                // A single unit is named before its statement, with its identity if it was probed;
                // several are counted first and listed after the statement they share.
                if (same.size() == 1) {
                    const TProbeUnit& unit = Units[same[0]];
                    line = ShownName(unit.Name) + QStringLiteral(": ");
                    if (unit.Probed())
                        line += QLatin1Char('"') + unit.Target.ChargeBoxId + QStringLiteral("\": ");
                    line += statement;
                } else {
                    QStringList names;
                    for (const size_t i : same)
                        names << ShownName(Units[i].Name);
                    line = QString::fromStdString(CountOf(long(same.size()), "unit")) + QStringLiteral(": ") + statement
                        + QStringLiteral(" The units: ") + names.join(QStringLiteral(", "));
                }
                // Escaped as one line, after it is put together, because names, identities and a
                // server's words may all hold control characters.
                Context.Out << Local(EscapeControls(line)) << '\n';
            }
            // Accepted first, then the others as they came.
            std::stable_partition(order.begin(), order.end(),
                                  [](const QString& words) { return words == QLatin1String("accepted"); });
            // With 12 accepted, 2 not probed and 5 skipped, the line reads "19 units: 12 accepted,
            // 2 not probed, 5 accepted before and not changed since", followed by the time taken.
            // The parts add up to the total.
            QStringList parts;
            for (const QString& words : order)
                parts << QString::number(counts[words]) + QLatin1Char(' ') + words;
            if (skipped > 0)
                parts << QString::number(skipped) + QStringLiteral(" accepted before and not changed since");
            Context.Out << CountOf(long(Units.size()), "unit") << ": " << Local(parts.join(QStringLiteral(", ")))
                        << "; took " << Took(Started.elapsed()) << ".\n";
            // The note says the same for every unit it applies to, so the first one found is
            // enough.
            const auto trusted = std::find_if(Units.begin(), Units.end(),
                                              [this](const TProbeUnit& unit) { return !TrustNote(unit).isEmpty(); });
            if (trusted != Units.end())
                Context.Out << Local(TrustNote(*trusted)) << '\n';
            if (const QString credentials = CredentialsNote(); !credentials.isEmpty())
                Context.Out << Local(credentials) << '\n';
        }
        // Goes to the error stream, so it is told with --json too and does not spoil the array.
        if (Native::Interrupted())
            Context.Err << "stelvor-config: stopped: " << CountOf(stopped, "unit") << " not probed\n";
        // Skipped units do not count against the run, so a round in which all were accepted before
        // ends with 0. A list without units is no success.
        return allAccepted && !Units.empty() ? kExitOk : kExitErrors;
    }

    // What came of the boot that the back office did not say as such: the
    // clock's warning joins the probe's others, each told once here and
    // carried into the JSON, the results and the record.
    void TellWarnings(TProbeUnit& unit)
    {
        // Looked for first, so the warning is not listed twice. It is stored in the result, not
        // just printed, because AllWarnings and the copies made for twins read it from there.
        if (const QString clock = ClockWarning(unit.Result); !clock.isEmpty() && !unit.Result.Warnings.contains(clock))
            unit.Result.Warnings << clock;
        for (const QString& warning : unit.Result.Warnings)
            PrintFileWarning(Context.Err, unit.File, Local(EscapeControls(warning)));
    }

    // The probe trusted the back office through a file of this computer;
    // the charger knows nothing of it.
    QString TrustNote(const TProbeUnit& unit) const
    {
        // Said just when it can matter: the unit was accepted, an extra authority was given, and
        // the connection is one over wss:, where a certificate is checked. An empty text means no
        // note.
        if (!unit.Probed() || !ProbeSucceeded(unit.Result) || O.CaFile.empty()
            || !unit.Target.Url.startsWith(QLatin1String("wss:")))
            return {};
        return QStringLiteral("The back office's certificate was trusted through --ca-file: the charger must trust "
                              "that certificate authority too, or it will not come online.");
    }

    // Credentials were sent and the back office let the unit in, but nobody
    // tried whether it lets in a wrong password too: said once per run.
    QString CredentialsNote() const
    {
        if (O.CheckCredentials)
            return {};
        // Asks the request's URL, which has the credentials as they are sent. One accepted unit
        // with credentials is enough for the note.
        const bool sent = std::any_of(Units.begin(), Units.end(), [](const TProbeUnit& unit) {
            return unit.Probed() && ProbeSucceeded(unit.Result) && HasCredentials(unit.Request.Url);
        });
        if (!sent)
            return {};
        return QStringLiteral("Not checked: whether the back office refuses a wrong password or none (anyone who "
                              "knows the identity could come online as this unit otherwise); "
                              "--check-credentials checks it.");
    }

    // References, not copies: the options and the context must outlive the run.
    const TProbeOptions& O;
    TToolContext& Context;
    bool ToldSoapListen = false;
    QElapsedTimer Started;
    bool Fleet = false;
    // In the order in which the files were listed, which is also the order of the reports.
    std::vector<TProbeUnit> Units;
    // As long as Units once Probe has begun, with the same indexes.
    std::vector<bool> Skipped; // left out by --retry
    std::optional<TProbeResults> Earlier; // what --retry names
    // Empty without --retry, and asked for as such before each use.
    std::optional<TResultsIndex> EarlierIndex; // its rows by unit
    TProbeResults Table; // what --out holds, to be updated
};

} // namespace

void AddProbeCommand(CLI::App& app, TToolContext& context)
{
    // The callback keeps a share of the options, since the parser fills them after this function
    // has returned.
    auto options = std::make_shared<TProbeOptions>();
    CLI::App* probe = app.add_subcommand(
        "probe",
        "Connect to the back office a file names, as the charger will, and boot once: tells whether the "
        "charger would come online, and what to look at when not. Given several files, or a folder that batch "
        "wrote, probes every unit, a few at a time, and keeps the results for a later round and the record.");
    probe
        ->add_option(
            "FILE", options->Files,
            R"(A configuration file with "Server URL:" and "Charge Box ID:", a unit's folder holding one, or a folder that batch wrote (its units in the order of its report.csv); several may be given)")
        ->required();
    // The validator turns a wrong value away during the parse, so it ends as a wrong command line
    // before any file is read.
    probe
        ->add_option("--timeout", options->TimeoutSeconds,
                     "Seconds the probe may take to reach its outcome, per unit, from 0.1 to 3600; 10 when not given")
        ->type_name("SECONDS")
        ->check(NumberBetween(0.1, 3600));
    probe->add_flag("--json", options->Json,
                    "Print the outcome as JSON, for other programs (nothing for a file it cannot probe); for several "
                    "units, an array of one object per unit");
    // The parser only sees to it that the file exists; whether it can be read and holds a
    // certificate is found out in Run.
    probe
        ->add_option("--ca-file", options->CaFile,
                     "Also trust the certificate authorities in this PEM file (for a back office whose "
                     "certificate comes from a private authority)")
        ->type_name("FILE")
        ->check(CLI::ExistingFile);
    probe->add_option("--jobs", options->Jobs, "Units probed at once")
        ->type_name("N")
        ->check(CLI::Range(1, kMaxJobs))
        ->capture_default_str();
    // No check on the name here, as the file need not exist yet; ReadEarlierResults looks at what
    // is there.
    probe
        ->add_option("--out", options->Out,
                     "Also write the results to this CSV file: per unit its folder or file, identity, endpoint, "
                     "outcome, time (UTC), the SHA-256 of the file probed, the probe's message, its warnings and "
                     "what the back office asked (a line each). A results file already there is updated: the units "
                     "probed now get their new rows, the others keep theirs")
        ->type_name("FILE");
    // Without --out the flag changes nothing, because ReadEarlierResults returns before it looks
    // at it.
    probe->add_flag("--fresh", options->Fresh,
                    "With --out: start the results file afresh rather than update the one there");
    probe
        ->add_option("--retry", options->Retry,
                     "Probe only the units that these results (from --out) do not show accepted, or whose file has "
                     "changed since it was probed; with --out naming the same file it is updated in place")
        ->type_name("RESULTS.csv");
    probe->add_flag("--check-credentials", options->CheckCredentials,
                    "For a unit whose server URL holds a user name and password: after an accepted boot, boot "
                    "once more with the same user and a random wrong password, and once with no credentials; the "
                    "back office must refuse both, or the outcome is accepts-any-password. Off by default: wrong "
                    "passwords may raise alarms on a live back office");
    probe
        ->add_option("--listen", options->ListenSeconds,
                     "Seconds to stay connected after the boot's answer, as a unit in commissioning (OCPP 1.6-J), "
                     "from 0 to 3600, on top of --timeout (which the boot's answer keeps to); 0 (hang up at once) "
                     "when not given")
        ->type_name("SECONDS")
        ->check(NumberBetween(0, 3600));
    probe->footer(
        "The back office sees this charge box boot once: the probe opens a WebSocket to the server URL with the "
        "charge box identity appended after one '/', offering the subprotocol ocpp1.6 (over TLS with this "
        "computer's trusted certificates for wss://), sends one BootNotification with the file's model name, "
        "waits for the answer and, without --listen, sends nothing else.\n"
        "For a fleet, each back office sees each unit boot once, as for one file: --jobs units at a time, each "
        "with its own --timeout; units whose files name the same identity at the same server with the same "
        "credentials are booted once and share the outcome (with a warning). On a terminal a progress bar shows, "
        "then one line per unit that was not accepted (units failing word for word alike share one line) and a "
        "summary line with the count per outcome and the time taken.\n"
        "A user name and password in the server URL (ws://user:password@host/...) are sent as a charger "
        "sends its credentials: as HTTP Basic authentication on the WebSocket upgrade (OCPP 1.6-J security "
        "profiles 1 and 2), so that the probe is refused or accepted as the charger would be. The password "
        "is never printed: every output shows it as ***.\n"
        "A file with errors is refused as check refuses it.\n"
        "A unit for OCPP 1.5-S (\"Back Office:0\") is probed as it talks to its central system: one "
        "BootNotification in a SOAP 1.2 envelope (the charge box identity in its header) posted to the server "
        "URL, http:// or https://, with the same trust, credentials, time limit and outcomes; a SOAP fault is "
        "the outcome soap-fault.\n"
        "With --listen SECONDS an OCPP 1.6-J unit stays connected after the answer, as a unit in commissioning: "
        "once accepted it sends one Heartbeat; it answers GetConfiguration with the keys its file decides "
        "(LocalAuthListEnabled from \"Local list support\"; LocalAuthorizeOffline and "
        "AllowOfflineTxForUnknownId from \"Offline policy\"; every other key unknown), ChangeConfiguration "
        "with Accepted (applying nothing), TriggerMessage with Rejected and any other call with NotSupported; "
        "a Pending unit boots again after the interval the back office gave, within the time. What the back "
        "office asked is kept, and a change against the file is warned of.\n"
        "Units are one charger only when identity, endpoint (scheme, host, port, path and query as sent) and "
        "credentials are all the same; files that differ in the credentials only are booted each with its "
        "own, one after the other.\n"
        "Ctrl+C stops the run in order: no more boots start, those under way get a second or two, the results "
        "known so far are written to --out (a unit not probed keeps the row it had there) and the summary names "
        "the units not probed.\n"
        "The results name a unit by its path with links resolved (relative to the current folder when inside "
        "it): depot, ./depot/, an absolute path and a link to the folder are one; a row is also found by the "
        "SHA-256 and identity of its file. Of several rows for one unit the newest stands (of equal times, the "
        "later in the table), for --retry, the update and record alike; a row timed in the future is an error "
        "on its line. File names are taken as the system gives them; a byte that is no text is shown as its "
        "code (\\xff).\n"
        "A site in rounds: stelvor-config probe --out results.csv depot/, mend what failed, then stelvor-config "
        "probe --retry results.csv --out results.csv depot/, and stelvor-config record --probe-results "
        "results.csv depot/.\n"
        "Example: stelvor-config probe --timeout 20 --ca-file depot-ca.pem TavikEVSEConfig\n"
        "Exit status: 0 the back office accepted the charge box (every unit, for a fleet), 1 any other outcome "
        "or a file it cannot probe, 2 a wrong command line, 130 stopped by Ctrl+C.");
    // The run object lives for this one expression, and its exit status is all that is kept of it.
    probe->callback([options, &context] { context.ExitCode = TProbeRun(*options, context).Run(); });
}
