#include "cli/UnitFiles.h"

#include "batch/BatchReport.h"
#include "batch/BatchUnits.h"
#include "batch/FolderName.h"
#include "batch/UnitTable.h"
#include "cli/Diagnostics.h"
#include "config/ConfigFileName.h"
#include "text/NativeFiles.h"
#include "text/ShownText.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString Path(const std::string& text) { return QString::fromLocal8Bit(text); }

std::string Local(const QString& text) { return text.toLocal8Bit().toStdString(); }

// The units of a batch output folder, in the order of its report.
bool FolderUnits(const std::string& dir, std::vector<TUnitFile>& units, std::ostream& err)
{
    const QDir folder(Path(dir));
    const std::string report = Local(QDir::toNativeSeparators(folder.filePath(kBatchReportName)));
    std::string why;
    const std::optional<std::string> table = ReadWholeFile(report, why, kMaxTableFileSize);
    if (!table) {
        PrintFileError(err, dir, "a folder, but not one that batch wrote: " + report + " cannot be read: " + why);
        return false;
    }
    long column = -1;
    long listed = 0;
    bool good = true;
    const std::optional<TTableSyntaxError> syntax = ReadTableRecords(*table, [&](const TTableRecord& record) {
        if (column < 0) {
            const auto found
                = std::find(record.Cells.begin(), record.Cells.end(), ReportColumnName(TReportColumn::Folder));
            if (found == record.Cells.end()) {
                PrintProblem(err, report,
                             {TConfigProblem::Error, record.Line, 0, -1, "the report has no Folder column"});
                good = false;
                return false;
            }
            column = long(found - record.Cells.begin());
            return true;
        }
        const std::string name
            = size_t(column) < record.Cells.size() ? CsvCellText(record.Cells[size_t(column)]) : std::string();
        // A folder name from the report stays inside the folder, and is one
        // that batch could have written: never a control character.
        if (const AnsiString problem = FolderNameProblem(QString::fromUtf8(name)); !problem.empty()) {
            PrintProblem(err, report,
                         {TConfigProblem::Error, record.Line, 0, -1,
                          ToAnsi(QuotedExcerpt(QString::fromUtf8(name))) + " is not a unit's folder: " + problem});
            good = false;
            return true;
        }
        TUnitFile unit;
        unit.FromFolder = true;
        ++listed;
        const QString unitFolder = folder.filePath(QString::fromUtf8(name));
        unit.Name = Local(QDir::toNativeSeparators(unitFolder));
        unit.Folder = name;
        unit.Fleet = dir;
        unit.File = Local(QDir::toNativeSeparators(unitFolder + QLatin1Char('/') + kConfigFileName));
        units.push_back(std::move(unit));
        return true;
    });
    if (syntax) {
        PrintProblem(err, report, {TConfigProblem::Error, syntax->Line, 0, -1, syntax->Message});
        return false;
    }
    if (good && (column < 0 || listed == 0)) {
        PrintFileError(err, report, "the report lists no units");
        return false;
    }
    return good;
}

// A unit as the results know it: its path with links resolved, relative to
// the current folder when inside it, so that `./depot`, `depot/`, an
// absolute path and a path through a link to the same folder are one. A
// unit of a fleet is its folder within the fleet's folder.
std::string KeyOf(const TUnitFile& unit, const std::optional<std::string>& here)
{
    std::string path;
    if (unit.FromFolder) {
        const std::optional<std::string> fleet = Native::CanonicalLocalPath(unit.Fleet);
        // Joined as the system writes its paths (a backslash on Windows).
        const char separator = fleet && fleet->find('\\') != std::string::npos ? '\\' : '/';
        path = fleet ? *fleet + separator + unit.Folder : unit.Name;
    } else {
        path = Native::CanonicalLocalPath(unit.Name).value_or(unit.Name);
    }
    if (here) {
        if (path.size() > here->size() + 1 && path.compare(0, here->size(), *here) == 0
            && (path[here->size()] == '/' || path[here->size()] == '\\'))
            path.erase(0, here->size() + 1);
    }
    return ShownName(path).toUtf8().toStdString();
}

} // namespace

bool ListUnitFiles(const std::vector<std::string>& arguments, std::vector<TUnitFile>& units, std::ostream& err)
{
    bool listed = true;
    for (const std::string& argument : arguments) {
        const QDir folder(Path(argument));
        const QString ownFile = folder.filePath(kConfigFileName);
        if (!QFileInfo(Path(argument)).isDir())
            units.push_back({argument, argument, false, argument, {}, {}, {}});
        else if (!QFileInfo::exists(folder.filePath(kBatchReportName)) && QFileInfo::exists(ownFile))
            // A unit's own folder stands for the file in it.
            units.push_back({argument, Local(QDir::toNativeSeparators(ownFile)), false, argument, {}, {}, {}});
        else
            listed = FolderUnits(argument, units, err) && listed;
    }
    // A unit of a batch folder is inside it: a link out of it (to another
    // site's unit, or to anything at all) is no unit of this fleet.
    for (TUnitFile& unit : units) {
        if (!unit.FromFolder)
            continue;
        const QString fleet = QFileInfo(Path(unit.Fleet)).canonicalFilePath() + QLatin1Char('/');
        for (const std::string& path : {unit.Name, unit.File}) {
            const QString real = QFileInfo(Path(path)).canonicalFilePath();
            if (!real.isEmpty() && !real.startsWith(fleet)) {
                unit.Refused = "a link leading out of " + unit.Fleet + " (to " + Local(real) + ")";
                PrintFileError(err, path, "refused: it is " + unit.Refused + "; a unit of a batch folder is inside it");
                break;
            }
        }
    }
    const std::optional<std::string> here = Native::CurrentLocalFolder();
    for (TUnitFile& unit : units)
        unit.Key = KeyOf(unit, here);
    return listed;
}
