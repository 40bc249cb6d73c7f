/*
 * These tests feed JSON texts to the record types and short texts to the notation helpers, then
 * check both the values and the logged errors. Parsing reports a fault through the log and still
 * returns a record, so a caller gets defaults where something couldn't be read. A log recorder is
 * therefore created before the parse whose messages it has to catch. The notation helpers work on
 * strings and ratio lists that such records hold, and they follow the same pattern of one error
 * for each bad part.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/LogRecorder.h"
#include "truck/AccessoriesList.h"
#include "truck/AccessoryBarsList.h"
#include "truck/BarList.h"
#include "truck/ConfigNotation.h"
#include "truck/RecordReader.h"
#include "truck/TruckData.h"
#include "truck/Vehicle.h"
#include "truck/VehicleCondition.h"
#include "truck/VehicleDetails.h"
#include "truck/VehicleGearBox.h"
#include "truck/WheelsList.h"

namespace Orvex {
namespace {

TEST(ConfigRecords, ReadEveryKeyAsWrittenAndIgnoreUnknownOnes) {
    LogRecorder log;
    const auto info = JsonClasses::Vehicle::Parse(
        R"({"GarageID":3,"DriverID":4,"Brand":"Scania","Model":"R","Year":2016,"Path":"R-2016",)"
        R"("Chassis":"8x4","ChassisName":"Eight","Cabin":"Topline","Value":12.5,"Colour":"unknown"})");
    EXPECT_EQ(info.GarageID, 3);
    EXPECT_EQ(info.DriverID, 4);
    EXPECT_EQ(info.Brand, "Scania");
    EXPECT_EQ(info.Model, "R");
    EXPECT_EQ(info.Year, 2016);
    EXPECT_EQ(info.Path, "R-2016");
    EXPECT_EQ(info.Chassis, "8x4");
    EXPECT_EQ(info.ChassisName, "Eight");
    EXPECT_EQ(info.Cabin, "Topline");
    EXPECT_FLOAT_EQ(info.Value, 12.5f);

    // The text holds both spellings of the length, 7.5 and 99; reading 7.5 shows that the second
    // one was passed over.
    const auto details = JsonClasses::VehicleDetails::Parse(
        R"({"Skin":"Red","Accessories":"Grills:Chrome","Torque":2550,"ChasisLength":7.5,"Hp":580,"Rpm":1000,)"
        R"("ChassisLength":99})");
    EXPECT_EQ(details.Skin, "Red");
    EXPECT_EQ(details.Accessories, "Grills:Chrome");
    EXPECT_FLOAT_EQ(details.Torque, 2550.0f);
    EXPECT_FLOAT_EQ(details.ChasisLength, 7.5f) << "the stored key is the misspelt one";
    EXPECT_EQ(details.Hp, 580);
    EXPECT_FLOAT_EQ(details.Rpm, 1000.0f);

    const auto gearbox = JsonClasses::VehicleGearBox::Parse(
        R"({"StartGear":2,"TrailerStartGear":1,"HasRetarder":true,"Differential":3.07,)"
        R"("Ratios":[11.3,0,-10.5],"TrailerRatios":[14.9],"MaxRpm":2300})");
    EXPECT_EQ(gearbox.StartGear, 2);
    EXPECT_EQ(gearbox.TrailerStartGear, 1);
    EXPECT_TRUE(gearbox.HasRetarder);
    EXPECT_FLOAT_EQ(gearbox.Differential, 3.07f);
    // Order, signs and the 0 are kept as written; the record doesn't split the list into forward
    // and reverse.
    EXPECT_EQ(gearbox.Ratios, (std::vector<float>{11.3f, 0.0f, -10.5f}));
    EXPECT_EQ(gearbox.MaxRpm, 2300);
    EXPECT_TRUE(log.errors.empty()) << "unknown keys are ignored without a message";
}

// A key that is left out gives the type's default and not a useful value: a condition with only
// Fuel has a Health of 0, so a text for a sound truck has to name it.
TEST(ConfigRecords, MissingKeysKeepTheDefaults) {
    const auto condition = JsonClasses::VehicleCondition::Parse(R"({"Fuel":0.5})");
    EXPECT_FLOAT_EQ(condition.Fuel, 0.5f);
    EXPECT_FLOAT_EQ(condition.Health, 0.0f);
    const auto gearbox = JsonClasses::VehicleGearBox::Parse("{}");
    EXPECT_TRUE(gearbox.Ratios.empty());
    EXPECT_FALSE(gearbox.HasRetarder);
}

TEST(ConfigRecords, NestedListsOfTheModelResources) {
    // The options aren't sorted by power, so the search can't just take the first: 520 is passed
    // over and, of the two with 450, "a" comes first.
    const auto conf = Zqt::TruckData::Parse(
        R"({"Chassis":[{"Name":"8x4"}],"Engine":[{"Hp":520},{"Hp":450,"Name":"a"},{"Hp":450,"Name":"b"}],)"
        R"("Wheels":[{"Name":"Alu","Type":"Front","Details":[{"Name":"TyreItems","Selected":"Cap"}]}]})");
    ASSERT_TRUE(conf.LowestEngine());
    EXPECT_EQ(conf.LowestEngine()->Name, "a") << "the first of equal lowest options";
    ASSERT_EQ(conf.Wheels.size(), 1u);
    ASSERT_EQ(conf.Wheels[0].Details.size(), 1u);
    EXPECT_EQ(conf.Wheels[0].Details[0].Selected, "Cap");
    // Without engines there is no lowest one, so callers have to test the result before they use
    // it.
    EXPECT_FALSE(Zqt::TruckData::Parse("{}").LowestEngine());

    const auto bars = Zqt::AccessoryBarsList::Parse(
        R"({"AccessoryBars":[{"Name":"LicensePlateBack","OnCabin":true,)"
        R"("AccessoryBarItems":[{"Position":[{"Cabin":"","x":1,"y":2,"z":3}]}],)"
        R"("ChassisPosition":[{"Chassis":["4x2","8x4"],"x":0,"y":0.5,"z":-4}]}]})",
        "Bars");
    ASSERT_EQ(bars.AccessoryBars.size(), 1u);
    EXPECT_TRUE(bars.AccessoryBars[0].OnCabin);
    EXPECT_EQ(bars.AccessoryBars[0].AccessoryBarItems[0].Position[0].position(), Vector3(1, 2, 3));
    // One chassis position can serve several chassis, which is why the name is a list here.
    EXPECT_EQ(bars.AccessoryBars[0].ChassisPosition[0].Chassis[1], "8x4");

    // Items occurs on two levels: the outer list holds the bars and each inner list holds what
    // sits in the slots of that bar.
    const auto list = Zqt::BarList::Parse(
        R"({"Items":[{"Bar":"MultiBar","Selected":"B1","Metallic":1,"Items":[{"Slot":"S1","Item":"H500"}]}],)"
        R"("CountryCode":"S","Plate":"ABC 123"})");
    ASSERT_EQ(list.Items.size(), 1u);
    EXPECT_EQ(list.Items[0].Items[0].Item, "H500");
    EXPECT_EQ(list.Plate, "ABC 123");

    const auto accessories = Zqt::AccessoriesList::Parse(
        R"({"Accessories":[{"Name":"Grills","Path":"Cabin/Grills","Disable":["Spoiler"]}]})", "8x4");
    // An assertion, because the next line dereferences the result; an unknown slot gives a null
    // pointer.
    ASSERT_NE(accessories.Slot("Grills"), nullptr);
    EXPECT_EQ(accessories.Slot("Grills")->Disable, std::vector<std::string>{"Spoiler"});
    EXPECT_EQ(accessories.Slot("None"), nullptr);
}

// The flag hasList is true only when at least one entry was read. A missing key and an empty array
// therefore count the same, and a single entry with nothing but a Type is enough.
TEST(ConfigRecords, EmptyWheelTextOrListMeansTheModelDefaults) {
    EXPECT_FALSE(Zqt::WheelsList::Parse("").hasList);
    EXPECT_FALSE(Zqt::WheelsList::Parse("{}").hasList);
    EXPECT_FALSE(Zqt::WheelsList::Parse(R"({"WheelData":[]})").hasList);
    EXPECT_TRUE(Zqt::WheelsList::Parse(R"({"WheelData":[{"Type":"Rear"}]})").hasList);
}

// Texts reach the records from templates and mods: every fault is one error naming the text and key,
// and the rest of the record still reads.
TEST(ConfigRecords, FaultyTextsLogOneErrorNamingTheFieldAndKeepDefaults) {
    struct Case {
        const char* text;
        const char* mentions;
        // It is 0 when Hp itself or the whole text is at fault, and 580 when another key is, which
        // shows that one bad key doesn't cost the good ones.
        int expectedHp;
    };
    // The first two faults concern the whole text, so no key is named. A quoted number isn't
    // converted, and 580.5 isn't rounded; 1e12 is refused too, although it has no fraction.
    const Case cases[] = {
        {"not json", "truckDetails: the text is not valid JSON", 0},
        {"[1,2]", "truckDetails: expected a JSON object", 0},
        {R"({"Hp":"580","Rpm":900})", "truckDetails.Hp: expected a whole number", 0},
        {R"({"Hp":580.5})", "truckDetails.Hp", 0},
        {R"({"Hp":1e12})", "truckDetails.Hp", 0},
        {R"({"Hp":580,"Skin":7})", "truckDetails.Skin: expected a text", 580},
        {R"({"Hp":580,"Torque":true})", "truckDetails.Torque: expected a number", 580},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogRecorder log;
        const auto details = JsonClasses::VehicleDetails::Parse(c.text);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(c.mentions), std::string::npos) << log.errors[0];
        EXPECT_EQ(details.Hp, c.expectedHp);
    }
}

TEST(ConfigRecords, BadListEntriesAreSkippedAndTheOthersKept) {
    LogRecorder log;
    // The two faults differ: a bad entry costs only that entry, so 12 and -3 stay, while a number
    // in place of a list leaves the list empty. Each gives one error, two in all.
    const auto gearbox = JsonClasses::VehicleGearBox::Parse(R"({"Ratios":[12,"x",-3],"TrailerRatios":4})");
    EXPECT_EQ(gearbox.Ratios, (std::vector<float>{12.0f, -3.0f}));
    EXPECT_TRUE(gearbox.TrailerRatios.empty());
    EXPECT_EQ(log.errors.size(), 2u);

    LogRecorder wheelLog;
    const auto wheels = Zqt::WheelsList::Parse(R"({"WheelData":[3,{"Name":"Alu","Type":"Rear"}]})");
    ASSERT_EQ(wheels.WheelData.size(), 1u);
    EXPECT_EQ(wheels.WheelData[0].Name, "Alu");
    ASSERT_EQ(wheelLog.errors.size(), 1u);
    // The index in the message counts entries of the source text. The skipped entry was number 0
    // there, while the kept one, number 1 in the text, is now at index 0 of the record.
    EXPECT_NE(wheelLog.errors[0].find("truckWheels.WheelData[0]"), std::string::npos);
}

TEST(ConfigRecords, DeepOrHugeTextsAreRefused) {
    LogRecorder log;
    // The brackets are balanced and the text is valid JSON, so depth is the only reason to refuse
    // it.
    const std::string deep = R"({"Items":)" + std::string(40, '[') + std::string(40, ']') + "}";
    EXPECT_TRUE(Zqt::BarList::Parse(deep).Items.empty());
    // The plate alone is as long as the limit, so the key and brackets around it take the text
    // past it.
    const std::string huge = R"({"Plate":")" + std::string(RecordReader::MaxTextBytes, 'A') + R"("})";
    EXPECT_TRUE(Zqt::BarList::Parse(huge).Plate.empty());
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[0].find("deeper"), std::string::npos);
    EXPECT_NE(log.errors[1].find("larger"), std::string::npos);
}

// An entry without a colon is dropped with an error that quotes it, and the pairs on both sides
// stay. An item of None is an ordinary pair here; the parser gives it no special meaning.
TEST(ConfigNotation, AccessoryPairs) {
    LogRecorder log;
    const auto pairs = ConfigNotation::ParseAccessories("Grills:Chrome,Broken,Spoiler:None", "Accessories");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].type, "Grills");
    EXPECT_EQ(pairs[0].item, "Chrome");
    EXPECT_EQ(pairs[1].item, "None");
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("\"Broken\""), std::string::npos);
    EXPECT_TRUE(ConfigNotation::ParseAccessories("", "Accessories").empty());
}

TEST(ConfigNotation, ColoursWithPointsOrCommas) {
    struct Case {
        const char* text;
        // Empty when no colour is expected, which happens both with an error and, for an empty
        // text, without one.
        std::optional<Color> expected;
        bool logs;
    };
    // The hyphen separates the parts, so a comma can stand for the decimal point: "0,5-0,25-1"
    // reads as 0.5, 0.25 and 1. Alpha isn't part of the text and comes out as 1.
    const Case cases[] = {
        {"0.5-0.25-1", Color(0.5f, 0.25f, 1.0f, 1.0f), false},
        {"0,5-0,25-1", Color(0.5f, 0.25f, 1.0f, 1.0f), false},
        {"0-0-0", Color(0.0f, 0.0f, 0.0f, 1.0f), false},
        {"", std::nullopt, false},
        {"0.5-0.5", std::nullopt, true},
        {"red-0-0", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogRecorder log;
        const auto colour = ConfigNotation::ParseColor(c.text, "ColorMiddle");
        EXPECT_EQ(colour.has_value(), c.expected.has_value());
        // Both sides are tested before they are dereferenced, since the expectation above doesn't
        // stop the test.
        if (colour && c.expected) {
            EXPECT_EQ(*colour, *c.expected);
        }
        EXPECT_EQ(log.errors.size(), c.logs ? 1u : 0u);
    }
}

TEST(ConfigNotation, SkinAndRatioNotations) {
    // The extension is matched without regard to case and anywhere in the name, not just at its
    // end.
    EXPECT_TRUE(ConfigNotation::IsUserSkin("mine.PNG"));
    EXPECT_TRUE(ConfigNotation::IsUserSkin("a.png.bak"));
    EXPECT_FALSE(ConfigNotation::IsUserSkin("Skin2"));
    const auto split = ConfigNotation::SplitBySign({12.0f, -9.0f, 0.0f, 3.0f, -1.0f});
    EXPECT_EQ(split.forward, (std::vector<float>{12.0f, 0.0f, 3.0f})) << "0 is a forward gear";
    EXPECT_EQ(split.reverse, (std::vector<float>{-9.0f, -1.0f}));
}

}  // namespace
}  // namespace Orvex
