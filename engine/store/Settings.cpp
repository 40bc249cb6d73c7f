#include "engine/store/Settings.h"

#include "engine/core/Log.h"
#include "engine/store/Folders.h"

#include <nlohmann/json.hpp>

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
    nlohmann::json root = nlohmann::json::object();
    std::map<std::string, std::string, std::less<>> overrides;
};

SettingsState& State() {
    static SettingsState state;
    return state;
}

bool ParseInto(SettingsState& state, std::string_view text, std::string_view source) {
    auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("Settings", std::string(source) + ": not a JSON object");
        return false;
    }
    state.root = std::move(json);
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
        state.loaded = true;
        return false;
    }
    return true;
}

void EnsureLoaded(SettingsState& state) {
    if (!state.loaded) LoadFile(state, Folders::Assets() / "config" / "settings.json");
}

std::string EnvironmentName(std::string_view key) {
    std::string name = "TRUCKGAME_";
    for (char c : key)
        name += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

const nlohmann::json* Lookup(const nlohmann::json& root, std::string_view key) {
    const nlohmann::json* node = &root;
    while (!key.empty()) {
        const size_t dot = key.find('.');
        const std::string part(key.substr(0, dot));
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        key = dot == std::string_view::npos ? std::string_view() : key.substr(dot + 1);
    }
    return node;
}

}  // namespace

bool Settings::Load(const std::filesystem::path& file) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    return LoadFile(state, file);
}

bool Settings::LoadFromText(std::string_view json) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    return ParseInto(state, json, "settings text");
}

std::optional<std::string> Settings::Raw(std::string_view key) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    if (auto it = state.overrides.find(key); it != state.overrides.end()) return it->second;
    if (const char* env = std::getenv(EnvironmentName(key).c_str())) return std::string(env);
    EnsureLoaded(state);
    const nlohmann::json* node = Lookup(state.root, key);
    if (!node || node->is_null() || node->is_object()) return std::nullopt;
    if (node->is_string()) return node->get<std::string>();
    return node->dump();
}

bool Settings::Has(std::string_view key) {
    return Raw(key).has_value();
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    return Raw(key).value_or(std::string(fallback));
}

long long Settings::GetInt(std::string_view key, long long fallback) {
    const auto raw = Raw(key);
    if (!raw) return fallback;
    long long value = 0;
    const auto [end, error] = std::from_chars(raw->data(), raw->data() + raw->size(), value);
    return (error == std::errc() && end == raw->data() + raw->size()) ? value : fallback;
}

double Settings::GetDouble(std::string_view key, double fallback) {
    const auto raw = Raw(key);
    if (!raw) return fallback;
    double value = 0;
    const auto [end, error] = std::from_chars(raw->data(), raw->data() + raw->size(), value);
    return (error == std::errc() && end == raw->data() + raw->size()) ? value : fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
    const auto raw = Raw(key);
    if (!raw) return fallback;
    if (*raw == "true" || *raw == "1") return true;
    if (*raw == "false" || *raw == "0") return false;
    return fallback;
}

void Settings::SetOverride(std::string_view key, std::string_view value) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    state.overrides[std::string(key)] = std::string(value);
}

void Settings::ClearOverrides() {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    state.overrides.clear();
}
