/*
 * Builds the command line, runs the command given and turns what happened into an exit code.
 * RunToolWith lets its caller add the commands before it parses; the chosen command's callback
 * runs inside that parse and leaves its status in the context, which is read afterwards.
 * RunConfigTool supplies the full set of commands.
 */
#include "cli/ConfigTool.h"

#include "cli/Commands.h"

#ifndef STELVOR_VERSION
// Must be a string literal: it is joined to the program's name at compile time.
#define STELVOR_VERSION "unknown"
#endif

std::string THelpFormatter::make_option_opts(const CLI::Option* option) const
{
    // A positional is its own name; a flag takes nothing.
    if (option->get_positional() || option->get_type_size() == 0)
        return {};
    const std::string type = option->get_type_name();
    // The parser appends a validator's description after a colon, so --timeout shows as " SECONDS"
    // without its range. With no colon the whole name is kept.
    return " " + type.substr(0, type.find(':'));
}

int RunToolWith(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                const std::function<void(CLI::App&, TToolContext&)>& addCommands)
{
    TToolContext context {out, err};
    CLI::App app("Checks, explains and makes configuration files (TavikEVSEConfig) of DC Stelvor chargers, and "
                 "probes the back office they name; makes a site's commissioning record.",
                 "stelvor-config");
    app.formatter(std::make_shared<THelpFormatter>());
    app.set_version_flag("--version", "stelvor-config " STELVOR_VERSION);
    app.require_subcommand(1);
    app.footer("Run 'stelvor-config COMMAND --help' for the options of a command.\n"
               "Exit status: 0 all is well, 1 a file has errors (probe: the charger would not come online), 2 a "
               "wrong command line.");
    addCommands(app, context);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive here too, with code 0; the parser's many other codes
        // all become 2.
        const int code = app.exit(e, out, err);
        return code == 0 ? kExitOk : kExitUsage;
    }
    return context.ExitCode;
}

int RunConfigTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const char* program = argc > 0 ? argv[0] : "stelvor-config";
    return RunToolWith(argc, argv, out, err, [program](CLI::App& app, TToolContext& context) {
        AddCheckCommand(app, context);
        AddShowCommand(app, context);
        AddBatchCommand(app, context);
        AddProbeCommand(app, context);
        AddRecordForwarding(app, context, program);
        AddFieldsCommand(app, context);
    });
}
