/*
 * Pins the reflection data through which text reaches a spline follower: enum names and numbers,
 * the members that accept network writes, and the conversion of their texts. A write looks up the
 * type in the global TypeRegistry, finds the member by name and calls SetText with a context that
 * carries the input's origin; the result is read back through the follower's own accessors or
 * GetText. Registered names are part of the contract here, so changing one in the engine means
 * changing it in these tables too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/ReflectionContext.h"
#include "engine/spline/SplineFollower.h"
#include "tests/engine/spline/SplineTestSupport.h"

using namespace Splines;

namespace {
using Members = std::vector<std::pair<std::string, std::int64_t>>;

// An unregistered enum yields an empty list, so it shows up as a mismatch with the expected table
// instead of a null dereference. The lists are compared element by element, which makes the
// registration order count as well as names and values.
Members MembersOf(const char* enumName) {
    Members members;
    if (const EnumInfo* info = TypeRegistry::Global().FindEnum(enumName))
        for (const auto& m : info->Members()) members.emplace_back(m.name, m.value);
    return members;
}
}  // namespace

// Names travel as text between devices and numbers feed the follower's whole-state hash: this
// table is written out by hand so that renaming or renumbering a member fails here.
TEST_F(SplineTest, FollowerEnumerationsKeepTheirNamesAndNumbers) {
    // In MotionConstraints the single axes are separate bits and the grouped names are their
    // unions: 1 + 2 + 4 = 7 for position, 8 + 16 + 32 = 56 for rotation, and 7 + 56 = 63 for both.
    const std::pair<const char*, Members> expected[] = {
        {"Splines.UpdateMethod", {{"Update", 0}, {"FixedUpdate", 1}, {"LateUpdate", 2}}},
        {"Splines.FollowTarget", {{"Transform", 0}, {"Rigidbody", 1}}},
        {"Splines.PositionMode", {{"Relative", 0}, {"WorldUnits", 1}}},
        {"Splines.MoveMode", {{"Relative", 0}, {"WorldUnits", 1}}},
        {"Splines.MovementDirection", {{"Forward", 0}, {"Backward", 1}}},
        {"Splines.ClampMode", {{"Clamp", 0}, {"Loop", 1}, {"PingPong", 2}}},
        {"Splines.MotionConstraints",
         {{"None", 0},
          {"FreezePositionX", 1},
          {"FreezePositionY", 2},
          {"FreezePositionZ", 4},
          {"FreezePosition", 7},
          {"FreezeRotationX", 8},
          {"FreezeRotationY", 16},
          {"FreezeRotationZ", 32},
          {"FreezeRotation", 56},
          {"FreezeAll", 63}}},
        {"Splines.ConnectionBehavior", {{"None", 0}, {"FirstConnection", 1}, {"RandomConnection", 2}}},
        {"Splines.OrientationMode", {{"None", 0}, {"UpVector", 1}, {"SplineNormal", 2}}},
        {"Splines.OrientationAxis", {{"PositiveZ", 0}, {"NegativeZ", 1}, {"PositiveX", 2}, {"NegativeX", 3}}},
    };
    for (const auto& [name, members] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MembersOf(name), members);
    }
    // The flags mark matters because a combination can lack a name of its own: FreezePositionX
    // with FreezePositionY is 3, which is not in the table.
    EXPECT_TRUE(TypeRegistry::Global().FindEnum("Splines.MotionConstraints")->IsFlags());
}

TEST_F(SplineTest, SynchronisedFollowerMembersAreRegisteredByNameForTheNetwork) {
    const TypeInfo* type = TypeRegistry::Global().Find("Splines.SplineFollower");
    ASSERT_NE(type, nullptr);
    // These are the registered spellings, which start with a capital, unlike C++ accessors such as
    // allowDirectionChange().
    const char* names[] = {"UpdateIn",
                           "TargetComponent",
                           "Spline",
                           "UseCache",
                           "PositionMode",
                           "RelativePosition",
                           "AbsolutePosition",
                           "MoveMode",
                           "Speed",
                           "MovementDirection",
                           "Clamping",
                           "MotionConstraints",
                           "PlayAutomatically",
                           "ConnectionBehavior",
                           "AllowDirectionChange",
                           "OrientationMode",
                           "OrientationAxis",
                           "IgnoreDirection",
                           "DirectionDampingTime",
                           "UpDampingTime",
                           "OffsetAngle",
                           "OffsetRadius",
                           "OffsetCompensation"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const MemberInfo* member = type->FindMember(name);
        ASSERT_NE(member, nullptr);
        // Being a property means a write runs code and does more than store a value; the next test
        // relies on this when RelativePosition moves the transform.
        EXPECT_TRUE(member->IsProperty());
        EXPECT_TRUE(member->CanWrite());
        EXPECT_TRUE(HasAllow(member->AllowFlags(), Allow::Network));
    }
    // Network permission is held on the type and on its members separately, so the members above
    // can be open while the type itself stays closed.
    EXPECT_FALSE(HasAllow(type->AllowFlags(), Allow::Network))
        << "peers set members; they do not add followers";
    for (const char* name : {"Splines.Spline", "Splines.SplineControlPoint", "Splines.SplineConnection",
                             "Splines.SplineManager", "Splines.SplineProcessor", "Splines.SplineRenderer"})
        EXPECT_NE(TypeRegistry::Global().Find(name), nullptr) << name;
}

TEST_F(SplineTest, FollowerMembersAcceptTheTextsPeersSend) {
    const Ref<Spline> road = Straight("Road", 100.0f);
    const Ref<SplineFollower> follower = GameObject::Create("Vehicle")->AddComponent<SplineFollower>();
    // The spline is set first because the position writes below need a curve to place the vehicle
    // on.
    follower->SetSpline(road);
    const TypeInfo* type = TypeRegistry::Global().Find("Splines.SplineFollower");
    JsonReadContext network(InputOrigin::Network);
    // Returns whether the text was accepted. The member name must be registered, since the result
    // of FindMember is used without a check.
    auto set = [&](const char* member, const char* text) {
        return type->FindMember(member)->SetText(follower.Get(), text, network);
    };
    EXPECT_TRUE(set("AllowDirectionChange", "False"));
    EXPECT_FALSE(follower->allowDirectionChange());
    EXPECT_TRUE(set("DirectionDampingTime", "0.25"));
    EXPECT_FLOAT_EQ(follower->directionDampingTime(), 0.25f);
    EXPECT_TRUE(set("Clamping", "PingPong"));
    EXPECT_EQ(follower->clamping(), ClampMode::PingPong);
    EXPECT_TRUE(set("PositionMode", "Relative"));
    // A quarter of the 100 m road is z = 25. No frame runs before the position is read, so the
    // setter itself has to move the transform.
    EXPECT_TRUE(set("RelativePosition", "0.25"));
    EXPECT_EQ(follower->transform()->position(), Vector3(0, 0, 25));
    EXPECT_EQ(type->FindMember("PositionMode")->GetText(follower.Get()), "Relative");
    EXPECT_EQ(type->FindMember("MotionConstraints")->GetText(follower.Get()), "None");
    // A refused text must leave the old value in place, which is why clamping is read again below
    // and is still PingPong. OrientationAxis runs from 0 to 3, so 7 names no member.
    EXPECT_FALSE(set("Clamping", "Bounce")) << "not a member name";
    EXPECT_FALSE(set("OrientationAxis", "7")) << "not a member number";
    EXPECT_EQ(follower->clamping(), ClampMode::PingPong);

    // Cleared so that the count below covers the NaN write alone.
    problems.clear();
    // SetText succeeds because the text does convert to a float; it is the speed itself that stays
    // at 0, with one problem reported.
    EXPECT_TRUE(set("Speed", "NaN"));
    EXPECT_EQ(follower->speed(), 0.0f) << "a NaN speed is refused";
    EXPECT_EQ(problems.size(), 1u);

    JsonReadContext fromNetwork(InputOrigin::Network);
    const TypeInfo* splineType = TypeRegistry::Global().Find("Splines.Spline");
    // The text is a readable number, so the refusal comes from the input's origin and not from the
    // conversion.
    EXPECT_FALSE(splineType->FindMember("sampleSpacing")->SetText(road.Get(), "0.001", fromNetwork))
        << "splines are scene data only";
}
