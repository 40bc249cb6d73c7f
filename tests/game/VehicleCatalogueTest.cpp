/*
 * Checks three parts of the vehicle catalogue: typed reads of stat rows, the lookup of vehicle
 * records by id, and the enums registered under their names. The stat rows come from one helper
 * that fills every value field, so the row's type tag alone decides which value a read gives. The
 * record lookup goes through a manager component and so runs on the engine fixture; the other two
 * cases are plain tests.
 */
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/TypeRegistryBuilder.h"
#include "game/Enums.h"
#include "game/GameFolderTypes.h"
#include "game/VehicleDataManager.h"
#include "tests/game/GameFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

// All four value fields are filled whatever the type, so a read of the wrong field shows: an Int
// row read as a float must give 7.0, not 2.5.
DisplayableStat Row(const char* id, Stat::StatType type) {
    DisplayableStat row;
    row.statID = id;
    row.statType = type;
    row.intValue = 7;
    row.floatValue = 2.5f;
    row.stringValue = "text";
    row.boolValue = true;
    return row;
}

TEST(VehicleCatalogue, StatsReadAsTheTypeAskedForOrItsDefault) {
    VehicleProperties truck = Truck("rt_legend", 5);
    // "power" is there twice, first as Int and then as Float, so a result of 7 instead of 2 shows
    // which row was used.
    truck.vehicleStats = {Row("power", Stat::StatType::Int), Row("tank", Stat::StatType::Float),
                          Row("name", Stat::StatType::String), Row("power", Stat::StatType::Float)};
    LogRecorder log;
    EXPECT_EQ(truck.GetVehicleStat<int>("power"), 7) << "the first row with the id";
    EXPECT_FLOAT_EQ(truck.GetVehicleStat<float>("power"), 7.0f) << "an int row read as a float";
    EXPECT_EQ(truck.GetVehicleStat<int>("tank"), 2) << "a float row read as an int";
    EXPECT_EQ(truck.GetVehicleStat<std::string>("name"), "text");
    EXPECT_EQ(truck.GetVehicleStat<int>("missing"), 0);
    EXPECT_EQ(truck.GetVehicleStat<std::string>("missing"), "");
    EXPECT_TRUE(log.errors.empty());
    // The empty-log check has to come before these reads, since each mismatched read logs one
    // error: text as int, then int as bool.
    EXPECT_EQ(truck.GetVehicleStat<int>("name"), 0) << "a text row is not a number";
    EXPECT_EQ(truck.GetVehicleStat<bool>("power"), false);
    EXPECT_EQ(log.errors.size(), 2u);
}

class VehicleDataManagerTest : public EngineTest {};

TEST_F(VehicleDataManagerTest, LookupsFindTheFirstRecordWithTheId) {
    auto manager = GameObject::Create("Catalogue")->AddComponent<VehicleDataManager>();
    // Two records share the id "b"; a maxEnergy of 2 and not 3 shows that the earlier one is
    // returned.
    manager->vehicleDatas = {Truck("a", 1), Truck("b", 2), Truck("b", 3)};
    ASSERT_EQ(VehicleDataManager::Instance(), manager);
    ASSERT_NE(manager->GetVehicleData("b"), nullptr);
    EXPECT_EQ(manager->GetVehicleData("b")->maxEnergy, 2);
    EXPECT_EQ(manager->GetVehicleData("c"), nullptr);
}

TEST(GameEnums, AreRegisteredWithTheirNamesAndNumbers) {
    TypeRegistry& registry = TypeRegistry::Global();
    registry.Use(RegisterGameFolderTypes);
    struct Case {
        const char* type;
        const char* member;
        std::int64_t value;
    };
    const Case cases[] = {
        {"Orvex.Enums.Controllers", "Button", 0},     {"Orvex.Enums.Controllers", "GamePad", 3},
        {"Orvex.Enums.Controllers", "Slider", 4},     {"Orvex.Enums.IndicatorState", "Hazard", 3},
        {"Orvex.Enums.GearTypes", "ExtendedGear", 1}, {"Orvex.JobType", "Car", 2},
    };
    for (const Case& c : cases) {
        const EnumInfo* info = registry.FindEnum(c.type);
        // Stops the test here on an unknown type, because the next line dereferences info.
        ASSERT_NE(info, nullptr) << c.type;
        EXPECT_EQ(info->ValueOf(c.member), std::optional<std::int64_t>(c.value)) << c.type << "." << c.member;
    }
}

}  // namespace
}  // namespace Orvex
