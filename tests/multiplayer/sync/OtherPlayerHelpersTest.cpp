/*
 * Tests the text lists that say which child objects and components to change on a copy of another
 * player's object, and the searches by name that go with them. A list is first split into entries,
 * and a component entry is then parsed into a form, a path, a type and excluded types. The
 * remaining tests run on a small Truck tree with repeated names and one inactive branch, first
 * searching it and then enabling, disabling, removing or trying to add what a list names.
 */
#include "multiplayer/sync/HierarchyPath.h"
#include "multiplayer/sync/HierarchySearch.h"
#include "multiplayer/sync/OtherPlayerChildModify.h"
#include "multiplayer/sync/OtherPlayerComponentModify.h"
#include "multiplayer/sync/OtherPlayerLists.h"
#include "tests/multiplayer/sync/SyncTestSupport.h"
#include "tests/support/LogRecorder.h"

#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

namespace Orvex::MP {
namespace {

TEST(OtherPlayerLists, SplitsAtTheFourSeparatorsOnly) {
    struct Case {
        const char* text;
        std::vector<std::string> entries;
    };
    // The third text uses a comma with a line break, a line break with a comma, and a bare line
    // break, each ending one entry. A comma directly followed by text does not split, so "A,B"
    // stays whole. Outer spaces are trimmed and empty entries dropped, which is why "A, , \n\nB"
    // gives just A and B.
    const Case cases[] = {
        {"A, B", {"A", "B"}},   {"A,B", {"A,B"}},           {"A,\nB\n,C\nD", {"A", "B", "C", "D"}},
        {"  A ,B  ", {"A ,B"}}, {"A, , \n\nB", {"A", "B"}}, {"", {}},
        {" \n ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(OtherPlayerLists::Split(c.text), c.entries) << c.text;
}

TEST(OtherPlayerLists, ReadsTheThreeComponentForms) {
    using Form = OtherPlayerLists::ComponentEntry::Form;
    struct Case {
        const char* entry;
        Form form;
        const char* path;
        const char* type;
        std::vector<std::string> excluded;
    };
    // A colon decides first: "*Cab:Orvex.Lamp" is a path entry whose path keeps the star. The
    // types after "!" are cut from the type name in every form, but they are kept as exclusions
    // only when the entry starts with a star and has no colon.
    const Case cases[] = {
        {"Rigidbody", Form::Self, "", "Rigidbody", {}},
        {"Cab/Seat:Orvex.Seat!Orvex.Driver", Form::Path, "Cab/Seat", "Orvex.Seat", {}},
        {"*Orvex.Lamp!Orvex.Keep!Orvex.Other",
         Form::Everywhere,
         "",
         "Orvex.Lamp",
         {"Orvex.Keep", "Orvex.Other"}},
        {"*Cab:Orvex.Lamp", Form::Path, "*Cab", "Orvex.Lamp", {}},
        {"Orvex.Lamp!Orvex.Keep", Form::Self, "", "Orvex.Lamp", {}},
    };
    for (const Case& c : cases) {
        const auto entry = OtherPlayerLists::ParseComponentEntry(c.entry);
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(entry.form, c.form);
        EXPECT_EQ(entry.path, c.path);
        EXPECT_EQ(entry.type, c.type);
        EXPECT_EQ(entry.excluded, c.excluded);
    }
    // The percent sign is what makes a type name a pattern.
    EXPECT_TRUE(OtherPlayerLists::ParseComponentEntry("*Ri%").Pattern());
}

// Truck/{Rear/{Wheel/{Hub}}, Front/{Wheel}, Wheel, Body(inactive)/{Rigid}}.
class HierarchySearchTest : public Testing::SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        TypeRegistry::Global().Use(Physics::RegisterPhysicsTypes);
        truck = GameObject::Create("Truck");
        // Creation order sets child order, and the searches below return the first match in it, so
        // Rear must stay ahead of Front and of Truck's own Wheel.
        rear = GameObject::Create("Rear", truck->transform());
        rearWheel = GameObject::Create("Wheel", rear->transform());
        GameObject::Create("Hub", rearWheel->transform());
        front = GameObject::Create("Front", truck->transform());
        frontWheel = GameObject::Create("Wheel", front->transform());
        directWheel = GameObject::Create("Wheel", truck->transform());
        body = GameObject::Create("Body", truck->transform());
        rigid = GameObject::Create("Rigid", body->transform());
        rigid->AddComponent<Physics::Rigidbody>();
        // Only Body's own flag is switched off. Rigid is inactive through its parent, so finding
        // it or its body shows that a search includes inactive objects.
        body->SetActive(false);
    }
    Ref<GameObject> truck, rear, rearWheel, front, frontWheel, directWheel, body, rigid;
};

TEST_F(HierarchySearchTest, FindGrandChildrenPrunesACandidateThatFailsAFilter) {
    const auto t = truck->transform();
    // The third argument names the wanted parent: Rear's Wheel comes earlier but is passed over
    // for the one under Front.
    EXPECT_EQ(HierarchySearch::FindGrandChildren(t, "Wheel", "Front", "", {}), frontWheel->transform());
    // With no filter Rear's Wheel is taken, although Truck has a direct child of that name.
    EXPECT_EQ(HierarchySearch::FindGrandChildren(t, "Wheel", "", "", {}), rearWheel->transform());
    // The only Hub is at Rear/Wheel/Hub. With "Rear" as the fourth argument nothing is found, and
    // the result is an empty reference.
    EXPECT_EQ(HierarchySearch::FindGrandChildren(t, "Hub", "", "Rear", {}), Ref<Transform>());
    EXPECT_EQ(HierarchySearch::FindGrandChildren(t, "Wheel", "", "", rearWheel->transform()),
              frontWheel->transform())
        << "the excluded transform is searched below, not taken";
    EXPECT_EQ(HierarchySearch::FindGrandChildren(t, "Rigid", "", "", {}), rigid->transform())
        << "inactive included";
}

TEST_F(HierarchySearchTest, FindChildrenLooksAtDirectChildrenOnly) {
    const auto t = truck->transform();
    // Rear/Wheel and Front/Wheel are deeper than one level, so they are not considered.
    EXPECT_EQ(HierarchySearch::FindChildren(t, "Wheel", "", "", {}), directWheel->transform());
    EXPECT_EQ(HierarchySearch::FindChildren(t, "Wheel", "Front", "", {}), Ref<Transform>());
    // The one direct match is excluded, and the search does not go on to the deeper Wheels.
    EXPECT_EQ(HierarchySearch::FindChildren(t, "Wheel", "", "", directWheel->transform()), Ref<Transform>());
    EXPECT_EQ(HierarchySearch::FindChildren(t, "Body", "", "", {}), body->transform());
}

TEST_F(HierarchySearchTest, ComponentChecksResolveTheTypeByName) {
    // The rigid body sits two levels below Truck, so the check of direct children misses it, while
    // the same check from Body finds it.
    EXPECT_FALSE(HierarchySearch::CheckComponentInChildren(truck, "Rigidbody"));
    EXPECT_TRUE(HierarchySearch::CheckComponentInChildren(body, "Rigidbody"));
    EXPECT_TRUE(HierarchySearch::CheckComponentInGrandChildren(truck, "Rigidbody"));
    // An unknown type name counts as not found.
    EXPECT_FALSE(HierarchySearch::CheckComponentInGrandChildren(truck, "No.Such.Type"));
    EXPECT_FALSE(HierarchySearch::CheckComponentInGrandChildren(rear, "Rigidbody"));
}

TEST_F(HierarchySearchTest, ChildListNamesObjectsByTheirPathBelowTheCopy) {
    // Turns the matched objects into full paths. Entries are written relative to Truck, but the
    // results start with "Truck/", so "Rear/Wheel" comes back as "Truck/Rear/Wheel".
    const auto names = [&](const char* list) {
        std::vector<std::string> out;
        for (const Ref<GameObject>& object : OtherPlayerChildModify::Matches(truck, list))
            out.push_back(GetHierarchyPath(*object, true));
        return out;
    };
    EXPECT_EQ(names("Rear/Wheel"), std::vector<std::string>{"Truck/Rear/Wheel"});
    // The percent sign stands for any text, including none, so Truck's direct Wheel matches too.
    // The results follow the order of the tree.
    EXPECT_EQ(names("%Wheel"),
              (std::vector<std::string>{"Truck/Rear/Wheel", "Truck/Front/Wheel", "Truck/Wheel"}));
    EXPECT_EQ(names("Body/Rigid, Body/%"), (std::vector<std::string>{"Truck/Body/Rigid", "Truck/Body/Rigid"}))
        << "one listing per matching entry, inactive objects included";
    EXPECT_EQ(names("Rear,Front"), std::vector<std::string>{}) << "a lone comma does not split";
    EXPECT_EQ(names("%").front(), "Truck") << "the copy itself has the relative path \"\"";

    // A bare line break separates the two names. Body is inactive already, so the visible effect
    // is on Front.
    OtherPlayerChildModify::OtherPlayerGameObjectModify(truck, "Front\nBody",
                                                        OtherPlayerChildAction::Passive);
    EXPECT_FALSE(front->activeSelf());
    OtherPlayerChildModify::OtherPlayerGameObjectModify(truck, "Body", OtherPlayerChildAction::Active);
    EXPECT_TRUE(body->activeSelf());
    OtherPlayerChildModify::OtherPlayerGameObjectModify(truck, "%", OtherPlayerChildAction::Remove);
    // Removal is checked after a frame has run; the fixture's reference to the destroyed Truck
    // then tests as false.
    Frame();
    EXPECT_FALSE(truck) << "\"%\" removes the whole copy";
}

TEST_F(HierarchySearchTest, ComponentListsActOnTheNamedComponents) {
    LogRecorder log;
    const Ref<NetworkObject> own = truck->AddComponent<NetworkObject>();
    const Ref<NetworkObject> onRear = rear->AddComponent<NetworkObject>();
    const Ref<NetworkObject> onWheel = frontWheel->AddComponent<NetworkObject>();
    frontWheel->AddComponent<Physics::Rigidbody>();  // marks the front wheel as excluded below

    // The star reaches Truck and everything below it, but skips objects that carry a Rigidbody.
    // Truck and Rear lose their enabled state while Front's Wheel keeps it.
    OtherPlayerComponentModify::Apply(truck, "*Orvex.MP.NetworkObject!Rigidbody",
                                      OtherPlayerComponentAction::Disable);
    EXPECT_FALSE(own->enabled());
    EXPECT_FALSE(onRear->enabled());
    EXPECT_TRUE(onWheel->enabled()) << "its object carries an excluded class";

    // The two entries take different routes: the first follows a path to Rear, and the second
    // matches a type pattern on Truck itself.
    OtherPlayerComponentModify::Apply(truck, "Rear:Orvex.MP.NetworkObject, Orvex.MP.Network%",
                                      OtherPlayerComponentAction::Enable);
    EXPECT_TRUE(onRear->enabled()) << "path form";
    EXPECT_TRUE(own->enabled()) << "pattern form, on the copy itself";

    OtherPlayerComponentModify::Apply(truck, "Body/Rigid:Rigidbody", OtherPlayerComponentAction::Disable);
    EXPECT_TRUE(rigid->GetComponent<Physics::Rigidbody>()) << "a body has no enabled flag: left alone";
    // The second entry names a path that does not exist; the first must still be carried out.
    OtherPlayerComponentModify::Apply(truck, "Body/Rigid:Rigidbody\nNo.Such:Type",
                                      OtherPlayerComponentAction::Remove);
    Frame();
    EXPECT_FALSE(rigid->GetComponent<Physics::Rigidbody>());

    // Add takes only types open to the network; the list came from another player.
    const std::size_t before = truck->GetComponents<NetworkObject>().size();
    // The same refused type is listed twice, yet the log must hold a single "cannot be added"
    // line.
    OtherPlayerComponentModify::Apply(truck, "Orvex.MP.NetworkObject, Orvex.MP.NetworkObject",
                                      OtherPlayerComponentAction::Add);
    EXPECT_EQ(truck->GetComponents<NetworkObject>().size(), before);
    // Counts by message text, so unrelated errors logged earlier in the test do not matter.
    EXPECT_EQ(std::count_if(
                  log.errors.begin(), log.errors.end(),
                  [](const std::string& line) { return line.find("cannot be added") != std::string::npos; }),
              1);
    OtherPlayerComponentModify::Apply(truck, "*Orvex.MP.NetworkObject", OtherPlayerComponentAction::Add);
    EXPECT_EQ(truck->GetComponents<NetworkObject>().size(), before) << "the \"*\" form adds nothing";
}

}  // namespace
}  // namespace Orvex::MP
