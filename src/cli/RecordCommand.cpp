// stelvor-config record: the commissioning record of a site as a PDF, one
// page per unit, tied to the exact bytes of each file by its SHA-256.

#include "batch/UnitTable.h"
#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/Progress.h"
#include "cli/UnitFiles.h"
#include "config/ConfigCheck.h"
#include "config/ConfigExplainer.h"
#include "record/CommissioningRecord.h"

#include <QCryptographicHash>
#include <QGuiApplication>

#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifndef STELVOR_VERSION
#define STELVOR_VERSION "unknown"
#endif

namespace {

struct TRecordOptions {
    std::vector<std::string> Files;
    std::string Out;
    std::string ProbeResults;
    std::string Site;
    std::string Technician;
    std::string Paper = "a4";
    bool Quiet = false;
};

QString Path(const std::string& text) { return QString::fromLocal8Bit(text); }

struct TProbeRow {
    std::string Unit;
    std::string Identity;
    std::string Outcome;
    std::string Time;
};

// The probe's results by the digest of the file probed; false, with the
// problem printed, when the table is not the probe's.
bool ReadProbeResults(const std::string& path, std::multimap<std::string, TProbeRow>& rows,
                      std::map<std::string, std::string>& digestOfUnit, std::ostream& err)
{
    std::string why;
    const std::optional<std::string> table = ReadWholeFile(path, why);
    if (!table) {
        PrintFileError(err, path, "cannot read the file: " + why);
        return false;
    }
    std::vector<std::string> names;
    std::map<std::string, size_t> column;
    bool good = true;
    const std::optional<TTableSyntaxError> syntax = ReadTableRecords(*table, [&](const TTableRecord& record) {
        if (column.empty()) {
            for (size_t i = 0; i < record.Cells.size(); ++i)
                column.emplace(record.Cells[i], i);
            for (const char* needed : {"Unit", "Identity", "Outcome", "Time", "SHA-256"}) {
                if (column.count(needed) == 0) {
                    err << path << ':' << record.Line << ": error: the table has no " << needed
                        << " column; it is not one that 'probe --out' wrote\n";
                    good = false;
                }
            }
            return good;
        }
        const auto cell = [&](const char* name) {
            const size_t at = column[name];
            return at < record.Cells.size() ? record.Cells[at] : std::string();
        };
        rows.emplace(cell("SHA-256"), TProbeRow {cell("Unit"), cell("Identity"), cell("Outcome"), cell("Time")});
        digestOfUnit[cell("Unit")] = cell("SHA-256");
        return true;
    });
    if (syntax) {
        err << path << ':' << syntax->Line << ':' << syntax->Column << ": error: " << syntax->Message << '\n';
        return false;
    }
    if (good && column.empty()) {
        PrintFileError(err, path, "the table is empty; it is not one that 'probe --out' wrote");
        return false;
    }
    return good;
}

int RunRecord(const TRecordOptions& options, TToolContext& context)
{
    std::vector<TUnitFile> files;
    if (!ListUnitFiles(options.Files, files, context.Err))
        return kExitErrors;

    std::multimap<std::string, TProbeRow> probeRows;
    std::map<std::string, std::string> digestOfUnit;
    const bool probed = !options.ProbeResults.empty();
    if (probed && !ReadProbeResults(options.ProbeResults, probeRows, digestOfUnit, context.Err))
        return kExitErrors;

    // Every file is read and checked before anything is drawn: a record
    // vouches for files without errors only.
    std::vector<TRecordUnit> units;
    units.reserve(files.size());
    bool good = true;
    for (const TUnitFile& file : files) {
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
        unit.Folder = Path(file.Name);
        unit.ChargeBoxId = reading.Values.ChargeBoxId.Text;
        unit.Sha256 = QCryptographicHash::hash(QByteArray::fromStdString(*bytes), QCryptographicHash::Sha256).toHex();
        unit.Explanation = ExplainConfiguration(reading);
        if (probed) {
            // The verdict belongs to the bytes that were probed: a file
            // changed since gets none.
            const auto [first, last] = probeRows.equal_range(unit.Sha256.toStdString());
            for (auto row = first; row != last; ++row) {
                if (QString::fromUtf8(row->second.Identity) == unit.ChargeBoxId) {
                    unit.Probe.Outcome = OutcomeWords(QString::fromUtf8(row->second.Outcome));
                    unit.Probe.Time = QString::fromUtf8(row->second.Time);
                    break;
                }
            }
            if (unit.Probe.Outcome.isEmpty())
                unit.Probe.Note = digestOfUnit.count(file.Name) != 0
                    ? QStringLiteral("no verdict: the file has changed since it was probed")
                    : QStringLiteral("not probed");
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
        context.Out << "Wrote the record of " << CountOf(long(units.size()), "unit") << " to " << options.Out << '\n';
    return kExitOk;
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
                     "The results 'probe --out' wrote: each unit's outcome and time, for the very bytes probed")
        ->type_name("RESULTS.csv");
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
        "outcome and time when --probe-results holds a result for exactly these bytes, and room for the date of "
        "installation and a signature. Every page has its number and this program's name and version.\n"
        "A file with errors is refused as check refuses it, and no record is written.\n"
        "Exit status: 0 written, 1 a file has errors or the record cannot be written, 2 a wrong command line.");
    record->callback([options, &context] { context.ExitCode = RunRecord(*options, context); });
}
