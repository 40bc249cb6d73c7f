#pragma once
#include "engine/store/SettingRule.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The game's configuration from "<assets>/config/settings.json", read by dotted keys
// ("profileStore.password"). An environment variable overrides a key: TRUCKGAME_ followed by the
// key in upper case with dots as underscores ("TRUCKGAME_PROFILESTORE_PASSWORD").
// Values are never logged; a missing or mistyped key reads as the caller's default.
class Settings {
public:
    // Loads (or reloads) the file; returns false after logging why. Loaded on first use otherwise.
    static bool Load(const std::filesystem::path& file);
    // Replaces the settings with a JSON text (tests); returns false if it does not parse.
    static bool LoadFromText(std::string_view json);

    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static long long GetInt(std::string_view key, long long fallback = 0);
    static double GetDouble(std::string_view key, double fallback = 0.0);
    static bool GetBool(std::string_view key, bool fallback = false);
    static bool Has(std::string_view key);

    // One line per present value (from an override, the environment or the file) that breaks its
    // rule: the key, where the value came from and what it must be, never the value itself. A getter
    // would read such a value as the caller's default, so the game checks its rules at start.
    static std::vector<std::string> Check(std::span<const SettingRule> rules);

    // Sets a value for this process only (tests and command-line options).
    static void SetOverride(std::string_view key, std::string_view value);
    static void ClearOverrides();

private:
    static std::optional<std::string> Raw(std::string_view key);
};
