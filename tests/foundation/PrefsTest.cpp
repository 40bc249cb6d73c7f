/*
 * Checks the settings layer against a recording store that remembers its reads, its writes and the
 * entries it holds. A table with one row per setting drives the main test, which takes every
 * setting through default, write, repeated write and a change made behind its back. The other
 * tests cover stored booleans, the profile number in the keys, gamepad bindings and truck records
 * kept as JSON. Prefs keeps a process-wide cache, so a new store must go together with a cleared
 * cache.
 */
#include "foundation/Prefs.h"

#include "engine/store/PlayerPrefs.h"
#include "tests/foundation/RecordingPreferenceStore.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <variant>

namespace Orvex {
namespace {

using Stored = RecordingPreferenceStore::Value;
using Read = std::variant<int, float, std::string, bool>;

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new store for each call, not just for each test: the table loops call SetUp again to
        // get a fresh install for the next row or case.
        store = std::make_shared<RecordingPreferenceStore>();
        PlayerPrefs::SetStore(store);
        Prefs::ClearCacheForTests();
    }
    void TearDown() override {
        PlayerPrefs::Reopen();
        // Cached values outlive the store they were read from. Without this a later test could see
        // settings that exist only in the recording store.
        Prefs::ClearCacheForTests();
    }
    std::shared_ptr<RecordingPreferenceStore> store;
};

// IntReadsZero marks a setting whose getter gives 0 without asking the store, although its setter
// still writes.
enum class Kind { Int, Float, Text, Bool, IntReadsZero };

// One row per setting, written from the settings table: property, key, kind, default, scope, cached.
struct Row {
    const char* property;
    // The key without its profile number. Rows with perProfile set get "_0" added, as the tests
    // run on profile 0 unless they store another.
    const char* key;
    Kind kind;
    Read defaultValue;
    bool perProfile;
    // A cached setting skips a write of the value it already holds and does not notice changes
    // made directly in the store.
    bool cached;
    std::function<Read()> get;
    std::function<void(const Read&)> set;
};

// Wraps setters of different parameter types in one signature, so that the table can hold them
// all. A string_view setter takes its text from the std::string in the variant, which lives
// through the call. std::get throws when a row's value is of another type than its setter takes.
template <class T>
std::function<void(const Read&)> Setter(void (*set)(T)) {
    return [set](const Read& value) {
        if constexpr (std::is_same_v<T, std::string_view>) {
            set(std::get<std::string>(value));
        } else {
            set(std::get<std::remove_cvref_t<T>>(value));
        }
    };
}

// The name serves three times: ROW(JobFuel, ...) yields the text "JobFuel", a call of
// Prefs::JobFuel() and the address of Prefs::SetJobFuel. The default must have the setting's exact
// type, because it selects the variant's alternative: a plain 0 for a float setting would be held
// as an int and make std::get<float> throw.
#define ROW(name, key, kind, defaultValue, scope, cached)                                         \
    Row {                                                                                         \
#name, key, Kind::kind, Read(defaultValue), std::string_view(scope) == "profile", cached, \
            [] { return Read(Prefs::name()); }, Setter(&Prefs::Set##name)                         \
    }

const std::vector<Row>& Rows() {
    using S = std::string;
    static const std::vector<Row> rows = {
        ROW(CurrentProfile, "CURRENT_PROFILE", Int, 0, "global", true),
        ROW(TruckDamper, "TRUCK_DAMPER", Float, 0.3f, "profile", true),
        ROW(RainDropsQuality, "RAINDROPS_QUALITY", Text, S("High"), "global", true),
        ROW(JobFuel, "JOB_FUEL", Float, 0.0f, "global", true),
        ROW(ThrottlePressRate, "THROTTLE_PRESS_RATE", Float, 0.4f, "profile", true),
        ROW(BrakePressRate, "BRAKE_PRESS_RATE", Float, 1.0f, "profile", true),
        ROW(Sensitivity, "SENSITIVITY", Float, 0.5f, "profile", true),
        ROW(NonLinearBias, "NON_LINEAR_BIAS", Float, 0.35f, "profile", true),
        ROW(GearMode, "GEAR_MODE", Bool, false, "profile", true),
        ROW(DriverHands, "DRIVER_HANDS", Bool, true, "profile", true),
        ROW(WheelPosRot, "WHEEL_POS_ROT", Text, S("0:0"), "profile", true),
        ROW(VirtualSideMirror, "VIRTUAL_SIDE_MIRROR", Bool, false, "profile", true),
        ROW(TruckStability, "TRUCK_STABILITY", Float, 0.5f, "profile", true),
        ROW(TrailerStability, "TRAILER_STABILITY", Float, 0.5f, "profile", true),
        ROW(CabinDamper, "CABIN_DAMPER", Float, 0.4f, "profile", true),
        ROW(CurrentVehicle, "CURRENT_VEHICLE", Int, 0, "profile", true),
        ROW(CurrentVehicleDisplayName, "VEHICLE_DISPLAY_NAME", Text, S(""), "profile", false),
        ROW(Control, "CONTROL", Int, 1, "profile", false),
        ROW(Controller, "CONTROLLER", Int, 0, "profile", false),
        ROW(Orientation, "ORIENTATION", Int, 1, "profile", false),
        ROW(CameraModes, "CAMERA_MODE", Text, S(""), "profile", false),
        ROW(CameraAnimation, "CAMERA_ANIMATION", Bool, true, "profile", false),
        ROW(Resolution, "RESOLUTION", Float, 0.75f, "global", false),
        ROW(GuageVisibility, "GUAGE_VISIBILITY", Int, 1, "profile", false),
        ROW(Balance, "BALANCE", Float, 10000.0f, "profile", false),
        ROW(ControllerOpacity, "CONTROLLER_OPACITY", Float, 0.8f, "profile", false),
        ROW(SeatPosition, "SEAT_POSITION", Text, S("0:0:0"), "profile", false),
        ROW(SeatRotation, "SEAT_ROTATION", Text, S("0:0:0"), "profile", false),
        ROW(InteriorFov, "INTERIOR_FOV", Int, 40, "profile", false),
        ROW(InteriorDynamicSteer, "INTERIOR_DYNAMIC_STEER", Int, 1, "profile", false),
        ROW(InteriorDynamicIndicator, "INTERIOR_DYNAMIC_INDICATOR", Int, 0, "profile", false),
        ROW(InteriorResetPosition, "INTERIOR_RESET_POSITION", Int, 1, "profile", false),
        ROW(LimitFps, "LIMIT_FPS", Int, 30, "global", false),
        ROW(QualityPreset, "QUALITY_PRESET", Text, S("High"), "global", false),
        ROW(RenderScale, "RENDER_SCALE", Float, 1.0f, "global", false),
        ROW(DynamicLights, "DYNAMIC_LIGHTS", Int, 1, "global", false),
        ROW(ShadowQuality, "SHADOW_QUALITY", Text, S("High"), "global", false),
        ROW(ShadowResolution, "SHADOW_RESOLUTION", Text, S("High"), "global", false),
        ROW(CloudsQuality, "CLOUD_QUALITY", Text, S("High"), "global", false),
        ROW(PostProcessing, "POST_PROCESSING", Int, 1, "global", false),
        ROW(TextureQuality, "TEXTURE_QUALITY", Text, S("High"), "global", false),
        ROW(SSAO, "SSAO", IntReadsZero, 0, "global", false),
        ROW(Movement, "MOVEMENT", Int, 0, "profile", false),
        ROW(BloomIntensity, "BLOOM_INTENSITY", Float, 0.0f, "global", false),
        ROW(RealTimeRainReflection, "REALTIME_RAIN_REFLECTION", Bool, true, "global", false),
        ROW(VegetationDensity, "VEGETATION_DENSITY", Text, S("Medium"), "global", false),
        ROW(MasterVolume, "MASTER_VOLUME", Float, 1.0f, "profile", false),
        ROW(EngineVolume, "ENGINE_VOLUME", Float, 1.0f, "profile", false),
        ROW(TrailerVolume, "TRAILER_VOLUME", Float, 1.0f, "profile", false),
        ROW(MusicVolume, "MUSIC_VOLUME", Float, 0.7f, "profile", false),
        ROW(SfxVolume, "SFX_VOLUME", Float, 0.5f, "profile", false),
        ROW(EnvironmentVolume, "ENVIRONMENT_VOLUME", Float, 1.0f, "profile", false),
        ROW(RadioVolume, "RADIO_VOLUME", Float, 0.5f, "global", false),
    };
    return rows;
}
#undef ROW

// A value other than the default, and the plain-store entry it must become.
Read OtherValue(const Row& row) {
    // The result must differ from the default, or a getter that ignores the store would pass: 0.3
    // becomes 0.55, "High" becomes "Highx", 40 becomes 47 and a flag is flipped.
    switch (row.kind) {
        case Kind::Int:
        case Kind::IntReadsZero:
            return std::get<int>(row.defaultValue) + 7;
        case Kind::Float:
            return std::get<float>(row.defaultValue) + 0.25f;
        case Kind::Text:
            return std::get<std::string>(row.defaultValue) + "x";
        case Kind::Bool:
            return !std::get<bool>(row.defaultValue);
    }
    return {};
}
Stored StoredForm(const Read& value) {
    // The store has no boolean entries here; a flag is kept as the integer 1 or 0. The other kinds
    // are kept as they are.
    if (const bool* flag = std::get_if<bool>(&value)) return *flag ? 1 : 0;
    if (const int* number = std::get_if<int>(&value)) return *number;
    if (const float* real = std::get_if<float>(&value)) return *real;
    return std::get<std::string>(value);
}

TEST_F(PrefsTest, EveryRowHasItsKeyTypeDefaultScopeAndCache) {
    // Guards the table itself: a row lost in an edit would otherwise just go untested.
    ASSERT_EQ(Rows().size(), 53u) << "the settings table has 53 rows";
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.property);
        // Also undoes the row before. The CurrentProfile row writes 7 as the profile number, and
        // with that still cached the later per-profile rows would use keys ending in "_7".
        SetUp();
        const std::string key = std::string(row.key) + (row.perProfile ? "_0" : "");
        const Read other = OtherValue(row);

        // Fresh install: the default, read from the store under the right key (SSAO never asks).
        EXPECT_EQ(row.get(), row.kind == Kind::IntReadsZero ? Read(0) : row.defaultValue);
        EXPECT_EQ(store->WasRead(key), row.kind != Kind::IntReadsZero);

        // A write lands under the key in the row's stored form, and reads back.
        row.set(other);
        // Fatal, because the next line uses at(), which throws if the entry is missing.
        ASSERT_EQ(store->WritesOf(key), 1);
        EXPECT_EQ(store->entries.at(key), StoredForm(other));
        EXPECT_EQ(row.get(), row.kind == Kind::IntReadsZero ? Read(0) : other);

        // Writing the same value again is skipped only by cached rows.
        row.set(other);
        EXPECT_EQ(store->WritesOf(key), row.cached ? 1 : 2);

        // A change behind Prefs is seen only by uncached rows.
        store->entries[key] = StoredForm(row.defaultValue);
        // The store now holds the default again while the cache, where there is one, still holds
        // the other value, so the two kinds of row must give different answers.
        const Read expected = row.kind == Kind::IntReadsZero ? Read(0)
                              : row.cached                   ? other
                                                             : row.defaultValue;
        EXPECT_EQ(row.get(), expected);

        if (row.key != std::string("CURRENT_PROFILE")) {
            EXPECT_EQ(store->WritesOf("CURRENT_PROFILE"), 0) << "nothing writes the profile number";
        }
        Prefs::ClearCacheForTests();
    }
}

TEST_F(PrefsTest, BoolsReadTrueOnlyForAStoredOne) {
    struct Case {
        const char* why;
        std::optional<Stored> stored;
        bool expected;
    };
    // DriverHands is used because its default is true. A missing entry and one of the wrong type
    // must give true, while 0, 2 and -1 must give false, so falling back to the default cannot be
    // mistaken for reading a number.
    const Case cases[] = {
        {"missing gives the default (true)", std::nullopt, true},
        {"stored 1", 1, true},
        {"stored 0", 0, false},
        {"stored 2", 2, false},
        {"stored -1", -1, false},
        {"a text under the key gives the default", Stored(std::string("1")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetUp();
        if (c.stored) store->entries["DRIVER_HANDS_0"] = *c.stored;
        EXPECT_EQ(Prefs::DriverHands(), c.expected);
    }
}

TEST_F(PrefsTest, SsaoReadsFalseEvenRightAfterWritingOne) {
    Prefs::SetSSAO(1);
    EXPECT_EQ(store->entries.at("SSAO"), Stored(1));
    EXPECT_EQ(Prefs::SSAO(), 0);
}

TEST_F(PrefsTest, ProfileKeysFollowAStoredProfileNumberAtFirstUse) {
    // Put into the store before the first Prefs call, since that call fixes the profile for the
    // process. Control is uncached and Sensitivity cached, and both must pick up the suffix "_2".
    store->entries["CURRENT_PROFILE"] = 2;
    Prefs::SetControl(3);
    Prefs::SetSensitivity(0.9f);
    EXPECT_EQ(store->entries.at("CONTROL_2"), Stored(3));
    EXPECT_EQ(store->entries.at("SENSITIVITY_2"), Stored(0.9f));

    // The profile number is cached too: a later change in the store is not seen by this process.
    store->entries["CURRENT_PROFILE"] = 5;
    // Control itself is not cached, so this write does reach the store. Its key still ends in
    // "_2", which shows that only the profile number was remembered.
    Prefs::SetControl(4);
    EXPECT_EQ(store->entries.count("CONTROL_5"), 0u);
    EXPECT_EQ(store->entries.at("CONTROL_2"), Stored(4));
}

TEST_F(PrefsTest, GamePadBindingsAndTruckRecordsUseTheirKeyFormats) {
    EXPECT_EQ(Prefs::GetGamePadAxis("Throttle"), "");
    EXPECT_FALSE(Prefs::GetGamePadAxisInverted("Steer"));
    Prefs::SetGamePadAxis("Throttle", "Axis 5");
    Prefs::SetGamePadAxisInverted("Steer", true);
    EXPECT_EQ(store->entries.at("GAMEPAD_AXIS_0_Throttle"), Stored(std::string("Axis 5")));
    EXPECT_EQ(store->entries.at("GAMEPAD_AXIS_INVERTED_0_Steer"), Stored(1));
    EXPECT_EQ(Prefs::GetGamePadAxis("Throttle"), "Axis 5");
    EXPECT_TRUE(Prefs::GetGamePadAxisInverted("Steer"));
    // A binding changed directly in the store is seen at once, so these are not cached, and 2
    // counts as false here as it does for the other flags.
    store->entries["GAMEPAD_AXIS_INVERTED_0_Steer"] = 2;
    EXPECT_FALSE(Prefs::GetGamePadAxisInverted("Steer"));

    // The profile number comes before the truck number: profile 0 and truck 7 give "_0_7". For
    // gamepad keys it stands before the axis name.
    EXPECT_EQ(Prefs::RecordKey(Prefs::RecordDetails, 7), "VEHICLE_DETAILS_0_7");
    EXPECT_EQ(Prefs::GetRecordText(Prefs::RecordBars, 1), "") << "a missing record reads as empty text";
    Prefs::SetRecordText(Prefs::RecordWheels, 3, R"({"wheels":[]})");
    EXPECT_EQ(store->entries.at("VEHICLE_WHEELS_0_3"), Stored(std::string(R"({"wheels":[]})")));
}

// A stand-in for a truck configuration record.
struct GearBoxRecord {
    std::string name;
    int gears = 12;
    float finalDrive = 3.5f;
    bool operator==(const GearBoxRecord&) const = default;
    static void Reflect(TypeBuilder<GearBoxRecord>& type) {
        type.Field("name", &GearBoxRecord::name)
            .Field("gears", &GearBoxRecord::gears)
            .Field("finalDrive", &GearBoxRecord::finalDrive);
    }
};

TEST_F(PrefsTest, TruckRecordsAreStoredAsTheJsonOfTheirFields) {
    GearBoxRecord record{"Twelve-speed", 12, 2.5f};
    // The same name stores when given a record and reads when called with only the truck number
    // and the record type.
    Prefs::TruckGearBoxes(4, record);
    const auto& text = std::get<std::string>(store->entries.at("VEHICLE_GEARBOX_0_4"));
    // Compared as parsed JSON, so field order and spacing do not matter. 2.5 is exact in binary,
    // so the float matches the double after the round trip.
    EXPECT_EQ(Json::parse(text), Json({{"name", "Twelve-speed"}, {"gears", 12}, {"finalDrive", 2.5}}));
    EXPECT_EQ(Prefs::TruckGearBoxes<GearBoxRecord>(4), record);
    EXPECT_EQ(Prefs::GetVehicle<GearBoxRecord>(4), GearBoxRecord{}) << "another prefix, another key";

    struct Case {
        const char* why;
        std::string stored;
        GearBoxRecord expected;
        std::size_t errors;
    };
    // Broken text loses the whole record, but one bad field costs only itself: "many" leaves gears
    // at 12 while the name "Six" and the final drive 4 are still taken. Each of these logs one
    // error, and empty text logs none.
    const Case cases[] = {
        {"not JSON gives a default record", "{\"name\": ", GearBoxRecord{}, 1},
        {"a field that does not convert keeps its default",
         R"({"name": "Six", "gears": "many", "finalDrive": 4})", GearBoxRecord{"Six", 12, 4.0f}, 1},
        {"empty text is a missing record", "", GearBoxRecord{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        store->entries["VEHICLE_BARS_0_1"] = c.stored;
        // Created inside the loop so that each case counts its errors from zero. The entry is
        // overwritten each time under the same key, and the read sees the new text.
        LogRecorder log;
        EXPECT_EQ(Prefs::TruckBars<GearBoxRecord>(1), c.expected);
        EXPECT_EQ(log.errors.size(), c.errors);
    }
}

}  // namespace
}  // namespace Orvex
