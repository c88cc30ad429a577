#pragma once
// The probe's results table, as `probe --out` writes it and `probe --retry`
// and `record --probe-results` read it back: its columns, how a verdict is
// spelt and checked, which row of a unit holds its standing verdict, and how
// a newer round of probes updates an older one. Writer and readers share
// this one definition.
//
// A site's table may hold a whole rollout: it is written and read as a
// stream, one row in memory at a time beyond the rows kept, each row within
// a bound of its own.

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The columns, in the order they are written. Tables written before the
// last two existed are read all the same.
inline constexpr const char* kProbeResultsColumns[]
    = {"Unit", "Identity", "Endpoint", "Outcome", "Time", "SHA-256", "Message", "Warnings", "Back office asked"};

// The outcome of a unit the probe could not boot (its file cannot be read,
// has errors, or the run was stopped first).
inline constexpr const char* kNotProbed = "not-probed";

// A row longer than this is no row the probe wrote: the probe's texts are
// bounded well within it.
constexpr size_t kMaxResultsRowBytes = size_t(256) * 1024;

// How far a row's time may lie ahead of this computer's clock (two clocks
// never agree to the second): beyond it the verdict cannot have been made
// yet, and would outrank every real one.
constexpr qint64 kFutureToleranceSeconds = qint64(5) * 60;

// One unit's row.
struct TProbeResultRow {
    // The unit as the table knows it: its folder within the fleet's folder,
    // or its file (relative to the current folder when inside it), with
    // links resolved; shown as text (bytes that are no text and control
    // characters as codes).
    std::string Unit;
    std::string Identity; // shown as text likewise
    std::string Endpoint; // the URL with its password masked
    std::string Outcome; // the probe's outcome name, or kNotProbed
    QDateTime Time; // when the outcome was known (UTC); invalid when not probed
    std::string Digest; // SHA-256 of the file's bytes, hex; empty when unread
    std::string Message; // the probe's statement: the outcome, why, what to look at
    std::vector<std::string> Warnings; // each one sentence
    std::vector<std::string> Asked; // each as BackOfficeRequestText words it

    // Where it was read from, for messages; 0 when made here.
    std::string Source;
    int Line = 0;

    bool Probed() const { return Time.isValid() && Outcome != kNotProbed; }
    bool Accepted() const;
};

struct TProbeResults {
    char Separator = ',';
    std::vector<TProbeResultRow> Rows;
};

// Reads a table handed on piece by piece (from a file, or a fuzzer's
// bytes). Every fault is printed as SOURCE:LINE: a table the probe did not
// write, a row that holds what the probe never writes (an outcome it has
// no name for, a time that is not ISO 8601 or lies in the future, a digest
// that is no SHA-256), a row beyond the bound.
class TProbeResultsReader {
public:
    TProbeResultsReader(std::string source, TProbeResults& results, std::ostream& err,
                        const QDateTime& now = QDateTime::currentDateTimeUtc());
    ~TProbeResultsReader();
    TProbeResultsReader(const TProbeResultsReader&) = delete;
    TProbeResultsReader& operator=(const TProbeResultsReader&) = delete;

    // False once the table cannot be read on.
    bool Feed(std::string_view bytes);
    // Whether the whole table was good.
    bool Finish();

private:
    struct TState;
    std::unique_ptr<TState> F;
};

// Reads a results file as above; false, with the faults printed, when it
// cannot be read or is not good.
bool ReadProbeResults(const std::string& path, TProbeResults& results, std::ostream& err);

// Writes the table whole or not at all, with a byte order mark (so that a
// spreadsheet reads it as UTF-8) and the given separator; false, with the
// reason printed, when it cannot be written. Temporary files that an
// interrupted write left beside it are removed.
bool WriteProbeResults(const std::string& path, const TProbeResults& results, std::ostream& err);

// What a unit is known by in the table: its name there (see
// TProbeResultRow::Unit), its identity, the digest of its file (empty when
// unread), and how it was typed, which tables written before names were
// made canonical hold.
struct TResultKey {
    std::string Unit;
    std::string Identity;
    std::string Digest;
    std::string Typed;
};

// The rows of a table found by the unit they are about: by its name (and
// an identity that does not contradict), or, for a unit that has no row by
// its name, by the digest of its file and its identity (a folder renamed or
// moved).
class TResultsIndex {
public:
    explicit TResultsIndex(const std::vector<TProbeResultRow>& rows);

    // The rows about the unit, in table order.
    std::vector<size_t> RowsOf(const TResultKey& unit) const;
    // The row whose verdict stands for the unit (StandingRow); null when
    // the table has none.
    const TProbeResultRow* Verdict(const TResultKey& unit) const;
    // The standing verdict of a probe of exactly these bytes as this
    // identity, whatever the unit was called; null when none.
    const TProbeResultRow* VerdictForBytes(const std::string& digest, const std::string& identity) const;

private:
    const std::vector<TProbeResultRow>& FRows;
    std::unordered_map<std::string, std::vector<size_t>> FByUnit;
    std::unordered_map<std::string, std::vector<size_t>> FByDigest;
};

// Of several rows about one unit, the one whose verdict stands: a probed
// row before one not probed, the newest by time, and of equal times the
// last in table order. The one rule --retry, the update of --out and the
// record all go by. `rows` are indices into `table`, in table order.
const TProbeResultRow* StandingRow(const std::vector<TProbeResultRow>& table, const std::vector<size_t>& rows);

// `older` brought up to date with a round's rows, each with the key of its
// unit: the rows about a unit probed now give way to its one new row (in
// the place of the first of them); rows about units not reached are kept
// as they were, in their order; units new to the table come after them.
struct TNewResultRow {
    TResultKey Key;
    TProbeResultRow Row;
};
void UpdateProbeResults(TProbeResults& older, const std::vector<TNewResultRow>& newer);

// A verdict's name in words: "host not found", "TLS failed", "not probed".
QString VerdictWords(const std::string& outcome);
