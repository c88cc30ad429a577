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
void AddRecordCommand(CLI::App& app, TToolContext& context);
