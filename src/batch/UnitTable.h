#pragma once
// Reading a table of units: CSV text as spreadsheet programs save it (quoted
// fields, commas and line breaks inside quotes, CR LF, LF or CR line ends, a
// UTF-8 byte-order mark), read with libcsv.
//
// Every field is kept exactly as the file holds it between its delimiters:
// spaces are part of a field, and quotes only enclose it. Lines holding
// nothing but a line break are no records.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TTableRecord {
    // The line of the file on which the record starts, counted as an editor
    // counts: from 1, each CR LF, LF or lone CR ending a line, also inside
    // quotes.
    int Line = 0;
    std::vector<std::string> Cells;
};

// Why the text stopped being CSV, where the record that holds the fault
// starts, and the 1-based column of the field.
struct TTableSyntaxError {
    int Line = 0;
    int Column = 0;
    std::string Message;
};

// Called for each record in file order, the header first; returning false
// stops the reading. The record is reused for the next one.
using TRecordHandler = std::function<bool(const TTableRecord&)>;

// Reads every record; the result is the first syntax error, after which
// nothing more is read.
std::optional<TTableSyntaxError> ReadTableRecords(std::string_view bytes, const TRecordHandler& handler);

// A text as one CSV field: quoted, with its quotes doubled, when it holds a
// comma, a quote or a line break; as it is otherwise.
std::string CsvField(std::string_view text);
