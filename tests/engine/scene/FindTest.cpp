/*
 * Checks how scene lookups choose their results: objects by name, path or tag, components by type,
 * layers by name, and the cached component behind a SceneSingleton. The tests on the Lookups
 * fixture build small hierarchies, switch objects or components off, and compare what a search
 * still returns. Refused input shows up in the fixture's errors list, whose exact size is checked,
 * so an extra logged error also fails the test.
 */
#include <gtest/gtest.h>

#include "engine/scene/Find.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Tags.h"
#include "tests/support/EngineTestSupport.h"

namespace {
class Lookups : public EngineTest {};

class Manager : public Behaviour, public SceneSingleton<Manager> {};
// It inherits SceneSingleton<Manager> and has none of its own, which makes it a candidate for
// Manager::Instance().
class SpecialManager : public Manager {};
}  // namespace

TEST_F(Lookups, GameObjectFindSeesOnlyActiveObjectsAndFollowsPaths) {
    auto truck = GameObject::Create("Truck");
    auto cabin = GameObject::Create("Cabin", truck->transform());
    GameObject::Create("Seat", cabin->transform());
    auto off = GameObject::Create("Off", truck->transform());
    GameObject::Create("Hidden", off->transform());
    off->SetActive(false);
    struct Case {
        const char* path;
        const char* found;
    };
    // A path without a leading slash may start at any depth, so "Cabin/Seat" matches below Truck.
    // A leading slash pins the first name to a root, so "/Cabin" fails. Hidden is itself active
    // but sits under an inactive parent, which is enough to hide it.
    const Case cases[] = {
        {"Truck", "Truck"},     {"Seat", "Seat"},          {"Truck/Cabin/Seat", "Seat"},
        {"Cabin/Seat", "Seat"}, {"/Truck/Cabin", "Cabin"}, {"/Cabin", nullptr},
        {"Off", nullptr},       {"Hidden", nullptr},       {"Truck/Off/Hidden", nullptr},
        {"", nullptr},          {"Truck//Cabin", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Ref<GameObject> found = GameObject::Find(c.path);
        if (c.found == nullptr) {
            EXPECT_FALSE(found);
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(found->name(), c.found);
        }
    }
}

TEST_F(Lookups, FindObjectOfTypeReturnsTheFirstInLoadOrderAndSkipsInactiveUnlessAsked) {
    auto first = GameObject::Create("First");
    first->AddComponent<QuietProbe>();
    auto second = GameObject::Create("Second");
    auto disabled = second->AddComponent<QuietProbe>();
    disabled->SetEnabled(false);
    // The first probe is now enabled on an inactive object and the second disabled on an active
    // one, so the results show which of the two flags the search looks at.
    first->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Probe>(), Ref<Probe>(disabled))
        << "disabled behaviours on active objects count";
    EXPECT_EQ(FindObjectOfType<Probe>(true)->name(), "First");
    // Transforms do not count as Behaviour: the two objects give 1 and, with inactive ones
    // included, 2.
    EXPECT_EQ(FindObjectsOfType<Behaviour>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Behaviour>(true).size(), 2u);
}

TEST_F(Lookups, TagsAreRegisteredAndSearchedInLoadOrder) {
    ASSERT_TRUE(Tags::Add("Trailer"));
    auto a = GameObject::Create("A");
    auto b = GameObject::Create("B");
    auto c = GameObject::Create("C");
    a->SetTag("Trailer");
    c->SetTag("Trailer");
    // Refusal leaves the old tag in place and logs one error.
    b->SetTag("NoSuchTag");
    EXPECT_EQ(b->tag(), "Untagged") << "an unknown tag is refused";
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(a->CompareTag("Trailer"));
    EXPECT_TRUE(a->transform()->CompareTag("Trailer"));
    c->SetActive(false);
    const auto found = GameObject::FindGameObjectsWithTag("Trailer");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], a);
    EXPECT_EQ(GameObject::FindWithTag("Trailer"), a);
}

TEST(Layers, NamesNumbersAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    ASSERT_TRUE(LayerMask::SetLayerName(8, "PlayerTruck"));
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Out"));
    EXPECT_EQ(LayerMask::LayerToName(8), "PlayerTruck");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // An unknown name adds no bit, although NameToLayer gives -1 for it. Layers 0 and 8 make 1 +
    // 256 = 257.
    const LayerMask mask = LayerMask::GetMask("Default", "PlayerTruck", "Nope");
    EXPECT_EQ(mask.value, (1 << 0) | (1 << 8));
    EXPECT_TRUE(mask.Contains(8));
    EXPECT_FALSE(mask.Contains(2));
    // Layer names are static state and this test has no fixture to reset them, so the name is
    // cleared here to keep it out of later tests.
    LayerMask::SetLayerName(8, "");
}

TEST_F(Lookups, LayerIsRangeChecked) {
    auto go = GameObject::Create("G");
    go->SetLayer(8);
    // 32 is refused with one logged error, and the layer stays 8.
    go->SetLayer(32);
    EXPECT_EQ(go->layer(), 8);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(Lookups, SingletonCachesAndRefindsAfterItsComponentIsDestroyed) {
    // Finding nothing must not stick: the next call, after components exist, has to search again.
    EXPECT_FALSE(Manager::Instance());
    auto first = GameObject::Create("M1")->AddComponent<Manager>();
    auto inactive = GameObject::Create("M2");
    inactive->SetActive(false);
    inactive->AddComponent<Manager>();
    auto special = GameObject::Create("M3")->AddComponent<SpecialManager>();
    EXPECT_EQ(Manager::Instance(), first);
    // This empties the cached handle and leaves an inactive Manager ahead of an active
    // SpecialManager.
    Object::DestroyImmediate(first->gameObject());
    EXPECT_EQ(Manager::Instance(), Ref<Manager>(special)) << "skips the inactive one, accepts a subclass";
}

TEST_F(Lookups, SingletonKeepsItsCachedComponentWhileItLives) {
    auto first = GameObject::Create("M1")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    auto second = GameObject::Create("M2")->AddComponent<Manager>();
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Manager::Instance(), first) << "the cached component is kept while it lives, even inactive";
    Object::Destroy(first->gameObject());
    EXPECT_EQ(Manager::Instance(), first) << "a deferred destroy leaves it until the end of the frame";
    Frame();
    EXPECT_EQ(Manager::Instance(), second) << "once destroyed, the first active one is found and cached";
    GameObject::Create("M3")->AddComponent<Manager>();
    // M3 is now the one active Manager, yet the cached inactive one still wins until it is
    // destroyed.
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Manager::Instance(), second);
    Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(Manager::Instance()->name(), "M3");
}
