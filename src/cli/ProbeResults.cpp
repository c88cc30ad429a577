/*
 * Reads, looks up, merges and writes a table of probe verdicts kept as CSV. Reading is by pushing:
 * bytes are fed in pieces, the start is held back until the separator is known, and a table stream
 * then calls back with records, whose rows go into the results; the answer to whether the table
 * was good comes at the finish. An index finds a unit's rows by name or digest, and one ranking
 * picks the row that stands among them. An update puts a round's new rows in the places of the old
 * ones, and the writer keeps the separator the table was read with.
 */
#include "cli/ProbeResults.h"

#include "batch/UnitTable.h"
#include "cli/Diagnostics.h"
#include "probe/ProbeOutcome.h"
#include "text/Folder.h"
#include "text/NativeFiles.h"
#include "text/ShownText.h"
#include "text/TextFile.h"

#include <QDir>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Pieces of a file read at a time.
constexpr size_t kReadPiece = size_t(64) * 1024;

QString Text(const std::string& text) { return QString::fromUtf8(text); }

// A cell's text for a message: quoted, its control characters shown.
std::string Named(const std::string& text) { return '"' + EscapeControls(Text(text)).toUtf8().toStdString() + '"'; }

// The separator of a table whose header starts with "Unit": what follows
// the name, as the writer put it there.
char SeparatorOf(std::string_view text)
{
    // Whichever of these comes first decides: "Unit;Identity" gives the semicolon. A comma, a line
    // end or none of them gives the comma, so a header of one column has a separator too.
    const size_t at = text.find_first_of(",;\t\r\n");
    return at != std::string_view::npos && (text[at] == ';' || text[at] == '\t') ? text[at] : ',';
}

bool IsDigest(const std::string& text)
{
    // Lower case only: the index compares digests as plain text, so the same value in capitals
    // would not be found.
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool IsUtf8(const std::string& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder(QByteArrayView(text.data(), qsizetype(text.size())));
    return !decoder.hasError();
}

// A cell of several lines (warnings, requests): each shown as CsvCell shows
// a text, one per line of the cell.
std::string LinesCell(const std::vector<std::string>& lines, char separator)
{
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += '\n';
        // Escaped before the lines are joined: a break inside one warning is shown as text, so the
        // breaks added here are the ones that CellLines splits at.
        text += EscapeControls(Text(line)).toUtf8().toStdString();
    }
    // Guarded as CsvCell guards a text that would begin like a formula.
    if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@'))
        text.insert(0, 1, '\'');
    return CsvField(text, separator);
}

std::vector<std::string> CellLines(const std::string& cell)
{
    // Splits at either kind of break and drops empty pieces, so "a\r\nb" gives "a" and "b": the
    // piece between \r and \n has no length.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < cell.size()) {
        size_t end = cell.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = cell.size();
        if (end > start)
            lines.push_back(cell.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Whether a row's identity and a unit's may be one charger's: equal, or
// one of them unknown (a file that could not be read).
bool IdentityFits(const TProbeResultRow& row, const TResultKey& unit)
{
    return row.Identity.empty() || unit.Identity.empty() || row.Identity == unit.Identity;
}

// Whether `row` (later in the table) outranks `standing`.
bool Outranks(const TProbeResultRow& row, const TProbeResultRow& standing)
{
    // A probed row beats an unprobed one whatever their times. Of two probed rows the later time
    // wins, and a tie goes to the later row; of two unprobed rows the later row wins. So a verdict
    // of 11:00 in row 2 stands against one of 10:00 in row 5.
    if (row.Probed() != standing.Probed())
        return row.Probed();
    return !row.Probed() || row.Time >= standing.Time;
}

} // namespace

// An outcome whose name is not known counts as not accepted.
bool TProbeResultRow::Accepted() const
{
    TProbeOutcome outcome {};
    return Probed() && ProbeOutcomeFromName(Text(Outcome), outcome) && outcome == TProbeOutcome::Accepted;
}

// What the reader keeps between pieces. Until StartDone the bytes gather in Start and there is no
// Stream; after it they go straight to Stream. Results and Err are borrowed from the caller and
// must outlive the reader.
struct TProbeResultsReader::TState {
    std::string Source;
    TProbeResults* Results = nullptr;
    std::ostream* Err = nullptr;
    QDateTime Latest; // the latest time a row may have
    std::string Start; // the first bytes, until the header's separator is known
    bool MarkChecked = false; // the byte order mark, if any, is off
    bool StartDone = false;
    std::map<std::string, size_t> Column;
    // Still true at the finish when no record came at all, which is how an empty table is told.
    bool Header = true;
    // Once false it stays false: later good rows do not mend a table with a fault.
    bool Good = true;
    TRecordHandler Handler;
    std::unique_ptr<TTableStream> Stream;

    void Fault(int line, const std::string& message)
    {
        PrintLineError(*Err, Source, line, QString::fromStdString(message));
        Good = false;
    }

    bool OnRecord(const TTableRecord& record);
    bool Begin(std::string_view header);
};

// A header that lacks a column returns false, since no row could be read by it. A bad row returns
// true, so that the faults of the rows after it are reported in the same run.
bool TProbeResultsReader::TState::OnRecord(const TTableRecord& record)
{
    const std::string notOurs = "; it is not one that 'probe --out' wrote";
    if (Header) {
        Header = false;
        // When two columns have the same name, emplace keeps the first.
        for (size_t i = 0; i < record.Cells.size(); ++i)
            Column.emplace(record.Cells[i], i);
        for (const char* needed : {"Unit", "Identity", "Outcome", "Time", "SHA-256"}) {
            if (Column.count(needed) == 0)
                Fault(record.Line, std::string("the table has no ") + needed + " column" + notOurs);
        }
        return Good;
    }
    // Cells are found by column name, so the order of the columns and extra ones do not matter. A
    // missing optional column, or a row shorter than the header, gives an empty text.
    const auto cell = [&](const char* name) {
        const auto at = Column.find(name);
        return at != Column.end() && at->second < record.Cells.size() ? CsvCellText(record.Cells[at->second])
                                                                      : std::string();
    };
    for (const std::string& text : record.Cells) {
        if (!IsUtf8(text)) {
            Fault(record.Line, "the row is not UTF-8, as the probe writes it (save the table as CSV UTF-8)");
            return true;
        }
    }
    TProbeResultRow row;
    row.Unit = cell("Unit");
    row.Identity = cell("Identity");
    row.Endpoint = cell("Endpoint");
    row.Outcome = cell("Outcome");
    row.Digest = cell("SHA-256");
    row.Message = cell("Message");
    row.Warnings = CellLines(cell("Warnings"));
    row.Asked = CellLines(cell("Back office asked"));
    row.Source = Source;
    row.Line = record.Line;
    const std::string time = cell("Time");
    TProbeOutcome outcome {};
    const bool probed = row.Outcome != kNotProbed;
    if (probed && !ProbeOutcomeFromName(Text(row.Outcome), outcome)) {
        Fault(record.Line, "the outcome " + Named(row.Outcome) + " is not one the probe writes");
        return true;
    }
    // A probed row must have a time, and an empty one fails the parse below. An unprobed row may
    // leave it out, but a time it does have must be valid.
    if (probed || !time.empty()) {
        row.Time = QDateTime::fromString(Text(time), Qt::ISODateWithMs);
        if (!row.Time.isValid()) {
            Fault(record.Line,
                  "the time " + Named(time) + " is not a date and time in ISO 8601 (as 2026-05-04T10:11:12Z)");
            return true;
        }
        row.Time = row.Time.toUTC();
        // A verdict from the future would outrank every real one.
        if (row.Time > Latest) {
            Fault(record.Line,
                  "the time " + Named(time) + " is later than now ("
                      + Latest.addSecs(-kFutureToleranceSeconds).toString(Qt::ISODate).toStdString()
                      + "): no probe made this verdict yet; mend the row, or the clock of the computer that wrote it");
            return true;
        }
    }
    // An unprobed row may have no digest, but one that is there is checked all the same, because
    // it becomes a key of the index.
    if ((probed || !row.Digest.empty()) && !IsDigest(row.Digest)) {
        Fault(record.Line, "the SHA-256 " + Named(row.Digest) + " is not 64 hexadecimal digits");
        return true;
    }
    // Rows are added as they are read, so after a failed read the results may hold part of the
    // table. The caller must go by the returned value.
    Results->Rows.push_back(std::move(row));
    return true;
}

bool TProbeResultsReader::TState::Begin(std::string_view header)
{
    Results->Separator = SeparatorOf(header);
    Stream = std::make_unique<TTableStream>(Handler, Results->Separator, kMaxResultsRowBytes);
    StartDone = true;
    // The piece may hold rows beyond the header, so all of it is fed, not just the first line.
    return Stream->Feed(header);
}

TProbeResultsReader::TProbeResultsReader(std::string source, TProbeResults& results, std::ostream& err,
                                         const QDateTime& now)
    : F(std::make_unique<TState>())
{
    F->Source = std::move(source);
    F->Results = &results;
    F->Err = &err;
    // The tolerance lets a row through whose writer's clock ran a little ahead; the message about
    // a late time takes it off again to show the real "now".
    F->Latest = now.toUTC().addSecs(kFutureToleranceSeconds);
    // The state is on the heap behind F, so this pointer holds even if the reader object itself
    // were moved.
    F->Handler = [state = F.get()](const TTableRecord& record) { return state->OnRecord(record); };
}

TProbeResultsReader::~TProbeResultsReader() = default;

bool TProbeResultsReader::Feed(std::string_view bytes)
{
    if (F->StartDone)
        return F->Stream->Feed(bytes);
    // The byte order mark off, and the header whole (or a good part of it)
    // before its separator is taken from it.
    F->Start.append(bytes);
    if (!F->MarkChecked) {
        // Fewer than three bytes that could still become the mark have to wait: "\xEF\xBB" waits,
        // "Un" does not.
        if (F->Start.size() < kByteOrderMark.size() && kByteOrderMark.substr(0, F->Start.size()) == F->Start)
            return true;
        if (F->Start.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
            F->Start.erase(0, kByteOrderMark.size());
        F->MarkChecked = true;
    }
    // A piece may end anywhere. Taking the separator from "Uni" would give a comma even if
    // ";Identity" came next. The size limit keeps a file without line ends from being gathered
    // whole.
    if (F->Start.find_first_of("\r\n") == std::string::npos && F->Start.size() < kReadPiece)
        return true;
    const std::string start = std::move(F->Start);
    return F->Begin(start);
}

bool TProbeResultsReader::Finish()
{
    // A table without a line end, or an empty one, has not been begun yet, and Stream would be
    // null below. The result of Begin can be ignored because faults are kept in Good.
    if (!F->StartDone) {
        const std::string start = std::move(F->Start);
        F->Begin(start);
    }
    if (const std::optional<TTableSyntaxError> syntax = F->Stream->Finish()) {
        *F->Err << ShownPath(F->Source) << ':' << syntax->Line << ':' << syntax->Column
                << ": error: " << ForTerminal(QString::fromStdString(syntax->Message)) << '\n';
        return false;
    }
    if (F->Header) {
        PrintFileError(*F->Err, F->Source, "the table is empty; it is not one that 'probe --out' wrote");
        return false;
    }
    return F->Good;
}

bool ReadProbeResults(const std::string& path, TProbeResults& results, std::ostream& err)
{
    std::string why;
    const std::optional<Native::THandle> file = Native::OpenRegularLocalFile(path, why);
    if (!file) {
        PrintFileError(err, path, "cannot read the file: " + why);
        return false;
    }
    TProbeResultsReader reader(path, results, err);
    std::string piece(kReadPiece, '\0');
    for (;;) {
        const std::int64_t got = Native::ReadSome(*file, piece.data(), std::int64_t(piece.size()), why);
        if (got < 0) {
            PrintFileError(err, path, "cannot read the file: " + why);
            return false;
        }
        // The end of the file and a refusal by the reader both leave the loop; Finish then tells
        // which it was and gives the result.
        if (got == 0 || !reader.Feed(std::string_view(piece.data(), size_t(got))))
            break;
    }
    return reader.Finish();
}

namespace {

// Temporary files that a write of `name` stopped part-way left beside it
// (a power cut, a killed process): the folder writer names them
// ".NAME.NUMBER". Removed, or left when they cannot be.
void RemoveLeftovers(const TFolder& folder, const QString& name)
{
    const QString prefix = QLatin1Char('.') + name + QLatin1Char('.');
    const QStringList entries = QDir(folder.Path()).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        // For "results.csv" this takes ".results.csv.4711" but leaves ".results.csv.bak", which
        // may be somebody's own file.
        const QStringView number = QStringView(entry).mid(prefix.size());
        if (number.isEmpty() || !std::all_of(number.begin(), number.end(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            }))
            continue;
        if (folder.EntryOf(entry) != Native::TEntry::File)
            continue;
        std::string ignored;
        folder.Remove(entry, ignored);
    }
}

} // namespace

bool WriteProbeResults(const std::string& path, const TProbeResults& results, std::ostream& err)
{
    {
        // The cleaning is a side matter: when the folder cannot be opened, nothing is reported
        // here, and only the writer below decides whether the call fails.
        QString name;
        std::string why;
        if (const std::optional<TFolder> folder = TFolder::OpenParentOf(QString::fromLocal8Bit(path), name, why))
            RemoveLeftovers(*folder, name);
    }
    const char separator = results.Separator;
    TTextFileWriter file(QString::fromLocal8Bit(path));
    bool written = file.Open();
    // Spreadsheet programs tell UTF-8 by this mark; the reader takes it off again.
    std::string text(kByteOrderMark);
    for (size_t i = 0; i < std::size(kProbeResultsColumns); ++i) {
        if (i != 0)
            text += separator;
        text += kProbeResultsColumns[i];
    }
    text += '\n';
    // Written in pieces: a table of a whole rollout is never held twice.
    for (const TProbeResultRow& row : results.Rows) {
        if (!written)
            break;
        // Fractions of a second are not written, so two verdicts of the same second tie when read
        // back, and the later row then stands.
        const std::string time = row.Time.isValid() ? row.Time.toUTC().toString(Qt::ISODate).toStdString() : "";
        const std::string cells[] = {row.Unit, row.Identity, row.Endpoint, row.Outcome, time, row.Digest, row.Message};
        for (size_t i = 0; i < std::size(cells); ++i) {
            if (i != 0)
                text += separator;
            text += CsvCell(cells[i], separator);
        }
        text += separator;
        text += LinesCell(row.Warnings, separator);
        text += separator;
        text += LinesCell(row.Asked, separator);
        // This checks the number of columns, not their order. The cells must follow
        // kProbeResultsColumns by hand, because the reader goes by the header's names and would
        // take swapped cells for each other.
        static_assert(std::size(cells) + 2 == std::size(kProbeResultsColumns));
        text += '\n';
        if (text.size() >= kReadPiece * 4) {
            written = file.Write(text);
            text.clear();
        }
    }
    // After a failed write neither the rest nor Commit is tried.
    if (!written || !file.Write(text) || !file.Commit()) {
        PrintFileError(err, path, "cannot write the results: " + file.Why());
        return false;
    }
    return true;
}

TResultsIndex::TResultsIndex(const std::vector<TProbeResultRow>& rows)
    : FRows(rows)
{
    // The lists hold positions in rising order. Rows without a digest stay out of the second map,
    // or all of them would seem to have the same bytes.
    for (size_t i = 0; i < rows.size(); ++i) {
        FByUnit[rows[i].Unit].push_back(i);
        if (!rows[i].Digest.empty())
            FByDigest[rows[i].Digest].push_back(i);
    }
}

std::vector<size_t> TResultsIndex::RowsOf(const TResultKey& unit) const
{
    std::vector<size_t> rows;
    for (const std::string* name : {&unit.Unit, &unit.Typed}) {
        if (name->empty())
            continue;
        if (const auto found = FByUnit.find(*name); found != FByUnit.end()) {
            for (const size_t i : found->second) {
                if (IdentityFits(FRows[i], unit))
                    rows.push_back(i);
            }
        }
    }
    // A file that was renamed is found by its bytes. Here the identity must be known and equal,
    // not merely fit, since the name no longer speaks for the match.
    if (rows.empty() && !unit.Digest.empty() && !unit.Identity.empty()) {
        if (const auto found = FByDigest.find(unit.Digest); found != FByDigest.end()) {
            for (const size_t i : found->second) {
                if (FRows[i].Identity == unit.Identity)
                    rows.push_back(i);
            }
        }
    }
    // When Unit and Typed are the same text each row was found twice: 3, 7, 3, 7 becomes 3, 7. The
    // rising order matters as well: StandingRow settles ties by it, and UpdateProbeResults takes
    // the front as the earliest row.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

const TProbeResultRow* TResultsIndex::Verdict(const TResultKey& unit) const { return StandingRow(FRows, RowsOf(unit)); }

const TProbeResultRow* TResultsIndex::VerdictForBytes(const std::string& digest, const std::string& identity) const
{
    // Only probed rows count, and the identity must be equal; an empty one matches just rows whose
    // identity is empty too.
    std::vector<size_t> rows;
    if (const auto found = FByDigest.find(digest); found != FByDigest.end()) {
        for (const size_t i : found->second) {
            if (FRows[i].Probed() && FRows[i].Identity == identity)
                rows.push_back(i);
        }
    }
    return StandingRow(FRows, rows);
}

const TProbeResultRow* StandingRow(const std::vector<TProbeResultRow>& table, const std::vector<size_t>& rows)
{
    // Expects the positions in rising order, as ties go to the one that comes later. Gives null
    // for no rows; otherwise the pointer is into the table and lasts until its rows are moved.
    const TProbeResultRow* standing = nullptr;
    for (const size_t i : rows) {
        if (standing == nullptr || Outranks(table[i], *standing))
            standing = &table[i];
    }
    return standing;
}

void UpdateProbeResults(TProbeResults& older, const std::vector<TNewResultRow>& newer)
{
    std::vector<bool> dropped(older.Rows.size(), false);
    std::vector<TProbeResultRow> added;
    {
        const TResultsIndex index(older.Rows);
        std::vector<bool> taken(older.Rows.size(), false);
        // Kept aside until all new rows are matched: writing into the table at once would change
        // the identities that RowsOf still compares. The pointers are into `newer`, which does not
        // change here.
        std::vector<std::pair<size_t, const TProbeResultRow*>> replaced;
        // One file named twice in a round (two spellings) is one unit: its
        // later row takes the place of the earlier one.
        std::unordered_map<std::string, std::pair<bool, size_t>> ofThisRound; // replaced?, where
        for (const TNewResultRow& row : newer) {
            if (const auto same = ofThisRound.find(row.Key.Unit); same != ofThisRound.end()) {
                const auto [isReplaced, at] = same->second;
                if (isReplaced)
                    replaced[at].second = &row.Row;
                else
                    added[at] = row.Row;
                continue;
            }
            std::vector<size_t> rows = index.RowsOf(row.Key);
            // A row another unit of this round has taken is that unit's.
            rows.erase(std::remove_if(rows.begin(), rows.end(), [&taken](size_t i) { return taken[i]; }), rows.end());
            if (rows.empty()) {
                ofThisRound.emplace(row.Key.Unit, std::make_pair(false, added.size()));
                added.push_back(row.Row);
                continue;
            }
            for (const size_t i : rows) {
                taken[i] = true;
                dropped[i] = true;
            }
            // The unit keeps its earliest place. With rows 2, 5 and 9, row 2 gets the new content
            // and the other two go.
            dropped[rows.front()] = false;
            ofThisRound.emplace(row.Key.Unit, std::make_pair(true, replaced.size()));
            replaced.emplace_back(rows.front(), &row.Row);
        }
        for (const auto& [at, row] : replaced)
            older.Rows[at] = *row;
    }
    // Closes the gaps in one pass and keeps the order: with row 1 of four dropped, rows 2 and 3
    // move to 1 and 2. A row already in its place is skipped, so it is not moved onto itself.
    size_t kept = 0;
    for (size_t i = 0; i < older.Rows.size(); ++i) {
        if (dropped[i])
            continue;
        if (kept != i)
            older.Rows[kept] = std::move(older.Rows[i]);
        ++kept;
    }
    older.Rows.resize(kept);
    std::move(added.begin(), added.end(), std::back_inserter(older.Rows));
}

QString VerdictWords(const std::string& outcome)
{
    TProbeOutcome known {};
    if (ProbeOutcomeFromName(Text(outcome), known))
        return ProbeOutcomeWords(known);
    // An unknown outcome is shown by its own name, with spaces for the hyphens, rather than as an
    // error.
    return Text(outcome).replace(QLatin1Char('-'), QLatin1Char(' '));
}
