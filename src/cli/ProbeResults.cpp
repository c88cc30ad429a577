#include "cli/ProbeResults.h"

#include "batch/UnitTable.h"
#include "cli/Diagnostics.h"
#include "probe/ProbeOutcome.h"
#include "text/ShownText.h"
#include "text/TextFile.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

QString Text(const std::string& text) { return QString::fromUtf8(text); }

// A cell's text for a message: quoted, its control characters shown.
std::string Named(const std::string& text) { return '"' + EscapeControls(Text(text)).toUtf8().toStdString() + '"'; }

// The separator of a table whose header starts with "Unit": what follows
// the name, as the writer put it there.
char SeparatorOf(std::string_view text)
{
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    const size_t at = text.find_first_of(",;\t\r\n");
    return at != std::string_view::npos && (text[at] == ';' || text[at] == '\t') ? text[at] : ',';
}

bool IsDigest(const std::string& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

bool TProbeResultRow::Accepted() const
{
    TProbeOutcome outcome {};
    return Probed() && ProbeOutcomeFromName(Text(Outcome), outcome) && outcome == TProbeOutcome::Accepted;
}

bool ReadProbeResults(const std::string& path, TProbeResults& results, std::ostream& err)
{
    std::string why;
    const std::optional<std::string> table = ReadWholeFile(path, why);
    if (!table) {
        PrintFileError(err, path, "cannot read the file: " + why);
        return false;
    }
    results.Separator = SeparatorOf(*table);
    const std::string notOurs = "; it is not one that 'probe --out' wrote";
    std::map<std::string, size_t> column;
    bool header = true;
    bool good = true;
    const auto fault = [&](int line, const std::string& message) {
        PrintLineError(err, path, line, QString::fromStdString(message));
        good = false;
    };
    const std::optional<TTableSyntaxError> syntax = ReadTableRecords(
        *table,
        [&](const TTableRecord& record) {
            if (header) {
                header = false;
                for (size_t i = 0; i < record.Cells.size(); ++i)
                    column.emplace(record.Cells[i], i);
                for (const char* needed : {"Unit", "Identity", "Outcome", "Time", "SHA-256"}) {
                    if (column.count(needed) == 0)
                        fault(record.Line, std::string("the table has no ") + needed + " column" + notOurs);
                }
                return good;
            }
            const auto cell = [&](const char* name) {
                const auto at = column.find(name);
                return at != column.end() && at->second < record.Cells.size() ? CsvCellText(record.Cells[at->second])
                                                                              : std::string();
            };
            TProbeResultRow row;
            row.Unit = cell("Unit");
            row.Identity = cell("Identity");
            row.Endpoint = cell("Endpoint");
            row.Outcome = cell("Outcome");
            row.Digest = cell("SHA-256");
            row.Message = cell("Message");
            row.Source = path;
            row.Line = record.Line;
            const std::string time = cell("Time");
            TProbeOutcome outcome {};
            const bool probed = row.Outcome != kNotProbed;
            if (probed && !ProbeOutcomeFromName(Text(row.Outcome), outcome)) {
                fault(record.Line, "the outcome " + Named(row.Outcome) + " is not one the probe writes");
                return true;
            }
            if (probed || !time.empty()) {
                row.Time = QDateTime::fromString(Text(time), Qt::ISODateWithMs);
                if (!row.Time.isValid()) {
                    fault(record.Line,
                          "the time " + Named(time)
                              + " is not a date and time in ISO 8601 (as "
                                "2026-05-04T10:11:12Z)");
                    return true;
                }
                row.Time = row.Time.toUTC();
            }
            if ((probed || !row.Digest.empty()) && !IsDigest(row.Digest)) {
                fault(record.Line, "the SHA-256 " + Named(row.Digest) + " is not 64 hexadecimal digits");
                return true;
            }
            results.Rows.push_back(std::move(row));
            return true;
        },
        results.Separator);
    if (syntax) {
        err << ShownPath(path) << ':' << syntax->Line << ':' << syntax->Column
            << ": error: " << ForTerminal(QString::fromStdString(syntax->Message)) << '\n';
        return false;
    }
    if (header) {
        PrintFileError(err, path, "the table is empty" + notOurs);
        return false;
    }
    return good;
}

bool WriteProbeResults(const std::string& path, const TProbeResults& results, std::ostream& err)
{
    const char separator = results.Separator;
    std::string text(kByteOrderMark);
    for (size_t i = 0; i < std::size(kProbeResultsColumns); ++i) {
        if (i != 0)
            text += separator;
        text += kProbeResultsColumns[i];
    }
    text += '\n';
    for (const TProbeResultRow& row : results.Rows) {
        const std::string time = row.Time.isValid() ? row.Time.toUTC().toString(Qt::ISODate).toStdString() : "";
        const std::string cells[] = {row.Unit, row.Identity, row.Endpoint, row.Outcome, time, row.Digest, row.Message};
        static_assert(std::size(cells) == std::size(kProbeResultsColumns));
        for (size_t i = 0; i < std::size(cells); ++i) {
            if (i != 0)
                text += separator;
            text += CsvCell(cells[i], separator);
        }
        text += '\n';
    }
    TTextFileWriter file(QString::fromLocal8Bit(path));
    if (!file.Open() || !file.Write(text) || !file.Commit()) {
        PrintFileError(err, path, "cannot write the results: " + file.Why());
        return false;
    }
    return true;
}

void UpdateProbeResults(TProbeResults& older, const std::vector<TProbeResultRow>& newer)
{
    std::map<std::string, size_t> at;
    for (size_t i = 0; i < older.Rows.size(); ++i)
        at[older.Rows[i].Unit] = i;
    for (const TProbeResultRow& row : newer) {
        const auto found = at.find(row.Unit);
        if (found != at.end()) {
            older.Rows[found->second] = row;
        } else {
            at[row.Unit] = older.Rows.size();
            older.Rows.push_back(row);
        }
    }
}

QString VerdictWords(const std::string& outcome)
{
    TProbeOutcome known {};
    if (ProbeOutcomeFromName(Text(outcome), known))
        return ProbeOutcomeWords(known);
    return Text(outcome).replace(QLatin1Char('-'), QLatin1Char(' '));
}
