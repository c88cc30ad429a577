#pragma once
// The batch's report.csv: one row per unit written. Its columns are listed
// here once, for `batch`, which writes it, and for the commands that take
// a batch's folder, which read it back.

#include <array>
#include <string>
#include <string_view>

// The report's columns, in the order written.
enum class TReportColumn { Folder, ModelName, NetworkPages, SettingsWritten, Sha256 };
inline constexpr std::array<std::string_view, 5> kReportColumns
    = {"Folder", "Model Name", "Network pages", "Settings written", "SHA-256"};

constexpr std::string_view ReportColumnName(TReportColumn column) { return kReportColumns[size_t(column)]; }

// One unit's row, in UTF-8.
struct TReportRow {
    std::string Folder;
    std::string ModelName;
    std::string NetworkPages;
    long SettingsWritten = 0;
    std::string Sha256;
};

// The report's first bytes: a UTF-8 byte order mark, which spreadsheet
// programs need to take the file for UTF-8, and the header line, separated
// as the table of units was so that the same spreadsheet opens it in
// columns.
std::string ReportHeader(char separator);

// A unit's line, its cells written as CsvCell writes them.
std::string ReportLine(const TReportRow& row, char separator);
