#pragma once
// Reading a table of units: CSV text as spreadsheet programs save it (quoted
// fields, separators and line breaks inside quotes, CR LF, LF or CR line
// ends), read with libcsv.
//
// The encoding is found: UTF-8 with or without a byte order mark, UTF-16
// behind its byte order mark (a "Unicode text" save), and otherwise an 8-bit
// code page, what a spreadsheet's plain "CSV" save writes: the one asked
// for, else the one the unit files are written in (CodePages.h). The
// separator is the one of comma, semicolon and tab that splits the header
// into the most column names of the configuration file (spreadsheets in
// many languages separate with semicolons). Cells are handed on as UTF-8.
//
// Every field is kept exactly as the file holds it between its delimiters:
// spaces are part of a field, and quotes only enclose it. Lines holding
// nothing but a line break are no records.

#include "batch/CodePages.h"

#include <functional>
#include <memory>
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

// How a table was saved.
struct TTableFormat {
    const char* Encoding = "UTF-8"; // or a code page's words
    char Delimiter = ',';
};

// The table's text as UTF-8, without a byte order mark, and how it was saved.
// An 8-bit table is read in `codePage`, or where that is null in the unit
// files' code page.
std::string TableText(std::string_view bytes, TTableFormat& format, const TCodePage* codePage = nullptr);

// Reads every record; the result is the first syntax error, after which
// nothing more is read. A table of this program's own whose header names no
// setting gives its `delimiter`; 0 finds it from the header. An 8-bit table
// is read in `codePage` as TableText reads it.
std::optional<TTableSyntaxError> ReadTableRecords(std::string_view bytes, const TRecordHandler& handler,
                                                  char delimiter = 0, const TCodePage* codePage = nullptr);

// Reads a table handed on piece by piece as ReadTableRecords reads a whole
// one, holding one record at a time: for tables of our own (UTF-8, the
// separator known) too large to be read whole. A record longer than
// `maxRecordBytes` is a syntax error, so that no cell grows without bound.
class TTableStream {
public:
    TTableStream(const TRecordHandler& handler, char delimiter, size_t maxRecordBytes);
    ~TTableStream();
    TTableStream(const TTableStream&) = delete;
    TTableStream& operator=(const TTableStream&) = delete;

    // Reads the next bytes; false once the reading has stopped (the handler
    // said so, or the text stopped being CSV).
    bool Feed(std::string_view bytes);
    // The end of the table: the first syntax error, if any.
    std::optional<TTableSyntaxError> Finish();

private:
    struct TState;
    std::unique_ptr<TState> F;
};

// A text as one CSV field: quoted, with its quotes doubled, when it holds
// the separator, a quote or a line break; as it is otherwise.
std::string CsvField(std::string_view text, char separator = ',');

// A cell of a table written for people to open in a spreadsheet (the batch
// report, the probe's results). Text from a file, a table or a server may
// hold anything: control characters are shown as codes (\x1b), and a text
// that would begin like a formula (= + - @) gets an apostrophe first, as
// spreadsheet-safe exports write it, so that no cell runs as a formula.
std::string CsvCell(std::string_view text, char separator = ',');

// A cell's text as CsvCell was given it, for a reader of such a table: the
// apostrophe before a formula-like text taken off again. (Control codes stay
// codes: a table read back never holds raw control characters.)
std::string CsvCellText(std::string_view cell);
