#include "batch/BatchUnits.h"

#include "batch/CodePages.h"

#include "batch/FolderName.h"
#include "config/ConfigAddress.h"
#include "config/ConfigCheck.h"
#include "config/ConfigFields.h"

#include <QList>
#include <QStringDecoder>

#include <QRegularExpression>

#include <algorithm>

namespace {

// A unit's line that came from a cell is numbered this plus its column, so
// that a problem on it leads back to the cell. A template read without
// errors has at most one line per label, so its numbers stay below this.
constexpr int kCellLine = 1000;

// In place of a label: a column without a name, and one with a name that
// is no label.
constexpr int kUnnamed = -2;
constexpr int kUnknown = -1;

AnsiString ColumnName(int label)
{
    const AnsiString& text = ConfigLabels[size_t(label)];
    return text.substr(0, text.size() - 1);
}

// The column name as the user wrote it, for a message.
AnsiString QuotedName(const std::string& cell) { return QuotedValue(ToAnsi(QString::fromUtf8(cell))); }

// The label a column name would have been but for a slip: the case, the
// blanks, the colon kept, a letter or two.
int CloseLabel(const std::string& cell) { return LabelMeant(ToAnsi(QString::fromUtf8(cell))); }

// A cell's text in the file's 8-bit code page, or why it cannot be a value.
bool CellValue(const std::string& cell, AnsiString& value, AnsiString& why)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(cell.data(), qsizetype(cell.size())));
    if (decoder.hasError()) {
        why = "the cell is not UTF-8 text; save the table as CSV in UTF-8";
        return false;
    }
    if (cell.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        why = cell.find('\0') != std::string::npos ? "the cell holds a NUL byte"
                                                   : "the cell holds a line break; a value is one line of the file";
        return false;
    }
    value = ToAnsi(text);
    if (const AnsiString lacking = CharacterAnsiLacks(text); !lacking.empty()) {
        why = "the cell holds the character " + lacking + ", which the file's 8-bit code page ("
            + UnitFileCodePageTitle() + ") cannot hold";
        return false;
    }
    return true;
}

// What a spreadsheet does to a cell that was not formatted as Text, told
// before the value's own problem. Empty when the cell looks as typed.
AnsiString MangledCell(int label, const AnsiString& value)
{
    static const QRegularExpression scientific(QStringLiteral("^[+-]?[0-9]([.,][0-9]+)?[eE][+-]?[0-9]+$"));
    static const QRegularExpression clock(QStringLiteral("^[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?( ?[AaPp][Mm])?$"));
    const QString text = FromAnsi(value);
    if (scientific.match(text).hasMatch())
        return "the cell holds " + QuotedValue(value)
            + ", a long number as a spreadsheet shows it in scientific notation; format the column as Text and "
              "type the values again";
    if (label == lblTimeZone && clock.match(text).hasMatch())
        return "the time zone " + QuotedValue(value)
            + " looks like a clock time, as a spreadsheet turns \"+08:00\" into; format the column as Text and "
              "type the codes again";
    // An address's leading zero is told by the checks every unit gets.
    return {};
}

// The labels whose values a problem about `label` may come from.
bool SameGroup(int label, int other)
{
    // Only the Ethernet and Wi-Fi pages have rules that tie their lines.
    auto tied = [](int l) { return GroupOf(l) == TSettingGroup::Ethernet || GroupOf(l) == TSettingGroup::Wifi; };
    return label >= 0 && other >= 0 && tied(label) && GroupOf(label) == GroupOf(other);
}

bool SameProblem(const TConfigProblem& a, const TConfigProblem& b)
{
    return a.Severity == b.Severity && a.Line == b.Line && a.Label == b.Label && a.OtherLabel == b.OtherLabel
        && a.Message == b.Message;
}

} // namespace

TSiteTemplate ReadSiteTemplate(std::string_view bytes)
{
    TSiteTemplate site;
    site.Reading = ReadConfiguration(bytes, &site.Lines);
    AddConfigWarnings(site.Reading);
    return site;
}

bool TBatchUnit::Fails(bool strict) const
{
    if (strict && !TemplateWarnings.empty())
        return true;
    return std::any_of(Problems.begin(), Problems.end(),
                       [strict](const TTableProblem& p) { return strict || p.Severity == TConfigProblem::Error; });
}

TUnitBatch::TUnitBatch(const TSiteTemplate& site, AnsiString siteName)
    : Site(site)
    , SiteName(std::move(siteName))
{
}

void TUnitBatch::SetHeader(const TTableRecord& header, TTableProblems& problems)
{
    ColumnLabel.assign(header.Cells.size(), kUnknown);
    ColumnOf.fill(0);
    // Every fault of the header in one message: a wrong header makes every
    // row wrong, and the rows are not read.
    std::vector<AnsiString> unknown;
    std::vector<AnsiString> twice;
    int firstBad = 0;
    for (size_t i = 0; i < header.Cells.size(); ++i) {
        const std::string& name = header.Cells[i];
        const int column = int(i) + 1;
        // A column without a name is left alone while its cells are empty.
        if (name.empty()) {
            ColumnLabel[i] = kUnnamed;
            continue;
        }
        int label = -1;
        for (int l = 0; l < kConfigLabelCount; ++l) {
            if (name == ColumnName(l))
                label = l;
        }
        if (label < 0) {
            AnsiString text = QuotedName(name) + " (column " + std::to_string(column);
            if (const int close = CloseLabel(name); close >= 0)
                text += "; did you mean \"" + ColumnName(close) + "\"?";
            unknown.push_back(text + ")");
            firstBad = firstBad ? firstBad : column;
            continue;
        }
        if (ColumnOf[size_t(label)] != 0) {
            twice.push_back("the column \"" + ColumnName(label) + "\" stands twice, in columns "
                            + std::to_string(ColumnOf[size_t(label)]) + " and " + std::to_string(column));
            firstBad = firstBad ? firstBad : column;
            continue;
        }
        ColumnOf[size_t(label)] = column;
        ColumnLabel[i] = label;
    }
    if (firstBad == 0)
        return;
    AnsiString message;
    if (!unknown.empty()) {
        message = "no setting is named ";
        for (size_t i = 0; i < unknown.size(); ++i)
            message += (i == 0 ? "" : i + 1 == unknown.size() ? " or " : ", ") + unknown[i];
        message += "; a column is named by a label of the file without its colon, such as \"Charge Box ID\"";
    }
    for (const AnsiString& text : twice)
        message += (message.empty() ? "" : "; ") + text;
    problems.push_back({TConfigProblem::Error, header.Line, firstBad, message + "; no unit is read"});
}

bool TUnitBatch::HasValue(const TTableRecord& record, int label) const
{
    const int column = ColumnOf[size_t(label)];
    return column != 0 && size_t(column) <= record.Cells.size() && !record.Cells[size_t(column - 1)].empty();
}

int TUnitBatch::ColumnFor(int label) const
{
    if (label >= 0 && ColumnOf[size_t(label)] != 0)
        return ColumnOf[size_t(label)];
    return 1;
}

AnsiString TUnitBatch::Origin(const TTableRecord& record, int label) const
{
    const int line = Site.Reading.LineOf[size_t(label)];
    if (HasValue(record, label) || line == 0)
        return {};
    return Where(line);
}

int TUnitBatch::CellColumn(int line) const { return line >= kCellLine ? line - kCellLine : 0; }

AnsiString TUnitBatch::Where(int line) const
{
    if (const int column = CellColumn(line); column != 0)
        return "column " + std::to_string(column);
    return "line " + std::to_string(line) + " of " + SiteName;
}

// The reader names the lines of a file; a unit's lines are cells and lines
// of the template.
AnsiString TUnitBatch::Reworded(AnsiString message, const std::vector<TConfigLine>& lines) const
{
    for (const TConfigLine& line : lines) {
        const AnsiString number = std::to_string(line.Number);
        const AnsiString has = "; line " + number + " has ";
        if (const size_t at = message.find(has); at != AnsiString::npos)
            message.replace(at, has.size(), "; " + Where(line.Number) + " has ");
        const AnsiString on = " on line " + number;
        if (message.size() >= on.size() && message.compare(message.size() - on.size(), on.size(), on) == 0)
            message.replace(message.size() - on.size(), on.size(),
                            (CellColumn(line.Number) != 0 ? " in " : " on ") + Where(line.Number));
    }
    return message;
}

TBatchUnit TUnitBatch::Unit(const TTableRecord& record) const
{
    TBatchUnit unit;
    unit.Line = record.Line;
    auto refuse = [&](int column, AnsiString message) {
        unit.Problems.push_back({TConfigProblem::Error, record.Line, column, std::move(message)});
    };

    const bool blank
        = std::all_of(record.Cells.begin(), record.Cells.end(), [](const std::string& cell) { return cell.empty(); });
    if (blank) {
        unit.Blank = true;
        return unit;
    }
    if (record.Cells.size() != ColumnLabel.size()) {
        const size_t column = std::min(record.Cells.size(), ColumnLabel.size()) + 1;
        refuse(int(column),
               "this row has " + CountOf(static_cast<long long>(record.Cells.size()), "cell") + "; the header names "
                   + CountOf(static_cast<long long>(ColumnLabel.size()), "column"));
        return unit;
    }

    std::vector<TConfigLine> lines = Site.Lines;
    TTableProblems cellWarnings;
    for (size_t i = 0; i < record.Cells.size(); ++i) {
        const std::string& cell = record.Cells[i];
        const int column = int(i) + 1;
        if (cell.empty())
            continue;
        const int label = ColumnLabel[i];
        // An unknown column is refused on the header; one without a name
        // must stay empty.
        if (label == kUnnamed)
            refuse(column, "a value in a column without a name");
        if (label < 0)
            continue;
        AnsiString value;
        AnsiString why;
        if (!CellValue(cell, value, why)) {
            refuse(column, why);
            continue;
        }
        if (AnsiString mangled = MangledCell(label, value); !mangled.empty())
            cellWarnings.push_back({TConfigProblem::Warning, record.Line, column, std::move(mangled)});
        // The identity goes into the back office URL's path and the folder's
        // name, where a space is never what was meant.
        if (label == lblChargeBoxId && value.find_first_of(" \t") != AnsiString::npos) {
            refuse(column,
                   "the charge box identity " + QuotedValue(value)
                       + " holds a space; it goes into the back office's URL and the folder's name");
            continue;
        }
        // A choice's word, as its drop-down shows it, stands for its code.
        const TConfigField& field = ConfigFields[size_t(label)];
        if (field.Items && PositionOfCode(field, value) < 0) {
            if (const int position = PositionOfWord(field, value); position >= 0)
                value = field.Code(position);
            // A word with a blank beside it: the blank named, as the
            // reader names one beside a code.
            const size_t first = value.find_first_not_of(" \t");
            const size_t last = value.find_last_not_of(" \t");
            if (first != AnsiString::npos && (first > 0 || last + 1 < value.size())) {
                const AnsiString bare = value.substr(first, last + 1 - first);
                if (PositionOfCode(field, bare) < 0 && PositionOfWord(field, bare) >= 0) {
                    refuse(column,
                           "the cell has a space " + AnsiString(first > 0 ? "before" : "after") + " "
                               + QuotedValue(bare) + "; remove it");
                    continue;
                }
            }
        }
        const auto at = std::find_if(lines.begin(), lines.end(),
                                     [label](const TConfigLine& line) { return line.Label == label; });
        if (at != lines.end())
            *at = {kCellLine + column, static_cast<ConfigLabel>(label), std::move(value)};
        else
            lines.push_back({kCellLine + column, static_cast<ConfigLabel>(label), std::move(value)});
    }
    // Cells that cannot be values leave nothing to read.
    if (!unit.Problems.empty()) {
        unit.Problems.insert(unit.Problems.end(), cellWarnings.begin(), cellWarnings.end());
        std::stable_sort(unit.Problems.begin(), unit.Problems.end(),
                         [](const TTableProblem& a, const TTableProblem& b) { return a.Column < b.Column; });
        return unit;
    }

    unit.Reading = InterpretConfigLines(lines);
    AddConfigWarnings(unit.Reading);
    if (LeaveOutUnused(record, lines, unit)) {
        unit.Reading = InterpretConfigLines(lines);
        AddConfigWarnings(unit.Reading);
    }
    unit.Problems = std::move(cellWarnings);
    Place(record, lines, unit);
    Name(record, unit);
    std::stable_sort(unit.Problems.begin(), unit.Problems.end(),
                     [](const TTableProblem& a, const TTableProblem& b) { return a.Column < b.Column; });
    return unit;
}

// A site's template serves a mixed fleet: its lines for a network page a
// unit's model lacks are for the other models, and go into no file that
// cannot use them (a Wi-Fi password has no place on an Ethernet-only unit).
// Which lines those are is what `check` warns of, so that every file written
// here passes `check --strict` when the batch passed `--strict`. A row that
// fills such a page itself keeps the page whole, and its warning.
bool TUnitBatch::LeaveOutUnused(const TTableRecord& record, std::vector<TConfigLine>& lines, TBatchUnit& unit) const
{
    std::vector<TSettingGroup> groups;
    for (const TConfigProblem& problem : unit.Reading.Problems) {
        if (!problem.Unused || CellColumn(problem.Line) != 0 || problem.Label < 0)
            continue;
        const TSettingGroup group = GroupOf(problem.Label);
        bool rowFills = false;
        for (size_t i = 0; i < record.Cells.size(); ++i) {
            if (!record.Cells[i].empty() && ColumnLabel[i] >= 0 && GroupOf(ColumnLabel[i]) == group)
                rowFills = true;
        }
        if (group != TSettingGroup::System && !rowFills)
            groups.push_back(group);
    }
    if (groups.empty())
        return false;
    const auto unused = [&](const TConfigLine& line) {
        return CellColumn(line.Number) == 0
            && std::find(groups.begin(), groups.end(), GroupOf(line.Label)) != groups.end();
    };
    for (const TConfigLine& line : lines) {
        if (unused(line))
            unit.UnusedTemplateLabels.push_back(line.Label);
    }
    lines.erase(std::remove_if(lines.begin(), lines.end(), unused), lines.end());
    return true;
}

void TUnitBatch::Place(const TTableRecord& record, const std::vector<TConfigLine>& lines, TBatchUnit& unit) const
{
    const TConfigProblems& own = Site.Reading.Problems;
    for (const TConfigProblem& problem : unit.Reading.Problems) {
        int column = CellColumn(problem.Line);
        if (column == 0 && problem.OtherLabel >= 0 && HasValue(record, problem.OtherLabel))
            column = ColumnOf[size_t(problem.OtherLabel)];
        if (column == 0) {
            // The template's own warning, reported once for the template.
            const auto same = std::find_if(own.begin(), own.end(),
                                           [&](const TConfigProblem& p) { return SameProblem(p, problem); });
            if (same != own.end()) {
                unit.TemplateWarnings.push_back(size_t(same - own.begin()));
                continue;
            }
            // Lines of the template alone are read as the template was;
            // what differs comes from the row's cells: the first of the
            // problem's group, else the first.
            for (size_t i = 0; i < record.Cells.size() && column == 0; ++i) {
                if (!record.Cells[i].empty() && ColumnLabel[i] >= 0
                    && (SameGroup(ColumnLabel[i], problem.Label) || SameGroup(ColumnLabel[i], problem.OtherLabel)))
                    column = int(i) + 1;
            }
            for (size_t i = 0; i < record.Cells.size() && column == 0; ++i) {
                if (!record.Cells[i].empty() && ColumnLabel[i] >= 0)
                    column = int(i) + 1;
            }
        }
        AnsiString message = Reworded(problem.Message, lines);
        // Placed on another cell than its own line: say which line of the
        // template it is about, when the message does not.
        if (CellColumn(problem.Line) == 0 && problem.Line > 0 && problem.Label >= 0
            && message.find(QuotedLabel(problem.Label)) == AnsiString::npos)
            message += " (the " + QuotedLabel(problem.Label) + " line of " + SiteName + ")";
        unit.Problems.push_back({problem.Severity, record.Line, column, std::move(message)});
    }
}

void TUnitBatch::Name(const TTableRecord& record, TBatchUnit& unit) const
{
    const TConfigReading& reading = unit.Reading;
    if (reading.LineOf[lblChargeBoxId] == 0) {
        unit.Folder = QStringLiteral("unit-%1").arg(record.Line);
        return;
    }
    if (!reading.Values.ChargeBoxId.Ticked)
        return; // its error is reported
    const QString& identity = reading.Values.ChargeBoxId.Text;
    AnsiString why = FolderNameProblem(identity);
    if (why.empty() && FolderNameKey(identity) == FolderNameKey(kBatchReportName))
        why = "it is the name of the batch's report";
    if (why.empty()) {
        unit.Folder = identity;
        return;
    }
    AnsiString message
        = "the charge box identity " + QuotedValue(ToAnsi(identity)) + " cannot be a folder name: " + why;
    if (const AnsiString origin = Origin(record, lblChargeBoxId); !origin.empty())
        message += " (from " + origin + ")";
    unit.Problems.push_back({TConfigProblem::Error, record.Line, ColumnFor(lblChargeBoxId), message});
}

void TUnitRegister::Add(const TUnitBatch& batch, const TTableRecord& record, TBatchUnit& unit)
{
    const TConfigValues& values = unit.Reading.Values;
    auto clash = [&](int label, const AnsiString& subject, int earlier, const AnsiString& note = {}) {
        AnsiString message = subject + " is already that of the unit on line " + std::to_string(earlier) + note;
        if (const AnsiString origin = batch.Origin(record, label); !origin.empty())
            message += "; it comes from " + origin;
        unit.Problems.push_back({TConfigProblem::Error, record.Line, batch.ColumnFor(label), message});
    };

    bool sameIdentity = false;
    if (values.ChargeBoxId.Ticked) {
        const AnsiString identity = ToAnsi(values.ChargeBoxId.Text);
        const auto [at, added] = Identities.try_emplace(identity, record.Line);
        if (!added) {
            clash(lblChargeBoxId, "the charge box identity " + QuotedValue(identity), at->second);
            sameIdentity = true;
        }
    }
    const bool staticAddress = HasStaticAddress(values);
    if (staticAddress && !values.IpAddress[0].isEmpty()) {
        const auto [at, added] = Addresses.try_emplace(AddressNumber(values.IpAddress), record.Line);
        if (!added)
            clash(lblIpAddress, "the static IP address " + QuotedValue(DottedAddress(values.IpAddress)), at->second);
    }
    if (!unit.Folder.isEmpty() && !sameIdentity) {
        const auto [at, added] = Folders.try_emplace(FolderNameKey(unit.Folder).toStdString(), record.Line);
        if (!added)
            clash(lblChargeBoxId, "the folder name " + QuotedValue(ToAnsi(unit.Folder)), at->second,
                  " as a file system that ignores case sees it");
    }
}
