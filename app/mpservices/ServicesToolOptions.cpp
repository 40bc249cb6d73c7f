/*
 * Turns the words of an mpservices command line into a ServicesToolOptions. One pass sorts them
 * into options with a value, plain switches and positional words; the first positional word is the
 * command and the rest are its arguments. The command is then checked against a table of argument
 * counts. The folder options act at once on the global Folders instead of being stored. A failed
 * parse can leave the options partly filled, so they are usable only after a true result.
 */
#include "app/mpservices/ServicesToolOptions.h"

#include "app/toolkit/NumberOption.h"
#include "engine/store/Folders.h"

#include <map>
#include <set>

namespace {
// Positional arguments each command takes: at least, at most.
const std::map<std::string, std::pair<std::size_t, std::size_t>> Commands = {
    {"status", {0, 0}}, {"latency", {0, 0}},  {"id", {0, 0}},    {"create", {1, 1}},
    {"rooms", {0, 1}},  {"check", {2, 2}},    {"find", {2, 2}},  {"probe", {0, 1}},
    {"upload", {1, 1}}, {"download", {1, 1}}, {"watch", {0, 0}},
};

// Gives nothing both for text that is not JSON and for JSON of another kind, so "[1]" and "5" are
// refused like "{".
std::optional<nlohmann::json> ParseObject(const std::string& text) {
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}
}  // namespace

// Fields keep their defaults unless an option sets them, and a repeated option overwrites the
// earlier value.
bool ServicesToolOptions::Parse(const std::vector<std::string>& args, ServicesToolOptions& options,
                                std::string& error) {
    // Every option that consumes the next word must be listed here. One that is handled below but
    // missing from this set would be refused as unknown.
    static const std::set<std::string> valued = {
        "--seconds",  "--url", "--store",   "--ca",           "--assets", "--data-dir", "--type",
        "--password", "--max", "--reserve", "--manager-data", "--name",   "--metadata", "--out"};
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (valued.count(arg)) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            // The next word is taken as it stands, so a password may begin with "--". Advancing i
            // keeps it from being read again as an option or a positional word.
            const std::string& value = args[++i];
            if (arg == "--seconds") {
                // The lower bound of 0 keeps -1 free as the mark for "not given".
                const auto seconds = NumberOption::Real(arg, value, 0.0, 86400.0);
                if (!seconds) {
                    error = seconds.Error();
                    return false;
                }
                options.seconds = seconds.Value();
            } else if (arg == "--max") {
                const auto players = NumberOption::Whole(arg, value, 1, 1000);
                if (!players) {
                    error = players.Error();
                    return false;
                }
                // The cast cannot lose anything, as the range check has limited the number to 1 to
                // 1000.
                options.maxPlayer = static_cast<std::int32_t>(players.Value());
            }
            if (arg == "--url") options.url = value;
            if (arg == "--store") options.store = value;
            if (arg == "--ca") options.caFile = value;
            // Takes effect during parsing, so the caller must parse before it loads anything from
            // these folders.
            if (arg == "--assets") Folders::SetAssets(value);
            if (arg == "--data-dir") Folders::SetPersistentData(value);
            if (arg == "--type") options.type = value;
            if (arg == "--password") options.password = value;
            if (arg == "--reserve") options.reserve = value;
            if (arg == "--name") options.fileName = value;
            if (arg == "--out") options.out = value;
            if (arg == "--manager-data" || arg == "--metadata") {
                auto json = ParseObject(value);
                if (!json) {
                    error = arg + " needs a JSON object";
                    return false;
                }
                if (arg == "--metadata")
                    options.metadata = *json;
                else
                    options.managerData = *json;
            }
        } else if (arg == "--hidden") {
            options.hidden = true;
        } else if (arg == "--texture") {
            options.texture = Texture::Encoded;
        } else if (arg == "--raw-texture") {
            options.texture = Texture::Raw;
        } else if (arg == "--raw") {
            options.raw = true;
        } else if (arg == "--log") {
            options.log = true;
        } else if (arg.rfind("--", 0) == 0) {
            // Only words that begin with two dashes are refused. A word such as "-5" falls through
            // and counts as positional.
            error = "unknown option " + arg;
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    // Guards front() and the begin() + 1 below, which need at least one word.
    if (positional.empty()) {
        error = "no command";
        return false;
    }
    options.command = positional.front();
    options.arguments.assign(positional.begin() + 1, positional.end());
    const auto it = Commands.find(options.command);
    if (it == Commands.end()) {
        error = "unknown command " + options.command;
        return false;
    }
    // The bounds are inclusive: rooms, with {0, 1}, accepts no search or one, while check, with
    // {2, 2}, refuses "check ID" for its missing password.
    if (options.arguments.size() < it->second.first || options.arguments.size() > it->second.second) {
        error = options.command + ": wrong number of arguments";
        return false;
    }
    return true;
}
