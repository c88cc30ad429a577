// stelvor-config batch: one configuration file per unit from a site template
// and a table of units, all checked before any is written.

#include "batch/BatchReport.h"
#include "batch/BatchUnits.h"
#include "batch/FolderName.h"
#include "batch/TableCodePage.h"
#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/Progress.h"
#include "config/ConfigCheck.h"
#include "config/ConfigComposer.h"
#include "config/ConfigFields.h"
#include "config/ConfigFileName.h"
#include "model/NetworkPages.h"
#include "text/Folder.h"
#include "text/ShownText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Filled while the command line is parsed and only read by the run. Paths stay in the local 8-bit
// encoding, as the command line gave them, until Path converts them.
struct TBatchOptions {
    std::string Template;
    std::string Units;
    std::string Out;
    bool Force = false;
    bool Strict = false;
    bool Quiet = false;
    // The code page of an 8-bit table, when not the unit files' own.
    const TCodePage* Encoding = nullptr;
};

QString Path(const std::string& text) { return QString::fromLocal8Bit(text); }

std::string Shown(const QString& path) { return ForTerminal(QDir::toNativeSeparators(path)); }

using Native::EntryAt;
using Native::TEntry;

// One run of the command, in two passes over the same table. Check makes each unit, prints its
// problems and counts; Write reads the table again, makes each unit a second time and writes it,
// and is reached only while Errors is 0. The units themselves are not kept between the passes,
// only counts and folder names. Nothing resets the counters, so an object serves for a single run.
class TBatchRun {
public:
    // Progress is shown only where Err is the real standard error and a terminal, so that another
    // stream or a redirected one gets the messages alone.
    TBatchRun(const TBatchOptions& options, TToolContext& context)
        : O(options)
        , Err(context.Err)
        , Out(context.Out)
        , Progress(context.Err, !options.Quiet && &context.Err == &std::cerr && StandardErrorIsTerminal())
        , OutDir(Path(options.Out))
    {
    }

    // Returns the exit status. Template, encoding of the table and units are checked in this
    // order, and each stage that fails returns before Write, the one method that changes the disk.
    int Run()
    {
        std::string why;
        const std::optional<std::string> siteBytes = ReadWholeFile(O.Template, why);
        if (!siteBytes) {
            PrintFileError(Err, O.Template, "cannot read the file: " + why);
            return kExitErrors;
        }
        Site = ReadSiteTemplate(*siteBytes);
        if (Site.Reading.HasErrors()) {
            // With errors in the template, its warnings are printed here along with them. Without
            // errors they wait until a unit is touched by them, see PrintTemplateWarning.
            for (const TConfigProblem& problem : Site.Reading.Problems) {
                if (problem.Severity == TConfigProblem::Error || !O.Quiet)
                    PrintProblem(Err, O.Template, problem);
            }
            return kExitErrors;
        }
        // One flag for each problem of the template, under the same index. It must have its size
        // before Check, as PrintTemplateWarning uses the index without testing it.
        TemplateWarningShown.assign(Site.Reading.Problems.size(), false);

        const std::optional<std::string> table = ReadWholeFile(O.Units, why, kMaxTableFileSize);
        if (!table) {
            PrintFileError(Err, O.Units, "cannot read the file: " + why);
            return kExitErrors;
        }
        // Only the total for the progress display. It counts LF bytes in the raw file, so a table
        // with lone CR line ends counts 0 and is taken as 1.
        TableLines = std::max<long>(1, long(std::count(table->begin(), table->end(), '\n')));
        if (!SavedAsRead(*table)) {
            if (!O.Quiet)
                Err << "Nothing written.\n";
            return kExitErrors;
        }

        TUnitBatch batch(Site, ToAnsi(Path(O.Template)));
        Check(batch, *table);
        // Progress shares the terminal with the messages, so it is cleared before other text is
        // printed.
        Progress.Clear();
        if (!O.Quiet)
            PrintUnusedTemplateLines();
        // Under --strict the warnings are in Errors already, so this one test serves both modes.
        // Errors also counts refusals that belong to no unit, such as an earlier report in DIR, so
        // it can be above 0 while FailedUnits is 0.
        if (Errors > 0) {
            // A header that fails stops the reading before the first row, so the counts of units
            // would say nothing.
            if (!O.Quiet && HeaderFailed)
                Err << "Nothing written: the header of " << ShownPath(O.Units)
                    << " names columns that are no settings.\n";
            else if (!O.Quiet)
                Err << "Nothing written: " << CountOf(Errors, "error") << " in " << FailedUnits << " of "
                    << CountOf(Units, "unit") << (Warnings > 0 ? ", " + CountOf(Warnings, "warning") : std::string())
                    << ".\n";
            return kExitErrors;
        }
        if (!Write(batch, *table))
            return kExitErrors;
        Progress.Clear();
        if (!O.Quiet) {
            Out << "Wrote " << CountOf(Units, "configuration file") << " to " << Shown(OutDir.path())
                << (Warnings > 0 ? " (" + CountOf(Warnings, "warning") + ")" : std::string())
                << "; report: " << Shown(OutDir.filePath(kBatchReportName)) << '\n';
            // Named was filled by Check, so the folders just written are not counted among the
            // others.
            if (const long others = OtherUnitFolders(); others > 0)
                Out << CountOf(others, "unit folder") << " in " << Shown(OutDir.path())
                    << " that this table does not name " << (others == 1 ? "was" : "were") << " left as "
                    << (others == 1 ? "it was" : "they were") << ".\n";
        }
        return kExitOk;
    }

private:
    // Whether the table's text is read as it was saved. Read in another
    // code page, every unit would get other letters than the ones typed,
    // and no check could tell.
    bool SavedAsRead(const std::string& table)
    {
        // Looked for before a single other code page is: for rows in two encodings, advice to read
        // the table with --encoding would spoil one of them.
        if (const std::optional<TMixedTable> mixed = MixedTable(table)) {
            const QString where = mixed->Utf8Line == mixed->OtherLine
                ? QStringLiteral("line %1 holds both UTF-8 characters and bytes that are not UTF-8")
                      .arg(mixed->Utf8Line)
                : QStringLiteral("line %1 is UTF-8 and line %2 is not").arg(mixed->Utf8Line).arg(mixed->OtherLine);
            PrintLineError(Err, O.Units, std::min(mixed->Utf8Line, mixed->OtherLine),
                           QStringLiteral("the table mixes encodings: %1, so that no one encoding reads both; save "
                                          "it again as CSV UTF-8 and check their letters")
                               .arg(where));
            return false;
        }
        // The same choice as TableText makes from the same option, so that the page tested here is
        // the one the units are then read in.
        const TCodePage& reading = TableCodePage(O.Encoding);
        const std::optional<TCodePageMismatch> other = OtherCodePage(table, reading);
        if (!other)
            return true;
        // All five texts go in by one call of arg. Chained calls would take a "%4" inside a word
        // of the table for a place to fill.
        PrintLineError(Err, O.Units, other->Line,
                       QStringLiteral("the table is saved in %1, not in %2: %3 would be read as %4; save it as CSV "
                                      "UTF-8, and each character a unit's file cannot hold is then named; or read "
                                      "it in its code page with --encoding %5")
                           .arg(QString::fromUtf8(other->Saved->Words), QString::fromUtf8(reading.Title),
                                QuotedExcerpt(QString::fromStdString(other->Meant), 40),
                                QuotedExcerpt(QString::fromStdString(other->Read), 40),
                                QString::fromUtf8(other->Saved->Name)));
        return false;
    }

    // Counts the problem whether or not it is printed: under --quiet a warning is silent but still
    // in Warnings. With --strict it is counted and shown as an error, and --quiet does not hide
    // it.
    void Print(const TTableProblem& problem)
    {
        const bool error = O.Strict || problem.Severity == TConfigProblem::Error;
        if (error)
            ++Errors;
        else
            ++Warnings;
        if (error || !O.Quiet) {
            Progress.Clear();
            Err << ShownPath(O.Units) << ':' << problem.Line << ':' << problem.Column << ": "
                << (error ? "error" : "warning") << ": " << ForTerminal(problem.Message) << '\n';
        }
    }

    // A warning about the template comes back with each unit it touches, but is printed and
    // counted once: 200 units with the same one add 1 to the count. The index is that of
    // Site.Reading.Problems.
    void PrintTemplateWarning(size_t index)
    {
        if (TemplateWarningShown[index])
            return;
        TemplateWarningShown[index] = true;
        if (O.Strict)
            ++Errors;
        else
            ++Warnings;
        if (O.Strict || !O.Quiet) {
            Progress.Clear();
            PrintProblem(Err, O.Template, Site.Reading.Problems[index], O.Strict);
        }
    }

    // One line for the template lines that serve only part of a mixed
    // fleet: not a warning, as every unit's file is as it should be.
    void PrintUnusedTemplateLines()
    {
        std::string text;
        // Collected by group, so that each group is named once with all its lines. A label of a
        // group not listed here would be left out of the note.
        for (const TSettingGroup group :
             {TSettingGroup::Ethernet, TSettingGroup::Cellular, TSettingGroup::Wifi, TSettingGroup::BackOffice}) {
            std::string lines;
            long units = 0;
            int count = 0;
            for (int label = 0; label < kConfigLabelCount; ++label) {
                if (UnusedBy[size_t(label)] == 0 || GroupOf(label) != group)
                    continue;
                // A page is left out whole, so each of its lines by as many units.
                units = std::max(units, UnusedBy[size_t(label)]);
                lines += std::string(count++ == 0 ? "" : ", ") + ForTerminal(QuotedLabel(label)) + " (line "
                    + std::to_string(Site.Reading.LineOf[size_t(label)]) + ")";
            }
            // The groups are joined by semicolons and the lines within one by commas. A group
            // without unused lines adds nothing, and with none at all no note is printed.
            if (count > 0)
                text += std::string(text.empty() ? "" : "; ") + "the " + GroupName(group)
                    + (count == 1 ? " line " : " lines ") + lines + " from " + CountOf(units, "unit");
        }
        if (!text.empty())
            PrintFileNote(Err, O.Template, "left out of the files of units whose model lacks their page: " + text);
    }

    // Files of an earlier batch where this one would write: one error for
    // them all, naming the count and then the units, rather than one line
    // for each of a fleet's files.
    void PrintExisting()
    {
        if (Existing.empty())
            return;
        const long count = long(Existing.size());
        // One line of output, but one error for each file, so that the count agrees with the units
        // counted as failed. With --force the list stays empty, as CheckPlace then adds nothing.
        Errors += count;
        std::string units;
        for (size_t i = 0; i < Existing.size(); ++i)
            units += (i == 0 ? "" : ", ") + ForTerminal(ToAnsi(Existing[i].first)) + " (line "
                + std::to_string(Existing[i].second) + ")";
        PrintFileError(Err, O.Units,
                       (count == 1 ? "the file of 1 unit exists" : "the files of " + CountOf(count, "unit") + " exist")
                           + " already in " + Shown(OutDir.path()) + " (--force replaces "
                           + (count == 1 ? "it" : "them") + "): " + units);
    }

    // Folders of an earlier batch that this one does not name: never
    // touched, but counted, so that a unit dropped from the table is not
    // taken for one of this batch.
    long OtherUnitFolders() const
    {
        long count = 0;
        // Hidden folders are asked for too, as a name that begins with a dot would otherwise be
        // passed over.
        for (const QString& name : OutDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            // Both sides of the comparison must go through FolderNameKey, as Named holds keys and
            // not names. A folder without a configuration file in it is not taken for a unit's.
            if (!Named.contains(FolderNameKey(name)) && QFileInfo::exists(UnitFile(name)))
                ++count;
        }
        return count;
    }

    // For looking at the disk and for messages. Write makes the file through TFolder, by its name
    // inside the opened folder, and not by this path.
    QString UnitFile(const QString& folder) const
    {
        return OutDir.filePath(folder + QLatin1Char('/') + kConfigFileName);
    }

    // What is on disk already where the unit goes. The batch writes into
    // folders and files of its own only: a link in DIR, dangling or not,
    // would send a unit somewhere else.
    void CheckPlace(const TUnitBatch& batch, TBatchUnit& unit)
    {
        const QString folder = OutDir.filePath(unit.Folder);
        const QString file = UnitFile(unit.Folder);
        // A place that cannot be used is reported at the charge box identity, the column that
        // names the folder.
        const int column = batch.ColumnFor(lblChargeBoxId);
        // Added to the unit's problems instead of printed, so that Check prints it with the row's
        // other problems and counts the unit as failed.
        auto refuse = [&](const QString& path, const std::string& what) {
            unit.Problems.push_back(
                {TConfigProblem::Error, unit.Line, column, ToAnsi(QDir::toNativeSeparators(path)) + what});
        };
        // With no folder there can be no file in it either, so a missing one ends the check. Only
        // a real folder goes on to the second switch.
        switch (EntryAt(folder)) {
        case TEntry::Missing:
            return;
        case TEntry::Link:
            return refuse(folder, " is a symbolic link; a unit's folder must be a folder of its own");
        case TEntry::File:
        case TEntry::Other:
            return refuse(folder, " is not a folder");
        case TEntry::Folder:
            break;
        }
        switch (EntryAt(file)) {
        case TEntry::Missing:
            return;
        case TEntry::Link:
            return refuse(file, " is a symbolic link; a unit's file must be a file of its own");
        case TEntry::Folder:
            return refuse(file, " is a folder");
        case TEntry::Other:
            return refuse(file, " is not a regular file");
        case TEntry::File:
            // Kept apart from the unit's problems, as PrintExisting reports these files together.
            // With --force a regular file is accepted without a word, while a link or a folder in
            // its place was refused above.
            if (!O.Force)
                Existing.emplace_back(unit.Folder, unit.Line);
            return;
        }
    }

    // Every unit checked; nothing written.
    void Check(TUnitBatch& batch, const std::string& table)
    {
        TUnitRegister units;
        bool header = true;
        // Called for each record: the first is the header, the others are units. Returning false
        // ends the reading, which happens here only for a header with problems.
        const auto onRecord = [&](const TTableRecord& record) {
            if (header) {
                TTableProblems problems;
                batch.SetHeader(record, problems);
                for (const TTableProblem& problem : problems)
                    Print(problem);
                header = false;
                // Every row would be wrong the same way.
                HeaderFailed = !problems.empty();
                return !HeaderFailed;
            }
            TBatchUnit unit = batch.Unit(record);
            // Neither counted nor checked. Write skips rows by the same test, so that its count of
            // units done can reach Units.
            if (unit.Blank)
                return true;
            ++Units;
            units.Add(batch, record, unit);
            if (!unit.Folder.isEmpty())
                Named.insert(FolderNameKey(unit.Folder));
            // The disk is looked at only for a unit that has a folder name and no error so far.
            // The test leaves --strict aside, so that a unit with mere warnings still has its
            // place checked in the same run.
            if (!unit.Folder.isEmpty() && !unit.Fails(false))
                CheckPlace(batch, unit);
            for (const size_t index : unit.TemplateWarnings)
                PrintTemplateWarning(index);
            for (const int label : unit.UnusedTemplateLabels)
                ++UnusedBy[size_t(label)];
            for (const TTableProblem& problem : unit.Problems)
                Print(problem);
            if (unit.Fails(O.Strict) || (!Existing.empty() && Existing.back().second == unit.Line))
                ++FailedUnits;
            Progress.Show("Checking", record.Line, TableLines);
            return true;
        };
        // The 0 has the separator found from the header. Rows before a syntax error have been
        // checked and their problems printed by the time it is returned.
        const std::optional<TTableSyntaxError> syntax = ReadTableRecords(table, onRecord, 0, O.Encoding);
        PrintExisting();
        // The syntax error must be tested first: one in the very first record leaves header true
        // as well, and would otherwise be reported as an empty table.
        if (syntax)
            Print({TConfigProblem::Error, syntax->Line, syntax->Column, syntax->Message});
        else if (header)
            Refuse(O.Units, "the table is empty; its first line names the columns");
        else if (Units == 0 && !HeaderFailed)
            Refuse(O.Units, "the table has no units; each line after the first is one unit");

        // DIR may be a link the user named, to a folder; a link to nothing
        // would have the batch make a folder where it points.
        const QString report = OutDir.filePath(kBatchReportName);
        // Looked at after the units, so that one run shows the problems of the table and those of
        // DIR together. Where DIR is missing there is no report to look for either.
        switch (EntryAt(OutDir.path())) {
        case TEntry::Missing:
            return;
        case TEntry::Link:
            if (!QFileInfo(OutDir.path()).isDir())
                return Refuse(O.Out, "a symbolic link to no folder");
            // Remembered for Write, which passes it on when it opens the folder.
            OutIsLink = true;
            break;
        case TEntry::File:
        case TEntry::Other:
            return Refuse(O.Out, "not a folder");
        case TEntry::Folder:
            break;
        }
        // --force counts for a regular file only; a link, a folder or anything else in the
        // report's place is refused with it too.
        switch (EntryAt(report)) {
        case TEntry::Missing:
            break;
        case TEntry::Link:
            Refuse(Shown(report), "a symbolic link stands where the report goes");
            break;
        case TEntry::Folder:
            Refuse(Shown(report), "a folder stands where the report goes");
            break;
        case TEntry::Other:
            Refuse(Shown(report), "something other than a file stands where the report goes");
            break;
        case TEntry::File:
            if (!O.Force)
                Refuse(Shown(report), "the report of an earlier batch; --force replaces it");
            break;
        }
    }

    // For what has no line in the table. It is printed under --quiet as well. Before Write the
    // count is what stops the run; within Write it is the false returned after it.
    void Refuse(const std::string& file, const std::string& message)
    {
        PrintFileError(Err, file, message);
        ++Errors;
    }

    // Every unit written, then the report. A failure stops the run. The
    // report agrees with the files on disk or is not there: an earlier one
    // goes before the first unit is replaced, and a run that stops writes
    // none. Everything is made by name inside DIR, opened once, so that no
    // link planted meanwhile can redirect a write.
    bool Write(const TUnitBatch& batch, const std::string& table)
    {
        std::string why;
        std::optional<TFolder> out = TFolder::Open(OutDir.path(), OutIsLink, why);
        if (!out) {
            Refuse(O.Out, "cannot make the folder: " + why);
            return false;
        }
        // Each file's data reaches the disk before its rename; the folders'
        // entries all at once at the end, before anything is reported as
        // written (one sync of the file system instead of one per folder).
        out->DeferEntriesSync();
        const QString reportPath = OutDir.filePath(kBatchReportName);
        // The removal is synced at once, although the other entries wait for the end: after a
        // crash, an earlier report could otherwise still stand beside files already replaced.
        if (!out->Remove(kBatchReportName, why) || !out->SyncEntries(why)) {
            Refuse(Shown(reportPath), "cannot remove the report of an earlier batch (" + why + "); nothing written");
            return false;
        }
        // Separated as the table of units was, so that the spreadsheet
        // that saved it opens the report in columns.
        TTableFormat format;
        // Called for the format alone; the text is dropped, as ReadTableRecords below decodes the
        // table again.
        TableText(table, format, O.Encoding);
        std::string report = ReportHeader(format.Delimiter);
        long done = 0;
        bool header = true;
        const auto onRecord = [&](const TTableRecord& record) {
            if (header) {
                header = false;
                return true;
            }
            // Made anew from the row. This needs the header that Check gave to the same batch,
            // which is why the header record is merely skipped above.
            const TBatchUnit unit = batch.Unit(record);
            if (unit.Blank)
                return true;
            const AnsiString text = ComposeConfiguration(unit.Reading.Values);
            const QString path = UnitFile(unit.Folder);
            std::optional<TFolder> folder = out->Sub(unit.Folder, why);
            std::optional<QByteArray> bytes;
            // The file is read back after writing, so that the report's SHA-256 is that of the
            // bytes in the folder and not of the text in memory.
            if (folder && folder->WriteText(kConfigFileName, text, why))
                bytes = folder->ReadBytes(kConfigFileName, why);
            // Empty when the folder could not be had, the write failed or the reading back failed.
            // The message names the file if the folder was there, else the folder. If the 13th of
            // 40 units fails, it says 12 units of 40 were written before it.
            if (!bytes) {
                Refuse(Shown(folder ? path : OutDir.filePath(unit.Folder)),
                       "cannot write the file (" + why + "); " + CountOf(done, "unit") + " of " + std::to_string(Units)
                           + " written before it, and no report");
                return false;
            }
            const QByteArray digest = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex();
            const std::string pages = NetworkPagesText(NetworkPagesOf(unit.Reading.Model.NetworkOption));
            // The number of settings for the report: one line feed for each line of the composed
            // file.
            const long lines = long(std::count(text.begin(), text.end(), '\n'));
            report += ReportLine({unit.Folder.toStdString(), unit.Reading.Values.ModelName.toStdString(), pages, lines,
                                  digest.toStdString()},
                                 format.Delimiter);
            // Counted up only once the file is written and its line is in the report, so that done
            // is the number of finished units in the messages too.
            Progress.Show("Writing", ++done, Units);
            return true;
        };
        // The result is not looked at: Check has read the same bytes with the same options to the
        // end without a syntax error.
        ReadTableRecords(table, onRecord, 0, O.Encoding);
        // Fewer than Check counted means that the handler stopped at a failure and has printed it,
        // so nothing more is said here.
        if (done < Units)
            return false;
        if (!out->WriteText(kBatchReportName, report, why)) {
            Refuse(Shown(reportPath),
                   "cannot write the report (" + why + "); " + CountOf(done, "unit") + " written, and no report");
            return false;
        }
        if (!out->SyncAll(why)) {
            Refuse(O.Out, "cannot write the files to the disk (" + why + "); they may be incomplete");
            return false;
        }
        return true;
    }

    // A reference: the options must live as long as the run.
    const TBatchOptions& O;
    std::ostream& Err;
    std::ostream& Out;
    TProgress Progress;
    QDir OutDir;
    // DIR as named is a link to a folder, which the user chose to follow.
    bool OutIsLink = false;
    TSiteTemplate Site;
    // By index of the template's problems: whether the warning has been printed and counted.
    std::vector<bool> TemplateWarningShown;
    long TableLines = 1;
    bool HeaderFailed = false;
    // By label: how many units leave that line of the template out of their file.
    std::array<long, kConfigLabelCount> UnusedBy {};
    // Units whose file is there already, without --force: folder and line.
    std::vector<std::pair<QString, int>> Existing;
    // The folders of this table's units, as keys made by FolderNameKey.
    QSet<QString> Named;
    // Rows that are units, without the header and blank ones. Write takes it as the number it has
    // to reach.
    long Units = 0;
    long FailedUnits = 0;
    // The batch is written only while this is 0.
    long Errors = 0;
    long Warnings = 0;
};

} // namespace

void AddBatchCommand(CLI::App& app, TToolContext& context)
{
    // Shared, because the options are filled and read after this function has returned: the parser
    // writes through references into them, and the callbacks hold copies of the pointer that keep
    // them alive. The context is held by reference and must outlive the app.
    auto options = std::make_shared<TBatchOptions>();
    CLI::App* batch = app.add_subcommand("batch",
                                         "Make one configuration file per unit from a site template and a table "
                                         "of units, all checked before any is written.");
    batch
        ->add_option("--template", options->Template,
                     "A configuration file as the wizard writes it, holding the settings all units share (required)")
        ->required()
        ->type_name("SITE_FILE");
    batch->add_option("UNITS", options->Units, "The table of units, a CSV file")->required()->type_name("UNITS.csv");
    batch->add_option("--out", options->Out, "The folder the units' folders and the report go to (required)")
        ->required()
        ->type_name("DIR");
    batch->add_flag("--force", options->Force, "Replace configuration files (and a report) that exist already");
    batch->add_flag("--strict", options->Strict, "Count warnings as errors: a warning stops the batch");
    batch->add_flag("-q,--quiet", options->Quiet, "Print errors only: no warnings, no progress, no summary");
    // The validator below runs before this function, so an unknown name does not get here. A null
    // Encoding thus means that the option was not given.
    batch
        ->add_option_function<std::string>(
            "--encoding", [options](const std::string& name) { options->Encoding = CodePageNamed(name); },
            "The code page UNITS.csv was saved in when it is an 8-bit table, where that is not the one the "
            "units' files are written in ("
                + std::string(TableCodePage().Name) + " here)")
        ->check(CLI::Validator(
            [](const std::string& name) {
                // For CLI11 an empty string means that the value is valid; any other text is the
                // error it prints.
                return CodePageNamed(name)
                    ? std::string()
                    : "unknown code page " + ForTerminal(QuotedExcerpt(QString::fromLocal8Bit(name), 40))
                        + "; accepted: " + CodePageNames();
            },
            "", "CODE_PAGE"))
        ->type_name("NAME");
    // The file's name, the report's name and columns, the accepted code pages and the exit
    // statuses are written out by hand here, so a change to any of them in the code must be made
    // in this text too.
    batch->footer(
        "UNITS.csv is CSV as spreadsheet programs save it: UTF-8 (with or without a byte order mark),\n"
        "UTF-16 with a byte order mark, or else an 8-bit code page: the one the units' files are written in\n"
        "(the system's ANSI code page on Windows, windows-1252 elsewhere) or the one --encoding names\n"
        "(windows-1250 to windows-1258). A table that reads as another code page (a Czech table in\n"
        "windows-1250 read as windows-1252), or mixes UTF-8 rows with 8-bit ones, stops the run, naming\n"
        "the code page, a word as meant and as it would be read, or a line of each encoding.\n"
        "Cells are separated by commas, semicolons or tabs, whichever the header uses. Its first line names the "
        "columns by the file's labels without the colon\n"
        "(\"Model Name\", \"Charge Box ID\", \"IP address\", \"SSID\", \"Prorocol\", ...); a header with an\n"
        "unknown column stops the run. Each further line is one unit: a cell holds the value as the file\n"
        "writes it after the label (\"22\", \"+08:00\", \"192.168.1.10\") or, for a choice, the text its\n"
        "drop-down shows (\"OCPP 1.6-J\" for 2, \"Off\", \"80%\", \"UTC+08:00\"), and replaces or adds that line of\n"
        "the template; an empty cell keeps the template's value ('stelvor-config fields' lists every\n"
        "column's codes and words). A line whose cells are all empty is skipped. Each unit is checked as\n"
        "'check' checks a file; template lines for a network page a unit's model lacks are left out of\n"
        "its file and noted once, so that every file written passes 'check --strict' when the batch\n"
        "passed --strict.\n"
        "\n"
        "Problems are printed as UNITS.csv:LINE:COLUMN: error: message, LINE being the line where the\n"
        "unit's row starts (the header is line 1) and COLUMN counting from 1. If any unit has an error,\n"
        "nothing is written.\n"
        "\n"
        "Output: DIR/NAME/TavikEVSEConfig for each unit, NAME being its charge box identity, or unit-LINE\n"
        "(the line where its row starts) when it has none; and DIR/report.csv: per unit its folder, model\n"
        "name, network pages, settings written (the lines of its file, Model Name and Factory default\n"
        "included) and the SHA-256 of the file as written; UTF-8 with a byte order mark, a cell that\n"
        "would begin like a formula (= + - @) written after an apostrophe. The report holds no password.\n"
        "Unit folders in DIR that the table does not name are left alone, and counted.\n"
        "A unit's folder or file, or the report, that is a symbolic link in DIR is refused before anything\n"
        "is written; DIR itself may be a link to a folder. With --force the earlier report is removed before\n"
        "the first unit is replaced, and a run that stops part-way writes no report, so that a report\n"
        "always agrees with the files.\n"
        "\n"
        "Example: stelvor-config batch --template site.cfg units.csv --out depot\n"
        "\n"
        "Exit status: 0 all written, 1 errors (nothing written), 2 a wrong command line.");
    // Runs once the command line with this subcommand has been parsed. The status goes into the
    // context, as a callback returns nothing.
    batch->callback([options, &context] { context.ExitCode = TBatchRun(*options, context).Run(); });
}
