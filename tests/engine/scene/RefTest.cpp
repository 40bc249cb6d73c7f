#include <gtest/gtest.h>

#include <unordered_set>

#include "tests/support/EngineTestSupport.h"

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
