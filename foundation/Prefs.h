#pragma once
#include "foundation/PrefsTable.h"

#include <string>
#include <string_view>

namespace Orvex {

// The user's settings between launches: one typed, static property per row of PrefsTable.h over the
// plain preference store (PlayerPrefs). Reading never fails: a missing key gives the row's default.
// - Per-profile keys end in "_" and CurrentProfile() (which nothing writes, so "_0" in practice).
// - The first sixteen rows are cached for the whole process: after the first read or write a cached
//   property no longer sees changes made to its key behind Prefs, and writing its current value is
//   skipped. Every other property reads and writes the store each time.
// - SSAO() always reads 0 (false): the stored choice never takes effect. SetSSAO still stores it.
// Main thread only.
class Prefs {
public:
#define ORVEX_PREFS_DECLARE(name, key, kind, defaultValue, scope, cache) \
    static Prefs##kind##Value name();                                    \
    static void Set##name(Prefs##kind##Param value);

    using PrefsIntValue = int;
    using PrefsIntParam = int;
    using PrefsFloatValue = float;
    using PrefsFloatParam = float;
    using PrefsTextValue = std::string;
    using PrefsTextParam = std::string_view;
    using PrefsBoolValue = bool;
    using PrefsBoolParam = bool;
    using PrefsIntReadsZeroValue = int;
    using PrefsIntReadsZeroParam = int;

    ORVEX_PREFS_TABLE(ORVEX_PREFS_DECLARE)
#undef ORVEX_PREFS_DECLARE

    // Gamepad bindings of the current profile, by gamepad function name ("Throttle", "Brake", "Steer"):
    // "GAMEPAD_AXIS_{profile}_{axis}" (text, default empty) and
    // "GAMEPAD_AXIS_INVERTED_{profile}_{axis}" (bool, default false). Not cached.
    static void SetGamePadAxis(std::string_view axis, std::string_view name);
    static std::string GetGamePadAxis(std::string_view axis);
    static void SetGamePadAxisInverted(std::string_view axis, bool inverted);
    static bool GetGamePadAxisInverted(std::string_view axis);

    // Truck records as JSON text under "<prefix><profile>_<id>" (prefixes in the Record* constants).
    // Reading a missing key gives empty text. The typed forms for the record types live with the
    // records (they convert through the reflection registry).
    static constexpr const char* RecordVehicle = "VEHICLE_";
    static constexpr const char* RecordDetails = "VEHICLE_DETAILS_";
    static constexpr const char* RecordConditions = "VEHICLE_CONDITIONS_";
    static constexpr const char* RecordGearBoxes = "VEHICLE_GEARBOX_";
    static constexpr const char* RecordWheels = "VEHICLE_WHEELS_";
    static constexpr const char* RecordBars = "VEHICLE_BARS_";
    static void SetRecordText(std::string_view prefix, int id, std::string_view json);
    static std::string GetRecordText(std::string_view prefix, int id);
    static std::string RecordKey(std::string_view prefix, int id);

    // Empties every cache slot, as a new process starts. For tests; the game never calls it.
    static void ClearCacheForTests();
};

}  // namespace Orvex
