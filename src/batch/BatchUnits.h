#pragma once
// Units from a site template and a table: each unit is the template's lines
// with the row's non-empty cells put in place of (or beside) the lines of
// their labels, then read and checked exactly as `check` reads and checks a
// file. Every problem is placed on the cell its value came from.
//
// A choice's cell holds its code or the text its drop-down shows, in any
// case ("Off", "80%", "OCPP 1.6-J"); both give the same file. Cells that a
// spreadsheet is known to have rewritten (a number in scientific notation,
// a time zone taken for a clock time) and addresses with leading zeros are
// warnings; nothing is trimmed or changed unseen.

#include "batch/UnitTable.h"
#include "config/ConfigReader.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A problem of the table: the line where its record starts (1 for the
// header) and the 1-based column.
struct TTableProblem {
    TConfigProblem::TSeverity Severity = TConfigProblem::Error;
    int Line = 0;
    int Column = 0;
    AnsiString Message;
};

using TTableProblems = std::vector<TTableProblem>;

// The settings every unit shares: a configuration file's lines, and every
// problem `check` finds in it.
struct TSiteTemplate {
    std::vector<TConfigLine> Lines;
    TConfigReading Reading;
};

TSiteTemplate ReadSiteTemplate(std::string_view bytes);

// The name of the batch's report, which no unit's folder may take.
inline const QString kBatchReportName = QStringLiteral("report.csv");

struct TBatchUnit {
    int Line = 0;
    // A row whose cells are all empty is no unit.
    bool Blank = false;
    // The unit's file read back; its problems are in Problems, placed.
    TConfigReading Reading;
    // Its folder: the charge box identity, or "unit-LINE"; empty when its
    // identity has an error.
    QString Folder;
    TTableProblems Problems;
    // Warnings of the template that the unit has as they are: positions in
    // the template's problems, reported once for the template.
    std::vector<size_t> TemplateWarnings;
    // Template lines for a network page that the unit's model lacks, by
    // label: left out of its file (a site's template serves a mixed fleet),
    // told once for the batch.
    std::vector<int> UnusedTemplateLabels;

    // Whether the unit stops the batch; with `strict`, warnings do too.
    bool Fails(bool strict) const;
};

class TUnitBatch {
public:
    // `site` must have no errors and outlive the batch; `siteName` is how
    // messages name it.
    TUnitBatch(const TSiteTemplate& site, AnsiString siteName);

    // Takes the column names from the header; its problems go to `problems`.
    void SetHeader(const TTableRecord& header, TTableProblems& problems);

    // The unit of one row of the table.
    TBatchUnit Unit(const TTableRecord& record) const;

    // Where a problem about a label of a unit is shown: the label's column,
    // else the first.
    int ColumnFor(int label) const;
    // Words naming the template's line a unit's value of the label comes
    // from, such as "line 24 of site.cfg"; empty when it is the row's or
    // the unit has none.
    AnsiString Origin(const TTableRecord& record, int label) const;

private:
    bool HasValue(const TTableRecord& record, int label) const;
    int CellColumn(int line) const;
    AnsiString Where(int line) const;
    AnsiString Reworded(AnsiString message, const std::vector<TConfigLine>& lines) const;
    bool LeaveOutUnused(const TTableRecord& record, std::vector<TConfigLine>& lines, TBatchUnit& unit) const;
    void Place(const TTableRecord& record, const std::vector<TConfigLine>& lines, TBatchUnit& unit) const;
    void Name(const TTableRecord& record, TBatchUnit& unit) const;

    const TSiteTemplate& Site;
    AnsiString SiteName;
    // The label each column names, -1 for one that names none.
    std::vector<int> ColumnLabel;
    // The 1-based column of each label, 0 for none.
    std::array<int, kConfigLabelCount> ColumnOf {};
};

// What no two units may share: the charge box identity, the static IP
// address, the folder. A clash is an error on the later unit that names
// the earlier one's line.
class TUnitRegister {
public:
    void Add(const TUnitBatch& batch, const TTableRecord& record, TBatchUnit& unit);

private:
    std::unordered_map<std::string, int> Identities;
    std::unordered_map<uint32_t, int> Addresses;
    std::unordered_map<std::string, int> Folders; // by the name as case-blind systems see it
};
