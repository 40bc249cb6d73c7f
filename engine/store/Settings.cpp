/*
 * Answers settings by dotted key from three layers: overrides set at run time, environment
 * variables, then a JSON file loaded on first need. Find picks the layer and turns the value into
 * text, Raw hands that text out, and the typed getters parse it or fall back. Check runs the same
 * lookup and parsing against a list of rules and words a message for each value that breaks one.
 * All state sits behind one mutex, which the public methods take and the helpers expect to be
 * held.
 */
#include "engine/store/Settings.h"

#include "engine/core/Log.h"
#include "engine/store/Folders.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace {

struct SettingsState {
    std::mutex mutex;
    bool loaded = false;
    std::string source = "the settings";  // where root came from, for messages
    nlohmann::json root = nlohmann::json::object();
    std::map<std::string, std::string, std::less<>> overrides;
};

SettingsState& State() {
    static SettingsState state;
    return state;
}

// Replaces the current settings only after the new text has parsed as an object, so a bad text
// leaves the earlier settings and their source in force.
bool ParseInto(SettingsState& state, std::string_view text, std::string_view source) {
    auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("Settings", std::string(source) + ": not a JSON object");
        return false;
    }
    state.root = std::move(json);
    state.source = std::string(source);
    state.loaded = true;
    return true;
}

bool LoadFile(SettingsState& state, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Settings", "cannot read " + file.string());
        state.loaded = true;  // do not retry on every read
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!ParseInto(state, buffer.str(), file.string())) {
        // As above, a bad file counts as loaded, so its error is logged once and not on every
        // read.
        state.loaded = true;
        return false;
    }
    return true;
}

void EnsureLoaded(SettingsState& state) {
    // Runs only when neither Load nor LoadFromText has settled the matter before the first read
    // that reaches the file layer.
    if (!state.loaded) LoadFile(state, Folders::Assets() / "config" / "settings.json");
}

// Dots become underscores and letters upper case: "audio.musicVolume" is read from
// TRUCKGAME_AUDIO_MUSICVOLUME. Keys that differ only in case, or in a dot against an underscore,
// share one variable.
std::string EnvironmentName(std::string_view key) {
    std::string name = "TRUCKGAME_";
    for (char c : key)
        name += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Walks down one object per dotted part: "audio.volume" finds "audio" in the root and then
// "volume" inside it. The result points into root, so it is valid only until the settings are
// replaced.
const nlohmann::json* Lookup(const nlohmann::json& root, std::string_view key) {
    const nlohmann::json* node = &root;
    while (!key.empty()) {
        const size_t dot = key.find('.');
        const std::string part(key.substr(0, dot));
        // A plain value part way along the key means that nothing can lie below it, so the key is
        // absent.
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        key = dot == std::string_view::npos ? std::string_view() : key.substr(dot + 1);
    }
    return node;
}

std::optional<long long> ParseInt(const std::string& raw) {
    long long value = 0;
    const auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    // The whole text must be used up, so "12abc", "1.5" and " 12" are refused rather than cut
    // short, as is a number too large for the type.
    if (error != std::errc() || end != raw.data() + raw.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseDouble(const std::string& raw) {
    double value = 0;
    const auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (error != std::errc() || end != raw.data() + raw.size()) return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(const std::string& raw) {
    if (raw == "true" || raw == "1") return true;
    if (raw == "false" || raw == "0") return false;
    return std::nullopt;
}

enum class Origin { Override, Environment, File };

// A present value as the getters see it, with where it came from.
struct Found {
    std::string raw;
    Origin origin = Origin::File;
    bool text = true;    // given as text (always, outside the file)
    bool group = false;  // the file holds settings under this key, not a value
};

// Caller holds the mutex. Nothing when the key has no value anywhere.
std::optional<Found> Find(SettingsState& state, std::string_view key) {
    // Overrides are matched by the full dotted key, and one found here leaves both the environment
    // and the file unread.
    if (auto it = state.overrides.find(key); it != state.overrides.end())
        return Found{it->second, Origin::Override};
    // A variable that is set but empty still counts as a value and hides the one in the file.
    if (const char* env = std::getenv(EnvironmentName(key).c_str())) return Found{env, Origin::Environment};
    EnsureLoaded(state);
    const nlohmann::json* node = Lookup(state.root, key);
    // A null in the file reads as no value at all, so getters fall back and Check passes over it.
    if (!node || node->is_null()) return std::nullopt;
    if (node->is_object()) return Found{{}, Origin::File, false, true};
    if (node->is_string()) return Found{node->get<std::string>(), Origin::File};
    // Numbers, booleans and arrays become their JSON text, so the file's 5 and an environment "5"
    // reach the parsers alike; the false records that it was not written as a text.
    return Found{node->dump(), Origin::File, false};
}

// Where a value came from, for messages. Caller holds the mutex.
std::string SourceText(const SettingsState& state, Origin origin, std::string_view key) {
    switch (origin) {
        case Origin::Override:
            return "set for this run";
        case Origin::Environment:
            return "the environment variable " + EnvironmentName(key);
        case Origin::File:
            break;
    }
    return "in " + state.source;
}

std::string Bound(double value) {
    // Whole bounds are printed without decimals: 10.0 gives "10", while 0.5 gives "0.5".
    if (value == static_cast<double>(static_cast<long long>(value)))
        return std::to_string(static_cast<long long>(value));
    std::ostringstream text;
    text << value;
    return text.str();
}

// What the rule asks for, as the end of "must be ...".
std::string Expected(const SettingRule& rule) {
    switch (rule.kind) {
        case SettingRule::Kind::Integer:
            return "a whole number from " + Bound(rule.min) + " to " + Bound(rule.max);
        case SettingRule::Kind::Number:
            return "a number from " + Bound(rule.min) + " to " + Bound(rule.max);
        case SettingRule::Kind::Flag:
            return "true or false";
        case SettingRule::Kind::Choice: {
            std::string list;
            for (const auto& choice : rule.choices)
                list += (list.empty() ? "" : ", ") + ("\"" + choice + "\"");
            return "one of " + list;
        }
        case SettingRule::Kind::Text:
            break;
    }
    if (rule.max <= 0.0) return "a text";
    if (rule.min == rule.max) return "a text of " + Bound(rule.min) + " bytes";
    return "a text of " + Bound(rule.min) + " to " + Bound(rule.max) + " bytes";
}

// Uses the same parsers as the getters, so a value that passes here is not replaced by a getter's
// fallback. The ranges include both ends.
bool Meets(const SettingRule& rule, const Found& found) {
    switch (rule.kind) {
        case SettingRule::Kind::Integer: {
            const auto value = ParseInt(found.raw);
            return value && *value >= rule.min && *value <= rule.max;
        }
        case SettingRule::Kind::Number: {
            const auto value = ParseDouble(found.raw);
            return value && *value >= rule.min && *value <= rule.max;  // false for NaN
        }
        case SettingRule::Kind::Flag:
            // The number 1 or 0 in the file passes as well, since its text is what ParseBool
            // accepts.
            return ParseBool(found.raw).has_value();
        case SettingRule::Kind::Choice:
            // An unquoted 2 in the file does not match the choice "2", but the same value from the
            // environment does, because everything outside the file counts as text.
            return found.text &&
                   std::find(rule.choices.begin(), rule.choices.end(), found.raw) != rule.choices.end();
        case SettingRule::Kind::Text:
            break;
    }
    // The length is counted in bytes, so a character outside ASCII counts as two or more in UTF-8.
    const double length = static_cast<double>(found.raw.size());
    return found.text && length >= rule.min && (rule.max <= 0.0 || length <= rule.max);
}

}  // namespace

bool Settings::Load(const std::filesystem::path& file) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    return LoadFile(state, file);
}

bool Settings::LoadFromText(std::string_view json) {
    SettingsState& state = State();
    // Held across the parse, so a reader sees either the old settings or the new ones, never a
    // mixture.
    std::lock_guard lock(state.mutex);
    return ParseInto(state, json, "settings text");
}

std::optional<std::string> Settings::Raw(std::string_view key) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    const auto found = Find(state, key);
    // A group has no text of its own, so for the getters and Has it is the same as a missing key.
    if (!found || found->group) return std::nullopt;
    return found->raw;
}

bool Settings::Has(std::string_view key) {
    return Raw(key).has_value();
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    return Raw(key).value_or(std::string(fallback));
}

long long Settings::GetInt(std::string_view key, long long fallback) {
    const auto raw = Raw(key);
    // A value that is present but does not parse gives the fallback silently; Check is what
    // reports it.
    return raw ? ParseInt(*raw).value_or(fallback) : fallback;
}

double Settings::GetDouble(std::string_view key, double fallback) {
    const auto raw = Raw(key);
    return raw ? ParseDouble(*raw).value_or(fallback) : fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
    const auto raw = Raw(key);
    return raw ? ParseBool(*raw).value_or(fallback) : fallback;
}

std::vector<std::string> Settings::Check(std::span<const SettingRule> rules) {
    SettingsState& state = State();
    // Held for all the rules, so they are judged against one state of the settings. Find is called
    // directly because Raw would lock the same mutex again.
    std::lock_guard lock(state.mutex);
    std::vector<std::string> problems;
    for (const SettingRule& rule : rules) {
        const auto found = Find(state, rule.key);
        // A missing setting is no problem, since the getters then use their fallback.
        if (!found) continue;
        const std::string what =
            "setting " + rule.key + " (" + SourceText(state, found->origin, rule.key) + ")";
        if (found->group) {
            problems.push_back(what + " holds a group of settings where " + Expected(rule) + " belongs");
        } else if (!Meets(rule, *found)) {
            problems.push_back(what + " must be " + Expected(rule));
        }
    }
    return problems;
}

void Settings::SetOverride(std::string_view key, std::string_view value) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    // Overrides live apart from the loaded file, so they stay in force when another file is
    // loaded, until ClearOverrides.
    state.overrides[std::string(key)] = std::string(value);
}

void Settings::ClearOverrides() {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    state.overrides.clear();
}
