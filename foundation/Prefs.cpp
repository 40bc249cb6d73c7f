/*
 * Generates a getter and a setter for every row of ORVEX_PREFS_TABLE, and adds keyed access for
 * gamepad axes and for records. A generated accessor goes through Read or Write, which consults
 * the row's cache slot, builds the key and calls the Load or Store function of the row's kind.
 * Gamepad and record calls go to PlayerPrefs without the cache.
 */
#include "foundation/Prefs.h"

#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"

#include <optional>

namespace Orvex {

namespace {

enum class Scope { Global, Profile };

// A Global row uses its key as it stands; a Profile row adds the profile number, so "key" under
// profile 2 becomes "key_2".
std::string BuildKey(const char* key, Scope scope) {
    if (scope == Scope::Global) return key;
    return std::string(key) + "_" + std::to_string(Prefs::CurrentProfile());
}

// Store forms per kind.
int LoadInt(const std::string& key, int defaultValue) {
    return PlayerPrefs::GetInt(key, defaultValue);
}
float LoadFloat(const std::string& key, float defaultValue) {
    return PlayerPrefs::GetFloat(key, defaultValue);
}
std::string LoadText(const std::string& key, std::string_view defaultValue) {
    return PlayerPrefs::GetString(key, defaultValue);
}
// True exactly for a stored 1; a missing key gives the default, any other number false.
bool LoadBool(const std::string& key, bool defaultValue) {
    return PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}
// Ignores both the store and the default, while StoreIntReadsZero still writes the number it is
// given.
int LoadIntReadsZero(const std::string&, int) {
    return 0;
}

void StoreInt(const std::string& key, int value) {
    PlayerPrefs::SetInt(key, value);
}
void StoreFloat(const std::string& key, float value) {
    PlayerPrefs::SetFloat(key, value);
}
void StoreText(const std::string& key, std::string_view value) {
    PlayerPrefs::SetString(key, value);
}
void StoreBool(const std::string& key, bool value) {
    PlayerPrefs::SetInt(key, value ? 1 : 0);
}
void StoreIntReadsZero(const std::string& key, int value) {
    PlayerPrefs::SetInt(key, value);
}

// The cache slots: one per row; the uncached rows never fill theirs.
struct Slots {
// An empty slot means not yet read or written, which differs from a slot holding the default
// value.
#define ORVEX_PREFS_SLOT(name, key, kind, defaultValue, scope, cache) \
    std::optional<Prefs::Prefs##kind##Value> name;
    ORVEX_PREFS_TABLE(ORVEX_PREFS_SLOT)
#undef ORVEX_PREFS_SLOT
};

Slots& CacheSlots() {
    // Built on the first call, so an accessor used while other static objects are being set up
    // still finds its slots.
    static Slots slots;
    return slots;
}

constexpr bool Cached = true;
constexpr bool Uncached = false;

template <class T, class Load>
T Read(bool cached, std::optional<T>& slot, const char* key, Scope scope, const T& defaultValue, Load load) {
    // A filled slot answers at once; the key, and with it the profile number, is built only on a
    // miss.
    if (cached && slot) return *slot;
    T value = load(BuildKey(key, scope), defaultValue);
    // A default returned for a missing key is cached too, so the store is asked once.
    if (cached) slot = value;
    return value;
}

// Param may differ from T: text arrives as a string view and is copied into the slot as a string.
template <class T, class Param, class Store>
void Write(bool cached, std::optional<T>& slot, const char* key, Scope scope, Param value, Store store) {
    if (cached) {
        // Skips the store only when the slot already holds this value. With an empty slot the
        // first write goes through, even if the store has the same value.
        if (slot && *slot == value) return;
        slot = T(value);
    }
    store(BuildKey(key, scope), value);
}

}  // namespace

// The row's kind is pasted into the names of the value type, the parameter type and the Load and
// Store functions, so a new kind needs all four.
#define ORVEX_PREFS_DEFINE(name, key, kind, defaultValue, scope, cache)                             \
    Prefs::Prefs##kind##Value Prefs::name() {                                                       \
        return Read<Prefs##kind##Value>(cache, CacheSlots().name, key, Scope::scope,                \
                                        Prefs##kind##Value(defaultValue), Load##kind);              \
    }                                                                                               \
    void Prefs::Set##name(Prefs##kind##Param value) {                                               \
        Write<Prefs##kind##Value>(cache, CacheSlots().name, key, Scope::scope, value, Store##kind); \
    }
ORVEX_PREFS_TABLE(ORVEX_PREFS_DEFINE)
#undef ORVEX_PREFS_DEFINE

namespace {

std::string GamePadKey(std::string_view format, std::string_view axis) {
    // Axis "X" under profile 1 gives "GAMEPAD_AXIS_1_X", or "GAMEPAD_AXIS_INVERTED_1_X" for its
    // inverted flag.
    return std::string(format) + std::to_string(Prefs::CurrentProfile()) + "_" + std::string(axis);
}

}  // namespace

void Prefs::SetGamePadAxis(std::string_view axis, std::string_view name) {
    PlayerPrefs::SetString(GamePadKey("GAMEPAD_AXIS_", axis), name);
}

std::string Prefs::GetGamePadAxis(std::string_view axis) {
    return PlayerPrefs::GetString(GamePadKey("GAMEPAD_AXIS_", axis), "");
}

void Prefs::SetGamePadAxisInverted(std::string_view axis, bool inverted) {
    StoreBool(GamePadKey("GAMEPAD_AXIS_INVERTED_", axis), inverted);
}

bool Prefs::GetGamePadAxisInverted(std::string_view axis) {
    return LoadBool(GamePadKey("GAMEPAD_AXIS_INVERTED_", axis), false);
}

std::string Prefs::RecordKey(std::string_view prefix, int id) {
    // The separator keeps keys apart: profile 1 with id 12 ends in "1_12" and profile 11 with id 2
    // in "11_2", where both would otherwise end in "112".
    return std::string(prefix) + std::to_string(CurrentProfile()) + "_" + std::to_string(id);
}

void Prefs::SetRecordText(std::string_view prefix, int id, std::string_view json) {
    PlayerPrefs::SetString(RecordKey(prefix, id), json);
}

std::string Prefs::GetRecordText(std::string_view prefix, int id) {
    return PlayerPrefs::GetString(RecordKey(prefix, id), "");
}

void Prefs::ReportBadRecord(const std::string& key, const std::string& why) {
    Log::Error("Prefs", "the record under {0} does not parse: {1}", key, why);
}

void Prefs::ClearCacheForTests() {
    // Empties the slots but leaves the stored values, so the next read of a cached row goes to the
    // store again.
    CacheSlots() = Slots();
}

}  // namespace Orvex
