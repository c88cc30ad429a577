// stelvor-config record: the commissioning record of a site as a PDF, one
// page per unit, tied to the exact bytes of each file by its SHA-256.

#include "batch/UnitTable.h"
#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/ProbeResults.h"
#include "cli/Progress.h"
#include "cli/UnitFiles.h"
#include "config/ConfigCheck.h"
#include "config/ConfigExplainer.h"
#include "probe/BoundedServerText.h"
#include "record/CommissioningRecord.h"
#include "text/ShownText.h"

#include <QCryptographicHash>
#include <QGuiApplication>

#include <QStringList>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifndef STELVOR_VERSION
#define STELVOR_VERSION "unknown"
#endif

namespace {

// The most of a verdict's message, a warning or a request that a unit's page
// shows: the probe's own words around a bounded server text fit well within.
constexpr qsizetype kMaxRecordedMessage = 2000;

struct TRecordOptions {
    std::vector<std::string> Files;
    std::string Out;
    std::vector<std::string> ProbeResults;
    bool AllowUnaccepted = false;
    std::string Site;
    std::string Technician;
    std::string Paper = "a4";
    bool Quiet = false;
};

QString Path(const std::string& text) { return QString::fromLocal8Bit(text); }

int RunRecord(const TRecordOptions& options, TToolContext& context)
{
    std::vector<TUnitFile> files;
    if (!ListUnitFiles(options.Files, files, context.Err))
        return kExitErrors;

    // Several results files are one: rounds of the same site, the newest
    // verdict for the bytes counting.
    TProbeResults results;
    const bool probed = !options.ProbeResults.empty();
    for (const std::string& path : options.ProbeResults) {
        // Read onto the end: the later table's rows come later in order.
        if (!ReadProbeResults(path, results, context.Err))
            return kExitErrors;
    }
    const TResultsIndex index(results.Rows);
    // Every file is read and checked before anything is drawn: a record
    // vouches for files without errors only.
    std::vector<TRecordUnit> units;
    units.reserve(files.size());
    bool good = true;
    long matched = 0;
    bool allAccepted = true;
    std::map<QString, long> counts;
    for (const TUnitFile& file : files) {
        if (!file.Refused.empty()) {
            good = false;
            continue;
        }
        std::string why;
        const std::optional<std::string> bytes = ReadWholeFile(file.File, why);
        if (!bytes) {
            PrintFileError(context.Err, file.File, "cannot read the file: " + why);
            good = false;
            continue;
        }
        const TConfigReading reading = CheckConfiguration(*bytes);
        if (reading.HasErrors()) {
            PrintProblems(context.Err, file.File, reading.Problems);
            good = false;
            continue;
        }
        TRecordUnit unit;
        // The folder within the fleet's folder, as the record's table shows it.
        unit.Folder = ShownName(file.Folder.empty() ? file.Name : file.Folder);
        unit.ChargeBoxId = reading.Values.ChargeBoxId.Text;
        unit.Sha256 = QCryptographicHash::hash(QByteArray::fromStdString(*bytes), QCryptographicHash::Sha256).toHex();
        unit.Explanation = ExplainConfiguration(reading);
        if (probed) {
            // The verdict belongs to the bytes that were probed: a file
            // changed since gets none.
            // The table shows control characters as codes: the identity is
            // compared as shown.
            const std::string identity = EscapeControls(unit.ChargeBoxId).toStdString();
            const std::string digest = unit.Sha256.toStdString();
            const std::vector<size_t> rows
                = index.RowsOf({file.Key, identity, digest, ShownName(file.Name).toStdString()});
            if (const TProbeResultRow* row = index.VerdictForBytes(digest, identity)) {
                unit.Probe.Name = QString::fromUtf8(row->Outcome);
                unit.Probe.Outcome = VerdictWords(row->Outcome);
                // A table written before the server's words were bounded
                // where they came in may still hold 60 KB of them.
                unit.Probe.Message = BoundServerText(QString::fromUtf8(row->Message), kMaxRecordedMessage);
                unit.Probe.When = row->Time;
                unit.Probe.Time = row->Time.toString(Qt::ISODate);
                for (const std::string& warning : row->Warnings)
                    unit.Probe.Warnings << BoundServerText(QString::fromStdString(warning), kMaxRecordedMessage);
                for (const std::string& request : row->Asked)
                    unit.Probe.Asked << BoundServerText(QString::fromStdString(request), kMaxRecordedMessage);
                ++matched;
                ++counts[unit.Probe.Outcome];
            } else if (std::any_of(rows.begin(), rows.end(),
                                   [&results](size_t i) { return results.Rows[i].Probed(); })) {
                unit.Probe.Note = QStringLiteral("no verdict: the file has changed since it was probed");
                ++counts[QStringLiteral("changed since probed")];
            } else {
                unit.Probe.Note = QStringLiteral("not probed");
                ++counts[QStringLiteral("not probed")];
            }
            if (unit.Probe.Name != QLatin1String("accepted"))
                allAccepted = false;
        }
        units.push_back(std::move(unit));
    }
    if (!good) {
        if (!options.Quiet)
            context.Err << "No record written.\n";
        return kExitErrors;
    }

    // Fonts and painting need a GUI application; the offscreen platform
    // needs no display. Qt's own chatter about the platform (no runtime
    // folder, no screen) means nothing to the user; its errors still show.
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& where, const QString& message) {
              if (type == QtCriticalMsg || type == QtFatalMsg)
                  std::cerr << qFormatLogMessage(type, where, message).toLocal8Bit().toStdString() << '\n';
          });
    std::unique_ptr<QGuiApplication> application;
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 3;
        static char name[] = "stelvor-config";
        static char platformOption[] = "-platform";
        static char platform[] = "offscreen";
        static char* argv[] = {name, platformOption, platform, nullptr};
        application = std::make_unique<QGuiApplication>(argc, argv);
    }

    TRecordSite site;
    site.Name = QString::fromLocal8Bit(options.Site);
    site.Technician = QString::fromLocal8Bit(options.Technician);
    site.Made = QDateTime::currentDateTimeUtc();
    site.Program = QStringLiteral("stelvor-config " STELVOR_VERSION);
    site.Letter = options.Paper == "letter";
    site.ProbeResultsGiven = probed;

    TProgress progress(context.Err, !options.Quiet && &context.Err == &std::cerr && StandardErrorIsTerminal());
    QString why;
    const bool written
        = WriteCommissioningRecord(Path(options.Out), site, units, why,
                                   [&progress](int done, int total) { progress.Show("Drawing", done, total); });
    progress.Clear();
    qInstallMessageHandler(previous);
    if (!written) {
        PrintFileError(context.Err, options.Out, "cannot write the record: " + why.toLocal8Bit().toStdString());
        return kExitErrors;
    }
    if (!options.Quiet)
        context.Out << "Wrote the record of " << CountOf(long(units.size()), "unit") << " to " << ShownPath(options.Out)
                    << '\n';
    if (!probed)
        return kExitOk;
    if (matched == 0 && !units.empty()) {
        for (const std::string& path : options.ProbeResults)
            PrintFileWarning(context.Err, path,
                             "no verdict here matches any of the files (a verdict holds for the very bytes probed and "
                             "their identity)");
    }
    if (!options.Quiet) {
        // Accepted first, then the others by name.
        QStringList parts;
        if (const auto accepted = counts.find(QStringLiteral("accepted")); accepted != counts.end())
            parts << QString::number(accepted->second) + QStringLiteral(" accepted");
        for (const auto& [words, count] : counts) {
            if (words != QLatin1String("accepted"))
                parts << QString::number(count) + QLatin1Char(' ') + words;
        }
        context.Out << CountOf(long(units.size()), "unit") << ": " << parts.join(QStringLiteral(", ")).toStdString()
                    << ".\n";
    }
    return allAccepted || options.AllowUnaccepted ? kExitOk : kExitErrors;
}

} // namespace

void AddRecordCommand(CLI::App& app, TToolContext& context)
{
    auto options = std::make_shared<TRecordOptions>();
    CLI::App* record = app.add_subcommand("record", kRecordSummary);
    record
        ->add_option("FILE", options->Files, "A configuration file, or a folder that batch wrote; several may be given")
        ->required();
    record->add_option("--out", options->Out, "The PDF to write")->required()->type_name("RECORD.pdf");
    record
        ->add_option("--probe-results", options->ProbeResults,
                     "The results 'probe --out' wrote: each unit's outcome and time, for the very bytes probed; "
                     "given again for more tables (rounds of one site), the newest verdict for each file counting")
        ->type_name("RESULTS.csv")
        // One table per --probe-results: the unit files follow it.
        ->allow_extra_args(false);
    record->add_flag("--allow-unaccepted", options->AllowUnaccepted,
                     "With --probe-results: exit 0 even when a unit is not accepted or was not probed");
    record->add_option("--site", options->Site, "The site's name")->type_name("TEXT");
    record->add_option("--technician", options->Technician, "Who commissioned the units")->type_name("TEXT");
    record->add_option("--paper", options->Paper, "Paper size")
        ->check(CLI::IsMember({"a4", "letter"}))
        ->capture_default_str();
    record->add_flag("-q,--quiet", options->Quiet, "Print errors only");
    record->footer(
        "The first page names the site, the date, the technician and the count of units, and tables the units "
        "(folder, model name, identity, network, probe outcome). Each unit's page gives its model name position "
        "by position, every setting as 'show' prints it (passwords masked), the SHA-256 of its file, the probe's "
        "outcome and time when --probe-results holds a result for exactly these bytes (of several, the newest; "
        "of equal times, the later in the tables), with the probe's warnings and what the back office asked, a "
        "line each, and room for the date of installation and a signature. Every page has its number and this "
        "program's name and version.\n"
        "With --probe-results, a summary line counts what the record shows (accepted, pending, changed since "
        "probed, not probed, ...), and a results file none of whose verdicts matches a file is warned of.\n"
        "A file with errors is refused as check refuses it, and no record is written.\n"
        "Exit status: 0 written (with --probe-results: and every unit accepted, unless --allow-unaccepted), 1 a "
        "file has errors, the record cannot be written, or a unit is not accepted or not probed (the record is "
        "written all the same), 2 a wrong command line.");
    record->callback([options, &context] { context.ExitCode = RunRecord(*options, context); });
}
