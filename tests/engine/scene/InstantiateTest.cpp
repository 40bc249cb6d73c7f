/*
 * Checks what a copied object tree looks like: where its references point, what it is called,
 * where it is placed and when its components wake. Most tests load the same Truck JSON as a live
 * original, copy it with Instantiate, and compare the two trees or read Trace, the log the lamps
 * write to. Because loading and copying share that log, a test that reads it clears it just before
 * the action it wants to observe.
 */
#include "engine/scene/Instantiate.h"

#include "SceneDataFixtures.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace {

using SceneDataFixtures::Lamp;
using SceneDataFixtures::Trace;

// A truck-like template: the cab's lamp points at a child, at its own partner lamp and, through a
// listener, at that partner; the root's lamp points at an object outside the tree.
const char* const Truck = R"({"name": "Truck", "components": [
    {"type": "Transform", "fields": {"localPosition": {"x": 1, "y": 2, "z": 3}}},
    {"type": "Test.Lamp", "fields": {"brightness": 5}}],
  "children": [
    {"name": "Cab", "components": [{"type": "Test.Lamp", "fields": {"brightness": 2,
        "target": {"$ref": "Truck/Cab/Mirror"},
        "partner": {"$ref": "Truck/Trailer", "$component": "Test.Lamp"},
        "onLit": [{"target": {"$ref": "Truck/Trailer", "$component": "Test.Lamp"}, "method": "Light"}]}}],
     "children": [{"name": "Mirror"}]},
    {"name": "Trailer", "components": [{"type": "Test.Lamp", "fields": {"brightness": 9}}]}]})";

class InstantiateTest : public ::testing::Test {
protected:
    // Trace is cleared last, so entries left by an earlier test or written during the reset cannot
    // reach a test's checks.
    void SetUp() override {
        Engine::Reset();
        SceneDataFixtures::UseFixtureTypes();
        Trace().clear();
    }
    void TearDown() override { Engine::Reset(); }

    // Builds a new live tree on each call. The load is checked with EXPECT because the ASSERT
    // macros return without a value and cannot be used in a function that returns one.
    Ref<GameObject> Original() {
        const SceneDataResult result = SceneData::LoadTree(Json::parse(Truck), "truck");
        EXPECT_TRUE(result.Ok()) << result.ErrorText();
        return result.roots.front();
    }
    // Starts from the given root, so the same helper reaches the original's lamp or the copy's.
    // The raw pointer does not keep the lamp alive and must not be used after its tree is
    // destroyed.
    static Lamp* CabLamp(Ref<GameObject> root) {
        return root->transform()->Find("Cab")->gameObject()->GetComponent<Lamp>().Get();
    }
};

TEST_F(InstantiateTest, ReferencesInsideTheCopyPointIntoTheCopy) {
    Ref<GameObject> original = Original();
    Ref<GameObject> outside = GameObject::Create("Depot");
    // The JSON gives the root's lamp no target, so the link that leaves the tree is made here,
    // before the copy is taken.
    original->GetComponent<Lamp>()->target = outside;

    Ref<GameObject> copy = Instantiate(original);
    ASSERT_TRUE(copy);
    Lamp* cab = CabLamp(copy);
    ASSERT_NE(cab, nullptr);
    EXPECT_EQ(cab->target, copy->transform()->Find("Cab/Mirror")->gameObject());
    // Both trees have a Mirror at the same path, so comparing names would prove nothing; the
    // handles must differ.
    EXPECT_NE(cab->target, original->transform()->Find("Cab/Mirror")->gameObject());
    EXPECT_EQ(cab->partner, copy->transform()->Find("Trailer")->gameObject()->GetComponent<Lamp>());
    EXPECT_EQ(copy->GetComponent<Lamp>()->target, outside) << "a reference out of the tree keeps its object";

    Trace().clear();
    cab->onLit.Invoke();
    ASSERT_EQ(Trace().size(), 1u);
    EXPECT_EQ(Trace()[0], "Light Trailer") << "the copy's listener calls the copy's trailer";
    EXPECT_EQ(cab->partner->brightness, 9.0f);
    // Changes the original after copying: its brightness goes to 1 while the copy's must still
    // read the 2 from the JSON.
    CabLamp(original)->brightness = 1;
    EXPECT_EQ(cab->brightness, 2.0f) << "the copy owns its values";
}

TEST_F(InstantiateTest, TheCopyIsNamedCloneAndWakesAfterItsFieldsAndPlaceAreSet) {
    Ref<GameObject> original = Original();
    // Drops what loading the original logged, so that the first entry below belongs to the copy.
    Trace().clear();
    Ref<GameObject> copy = Instantiate(original, Vector3(10, 0, 0), Quaternion::identity);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Truck(Clone)");
    EXPECT_EQ(copy->transform()->Find("Cab")->gameObject()->name(), "Cab") << "only the root is renamed";
    EXPECT_EQ(copy->transform()->position().x, 10.0f);
    ASSERT_FALSE(Trace().empty());
    // The entry already carries the new name and the brightness of 5, so both were set before
    // Awake ran. Being first, it also shows that the root wakes before its children.
    EXPECT_EQ(Trace()[0], "Awake Truck(Clone) brightness=5 partner=none target=none");
    // Trailer comes after Cab in the tree, yet Cab's partner is already linked when Cab wakes:
    // references are resolved across the whole copy before the first Awake.
    EXPECT_NE(
        std::find(Trace().begin(), Trace().end(), "Awake Cab brightness=2 partner=Trailer target=Mirror"),
        Trace().end());
}

TEST_F(InstantiateTest, PlacesTheCopyByParentAndPose) {
    Ref<GameObject> original = Original();
    Ref<GameObject> parent = GameObject::Create("Yard");
    parent->transform()->SetPosition(Vector3(100, 0, 0));

    struct Case {
        const char* why;
        Ref<GameObject> copy;
        Vector3 expectedWorld;
    };
    // The original is a root at (1, 2, 3), so its local and world positions agree until a parent
    // is involved. Under Yard at x = 100 the kept local position gives 1 + 100 = 101, while
    // keeping the world position leaves x at 1. An explicit pose is in world space even with a
    // parent, hence 5 and not 105.
    const Case cases[] = {
        {"no parent: the original's world pose", Instantiate(original), Vector3(1, 2, 3)},
        {"under a parent: the original's local pose", Instantiate(original, parent->transform()),
         Vector3(101, 2, 3)},
        {"under a parent in world space", Instantiate(original, parent->transform(), true), Vector3(1, 2, 3)},
        {"at a pose", Instantiate(original, Vector3(5, 5, 5), Quaternion::identity, parent->transform()),
         Vector3(5, 5, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(c.copy);
        const Vector3 world = c.copy->transform()->position();
        // The tolerance absorbs float rounding when a world position is stored relative to a
        // parent, such as x = 1 kept as -99 under Yard.
        EXPECT_NEAR(world.x, c.expectedWorld.x, 1e-4);
        EXPECT_NEAR(world.y, c.expectedWorld.y, 1e-4);
        EXPECT_NEAR(world.z, c.expectedWorld.z, 1e-4);
    }
    EXPECT_EQ(cases[1].copy->transform()->parent(), parent->transform());
}

TEST_F(InstantiateTest, CopyingAComponentReturnsTheCopysComponent) {
    Ref<GameObject> original = Original();
    Ref<Lamp> lamp = original->GetComponent<Lamp>();
    // Copying a component copies the object it sits on, and the result is the matching component
    // on that new object.
    Ref<Lamp> copied = Instantiate(lamp);
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, lamp);
    EXPECT_EQ(copied->gameObject()->name(), "Truck(Clone)");
    EXPECT_EQ(copied->brightness, 5.0f);
}

TEST_F(InstantiateTest, AnInactiveOriginalGivesAnInactiveCopyThatDoesNotWake) {
    Ref<GameObject> original = Original();
    original->SetActive(false);
    // Clearing after SetActive(false) removes the steps of loading and switching off, so an empty
    // trace means the copy itself ran nothing.
    Trace().clear();
    Ref<GameObject> copy = Instantiate(original);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(Trace().empty());
    // Waking is postponed, not dropped: activating the copy runs the steps it missed.
    copy->SetActive(true);
    EXPECT_FALSE(Trace().empty());
}

TEST_F(InstantiateTest, TemplatesAndEmptyOriginals) {
    // Copies straight from JSON with no live original. The pose replaces the template's own
    // position, so y is 7 and not 2, and references inside the tree are linked as in a normal
    // copy.
    Ref<GameObject> fromTemplate = InstantiateTemplate(
        Json::parse(Truck), "truck.json", {}, InstantiatePose{Vector3(0, 7, 0), Quaternion::identity});
    ASSERT_TRUE(fromTemplate);
    EXPECT_EQ(fromTemplate->name(), "Truck(Clone)");
    EXPECT_EQ(fromTemplate->transform()->position().y, 7.0f);
    EXPECT_EQ(CabLamp(fromTemplate)->target, fromTemplate->transform()->Find("Cab/Mirror")->gameObject());

    Ref<GameObject> gone = GameObject::Create("Gone");
    // Covers two kinds of empty handle, one whose object was destroyed and one that was never set.
    // Both give an empty result.
    Object::DestroyImmediate(gone);
    EXPECT_FALSE(Instantiate(gone));
    EXPECT_FALSE(Instantiate(Ref<Lamp>()));
}

}  // namespace
