/*
 * Turns netcheck's command line into a NetCheckOptions in two passes. The first walks the words
 * from left to right and collects options, the command and its positional arguments in any order.
 * The second looks the command up in the Commands table and checks what depends on it: the
 * argument count, the port of udp and the use of --body and --form. Either pass stops at its first
 * problem, puts the reason in `error` and returns nothing, so a returned value has passed both.
 */
#include "app/netcheck/NetCheckOptions.h"

#include "app/toolkit/NumberOption.h"

namespace {

// One row of the command table, which decides both whether a command exists and how many
// positional arguments it must have.
struct CommandShape {
    const char* name;
    std::size_t positional;  // how many positional arguments it takes
};
constexpr CommandShape Commands[] = {{"get", 1}, {"post", 1}, {"probe", 1}, {"ping", 1}, {"udp", 3}};

// Splits "K<sep>V" with a non-empty K; false without the separator.
bool SplitPair(const std::string& text, char separator, std::pair<std::string, std::string>& pair) {
    // Only the first separator splits, so "X-A: b:c" becomes "X-A" and "b:c". A separator at
    // position 0 would leave the name empty and is refused.
    const auto at = text.find(separator);
    if (at == std::string::npos || at == 0) return false;
    pair.first = text.substr(0, at);
    pair.second = text.substr(at + 1);
    // Headers lose the spaces after the colon, and a value made only of spaces becomes empty. Form
    // fields keep their text as typed.
    if (separator == ':') {
        const auto first = pair.second.find_first_not_of(' ');
        pair.second = first == std::string::npos ? std::string() : pair.second.substr(first);
    }
    return true;
}

}  // namespace

std::optional<NetCheckOptions> NetCheckOptions::Parse(const std::vector<std::string>& arguments,
                                                      std::string& error) {
    NetCheckOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Each option whose branch below reads arguments[++i] must be in this list, because the
        // test after it is what keeps that index in range. The next word is taken whatever it
        // looks like: "--out --log" names a file "--log".
        const bool takesValue = argument == "--header" || argument == "--body" || argument == "--form" ||
                                argument == "--timeout" || argument == "--max-bytes" || argument == "--out";
        if (takesValue && i + 1 >= arguments.size()) {
            error = argument + " needs a value";
            return std::nullopt;
        }
        if (argument == "--log") {
            options.log = true;
        } else if (argument == "--header") {
            std::pair<std::string, std::string> header;
            if (!SplitPair(arguments[++i], ':', header)) {
                error = "--header takes NAME:VALUE";
                return std::nullopt;
            }
            options.headers.push_back(std::move(header));
        } else if (argument == "--form") {
            std::pair<std::string, std::string> form;
            // Unlike a header, whose value may be empty, a form field needs a file name.
            if (!SplitPair(arguments[++i], '=', form) || form.second.empty()) {
                error = "--form takes FIELD=FILE";
                return std::nullopt;
            }
            options.forms.push_back(std::move(form));
        } else if (argument == "--body") {
            options.bodyFile = arguments[++i];
        } else if (argument == "--out") {
            options.outFile = arguments[++i];
        } else if (argument == "--timeout") {
            // Zero is accepted and means the same as leaving the option out.
            const auto seconds = NumberOption::Real(argument, arguments[++i], 0.0, 3600.0);
            if (!seconds) {
                error = seconds.Error();
                return std::nullopt;
            }
            options.timeoutSeconds = static_cast<float>(seconds.Value());
        } else if (argument == "--max-bytes") {
            // The lowest value is 1, so a 0 in maxBytes can only mean that the option was not
            // given.
            const auto bytes = NumberOption::Whole(argument, arguments[++i], 1, std::int64_t{1} << 40);
            if (!bytes) {
                error = bytes.Error();
                return std::nullopt;
            }
            options.maxBytes = static_cast<std::size_t>(bytes.Value());
        } else if (argument.rfind("--", 0) == 0) {
            error = "unknown option " + argument;
            return std::nullopt;
        } else if (options.command.empty()) {
            // The first word that is no option is the command, and later ones are its arguments,
            // so "--log get URL" and "get URL --log" read the same.
            options.command = argument;
        } else {
            options.arguments.push_back(argument);
        }
    }
    // These checks wait until all words are read because the command may come after the options
    // they concern.
    for (const auto& shape : Commands) {
        if (options.command != shape.name) continue;
        if (options.arguments.size() != shape.positional) {
            error = options.command + " takes " + std::to_string(shape.positional) + " argument" +
                    (shape.positional == 1 ? "" : "s");
            return std::nullopt;
        }
        // Checked here so that a bad port is a usage error; the command converts the same text
        // again later.
        if (options.command == "udp") {
            const auto port = NumberOption::Port("PORT", options.arguments[1]);
            if (!port) {
                error = port.Error();
                return std::nullopt;
            }
        }
        if ((!options.bodyFile.empty() || !options.forms.empty()) && options.command != "post") {
            error = "--body and --form go with post only";
            return std::nullopt;
        }
        if (!options.bodyFile.empty() && !options.forms.empty()) {
            error = "--body and --form cannot be combined";
            return std::nullopt;
        }
        return options;
    }
    // Reached only when no row of the table matched, which includes an empty command.
    error = options.command.empty() ? "no command given" : "unknown command " + options.command;
    return std::nullopt;
}
