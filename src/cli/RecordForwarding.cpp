// "stelvor-config record ...": handed, arguments unchanged, to the helper
// program that draws the record, so that no other command loads Qt Gui.

#include "cli/Commands.h"
#include "cli/Diagnostics.h"

#include "text/NativeFiles.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kHelperName = std::string("stelvor-record") + Native::kProgramSuffix;

// Beside this program (the build tree), or where an installation puts a
// program's helpers (PREFIX/libexec/stelvor-config beside PREFIX/bin). Never
// the current folder: a program planted there is not ours.
std::vector<fs::path> HelperPlaces(const char* argv0)
{
    const std::optional<std::string> self = Native::ProgramFile(argv0);
    if (!self)
        return {};
    const fs::path folder = fs::path(*self).parent_path();
    return {folder / kHelperName, folder.parent_path() / "libexec" / "stelvor-config" / kHelperName};
}

} // namespace

void AddRecordForwarding(CLI::App& app, TToolContext& context, const char* program)
{
    CLI::App* record = app.add_subcommand("record", kRecordSummary);
    // Everything after "record", --help included, is the helper's to read.
    record->set_help_flag();
    record->allow_extras();
    record->prefix_command();
    record->callback([record, &context, program] {
        const std::vector<std::string> arguments = record->remaining();
        std::error_code error;
        for (const fs::path& helper : HelperPlaces(program)) {
            if (!fs::is_regular_file(helper, error))
                continue;
            context.Out.flush();
            context.Err.flush();
            const int code = Native::RunInstead(helper.string(), arguments);
            if (code >= 0) {
                context.ExitCode = code;
                return;
            }
            PrintFileError(context.Err, helper.string(), "cannot start the record's helper program");
            context.ExitCode = kExitErrors;
            return;
        }
        context.Err << "stelvor-config: error: the record's helper program " << kHelperName
                    << " is not installed beside this program\n";
        context.ExitCode = kExitErrors;
    });
}
