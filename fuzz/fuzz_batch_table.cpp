// Fuzz target for reading a batch's table of units against a fixed site
// template, as `stelvor-config batch` checks it before writing anything.
//
// The input bytes are the table. Checked:
// - no crash, no sanitizer finding;
// - records start on increasing lines, and every problem is on a line and
//   a column from 1 on, the column at most one past the header's last;
// - an 8-bit table is read in one of Windows' code pages (chosen by the
//   input's length, so that every one is reached); whether it was saved in
//   another is judged as batch judges it: a code page named is another
//   than the one read in, on a line of the table, with the word as meant
//   and as read told apart; a mixed table names a line of each kind;
// - when the table has no error, every unit's composed file reads back
//   without an error, composes to the same text again, and has a folder
//   name that is safe and that no other unit's shares, ignoring case.

#include "FuzzCheck.h"
#include "batch/BatchUnits.h"
#include "batch/CodePages.h"
#include "batch/FolderName.h"
#include "batch/TableCodePage.h"
#include "config/ConfigComposer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A site with every page: a static address and the identity lines, so that
// cells can clash with template lines in every way the reader knows.
constexpr std::string_view kSite = "Model Name:QVXE25C5AAF\r\n"
                                   "Factory default:0\r\n"
                                   "Authentication Mode:3\r\n"
                                   "Maximum charging power:22\r\n"
                                   "Time Zone:+08:00\r\n"
                                   "DHCP Client:1\r\n"
                                   "IP address:192.168.1.10\r\n"
                                   "NetMask Address:255.255.255.0\r\n"
                                   "Gateway Address:192.168.1.1\r\n"
                                   "SSID:Depot\r\n"
                                   "Password:p%ss w0rd\r\n"
                                   "Authentication:2\r\n"
                                   "Identity:tech\r\n"
                                   "Phase1:PEAP\r\n"
                                   "Phase2:MSCHAPV2\r\n"
                                   "Back Office:2\r\n"
                                   "Server URL:wss://csms.example.com/ocpp\r\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const TSiteTemplate site = ReadSiteTemplate(kSite);
    FUZZ_CHECK(!site.Reading.HasErrors(), "the fixed template has errors");

    const std::string_view table(reinterpret_cast<const char*>(data), size);
    const TCodePage& reading = *CodePageNumbered(1250 + unsigned(size % 9));
    const int lines
        = 1 + int(std::count(table.begin(), table.end(), '\n') + std::count(table.begin(), table.end(), '\r'));
    if (const std::optional<TMixedTable> mixed = MixedTable(table))
        FUZZ_CHECK(
            mixed->Utf8Line >= 1 && mixed->OtherLine >= 1 && mixed->Utf8Line <= lines && mixed->OtherLine <= lines,
            "a mixed table on lines " + std::to_string(mixed->Utf8Line) + " and " + std::to_string(mixed->OtherLine));
    if (const std::optional<TCodePageMismatch> other = OtherCodePage(table, reading))
        FUZZ_CHECK(other->Saved != nullptr && other->Saved->Number != reading.Number && other->Line >= 1
                       && other->Line <= lines && other->Meant != other->Read,
                   "saved in " + std::string(other->Saved ? other->Saved->Name : "nothing") + " on line "
                       + std::to_string(other->Line) + ": " + fuzzcheck::Escaped(other->Meant) + " read as "
                       + fuzzcheck::Escaped(other->Read));
    TUnitBatch batch(site, "site.cfg");
    TUnitRegister units;
    TTableProblems problems;
    std::vector<TBatchUnit> checked;
    size_t columns = 0;
    int lastLine = 0;
    bool header = true;
    const auto syntax = ReadTableRecords(
        table,
        [&](const TTableRecord& record) {
            FUZZ_CHECK(record.Line > lastLine,
                       "record on line " + std::to_string(record.Line) + " after line " + std::to_string(lastLine));
            lastLine = record.Line;
            if (header) {
                batch.SetHeader(record, problems);
                columns = record.Cells.size();
                header = false;
                return true;
            }
            TBatchUnit unit = batch.Unit(record);
            if (unit.Blank)
                return true;
            units.Add(batch, record, unit);
            problems.insert(problems.end(), unit.Problems.begin(), unit.Problems.end());
            checked.push_back(std::move(unit));
            return true;
        },
        0, &reading);

    bool failed = syntax.has_value();
    for (const TTableProblem& problem : problems) {
        FUZZ_CHECK(problem.Line >= 1 && problem.Column >= 1 && size_t(problem.Column) <= columns + 1,
                   "problem at " + std::to_string(problem.Line) + ":" + std::to_string(problem.Column) + " of "
                       + std::to_string(columns) + " columns: " + problem.Message);
        failed = failed || problem.Severity == TConfigProblem::Error;
    }
    if (failed)
        return 0;

    std::set<QString> folders;
    for (const TBatchUnit& unit : checked) {
        const AnsiString text = ComposeConfiguration(unit.Reading.Values);
        const TConfigReading back = ReadConfiguration(text);
        FUZZ_CHECK(!back.HasErrors(),
                   "a unit's file has errors:\n" + fuzzcheck::Escaped(text)
                       + "\nfirst: " + back.Problems.front().Message);
        FUZZ_CHECK(ComposeConfiguration(back.Values) == text,
                   "read back, composed again differs:\n" + fuzzcheck::Escaped(text));
        const QString& folder = unit.Folder;
        FUZZ_CHECK(!folder.isEmpty() && FolderNameProblem(folder).empty(),
                   "unsafe folder name " + fuzzcheck::Escaped(folder.toStdString()));
        FUZZ_CHECK(folders.insert(FolderNameKey(folder)).second,
                   "two units share the folder " + fuzzcheck::Escaped(folder.toStdString()));
    }
    return 0;
}
