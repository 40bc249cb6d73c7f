#include "app/netcheck/NetCheckOptions.h"

#include <charconv>
#include <cmath>

namespace {

struct CommandShape {
    const char* name;
    std::size_t positional;  // how many positional arguments it takes
};
constexpr CommandShape Commands[] = {{"get", 1}, {"post", 1}, {"probe", 1}, {"ping", 1}, {"udp", 3}};

bool ParseFloat(const std::string& text, float& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value >= 0.0f;
}

bool ParseSize(const std::string& text, std::size_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Splits "K<sep>V" with a non-empty K; false without the separator.
bool SplitPair(const std::string& text, char separator, std::pair<std::string, std::string>& pair) {
    const auto at = text.find(separator);
    if (at == std::string::npos || at == 0) return false;
    pair.first = text.substr(0, at);
    pair.second = text.substr(at + 1);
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
            if (!ParseFloat(arguments[++i], options.timeoutSeconds)) {
                error = "--timeout takes a number of seconds";
                return std::nullopt;
            }
        } else if (argument == "--max-bytes") {
            if (!ParseSize(arguments[++i], options.maxBytes) || options.maxBytes == 0) {
                error = "--max-bytes takes a positive number of bytes";
                return std::nullopt;
            }
        } else if (argument.rfind("--", 0) == 0) {
            error = "unknown option " + argument;
            return std::nullopt;
        } else if (options.command.empty()) {
            options.command = argument;
        } else {
            options.arguments.push_back(argument);
        }
    }
    for (const auto& shape : Commands) {
        if (options.command != shape.name) continue;
        if (options.arguments.size() != shape.positional) {
            error = options.command + " takes " + std::to_string(shape.positional) + " argument" +
                    (shape.positional == 1 ? "" : "s");
            return std::nullopt;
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
    error = options.command.empty() ? "no command given" : "unknown command " + options.command;
    return std::nullopt;
}
