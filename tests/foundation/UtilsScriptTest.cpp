/*
 * Tests how Utils attaches a component by its registered class name, fills its fields from text,
 * and adds event listeners without doubling those bound in scene data. ScriptFixture supplies a
 * small component with a number, an enum, a nested record and a string, and Register describes
 * them to the TypeRegistry. The property texts refer to fields by the names registered there, so
 * the two have to agree.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "foundation/Utils.h"
#include "tests/support/LogRecorder.h"

namespace ScriptFixture {

enum class Mode { Slow = 0, Fast = 1 };
struct Limits {
    float max = 1.0f;
    int steps = 0;
};
// The extra level gives paths of three parts, such as tuning.limits.max.
struct Tuning {
    Limits limits;
};
class Tuner : public Behaviour {
public:
    int speed = 0;
    Mode mode = Mode::Slow;
    Tuning tuning;
    std::string label;
};

// The names given here are the ones that class names and property paths in the tests must match,
// including the "Tests." prefix, which is not the C++ namespace.
void Register(TypeRegistry& registry) {
    registry.Use(RegisterSceneTypes);
    registry.Enum<Mode>("Tests.Mode").Value("Slow", Mode::Slow).Value("Fast", Mode::Fast);
    registry.Class<Limits>("Tests.Limits").Field("max", &Limits::max).Field("steps", &Limits::steps);
    registry.Class<Tuning>("Tests.Tuning").Field("limits", &Tuning::limits);
    registry.Class<Tuner>("Tests.Tuner")
        .Base<Behaviour>()
        .Field("speed", &Tuner::speed)
        .Field("mode", &Tuner::mode)
        .Field("tuning", &Tuner::tuning)
        .Field("label", &Tuner::label);
}

}  // namespace ScriptFixture

namespace {

using Orvex::Utils;
using namespace ScriptFixture;

class AddScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // Registration has to come before AddScript, which finds a class by its registered name.
        TypeRegistry::Global().Use(ScriptFixture::Register);
        target = GameObject::Create("Target");
    }
    void TearDown() override { Engine::Reset(); }
    Ref<GameObject> target;
};

TEST_F(AddScriptTest, SetsFieldsFromTextIncludingDottedPathsAndEnums) {
    const std::vector<Utils::ScriptPropertyData> properties{
        {"speed", "12"},    {"mode", "Fast"}, {"tuning.limits.max", "3.5"}, {"tuning.limits.steps", "4"},
        {"label", "north"},
    };
    const Ref<Component> added = Utils::AddScript(target, "Tests.Tuner", &properties);
    const Ref<Tuner> tuner = target->GetComponent<Tuner>();
    ASSERT_TRUE(tuner);
    EXPECT_EQ(Ref<Component>(tuner), added);
    EXPECT_EQ(tuner->speed, 12);
    EXPECT_EQ(tuner->mode, Mode::Fast);
    EXPECT_FLOAT_EQ(tuner->tuning.limits.max, 3.5f);
    EXPECT_EQ(tuner->tuning.limits.steps, 4);
    EXPECT_EQ(tuner->label, "north");
}

TEST_F(AddScriptTest, BadPropertiesAreSkippedAndTheRestStillSet) {
    LogRecorder log;
    // Each bad entry fails alone. "fast" is no number, so speed keeps the 7 set just before;
    // "missing" and "tuning.nope" name no field; "speed.inner" tries to go inside an int; "x"
    // leaves max at its default of 1. The label comes last to show that later entries are still
    // applied after failures.
    const std::vector<Utils::ScriptPropertyData> properties{
        {"speed", "7"},       {"speed", "fast"},    {"missing", "1"},           {"mode", "1"},
        {"tuning.nope", "2"}, {"speed.inner", "3"}, {"tuning.limits.max", "x"}, {"label", "kept"},
    };
    Utils::AddScript(target, "Tests.Tuner", &properties);
    const Ref<Tuner> tuner = target->GetComponent<Tuner>();
    ASSERT_TRUE(tuner);
    EXPECT_EQ(tuner->speed, 7) << "a text that does not convert leaves the value as it was";
    EXPECT_EQ(tuner->mode, Mode::Fast) << "enum members by number too";
    EXPECT_FLOAT_EQ(tuner->tuning.limits.max, 1.0f);
    EXPECT_EQ(tuner->label, "kept");
}

TEST_F(AddScriptTest, UnknownClassLogsAndAddsNothing) {
    LogRecorder log;
    EXPECT_FALSE(Utils::AddScript(target, "Tests.Nowhere"));
    EXPECT_TRUE(log.AnyContains("Class not found: Tests.Nowhere"));
    // Limits is registered, so its name is known, but it is no component class and must be refused
    // too.
    EXPECT_FALSE(Utils::AddScript(target, "Tests.Limits")) << "a record is not a component";
    EXPECT_EQ(target->ComponentCount(), 1u) << "only the transform";
    EXPECT_EQ(Utils::GetTypeByName("Tests.Tuner")->FullName(), "Tests.Tuner");
    EXPECT_EQ(Utils::GetTypeByName("Tuner"), nullptr) << "full names only";
}

}  // namespace

namespace {

class Listener : public Behaviour {
public:
    int calls = 0;
    void OnSignal() { ++calls; }
};

TEST(UtilsAddListenerOnce, SkipsATargetAlreadyBoundInSceneData) {
    Engine::Reset();
    const Ref<Listener> bound = GameObject::Create("Bound")->AddComponent<Listener>();
    const Ref<Listener> free = GameObject::Create("Free")->AddComponent<Listener>();
    Event<> signal;
    // A persistent call, as scene data would hold it, records its target and method name beside
    // the function that Invoke runs.
    signal.AddPersistentCall(Ref<Object>(bound), "OnSignal", "", [b = bound] { b->OnSignal(); });

    // Only the persistent calls are checked for the target, so this line adds nothing, while both
    // requests for free go in: one call against two.
    Orvex::Utils::AddListenerOnce(signal, bound.Get(), &Listener::OnSignal);
    Orvex::Utils::AddListenerOnce(signal, free.Get(), &Listener::OnSignal);
    Orvex::Utils::AddListenerOnce(signal, free.Get(), &Listener::OnSignal);
    signal.Invoke();
    EXPECT_EQ(bound->calls, 1) << "the scene-data listener only";
    EXPECT_EQ(free->calls, 2) << "listeners added in code are not compared";
    Engine::Reset();
}

}  // namespace
