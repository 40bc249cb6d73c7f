/*
 * Gives seven preferences a stored value: the given option, else what is already stored, else a
 * default. The seed is different: without one, no override is written and an earlier one stays.
 */
#include "RunOptions.h"

#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"

void RunOptions::Store() const {
    const auto keep = [](const char* key, int fallback, std::optional<int> given) {
        PlayerPrefs::SetInt(key, given ? *given : PlayerPrefs::GetInt(key, fallback));
    };
    keep("Game_Theme", 0, theme);
    keep("Game_Time", 0, time);
    keep("Game_Weather", 0, weather);
    keep("Game_Duration", 2, duration);
    keep("Traffic Player Collision", 1, std::nullopt);
    keep("Traffic Skins", 1, std::nullopt);
    keep("Traffic Vehicles Amount", 25, std::nullopt);
    if (seed) Settings::SetOverride("world.randomSeed", std::to_string(*seed));
}
