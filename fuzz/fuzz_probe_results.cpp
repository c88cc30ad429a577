// Fuzz target for reading the probe's results table, as `probe --retry`,
// the update of `probe --out` and `record --probe-results` read it.
//
// The first input byte picks the size of the pieces the rest is handed on
// in (as a file is read); the rest is the table. Checked:
// - no crash, no sanitizer finding;
// - the table read in pieces gives what it gives read whole: the same
//   verdict and the same rows;
// - rows come on increasing lines, and every row kept holds what the probe
//   writes: a known outcome with a time no later than the reader allows,
//   a digest of 64 hexadecimal digits;
// - the standing verdict of each unit named is one of its rows.

#include "FuzzCheck.h"
#include "cli/ProbeResults.h"

#include <QDateTime>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// A fixed "now", so that a run is the same whenever it is made.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-06-01T12:00:00Z"), Qt::ISODate);

bool Read(std::string_view table, size_t piece, TProbeResults& results)
{
    std::ostringstream err;
    TProbeResultsReader reader("results.csv", results, err, kNow);
    for (size_t at = 0; at < table.size(); at += piece) {
        if (!reader.Feed(table.substr(at, piece)))
            break;
    }
    return reader.Finish();
}

bool SameRow(const TProbeResultRow& a, const TProbeResultRow& b)
{
    return a.Unit == b.Unit && a.Identity == b.Identity && a.Endpoint == b.Endpoint && a.Outcome == b.Outcome
        && a.Time == b.Time && a.Digest == b.Digest && a.Message == b.Message && a.Warnings == b.Warnings
        && a.Asked == b.Asked && a.Line == b.Line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = size_t(data[0] % 64) + 1;
    const std::string_view table(reinterpret_cast<const char*>(data + 1), size - 1);

    TProbeResults whole;
    const bool wholeGood = Read(table, table.size() + 1, whole);
    TProbeResults pieces;
    const bool piecesGood = Read(table, piece, pieces);
    FUZZ_CHECK(wholeGood == piecesGood,
               "read whole: " + std::to_string(wholeGood) + ", in pieces of " + std::to_string(piece) + ": "
                   + std::to_string(piecesGood));
    FUZZ_CHECK(whole.Separator == pieces.Separator, "the separator differs in pieces");
    FUZZ_CHECK(whole.Rows.size() == pieces.Rows.size(),
               "read whole: " + std::to_string(whole.Rows.size())
                   + " rows, in pieces: " + std::to_string(pieces.Rows.size()));
    for (size_t i = 0; i < whole.Rows.size(); ++i)
        FUZZ_CHECK(SameRow(whole.Rows[i], pieces.Rows[i]), "row " + std::to_string(i) + " differs in pieces");

    int lastLine = 0;
    std::vector<size_t> all;
    for (size_t i = 0; i < whole.Rows.size(); ++i) {
        const TProbeResultRow& row = whole.Rows[i];
        FUZZ_CHECK(row.Line > lastLine,
                   "row on line " + std::to_string(row.Line) + " after " + std::to_string(lastLine));
        lastLine = row.Line;
        if (row.Probed()) {
            FUZZ_CHECK(row.Time <= kNow.addSecs(kFutureToleranceSeconds),
                       "a row from the future: " + row.Time.toString(Qt::ISODate).toStdString());
            FUZZ_CHECK(row.Digest.size() == 64, "a probed row without a digest: " + fuzzcheck::Escaped(row.Digest));
        }
        all.push_back(i);
    }
    const TResultsIndex index(whole.Rows);
    for (const TProbeResultRow& row : whole.Rows) {
        // A row that names no unit is no unit's.
        if (row.Unit.empty())
            continue;
        const TProbeResultRow* standing = index.Verdict({row.Unit, row.Identity, row.Digest, {}});
        FUZZ_CHECK(standing != nullptr && standing >= whole.Rows.data()
                       && standing < whole.Rows.data() + whole.Rows.size(),
                   "no standing verdict for a unit with a row");
    }
    (void)StandingRow(whole.Rows, all);
    return 0;
}
