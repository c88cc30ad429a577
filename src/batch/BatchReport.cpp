/*
 * Builds the text of the batch's report, a header and one line per unit, each ended by LF.
 */
#include "batch/BatchReport.h"

#include "batch/UnitTable.h"

std::string ReportHeader(char separator)
{
    std::string header = "\xEF\xBB\xBF";
    for (const std::string_view name : kReportColumns) {
        if (name != kReportColumns.front())
            header += separator;
        header += CsvField(name, separator);
    }
    return header + '\n';
}

std::string ReportLine(const TReportRow& row, char separator)
{
    // The cells must keep the order of kReportColumns, or values land under the wrong heading.
    return CsvCell(row.Folder, separator) + separator + CsvCell(row.ModelName, separator) + separator
        + CsvCell(row.NetworkPages, separator) + separator + std::to_string(row.SettingsWritten) + separator
        + CsvCell(row.Sha256, separator) + '\n';
}
