/*
 * Checks the slash-joined paths of objects in a hierarchy and the component searches sorted by
 * those paths. Each test builds its own small tree, and the search tests turn their results into
 * path text so that the order can be compared directly.
 */
#include "multiplayer/sync/HierarchyPath.h"

#include "tests/support/EngineTestSupport.h"

#include <string>
#include <vector>

using namespace Orvex::MP;

namespace {

class HierarchyPathTest : public EngineTest {};

// Includes the object's own name; with the parent path alone, siblings would all read the same.
std::vector<std::string> Paths(const std::vector<Ref<Probe>>& found) {
    std::vector<std::string> paths;
    for (const auto& probe : found) paths.push_back(GetHierarchyPath(*probe->gameObject(), true));
    return paths;
}

TEST_F(HierarchyPathTest, PathsEndAtTheParentOrTheObject) {
    auto truck = GameObject::Create("Truck");
    auto body = GameObject::Create("Body", truck->transform());
    auto wheel = GameObject::Create("Wheel", body->transform());
    // The slash in this name makes its path read the same as that of an object "b" under an object
    // "a".
    auto slashed = GameObject::Create("a/b", wheel->transform());

    EXPECT_EQ(GetHierarchyPath(*truck, true), "Truck");
    EXPECT_EQ(GetHierarchyPath(*truck, false), "");
    EXPECT_EQ(GetHierarchyPath(*wheel, false), "Truck/Body");
    EXPECT_EQ(GetHierarchyPath(*wheel, true), "Truck/Body/Wheel");
    EXPECT_EQ(GetHierarchyPath(*slashed, true), "Truck/Body/Wheel/a/b");  // names are not escaped

    // An empty name still takes part in joining: the child gets "" + "/" + "A", while the root
    // alone gives the empty text.
    auto unnamedRoot = GameObject::Create("");
    auto child = GameObject::Create("A", unnamedRoot->transform());
    EXPECT_EQ(GetHierarchyPath(*child, true), "/A");
    EXPECT_EQ(GetHierarchyPath(*unnamedRoot, true), "");
}

TEST_F(HierarchyPathTest, SortedSearchPutsAncestorsFirstInCodePointOrder) {
    // Created so that neither load order nor instance ids give the path order.
    auto wheel = GameObject::Create("Wheel");
    auto body = GameObject::Create("Body");
    auto truck = GameObject::Create("Truck");
    auto lower = GameObject::Create("truck");
    auto accented = GameObject::Create("\u00c9tage");
    auto numbered = GameObject::Create("Truck_2");
    body->transform()->SetParent(truck->transform(), false);
    wheel->transform()->SetParent(body->transform(), false);
    for (auto& object : {wheel, body, truck, lower, accented, numbered}) object->AddComponent<Probe>();

    // Ancestors come first because a text sorts before any longer text that starts with it, as
    // "Truck" does before "Truck/Body".
    const auto sorted = FindObjectsOfTypeHierarchySorted<Probe>(false);
    // Ordinal: "/" (0x2F) before "_" (0x5F), upper case before lower case, U+00C9 after ASCII.
    EXPECT_EQ(Paths(sorted), (std::vector<std::string>{"Truck", "Truck/Body", "Truck/Body/Wheel", "Truck_2",
                                                       "truck", "\u00c9tage"}));
}

TEST_F(HierarchyPathTest, EqualPathsKeepTheSearchOrderAndInactiveObjectsCountWhenAsked) {
    auto root = GameObject::Create("Root");
    auto first = GameObject::Create("Same", root->transform());
    auto second = GameObject::Create("Same", root->transform());
    auto hidden = GameObject::Create("Hidden", root->transform());
    // The second object gets its probe before the first, so the probes are not added in the order
    // their objects were created.
    for (auto& object : {second, first, hidden, root}) object->AddComponent<Probe>();
    hidden->SetActive(false);

    const auto active = FindObjectsOfTypeHierarchySorted<Probe>(false);
    EXPECT_EQ(Paths(active), (std::vector<std::string>{"Root", "Root/Same", "Root/Same"}));

    const auto all = FindObjectsByTypeHierarchySorted<Probe>(FindObjectsInactive::Include,
                                                             FindObjectsSortMode::InstanceID);
    // The indexing below needs exactly these four results, hence the assertion. "Root/Hidden"
    // sorts ahead of "Root/Same", which puts the two equal paths at 2 and 3.
    ASSERT_EQ(Paths(all), (std::vector<std::string>{"Root", "Root/Hidden", "Root/Same", "Root/Same"}));
    // The two "Root/Same" probes stay in ascending instance-id order.
    EXPECT_LT(all[2]->GetInstanceID(), all[3]->GetInstanceID());
}

}  // namespace
