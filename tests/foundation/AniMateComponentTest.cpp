/*
 * Runs tween extensions on game objects and checks when they start and which property they change.
 * Objects come from scene JSON or from code; extensions are started by trigger, by index or
 * directly, and the engine is then stepped in 0.25 s frames. A tween without delay needs its start
 * step plus one frame per 0.25 s, so a 0.5 s tween completes in its third frame. The frame counts
 * in the tests rest on this, with some to spare.
 */
#include "foundation/AniMateComponent.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Transform.h"
#include "foundation/AniMateAnchoredMoveExtension.h"
#include "foundation/AniMateMoveExtension.h"
#include "foundation/AniMateTypes.h"
#include "foundation/AnimateDebugger.h"
#include "tests/foundation/AniMateFixture.h"

namespace Orvex {
namespace {

// Compares each axis within 0.001, because rotation and interpolation leave rounding errors.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

class AniMateComponentTest : public AniMateTest {
protected:
    // The base resets the engine first; the types are then registered before LoadScene has to
    // resolve names such as Orvex.AniMateMoveExtension.
    void SetUp() override {
        AniMateTest::SetUp();
        TypeRegistry::Global().Use(RegisterAniMateTypes);
    }
};

// Box carries four extensions, one per trigger: a move on enable (from Mark's position), a
// scale on disable, a turn on start, and a Call move of Other that the move's completion runs
// through a scene-bound listener.
constexpr const char* TriggerScene = R"({"objects": [
  {"name": "Mark", "components": [
    {"type": "Transform", "fields": {"localPosition": {"x": 1, "y": 0, "z": 0}}}]},
  {"name": "Other"},
  {"name": "Box", "components": [{"type": "Orvex.AniMateComponent", "fields": {"aniMateExtensions": [
    {"$type": "Orvex.AniMateMoveExtension", "triggerState": "Enable", "duration": 0.5,
     "positionsData": {"target": {"$ref": "Box"}, "startGetMethod": "Transform", "startTransform": {"$ref": "Mark"},
                       "endGetMethod": "Value", "end": {"x": 10, "y": 0, "z": 0}},
     "onCompleted": [{"target": {"$ref": "Box", "$component": "Orvex.AniMateComponent"},
                      "method": "ExecuteExtension", "argument": 3}]},
    {"$type": "Orvex.AniMateScaleExtension", "triggerState": "Disable", "duration": 0.5,
     "scalesData": {"target": {"$ref": "Box"}, "startGetMethod": "Value", "start": {"x": 1, "y": 1, "z": 1},
                    "endGetMethod": "Value", "end": {"x": 2, "y": 2, "z": 2}}},
    {"$type": "Orvex.AniMateRotateExtension", "triggerState": "Start", "duration": 0.5, "ease": "EaseInCubic",
     "rotationsData": {"target": {"$ref": "Box"}, "startGetMethod": "Value",
                       "endGetMethod": "Value", "end": {"x": 0, "y": 90, "z": 0}}},
    {"$type": "Orvex.AniMateMoveExtension", "triggerState": "Call", "duration": 0.5,
     "positionsData": {"target": {"$ref": "Other"}, "startGetMethod": "Value",
                       "endGetMethod": "Value", "end": {"x": 0, "y": 5, "z": 0}}}
  ]}}]}
]})";

// One run covers all four triggers: loading starts the move and the turn, the move's completion
// starts the extension at index 3, and switching the component off and on runs the scale and then
// the move again.
TEST_F(AniMateComponentTest, SceneDataExtensionsRunOnTheirTriggers) {
    const SceneDataResult result = SceneData::LoadScene(Json::parse(TriggerScene), "triggers.json");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const auto box = GameObject::Find("Box")->transform();
    const auto mark = GameObject::Find("Mark")->transform();
    const auto other = GameObject::Find("Other")->transform();
    const Ref<AniMateComponent> component = box->GetComponent<AniMateComponent>();
    ASSERT_TRUE(component);
    std::vector<std::string> kinds;
    // List order matters as well as type, because ExecuteExtension picks an extension by its
    // position.
    for (const auto& e : component->aniMateExtensions) kinds.push_back(e->Name());
    EXPECT_EQ(kinds, (std::vector<std::string>{"AniMateMoveExtension", "AniMateScaleExtension",
                                               "AniMateRotateExtension", "AniMateMoveExtension"}));
    EXPECT_EQ(component->aniMateExtensions[2]->ease, Utils::Easings::EaseInCubic);

    Frames();  // enable's move and start's turn take their start step
    ExpectNear(box->position(), {1, 0, 0}, "the move starts from the reference object");
    ExpectNear(other->position(), {0, 0, 0}, "a Call extension does not run by itself");
    Frames(3);
    ExpectNear(box->position(), {10, 0, 0}, "enable's move ended");
    EXPECT_NEAR(box->eulerAngles().y, 90.0f, 1e-2f) << "start's turn ended";
    ExpectNear(box->localScale(), {1, 1, 1}, "disable's scale has not run");
    // The chained move starts inside a completion callback, so its first step comes a frame later.
    // It then needs three frames for its 0.5 s.
    Frames(4);
    ExpectNear(other->position(), {0, 5, 0}, "the move's completion called ExecuteExtension(3)");

    // The scale must finish although its component is now disabled: the component only triggers
    // the tween, and the shared host steps it.
    component->SetEnabled(false);
    Frames(4);
    ExpectNear(box->localScale(), {2, 2, 2}, "disable's scale ran");

    // A start position kept from the first run would give x = 1 after re-enabling, so x = 3 shows
    // that Mark is read when the trigger fires.
    mark->SetPosition({3, 0, 0});
    component->SetEnabled(true);
    Frames();
    ExpectNear(box->position(), {3, 0, 0}, "re-enabling reads the reference object again");
    EXPECT_NEAR(box->eulerAngles().y, 90.0f, 1e-2f) << "start runs once only";
    EXPECT_TRUE(errors.empty());
}

// With a 0.25 s delay the start event comes in frame 1 and the completion in frame 3. The second
// call follows frame 2, so the first run is cut off one frame early; had it gone on, completed
// would reach 2.
TEST_F(AniMateComponentTest, ExecutingAgainAbandonsTheRunningTweenWithoutItsCompletion) {
    auto object = GameObject::Create("Box");
    auto extension = std::make_shared<AniMateMoveExtension>();
    extension->duration = 0.5f;
    extension->delay = 0.25f;
    extension->positionsData.target = object->transform();
    extension->positionsData.startGetMethod = Vector3GetMethod::Value;
    extension->positionsData.endGetMethod = Vector3GetMethod::Value;
    extension->positionsData.end = {4, 0, 0};
    int started = 0, completed = 0;
    extension->onStarted.AddListener([&] { ++started; });
    extension->onCompleted.AddListener([&] { ++completed; });
    auto component = object->AddComponent<AniMateComponent>();
    component->aniMateExtensions.push_back(extension);

    component->ExecuteExtension(0);
    EXPECT_EQ(started, 0);
    Frames();
    EXPECT_EQ(started, 1) << "raised when the delay has elapsed";
    Frames();
    // This copy keeps the first tween alive, so it can be queried after its replacement and the
    // new tween cannot reuse its address.
    const auto first = extension->aniMate;
    component->ExecuteExtension(0);
    EXPECT_NE(extension->aniMate, first);
    EXPECT_FALSE(first->IsPlaying());
    Frames(6);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(completed, 1) << "only the second run completes";
    ExpectNear(object->transform()->position(), {4, 0, 0}, "end");

    // The list holds one entry. The count of exactly 1 also shows that the two runs above logged
    // no error.
    component->ExecuteExtension(7);
    EXPECT_EQ(errors.size(), 1u) << "an index outside the list is logged";
}

// The parent makes local and world values differ: its 90 degree turn about y takes the child's
// local (0, 0, 1) to (1, 0, 0), and its own x = 10 makes that (11, 0, 0) in world space.
TEST_F(AniMateComponentTest, StartAndEndValuesReadTheAskedPropertyOfTheReference) {
    auto parent = GameObject::Create("Parent")->transform();
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    auto child = GameObject::Create("Child", parent)->transform();
    child->SetLocalPosition({0, 0, 1});
    child->SetLocalScale({2, 2, 2});
    auto rect = GameObject::Create("Rect")->AddComponent<RectTransform>();
    rect->SetAnchoredPosition({7, 8});

    ExtensionTransformData data;
    data.startGetMethod = Vector3GetMethod::Transform;
    data.startTransform = child;
    data.endGetMethod = Vector3GetMethod::Value;
    data.end = {1, 2, 3};
    ExpectNear(data.GetStart(TransformDesiredProperty::Position), {11, 0, 0}, "world position");
    ExpectNear(data.GetStart(TransformDesiredProperty::Rotation), {0, 90, 0}, "world Euler angles");
    ExpectNear(data.GetStart(TransformDesiredProperty::Scale), {2, 2, 2}, "local scale");
    ExpectNear(data.GetEnd(TransformDesiredProperty::Scale), {1, 2, 3}, "a stored value");
    data.startTransform = rect;
    ExpectNear(data.GetStart(TransformDesiredProperty::AnchoredPosition), {7, 8, 0}, "anchored position");

    // An empty reference yields a zero vector and one logged error.
    data.startTransform = {};
    ExpectNear(data.GetStart(TransformDesiredProperty::Position), {0, 0, 0}, "no reference reads as zero");
    EXPECT_EQ(errors.size(), 1u);
}

// The target has no anchored position to write, yet the tween must run its 0.25 s and raise
// onCompleted, so that whatever is chained to it still happens.
TEST_F(AniMateComponentTest, AnchoredMoveOnAPlainTransformChangesNothing) {
    auto object = GameObject::Create("Plain");
    object->transform()->SetPosition({1, 1, 1});
    AniMateAnchoredMoveExtension extension;
    extension.duration = 0.25f;
    extension.anchoredPositionData.target = object->transform();
    extension.anchoredPositionData.startGetMethod = Vector3GetMethod::Value;
    extension.anchoredPositionData.endGetMethod = Vector3GetMethod::Value;
    extension.anchoredPositionData.end = {50, 50, 0};
    int completed = 0;
    extension.onCompleted.AddListener([&] { ++completed; });
    extension.Execute();
    Frames(4);
    EXPECT_EQ(completed, 1) << "the tween runs without a target";
    ExpectNear(object->transform()->position(), {1, 1, 1}, "unchanged");
}

// Follows the sequence by game time: at 2.25 s the move is under way, at 6.25 s it has ended and
// the pause holds, at 6.75 s the turn plays, and by 12.75 s it has reached 180 degrees. A changed
// duration or frame time shifts these checkpoints.
TEST_F(AniMateComponentTest, DebuggerMovesThenPausesThenTurnsAndMirrorsTheMoveProgress) {
    auto object = GameObject::Create("Debugger");
    auto debugger = object->AddComponent<AnimateDebugger>();
    debugger->targetPos = {10, 0, 0};
    // Frame 1 starts the component and its sequence; the timeline's clock starts at 0.5 s.
    Frames(9);
    EXPECT_GT(debugger->rawProgress, 0.0f);
    // The mirrored value may be one frame old. The limit covers a step of 0.05, which is 0.25 s of
    // a 5 s tween, plus rounding.
    EXPECT_NEAR(debugger->rawProgress, debugger->MoveTween()->rawProgress, 0.051f)
        << "at most a frame behind";
    EXPECT_EQ(debugger->easedProgress, debugger->rawProgress) << "linear";
    Frames(16);  // 6.25 s: the move has ended, the turn waits for the end of the interval at 6.5 s
    ExpectNear(object->transform()->position(), {10, 0, 0}, "moved");
    EXPECT_NEAR(object->transform()->eulerAngles().y, 0.0f, 1e-2f);
    EXPECT_FALSE(debugger->RotateTween()->IsPlaying());
    Frames(2);
    EXPECT_TRUE(debugger->RotateTween()->IsPlaying());
    Frames(24);
    EXPECT_NEAR(object->transform()->eulerAngles().y, 180.0f, 1e-2f);
}

}  // namespace
}  // namespace Orvex
