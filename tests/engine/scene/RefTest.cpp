#include <gtest/gtest.h>

#include <unordered_set>

#include "engine/scene/Find.h"

#include "tests/engine/scene/EngineTestSupport.h"

namespace {
class Handles : public EngineTest {};
}  // namespace

TEST_F(Handles, ConvertUpCastDownAndHashByIdentity) {
    auto go = GameObject::Create("A");
    const Ref<QuietProbe> probe = go->AddComponent<QuietProbe>();
    const Ref<Component> asComponent = probe;  // implicit to a base
    const Ref<Object> asObject = asComponent;
    EXPECT_EQ(asObject, probe);
    EXPECT_EQ(RefCast<Probe>(asComponent), probe) << "down to an intermediate class";
    EXPECT_FALSE(RefCast<Transform>(asComponent)) << "not a Transform";
    EXPECT_EQ(asObject->GetInstanceID(), probe->GetInstanceID());

    std::unordered_set<Ref<Object>> set{asObject, Ref<Object>(go), Ref<Object>(probe)};
    // Three handles go in, but asObject and probe name one component, so only two entries remain.
    EXPECT_EQ(set.size(), 2u);
    Object::DestroyImmediate(probe);
    EXPECT_EQ(asObject, nullptr);
    EXPECT_FALSE(RefCast<Probe>(asComponent));
    EXPECT_EQ(set.count(asObject), 1u) << "a dead handle keeps its identity";
}

TEST_F(Handles, AnObjectKnowsWhetherItIsAlive) {
    auto go = GameObject::Create("A");
    GameObject* raw = go.Get();
    EXPECT_TRUE(raw->IsAlive());
    GameObject loose;  // not owned by the engine: no handle reaches it
    EXPECT_FALSE(loose.IsAlive());
    EXPECT_FALSE(Ref<GameObject>(&loose));
    EXPECT_FALSE(loose.AddComponent<QuietProbe>());
}

namespace {
// A component base with a pure member: no stand-in can exist for it.
class AbstractPart : public Behaviour {
public:
    virtual int Size() const = 0;
};
class Plate : public AbstractPart {
public:
    int Size() const override { return 4; }
};
// Calls through its handle from its frame step, then notes that the step went on.
class PartUser : public Behaviour {
public:
    Ref<AbstractPart> part;
    int sizes = 0;
    void Update() override {
        // With an empty handle this call does not return, so neither the sum nor the trace entry
        // below happens.
        sizes += part->Size();
        EngineTest::Trace().push_back("after the call");
    }
};
}  // namespace

TEST_F(Handles, CallsThroughEmptyHandlesOfBaseTypesAreLoggedNoOps) {
    auto go = GameObject::Create("A");
    const Ref<Behaviour> behaviour = go->AddComponent<QuietProbe>();
    const Ref<Component> component = behaviour;
    const Ref<Object> object = behaviour;
    Object::DestroyImmediate(go);
    // Cleared after the destruction, so the checks below see only what the calls through dead
    // handles cause.
    errors.clear();
    Trace().clear();

    behaviour->SetEnabled(false);
    behaviour->StartCoroutine(Coroutine());
    EXPECT_FALSE(component->gameObject());
    EXPECT_EQ(component->name(), "");
    EXPECT_NE(object->GetInstanceID(), 0);
    EXPECT_TRUE(Trace().empty()) << "no step of the destroyed probe runs";
    // Five calls go through dead handles: two as Behaviour, two as Component, one as Object.
    // Repeats within a type are not logged again, which leaves three.
    EXPECT_EQ(errors.size(), 3u) << "one logged error per handle type and frame";
    EXPECT_FALSE(FindObjectOfType<Behaviour>(true)) << "the stand-ins belong to no scene";
}

TEST_F(Handles, ACallThroughAnEmptyHandleOfAnAbstractTypeEndsOnlyThatStep) {
    auto plate = GameObject::Create("Plate")->AddComponent<Plate>();
    auto user = GameObject::Create("User")->AddComponent<PartUser>();
    user->part = plate;
    GameObject::Create("Other")->AddComponent<Probe>();
    Frame();
    EXPECT_EQ(user->sizes, 4);
    Object::DestroyImmediate(plate->gameObject());
    Trace().clear();
    errors.clear();

    Frame();
    // Still 4 from the first frame: the addition was abandoned along with the step.
    EXPECT_EQ(user->sizes, 4);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Other.FixedUpdate", "Other.Update", "Other.LateUpdate"}))
        << "the calling step ends at the call; every other step runs";
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("no stand-in"), std::string::npos) << errors[0];
}
