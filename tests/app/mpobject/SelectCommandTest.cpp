/*
 * Builds small scenes in memory, runs the select command on them and compares its exit status and
 * exact report. The fixture registers the multiplayer component types during set-up; a test then
 * makes its objects, calls Run and reads the captured text. The large test also steps one frame
 * after the command, because the component on its excluded object is still to be removed at that
 * point.
 */
#include "SelectCommand.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/ObjectSelector.h"
#include "multiplayer/sync/SyncTypes.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "tests/support/EngineTestSupport.h"

#include <sstream>
#include <string>

namespace {

using namespace Orvex::MP;

class SelectCommandTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Global().Use(RegisterMultiPlayerTransportTypes);
        TypeRegistry::Global().Use(RegisterMultiPlayerSyncTypes);
    }
    // Without a parent the object gets an empty transform reference and becomes a root, so
    // Make("Truck") is reported as Truck and Make("Trailer", truck) as Truck/Trailer.
    Ref<GameObject> Make(const std::string& name, Ref<GameObject> parent = {}) {
        return GameObject::Create(name, parent ? parent->transform() : Ref<Transform>());
    }
    // A selector on its own object under "Rules".
    Ref<ObjectSelector> Selector(const std::string& name) {
        if (!rules) rules = Make("Rules");
        return Make(name, rules)->AddComponent<ObjectSelector>();
    }
    std::pair<int, std::string> Run(std::vector<std::string> arguments = {"select"}) {
        std::ostringstream out;
        const int status = RunSelectCommand(arguments, out);
        return {status, out.str()};
    }
    // Stays empty until the first Selector call, so a test without selectors has no extra root in
    // its scene.
    Ref<GameObject> rules;
};

TEST_F(SelectCommandTest, EachSelectorsListsInPathOrderThenTheRegistrationOrder) {
    // Made in an order unlike the path order, so the output shows the sort.
    const Ref<ObjectSelector> zeta = Selector("Zeta");  // names starting with T
    // The lower-case pattern also fits Truck and Trailer, yet Tanker alone is left for Zeta: Alpha
    // excludes Trailer and Omega takes Truck, and both come earlier in path order.
    zeta->selectorName = "t%";
    const Ref<ObjectSelector> omega = Selector("Omega");  // Bus and Truck: Truck is Omega's, first in order
    omega->selectorName = "Bus;;;Truck";
    const Ref<ObjectSelector> kids = Selector("Kids");  // every descendant of Cab
    kids->description = "mirrors";
    kids->selectorName = "Cab";
    // Cab itself is not picked, which is why Kids lists Mirror and Glass and no Truck/Cab line.
    kids->selfOrHierarchy = SelfOrHierarchy::ChildrenAndGrandchildren;
    const Ref<ObjectSelector> beta = Selector("Beta");  // off: picks nothing
    // This pattern fits every name, so the empty listing under Beta can come from nothing but the
    // inactive flag.
    beta->selectorName = "%";
    beta->active = false;
    const Ref<ObjectSelector> alpha = Selector("Alpha");  // exclusion wins over Zeta and a placed component
    alpha->pairing = Pairing::Hierarchy;
    alpha->selectorHierarchy = "Truck/Trailer";
    alpha->includeOrExclude = IncludeOrExclude::Exclude;

    const Ref<GameObject> truck = Make("Truck");
    Make("Trailer", truck)->AddComponent<NetworkObject>();
    Make("Glass", Make("Mirror", Make("Cab", truck)));
    Make("Bus")->AddComponent<NetworkObject>();  // placed by hand: the selector leaves it alone
    Make("Tanker");

    const auto [status, text] = Run();
    EXPECT_EQ(status, 0);
    // The numbers follow the paths, Alpha to Zeta, although Zeta was made first. Bus is in the
    // registered list through its own component, while Truck/Trailer is missing in spite of having
    // one.
    EXPECT_EQ(text,
              "selector 1 Rules/Alpha\n"
              "  remove Truck/Trailer\n"
              "selector 2 Rules/Beta inactive\n"
              "selector 3 Rules/Kids \"mirrors\"\n"
              "  add Truck/Cab/Mirror\n"
              "  add Truck/Cab/Mirror/Glass\n"
              "selector 4 Rules/Omega\n"
              "  add Bus (its own networked object: left alone)\n"
              "  add Truck\n"
              "selector 5 Rules/Zeta\n"
              "  add Tanker\n"
              "registered\n"
              "  Bus\n"
              "  Tanker\n"
              "  Truck\n"
              "  Truck/Cab/Mirror\n"
              "  Truck/Cab/Mirror/Glass\n");
    Frame();  // the excluded object's component goes at the end of the frame
    EXPECT_FALSE(truck->transform()->Find("Trailer")->gameObject()->GetComponent<NetworkObject>())
        << "the excluded object loses its placed component";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SelectCommandTest, WithoutSelectorsOnlyPlacedObjectsAreRegistered) {
    // Lamp has neither a component nor a selector, so the exact text below also proves that it is
    // left out.
    Make("Lamp");
    Make("Van")->AddComponent<NetworkObject>();
    EXPECT_EQ(Run(), std::make_pair(0, std::string("registered\n  Van\n")));
}

TEST_F(SelectCommandTest, ExtraWordsAreAUsageError) {
    EXPECT_EQ(Run({"select", "Truck"}).first, 2);
}

}  // namespace
