/*
 * Turns the bytes of a CSV table into UTF-8 text, hands its records one at a time to a handler,
 * and writes and reads back single cells. ReadTableRecords runs the whole path: TableText decodes
 * the bytes and finds the separator, a TTableStream feeds the text to libcsv line by line, and
 * libcsv's callbacks gather cells and call the handler at a record's end. Stream and callbacks
 * share one TReading, so that the line counted while feeding travels with the cells. Finish must
 * follow the last Feed: it delivers a last record that no line break ended.
 */
#include "batch/UnitTable.h"

#include "config/ConfigReader.h"
#include "text/NativeFiles.h"
#include "text/ShownText.h"

#include <QStringDecoder>

#include <csv.h>

namespace {

// What the parser's callbacks build up.
struct TReading {
    // The caller's own handler, by address and not copied: it must outlive the stream.
    const TRecordHandler* Handler = nullptr;
    TTableRecord Record;
    int Line = 1; // the line being fed
    bool BetweenRecords = true;
    bool Stopped = false;
};

void OnField(void* field, size_t size, void* data)
{
    auto& reading = *static_cast<TReading*>(data);
    reading.Record.Cells.emplace_back(static_cast<const char*>(field), size);
}

// libcsv calls this at a line break outside quotes, or from csv_fini for a last line without one.
// A break inside quotes does not come here, so BetweenRecords stays false and the next line counts
// to the same record.
void OnRecordEnd(int /*terminator*/, void* data)
{
    auto& reading = *static_cast<TReading*>(data);
    if (!reading.Stopped && !(*reading.Handler)(reading.Record))
        reading.Stopped = true;
    reading.Record.Cells.clear();
    reading.BetweenRecords = true;
}

// Every byte is part of a field: no spaces are trimmed.
int NoSpace(unsigned char /*c*/) { return 0; }

// The end of the line that starts at `start`: just past its CR LF, LF or CR.
size_t LineEnd(std::string_view bytes, size_t start)
{
    const size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos)
        return bytes.size();
    // CR LF is one line end: from 0, "a\r\nb" gives 3 and "a\rb" gives 2.
    if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
        return end + 2;
    return end + 1;
}

class TParser {
public:
    TParser()
    {
        // Without these two flags libcsv would accept a stray quote in csv_parse and an open quote
        // in csv_fini, and neither could be reported.
        csv_init(&P, CSV_STRICT | CSV_STRICT_FINI);
        csv_set_space_func(&P, NoSpace);
    }
    ~TParser() { csv_free(&P); }
    TParser(const TParser&) = delete;
    TParser& operator=(const TParser&) = delete;

    csv_parser* Get() { return &P; }

private:
    csv_parser P {};
};

// The separator of the header line: the one that splits it into the most
// names of settings; a comma when none does.
char HeaderDelimiter(std::string_view text)
{
    const std::string_view header = text.substr(0, text.find_first_of("\r\n"));
    char best = ',';
    int bestNames = 0;
    for (const char delimiter : {',', ';', '\t'}) {
        int names = 0;
        size_t start = 0;
        // Less than or equal, so that an empty last cell is looked at too; the last round sets
        // start to size + 1, which ends the loop.
        while (start <= header.size()) {
            size_t end = header.find(delimiter, start);
            if (end == std::string_view::npos)
                end = header.size();
            std::string_view cell = header.substr(start, end - start);
            if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
                cell = cell.substr(1, cell.size() - 2);
            if (!cell.empty() && LabelMeant(cell) >= 0)
                ++names;
            start = end + 1;
        }
        // Strictly more, so that a tie keeps the earlier candidate. A header of one column splits
        // the same way three times and stays with the comma.
        if (names > bestNames) {
            best = delimiter;
            bestNames = names;
        }
    }
    return best;
}

TTableSyntaxError SyntaxError(const TReading& reading, std::string message)
{
    // The field at fault is the one after those completed: with two cells gathered, column 3.
    return {reading.Record.Line, static_cast<int>(reading.Record.Cells.size()) + 1, std::move(message)};
}

} // namespace

std::string TableText(std::string_view bytes, TTableFormat& format, const TCodePage* codePage)
{
    auto opens = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    std::string text;
    if (opens("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        text = std::string(bytes);
        format.Encoding = "UTF-8";
    } else if (opens("\xFF\xFE") || opens("\xFE\xFF")) {
        const bool little = opens("\xFF\xFE");
        bytes.remove_prefix(2);
        QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        text = QString(decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())))).toStdString();
        format.Encoding = little ? "UTF-16 LE" : "UTF-16 BE";
    } else {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        // One byte sequence that is not UTF-8 sends the whole text to the code page, such as the
        // lone FC of an 8-bit "ü". Being stateless, the decoder also counts a character cut off at
        // the end as an error instead of waiting for the rest.
        if (decoder.hasError()) {
            const TCodePage& page = TableCodePage(codePage);
            const std::optional<QString> read = Native::DecodeCodePage(page.Number, bytes);
            // Without the system's converter, as the unit files are read.
            text = (read ? *read : FromAnsi(AnsiString(bytes))).toStdString();
            format.Encoding = page.Words;
        } else {
            text = std::string(bytes);
            format.Encoding = "UTF-8";
        }
    }
    format.Delimiter = HeaderDelimiter(text);
    return text;
}

struct TTableStream::TState {
    TParser Parser;
    TReading Reading;
    size_t MaxRecordBytes = 0;
    size_t RecordBytes = 0; // of the record being read, so far
    bool AfterCr = false; // the last piece ended with a CR, which an LF may follow
    std::optional<TTableSyntaxError> Error;
};

TTableStream::TTableStream(const TRecordHandler& handler, char delimiter, size_t maxRecordBytes)
    : F(std::make_unique<TState>())
{
    csv_set_delim(F->Parser.Get(), static_cast<unsigned char>(delimiter));
    F->Reading.Handler = &handler;
    F->MaxRecordBytes = maxRecordBytes;
}

TTableStream::~TTableStream() = default;

// A piece may end anywhere, even inside a quoted field: libcsv keeps the half-read field, and the
// line count moves on only when the break arrives.
bool TTableStream::Feed(std::string_view bytes)
{
    TReading& reading = F->Reading;
    // Fed one line at a time, so that a record's first line is known: a
    // record ends only at a line break or at the end of the text.
    for (size_t start = 0; start < bytes.size() && !reading.Stopped && !F->Error;) {
        size_t end = LineEnd(bytes, start);
        // The LF of a CR LF split between two pieces ends no other line.
        const bool restOfCrLf = F->AfterCr && start == 0 && bytes[0] == '\n';
        if (restOfCrLf)
            end = 1;
        const std::string_view line = bytes.substr(start, end - start);
        start = end;
        F->AfterCr = end == bytes.size() && line.back() == '\r';
        // libcsv makes no record of a bare line break, so the start line is taken from the first
        // line that holds more.
        if (reading.BetweenRecords && line.find_first_not_of("\r\n") != std::string_view::npos) {
            reading.Record.Line = reading.Line;
            reading.BetweenRecords = false;
            F->RecordBytes = 0;
        }
        if (!reading.BetweenRecords) {
            F->RecordBytes += line.size();
            // Tested before the line is parsed, so that libcsv never gathers the excess.
            if (F->RecordBytes > F->MaxRecordBytes) {
                F->Error = SyntaxError(reading,
                                       "a record of more than " + std::to_string(F->MaxRecordBytes / 1024)
                                           + " KiB: far more than any row of such a table (a quote left open?)");
                break;
            }
        }
        if (csv_parse(F->Parser.Get(), line.data(), line.size(), OnField, OnRecordEnd, &reading) != line.size()) {
            if (csv_error(F->Parser.Get()) == CSV_EPARSE)
                F->Error = SyntaxError(reading,
                                       "a stray quote: a field with a quote in it must be quoted whole, with each "
                                       "quote inside doubled (\"say \"\"hi\"\"\")");
            else
                F->Error = SyntaxError(
                    reading, "the table cannot be read: " + std::string(csv_strerror(csv_error(F->Parser.Get()))));
            break;
        }
        const char last = line.back();
        // For "a\r" and then "\nb", the CR takes Line from 1 to 2 and the LF leaves it there.
        if (!restOfCrLf && (last == '\n' || last == '\r'))
            ++reading.Line;
    }
    return !reading.Stopped && !F->Error;
}

std::optional<TTableSyntaxError> TTableStream::Finish()
{
    // A stop by the handler gives no error here; the caller has to know of it from its own state.
    if (F->Error || F->Reading.Stopped)
        return F->Error;
    if (csv_fini(F->Parser.Get(), OnField, OnRecordEnd, &F->Reading) != 0)
        return SyntaxError(F->Reading, "a quoted field has no closing quote: it runs to the end of the table");
    return std::nullopt;
}

std::optional<TTableSyntaxError> ReadTableRecords(std::string_view bytes, const TRecordHandler& handler, char delimiter,
                                                  const TCodePage* codePage)
{
    TTableFormat format;
    const std::string text = TableText(bytes, format, codePage);
    if (delimiter != 0)
        format.Delimiter = delimiter;
    // No record is longer than the whole text, so the size limit cannot strike here. What Feed
    // returns is not needed, as Finish gives the same error.
    TTableStream stream(handler, format.Delimiter, text.size());
    stream.Feed(text);
    return stream.Finish();
}

std::string CsvField(std::string_view text, char separator)
{
    // The closing NUL makes this a C string for find_first_of, so the separator must not be NUL
    // itself.
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    if (text.find_first_of(special) == std::string_view::npos)
        return std::string(text);
    // With no target csv_write only returns the length needed: a"b becomes "a""b", 6 characters.
    // The second call fills the field.
    std::string field(csv_write(nullptr, 0, text.data(), text.size()), '\0');
    csv_write(field.data(), field.size(), text.data(), text.size());
    return field;
}

namespace {

bool LooksLikeFormula(std::string_view text)
{
    return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
}

} // namespace

std::string CsvCell(std::string_view text, char separator)
{
    // Controls are escaped first, so that the formula test sees the text as it will stand in the
    // cell.
    std::string shown = EscapeControls(QString::fromUtf8(text.data(), qsizetype(text.size()))).toStdString();
    if (LooksLikeFormula(shown))
        shown.insert(0, 1, '\'');
    return CsvField(shown, separator);
}

std::string CsvCellText(std::string_view cell)
{
    // The cell comes without its CSV quotes. "'+08:00" gives "+08:00", while "'tis" keeps its
    // apostrophe, as no formula sign follows it.
    if (cell.size() > 1 && cell[0] == '\'' && LooksLikeFormula(cell.substr(1)))
        cell.remove_prefix(1);
    return std::string(cell);
}
