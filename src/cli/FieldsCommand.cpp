// stelvor-config fields: every line a configuration file can hold, from the
// same table the files are composed and read by.

#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "config/ConfigFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <string>
#include <vector>

namespace {

struct TFieldsOptions {
    bool Json = false;
};

// A factory default is told as a choice, since it takes a code from a list as well. The switch has
// no default branch, so a compiler can warn when a kind is added without a name; the empty text
// after it serves a value outside the enumeration.
const char* KindText(TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::ModelName:
        return "model name";
    case TFieldKind::FactoryDefault:
    case TFieldKind::Choice:
        return "choice";
    case TFieldKind::Text:
        return "text";
    case TFieldKind::Address:
        return "address";
    case TFieldKind::IdentityText:
        return "identity text";
    case TFieldKind::WholeNumber:
        return "whole number";
    }
    return "";
}

struct TPage {
    std::string Name;
    // The network options (position 10 of the model name) of the models
    // that have the page.
    std::string Models;
};

// The label's number leads to its group, and the group gives both the page's name and the models,
// so text and JSON say the same of a field.
TPage PageOf(int label)
{
    const TSettingGroup group = GroupOf(label);
    return {GroupName(group), NetworkOptionsWith(group)};
}

// Codes with their words; a run of numbers shown as they are written,
// such as the kilowatts 10 to 25, as a range.
std::string CodesText(const TConfigField& field)
{
    std::vector<std::string> parts;
    const int count = int(field.Items->size());
    for (int position = 0; position < count;) {
        const AnsiString code = field.Code(position);
        const AnsiString& word = (*field.Items)[size_t(position)];
        // A code that differs from its word is shown with it, as "code (word)", and takes no part
        // in a range.
        if (code != word) {
            AnsiString both = code;
            both += " (";
            both += word;
            both += ')';
            parts.push_back(ForTerminal(both));
            ++position;
            continue;
        }
        // The run goes on while the next code is written just as its word; last ends on the final
        // item of the run, or stays at position when the run is one item long.
        int last = position;
        while (last + 1 < count && field.Code(last + 1) == (*field.Items)[size_t(last) + 1])
            ++last;
        // A range needs three items or more. Sixteen codes from 10 to 25 starting at position 0
        // give last 15 and the single part "10 to 25".
        parts.push_back(last - position >= 2 ? ForTerminal(code) + " to " + ForTerminal(field.Code(last))
                                             : ForTerminal(code));
        // Adds the second item of a run of two, which is listed rather than shown as a range. For
        // longer runs the condition is false at once, as the range has named them.
        for (int p = position + 1; p <= last && last - position < 2; ++p)
            parts.push_back(ForTerminal(field.Code(p)));
        // Goes on behind the run, so no item is listed twice.
        position = last + 1;
    }
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : ", ") + parts[i];
    return text;
}

// What a line's value may be, after its kind's name.
std::string WhatItTakes(const TConfigField& field)
{
    // The result is joined straight to the kind's name, so each text brings its own colon or
    // leading space: "choice" with ": ...", "whole number" with " from ...".
    switch (field.Kind) {
    case TFieldKind::FactoryDefault:
    case TFieldKind::Choice:
        return ": " + CodesText(field);
    case TFieldKind::Address:
        return ": four numbers from 0 to 255 joined by dots, each of up to " + std::to_string(field.MaxLength)
            + " digits";
    case TFieldKind::WholeNumber:
        return " from " + std::to_string(field.Min) + " to " + std::to_string(field.Max);
    case TFieldKind::ModelName:
    case TFieldKind::Text:
    case TFieldKind::IdentityText:
        return " of up to " + std::to_string(field.MaxLength) + " characters";
    }
    return {};
}

std::string ModelsText(const TPage& page)
{
    // Compared as whole strings, so the group's options must be in the order of kNetworkOptions to
    // count as every model.
    if (page.Models == kNetworkOptions)
        return "every model";
    std::string text = "models with network option ";
    // Three options A, E and U read "A, E or U": nothing before the first, a comma before those in
    // between, "or" before the last. With two options the comma is left out.
    for (size_t i = 0; i < page.Models.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 < page.Models.size() ? ", " : " or ") + page.Models[i];
    return text;
}

// A line broken between words to fit a terminal, each further line
// indented as the text after the first line's indent.
std::string Wrapped(const std::string& line, size_t indent)
{
    constexpr size_t kWidth = 79;
    // The leading spaces are kept as the first line's indent. In a line of spaces alone nothing is
    // found, the whole line is taken over and the loop does not run.
    const size_t lead = line.find_first_not_of(' ');
    std::string out;
    std::string current = line.substr(0, lead);
    bool first = true;
    size_t start = lead;
    while (start < line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos)
            end = line.size();
        const std::string word = line.substr(start, end - start);
        // The 1 is the space before the word: a line of 70 characters takes a word of 8, which
        // makes 79, and breaks before one of 9. The first word is never moved down, and a word
        // longer than the width is left whole on its line.
        if (!first && current.size() + 1 + word.size() > kWidth) {
            out += current + "\n";
            current = std::string(indent, ' ') + word;
        } else {
            current += (first ? "" : " ") + word;
        }
        first = false;
        start = end + 1;
    }
    // The line still being filled has not been added in the loop.
    return out + current + "\n";
}

std::string FieldsText()
{
    std::string text;
    for (const TConfigField& field : ConfigFields) {
        const AnsiString& label = ConfigLabels[size_t(field.Label)];
        const TPage page = PageOf(field.Label);
        text += ForTerminal(label) + "\n";
        // The first line is indented by 4 and its continuations by 6, so that a wrapped
        // description stands apart from the page line below it.
        text += Wrapped("    " + std::string(KindText(field.Kind)) + WhatItTakes(field), 6);
        text += "    " + page.Name + " page, " + ModelsText(page) + "\n";
    }
    return text;
}

// Goes through the same table in the same order as FieldsText. The label, column, kind, page and
// network options are given for every field; the limits depend on the kind.
QJsonArray FieldsJson()
{
    QJsonArray fields;
    for (const TConfigField& field : ConfigFields) {
        const AnsiString& label = ConfigLabels[size_t(field.Label)];
        const TPage page = PageOf(field.Label);
        QJsonObject json;
        json.insert(QStringLiteral("label"), FromAnsi(label));
        // Drops the label's last character, its colon: "Server URL:" becomes the column "Server
        // URL" that a table of units uses.
        json.insert(QStringLiteral("column"), FromAnsi(label.substr(0, label.size() - 1)));
        json.insert(QStringLiteral("kind"), QString::fromLatin1(KindText(field.Kind)));
        switch (field.Kind) {
        case TFieldKind::FactoryDefault:
        case TFieldKind::Choice: {
            QJsonArray codes;
            // Every code is listed with its word here, even where both are equal; the ranges of
            // CodesText are for reading by people.
            for (size_t position = 0; position < field.Items->size(); ++position)
                codes.append(QJsonObject {{QStringLiteral("code"), FromAnsi(field.Code(int(position)))},
                                          {QStringLiteral("text"), FromAnsi((*field.Items)[position])}});
            json.insert(QStringLiteral("codes"), codes);
            break;
        }
        case TFieldKind::WholeNumber:
            // A number has its bounds as well as a length, since its digits are limited too.
            json.insert(QStringLiteral("min"), field.Min);
            json.insert(QStringLiteral("max"), field.Max);
            json.insert(QStringLiteral("maxLength"), field.MaxLength);
            break;
        case TFieldKind::ModelName:
        case TFieldKind::Text:
        case TFieldKind::IdentityText:
        case TFieldKind::Address:
            json.insert(QStringLiteral("maxLength"), field.MaxLength);
            break;
        }
        json.insert(QStringLiteral("page"), QString::fromStdString(page.Name));
        QJsonArray models;
        // The options are a string with one letter per option; programs get them as an array of
        // one-letter strings.
        for (const char option : page.Models)
            models.append(QString(QLatin1Char(option)));
        json.insert(QStringLiteral("networkOptions"), models);
        fields.append(json);
    }
    return fields;
}

} // namespace

void AddFieldsCommand(CLI::App& app, TToolContext& context)
{
    // Shared with the callback, which runs during the parse, after this function has returned.
    auto options = std::make_shared<TFieldsOptions>();
    CLI::App* fields = app.add_subcommand("fields",
                                          "List every line a configuration file can hold: its label, what it "
                                          "holds, the codes of a choice with the words the wizard shows, the "
                                          "length limit of a text, and the page and models it belongs to.");
    fields->add_flag("--json", options->Json, "Print the same as JSON, for other programs");
    fields->footer("A column of a batch's table of units is named by the label without its colon; a choice's cell "
                   "holds its code or its word.\n"
                   "Network option: position 10 of the model name (A Ethernet, 3G and Wi-Fi; E Ethernet; U Ethernet "
                   "and 3G; W Ethernet and Wi-Fi; N none).\n"
                   "Example: stelvor-config fields --json > fields.json");
    fields->callback([options, &context] {
        if (options->Json)
            context.Out << QJsonDocument(FieldsJson()).toJson(QJsonDocument::Indented).toStdString();
        else
            context.Out << FieldsText();
        context.ExitCode = kExitOk;
    });
}
