/*
 * Checks that a stat row can hold a value in several typed fields at once, with statType choosing
 * which one the untyped read returns. A second test fills a displayable stat from JSON through
 * reflection, then checks that a holder component returns the rect transform of its own object.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "foundation/DisplayableStat.h"
#include "foundation/StatHolder.h"
#include "foundation/StatTypes.h"

namespace {

using Orvex::Stat;

TEST(StatTest, GetValueFollowsTheTypeAndTypedReadsFollowTheRequest) {
    Stat stat;
    stat.intValue = 4;
    stat.floatValue = 2.5f;
    stat.stringValue = "trailer";
    stat.boolValue = true;
    stat.vector3Value = {1, 2, 3};

    struct Case {
        Stat::StatType type;
        Stat::Value expected;
    };
    // The fields stay filled throughout and only statType changes. The value 9 matches none of the
    // types above it and yields std::monostate rather than a leftover field.
    const Case cases[] = {
        {Stat::StatType::Int, 4},
        {Stat::StatType::Float, 2.5f},
        {Stat::StatType::String, std::string("trailer")},
        {Stat::StatType::Bool, true},
        {Stat::StatType::Vector3, Vector3(1, 2, 3)},
        {static_cast<Stat::StatType>(9), std::monostate{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        stat.statType = c.type;
        EXPECT_EQ(stat.GetValue(), c.expected);
    }
    stat.statType = Stat::StatType::Int;
    EXPECT_TRUE(stat.IsInt());
    EXPECT_FALSE(stat.IsFloat());
    EXPECT_EQ(stat.GetValue<float>(), 2.5f) << "an Int row read as float gives its float field";
    EXPECT_EQ(stat.GetValue<std::string>(), "trailer");
    // The float field's 2.5 is not converted for a double request.
    EXPECT_EQ(stat.GetValue<double>(), 0.0) << "other types read empty";
}

TEST(StatTest, RowsAreReadFromDataAndTheHolderKeepsItsRect) {
    Engine::Reset();
    // Registration must come before Find, which looks the type up by name.
    TypeRegistry::Global().Use(Orvex::RegisterStatTypes);
    const TypeInfo* type = TypeRegistry::Global().Find("Orvex.DisplayableStat");
    ASSERT_NE(type, nullptr);
    Orvex::DisplayableStat row;
    JsonReadContext context;
    EXPECT_TRUE(type->ReadMembers(
        &row, Json::parse(R"({"statID":"camera_offset_size","statType":"Float","floatValue":1.5,
                                                  "showInStats":true,"displayName":"Zoom","suffix":"x"})"),
        context))
        << context.ErrorText();
    EXPECT_EQ(row.statID, "camera_offset_size");
    // The text "Float" has become the enum value, which is what makes GetValue pick floatValue.
    EXPECT_TRUE(row.IsFloat());
    EXPECT_EQ(row.GetValue(), Stat::Value(1.5f));
    EXPECT_EQ(row.displayName, "Zoom");

    const Ref<GameObject> object = GameObject::Create("Row");
    // Added before the holder, so the object already has a rect when the holder is created.
    const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    const Ref<Orvex::StatHolder> holder = object->AddComponent<Orvex::StatHolder>();
    EXPECT_EQ(holder->rectTransform(), rect);
    Engine::Reset();
}

}  // namespace
