#pragma once
// The probe's results table, as `probe --out` writes it and `probe --retry`
// and `record --probe-results` read it back: its columns, how a verdict is
// spelt and checked, and how a newer round of probes updates an older one.
// Writer and readers share this one definition.

#include <QDateTime>
#include <QString>

#include <map>
#include <ostream>
#include <string>
#include <vector>

// The columns, in the order they are written.
inline constexpr const char* kProbeResultsColumns[]
    = {"Unit", "Identity", "Endpoint", "Outcome", "Time", "SHA-256", "Message"};

// The outcome of a unit the probe could not boot (its file cannot be read,
// has errors, or the run was stopped first).
inline constexpr const char* kNotProbed = "not-probed";

// One unit's row.
struct TProbeResultRow {
    std::string Unit; // the unit's folder or file, as it was named
    std::string Identity;
    std::string Endpoint; // the URL with its password masked
    std::string Outcome; // the probe's outcome name, or kNotProbed
    QDateTime Time; // when the outcome was known (UTC); invalid when not probed
    std::string Digest; // SHA-256 of the file's bytes, hex; empty when unread
    std::string Message; // the probe's statement: the outcome, why, what to look at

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

// Reads a results table; false, with every fault printed as FILE:LINE, when
// it is not one the probe wrote or a row holds what the probe never writes
// (an outcome it has no name for, a time that is not ISO 8601, a digest that
// is no SHA-256).
bool ReadProbeResults(const std::string& path, TProbeResults& results, std::ostream& err);

// Writes the table whole or not at all, with a byte order mark (so that a
// spreadsheet reads it as UTF-8) and the given separator; false, with the
// reason printed, when it cannot be written.
bool WriteProbeResults(const std::string& path, const TProbeResults& results, std::ostream& err);

// `older` brought up to date with `newer`: a unit's row in `newer` takes the
// place of its row in `older`; other rows are kept, in their order, and
// units new to the table come after them.
void UpdateProbeResults(TProbeResults& older, const std::vector<TProbeResultRow>& newer);

// A verdict's name in words: "host not found", "TLS failed", "not probed".
QString VerdictWords(const std::string& outcome);
