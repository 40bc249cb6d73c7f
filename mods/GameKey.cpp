/*
 * Answers name, parse and number lookups from one table, so a new enum member needs a row there.
 */
#include "mods/GameKey.h"

#include "engine/store/Settings.h"

#include <utility>

namespace Orvex {

namespace {

struct GameKeyRow {
    std::string_view name;
    GameKey key;
    const char* setting;
    long long defaultNumber;  // the same defaults as assets/config/settings.json
};

constexpr GameKeyRow GameKeys[] = {
    {"Bexmoor", GameKey::Bexmoor, "mods.gameKeys.Bexmoor", 37104},
    {"Caldrith", GameKey::Caldrith, "mods.gameKeys.Caldrith", 52871},
};

const GameKeyRow& RowOf(GameKey key) {
    for (const auto& row : GameKeys) {
        if (row.key == key) return row;
    }
    // A key without a row gets the first one, so the returned reference is valid.
    return GameKeys[0];
}

}  // namespace

std::string_view GameKeyName(GameKey key) {
    return RowOf(key).name;
}

std::optional<GameKey> ParseGameKey(std::string_view name) {
    for (const auto& row : GameKeys) {
        // The match is exact, including upper and lower case.
        if (row.name == name) return row.key;
    }
    return std::nullopt;
}

long long GameKeyNumber(GameKey key) {
    const GameKeyRow& row = RowOf(key);
    // The setting is looked up at each call; the row's number serves as its default.
    return Settings::GetInt(row.setting, row.defaultNumber);
}

std::string GameKeyText(GameKey key) {
    return std::to_string(GameKeyNumber(key));
}

}  // namespace Orvex
