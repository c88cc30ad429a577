// "stelvor-config record ...": handed, arguments unchanged, to the helper
// program that draws the record, so that no other command loads Qt Gui.

#include "cli/Commands.h"
#include "cli/Diagnostics.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr const char* kHelperName = "stelvor-record.exe";
#else
constexpr const char* kHelperName = "stelvor-record";
#endif

// This program's own file: through /proc where there is one, so that a
// program started by its bare name from PATH is found too.
fs::path ProgramFile(const char* argv0)
{
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        return self;
    return fs::absolute(fs::path(argv0), error);
}

// Beside this program (the build tree), or where an installation puts a
// program's helpers (PREFIX/libexec/stelvor-config beside PREFIX/bin).
std::vector<fs::path> HelperPlaces(const char* argv0)
{
    const fs::path folder = ProgramFile(argv0).parent_path();
    return {folder / kHelperName, folder.parent_path() / "libexec" / "stelvor-config" / kHelperName};
}

int RunHelper(const fs::path& helper, const std::vector<std::string>& arguments)
{
    const std::string file = helper.string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(file.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
#ifdef _WIN32
    return int(_spawnv(_P_WAIT, file.c_str(), argv.data()));
#else
    ::execv(file.c_str(), argv.data());
    return -1; // only when the helper could not be started
#endif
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
            const int code = RunHelper(helper, arguments);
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
