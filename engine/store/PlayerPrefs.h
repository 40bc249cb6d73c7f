#pragma once
#include "engine/store/PreferenceStore.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// The game's plain preference store: int, float and text values under text keys, persisted in
// "<persistent data>/prefs.json" (see FilePreferenceStore for the durability rules).
// - Every read takes a default, returned when the key is missing or holds another type.
// - The store opens itself on first use from Folders::PersistentData(); Reopen() drops it so the
//   next use opens the file again (a fresh process, as far as the store can tell).
// - SetStore() replaces the backing store (tests use a recording one).
class PlayerPrefs {
public:
    static constexpr const char* FileName = "prefs.json";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    static bool Save();

    // The store in use, opened on demand.
    static std::shared_ptr<PreferenceStore> Store();
    // Uses the given store from now on; null means "open the file store again on next use".
    static void SetStore(std::shared_ptr<PreferenceStore> store);
    static void Reopen() { SetStore(nullptr); }
    static std::filesystem::path DefaultFile();
    // Opens the store now. False, with error naming the file and the reason, when the file exists but
    // cannot be opened or read for a reason other than damage (it is left as it is): the game does
    // not start then, instead of showing the player an empty profile.
    static bool CheckOpen(std::string* error = nullptr);
};
