#pragma once
#include "engine/scene/Reflection.h"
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

    // Truck records as the JSON text of their registered fields under "<prefix><profile>_<id>".
    // Reading a missing key gives a default record; stored text that is not JSON gives a default
    // record, and fields that do not convert keep their defaults, each case with one logged error. Record
    // types come from the truck's configuration records, so these are templates:
    // Prefs::TruckDetails<VehicleDetails>(7) reads, Prefs::TruckDetails(7, r) writes.
    static constexpr const char* RecordVehicle = "VEHICLE_";
    static constexpr const char* RecordDetails = "VEHICLE_DETAILS_";
    static constexpr const char* RecordConditions = "VEHICLE_CONDITIONS_";
    static constexpr const char* RecordGearBoxes = "VEHICLE_GEARBOX_";
    static constexpr const char* RecordWheels = "VEHICLE_WHEELS_";
    static constexpr const char* RecordBars = "VEHICLE_BARS_";

    template <class Record>
    static void SetVehicle(int id, Record& record) {
        SetRecord(RecordVehicle, id, record);
    }
    template <class Record>
    static Record GetVehicle(int id) {
        return GetRecord<Record>(RecordVehicle, id);
    }
    template <class Record>
    static void TruckDetails(int id, Record& record) {
        SetRecord(RecordDetails, id, record);
    }
    template <class Record>
    static Record TruckDetails(int id) {
        return GetRecord<Record>(RecordDetails, id);
    }
    template <class Record>
    static void TruckConditions(int id, Record& record) {
        SetRecord(RecordConditions, id, record);
    }
    template <class Record>
    static Record TruckConditions(int id) {
        return GetRecord<Record>(RecordConditions, id);
    }
    template <class Record>
    static void TruckGearBoxes(int id, Record& record) {
        SetRecord(RecordGearBoxes, id, record);
    }
    template <class Record>
    static Record TruckGearBoxes(int id) {
        return GetRecord<Record>(RecordGearBoxes, id);
    }
    template <class Record>
    static void TruckWheels(int id, Record& record) {
        SetRecord(RecordWheels, id, record);
    }
    template <class Record>
    static Record TruckWheels(int id) {
        return GetRecord<Record>(RecordWheels, id);
    }
    template <class Record>
    static void TruckBars(int id, Record& record) {
        SetRecord(RecordBars, id, record);
    }
    template <class Record>
    static Record TruckBars(int id) {
        return GetRecord<Record>(RecordBars, id);
    }

    // The text forms under the same keys.
    static void SetRecordText(std::string_view prefix, int id, std::string_view json);
    static std::string GetRecordText(std::string_view prefix, int id);
    static std::string RecordKey(std::string_view prefix, int id);

    // Empties every cache slot, as a new process starts. For tests; the game never calls it.
    static void ClearCacheForTests();

private:
    // Writing takes a mutable record: its before-store hook may run.
    template <class Record>
    static void SetRecord(std::string_view prefix, int id, Record& record) {
        JsonWriteContext context;
        SetRecordText(prefix, id, CodecOf<Record>().Write(&record, context).dump());
    }
    template <class Record>
    static Record GetRecord(std::string_view prefix, int id) {
        Record record{};
        const std::string text = GetRecordText(prefix, id);
        if (text.empty()) return record;
        const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (json.is_discarded()) {
            ReportBadRecord(RecordKey(prefix, id), "not valid JSON");
            return record;
        }
        // Fields that convert are kept; the others stay at their defaults and are reported.
        JsonReadContext context;
        CodecOf<Record>().Read(&record, json, context);
        if (!context.Ok()) ReportBadRecord(RecordKey(prefix, id), context.ErrorText());
        return record;
    }
    static void ReportBadRecord(const std::string& key, const std::string& why);
};

}  // namespace Orvex
