/*
 * Checks that SafeDestroy hides a live object and takes it from its parent within the call, leaves
 * the destroying to the end of the frame, which the tests run with Frame(), and ignores empty or
 * already destroyed handles.
 */
#include "multiplayer/sync/SafeDestroy.h"

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineTestSupport.h"

using namespace Orvex::MP;

namespace {

class SafeDestroyTest : public EngineTest {};
class Marker : public Component {};

TEST_F(SafeDestroyTest, ALiveChildLeavesItsParentAtOnceAndIsGoneAfterTheFrame) {
    const Ref<GameObject> parent = GameObject::Create("Trailer");
    const Ref<GameObject> child = GameObject::Create("Load");
    child->transform()->SetParent(parent->transform());
    ASSERT_EQ(parent->transform()->childCount(), 1);

    SafeDestroy(child);
    EXPECT_EQ(parent->transform()->childCount(), 0) << "detached within the call";
    ASSERT_TRUE(child) << "destroying waits for the end of the frame";
    // The object exists until the frame ends, so it is renamed and switched off, and a search for
    // its old path no longer finds it.
    EXPECT_EQ(child->name(), "$disposed");
    EXPECT_FALSE(child->activeSelf());
    EXPECT_FALSE(GameObject::Find("Trailer/Load"));
    Frame();
    EXPECT_FALSE(child);
    EXPECT_TRUE(parent);
}

TEST_F(SafeDestroyTest, AComponentGoesAndItsObjectStays) {
    const Ref<GameObject> holder = GameObject::Create("Holder");
    const Ref<Marker> marker = holder->AddComponent<Marker>();
    // The conversion selects the overload for components, which must leave the holder and its name
    // alone.
    SafeDestroy(Ref<Component>(marker));
    Frame();
    EXPECT_FALSE(marker);
    EXPECT_TRUE(holder);
    EXPECT_EQ(holder->name(), "Holder");
}

TEST_F(SafeDestroyTest, EmptyOrDestroyedHandlesDoNothing) {
    const Ref<GameObject> object = GameObject::Create("Cone");
    Object::DestroyImmediate(object);
    SafeDestroy(object);
    // Typed empty handles reach both overloads.
    SafeDestroy(Ref<GameObject>{});
    SafeDestroy(Ref<Component>{});
    Frame();
    EXPECT_FALSE(object);
}

}  // namespace
