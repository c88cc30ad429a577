// stelvor-config check: every error and warning of each file.

#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "config/ConfigCheck.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The parser fills the members while the command line is parsed. The initializer of Strict stands
// when the flag is not given.
struct TCheckOptions {
    std::vector<std::string> Files;
    bool Strict = false;
};

// An unreadable file does not end the run: it is reported, the next file is checked, and failed
// keeps the news for the exit status.
int RunCheck(const TCheckOptions& options, TToolContext& context)
{
    bool failed = false;
    for (const std::string& file : options.Files) {
        std::string why;
        const std::optional<std::string> bytes = ReadWholeFile(file, why);
        if (!bytes) {
            PrintFileError(context.Err, file, "cannot read the file: " + why);
            failed = true;
            continue;
        }
        const TConfigReading reading = CheckConfiguration(*bytes);
        // With --strict the count takes in warnings, so a file with two warnings and no error
        // gives 2 and fails the run; without it the count is 0.
        if (PrintProblems(context.Err, file, reading.Problems, options.Strict) > 0)
            failed = true;
    }
    return failed ? kExitErrors : kExitOk;
}

} // namespace

void AddCheckCommand(CLI::App& app, TToolContext& context)
{
    // Parsing happens after this function has returned and writes through options, so the callback
    // holds a share of it. The context is captured by reference and must outlive the parse.
    auto options = std::make_shared<TCheckOptions>();
    CLI::App* check = app.add_subcommand("check",
                                         "Check configuration files: every error, and warnings for what a "
                                         "charger will likely reject.");
    check->add_option("FILE", options->Files, "Configuration files, one or more")->required();
    check->add_flag("--strict", options->Strict, "Count warnings as errors");
    check->footer("Prints each problem as FILE:LINE: error: message (or warning:) on standard error.\n"
                  "Example: stelvor-config check --strict TavikEVSEConfig /media/usb/*.cfg\n"
                  "Exit status: 0 no errors, 1 a file has errors (or warnings with --strict), 2 a wrong command "
                  "line.");
    check->callback([options, &context] { context.ExitCode = RunCheck(*options, context); });
}
