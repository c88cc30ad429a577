#pragma once
// The subcommands of stelvor-config. Each adds itself, with its options, to
// the command line; when it is the one given, it runs and sets the exit code.

#include <CLI/CLI.hpp>

#include <ostream>

struct TToolContext {
    std::ostream& Out;
    std::ostream& Err;
    int ExitCode = 0;
};

enum TExitCode { kExitOk = 0, kExitErrors = 1, kExitUsage = 2 };

void AddBatchCommand(CLI::App& app, TToolContext& context);
void AddCheckCommand(CLI::App& app, TToolContext& context);
void AddShowCommand(CLI::App& app, TToolContext& context);
void AddProbeCommand(CLI::App& app, TToolContext& context);
void AddFieldsCommand(CLI::App& app, TToolContext& context);

// record draws with Qt's PDF writer, which needs Qt Gui; it runs as a helper
// program of its own so that every other command starts without loading it.
// stelvor-config forwards "record ..." to the helper, which adds the command
// itself.
inline constexpr const char* kRecordSummary
    = "Make the commissioning record of a site: a PDF with a page for the site and one per unit, "
      "for the site owner to file.";
void AddRecordForwarding(CLI::App& app, TToolContext& context, const char* program);
void AddRecordCommand(CLI::App& app, TToolContext& context);

// Help as written for people: an option's value named once, without the
// parser's type names, defaults and "REQUIRED" beside it.
class THelpFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override;
};
