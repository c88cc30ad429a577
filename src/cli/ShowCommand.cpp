// stelvor-config show: what a file holds, in words or as JSON.

#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "config/ConfigExplainer.h"
#include "text/ShownText.h"

#include <QJsonDocument>

#include <memory>
#include <string>

namespace {

struct TShowOptions {
    std::string File;
    bool Json = false;
    bool ShowSecrets = false;
};

// Reads, reports and explains in that order, and returns the exit status. Problems go to
// context.Err, so context.Out stays free for the explanation and another program can parse the
// JSON as it comes.
int RunShow(const TShowOptions& options, TToolContext& context)
{
    std::string why;
    const std::optional<std::string> bytes = ReadWholeFile(options.File, why);
    if (!bytes) {
        PrintFileError(context.Err, options.File, "cannot read the file: " + why);
        return kExitErrors;
    }
    // ReadConfiguration alone is used, so the warnings that CheckConfiguration would add are not
    // printed here.
    const TConfigReading reading = ReadConfiguration(*bytes);
    if (PrintProblems(context.Err, options.File, reading.Problems) > 0)
        return kExitErrors;

    const TConfigExplanation explanation = ExplainConfiguration(reading);
    if (options.Json) {
        QJsonObject json = ExplanationJson(explanation, options.ShowSecrets);
        json.insert(QStringLiteral("file"), QString::fromLocal8Bit(options.File));
        // Controls are escaped in the finished document, after Qt has laid it out. The JSON leaves
        // as UTF-8, whereas the wording below goes out in the local 8-bit encoding for the
        // terminal.
        context.Out << EscapeJsonControls(QJsonDocument(json).toJson(QJsonDocument::Indented)).toStdString();
    } else {
        context.Out
            << EscapeControls(ExplanationText(explanation, options.ShowSecrets), true).toLocal8Bit().toStdString();
    }
    return kExitOk;
}

} // namespace

void AddShowCommand(CLI::App& app, TToolContext& context)
{
    // The parser writes into these members after this function has returned, so they cannot live
    // on its stack. The callback's copy of the pointer keeps them alive; the context is held by
    // reference and must outlive the app.
    auto options = std::make_shared<TShowOptions>();
    CLI::App* show = app.add_subcommand("show",
                                        "Show what a configuration file holds: the model name position by "
                                        "position, then each setting as the wizard shows it.");
    show->add_option("FILE", options->File, "A configuration file")->required();
    show->add_flag("--json", options->Json, "Print the same as JSON, for other programs");
    show->add_flag("--show-secrets", options->ShowSecrets,
                   "Show the Wi-Fi password, and a password in the server URL, rather than asterisks");
    show->footer("A file with errors is not shown: its errors are printed as check prints them, and the exit "
                 "status is 1.\n"
                 "Example: stelvor-config show --json TavikEVSEConfig");
    show->callback([options, &context] { context.ExitCode = RunShow(*options, context); });
}
