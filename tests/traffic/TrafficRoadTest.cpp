/*
 * Checks how a TrafficManager joins road ends that lie close together and which vehicle categories
 * a road lets in. The joining tests build roads, hand chosen end points to
 * AddTrafficRoadConnections and compare two parallel results: groupConnection, the joints, and
 * groupedSegments, the points of the joint at the same index. Calls on one manager add up, and the
 * points in a group keep the order in which they were offered. The category test needs no manager
 * and asks the road alone.
 */
#include "TrafficFixture.h"
#include "engine/spline/SplineConnection.h"
#include "engine/spline/SplineManager.h"

namespace Orvex::TrafficTesting {
namespace {

using Points = std::vector<Ref<Splines::SplineControlPoint>>;

class TrafficRoadTest : public TrafficTest {
protected:
    static Ref<Splines::SplineControlPoint> Start(const Ref<TrafficRoad>& road) {
        return road->spline->ControlPoints().front();
    }
    // The end is asked of the spline as its last visible point, not read from the back of the list
    // as Start reads the front.
    static Ref<Splines::SplineControlPoint> End(const Ref<TrafficRoad>& road) {
        return road->spline->LastVisibleControlPoint();
    }
};

TEST_F(TrafficRoadTest, RoadEndsCloserThanTheRadiusAreJoinedAndTheTestIsStrict) {
    struct Case {
        float gap;
        bool joined;
    };
    for (const Case c : {Case{0.5f, true}, Case{1.0f, false}, Case{0.999f, true}}) {
        SCOPED_TRACE(c.gap);
        // Each gap gets a reset engine and its own manager, so joints from the case before cannot
        // add to the count.
        Engine::Reset();
        const Ref<TrafficManager> manager = MakeManager();
        const Ref<TrafficRoad> a = MakeRoad("A", {0, 0, 0}, 100.0f);
        // Road A ends at (0, 0, 100) and B starts beside that point, so the distance between the
        // two ends is exactly the gap.
        const Ref<TrafficRoad> b = MakeRoad("B", {c.gap, 0, 100}, 100.0f);
        manager->AddTrafficRoadConnections({End(a), Start(b)});
        ASSERT_EQ(manager->groupConnection().size(), c.joined ? 1u : 0u);
        if (!c.joined) continue;
        const Ref<Splines::SplineConnection> joint = manager->groupConnection()[0];
        EXPECT_EQ(joint->gameObject()->name(), "Connection");
        EXPECT_EQ(joint->transform()->parent(), Splines::SplineManager::Instance()->transform());
        EXPECT_EQ(joint->ControlPoints(), (Points{End(a), Start(b)}));
        EXPECT_EQ(manager->groupedSegments()[0], (Points{End(a), Start(b)}));
    }
}

TEST_F(TrafficRoadTest, AnEndArrivingLaterJoinsTheExistingGroup) {
    const Ref<TrafficManager> manager = MakeManager();
    const Ref<TrafficRoad> a = MakeRoad("A", {0, 0, 0}, 100.0f);
    const Ref<TrafficRoad> b = MakeRoad("B", {0, 0, 100}, 100.0f);
    manager->AddTrafficRoadConnections({End(a), Start(b)});
    // The start of C is sqrt(0.36 + 0.09), about 0.67, from the joint.
    const Ref<TrafficRoad> c = MakeRoad("C", {0.6f, 0, 100.3f}, 50.0f);  // within 1 m of both
    manager->AddTrafficRoadConnections({Start(c)});
    ASSERT_EQ(manager->groupConnection().size(), 1u) << "no second connection for the late end";
    EXPECT_EQ(manager->groupConnection()[0]->ControlPoints(), (Points{End(a), Start(b), Start(c)}));
    EXPECT_EQ(manager->groupedSegments()[0], (Points{End(a), Start(b), Start(c)}));
}

TEST_F(TrafficRoadTest, GroupsFollowWhatTheConnectionsAccept) {
    const Ref<TrafficManager> manager = MakeManager();
    const Ref<TrafficRoad> a = MakeRoad("A", {0, 0, 0}, 100.0f);
    const Ref<TrafficRoad> b = MakeRoad("B", {0, 0, 100}, 100.0f);
    // A lone end offered twice never pairs with itself.
    manager->AddTrafficRoadConnections({End(a)});
    manager->AddTrafficRoadConnections({End(a)});
    EXPECT_TRUE(manager->groupConnection().empty());
    // Only the start of B is offered here, yet the group lists the end of A first and once: the
    // manager has kept the unpaired end from the earlier calls.
    manager->AddTrafficRoadConnections({Start(b)});
    ASSERT_EQ(manager->groupConnection().size(), 1u);
    EXPECT_EQ(manager->groupedSegments()[0], (Points{End(a), Start(b)}));

    // A very short road puts both its ends near the joint: the connection takes one point per
    // spline, and the group lists only what it took.
    const Ref<TrafficRoad> stub = MakeRoad("Stub", {0, 0, 100.1f}, 0.3f, 1.0f, 0.1f);
    // The stub's ends lie at z 100.1 and 100.4, both well within 1 m of the joint; the start,
    // offered first, is the one taken.
    manager->AddTrafficRoadConnections({Start(stub), End(stub)});
    const Points joined = manager->groupConnection()[0]->ControlPoints();
    EXPECT_EQ(joined, (Points{End(a), Start(b), Start(stub)}));
    EXPECT_EQ(manager->groupedSegments()[0], joined);
    EXPECT_EQ(manager->groupConnection().size(), 1u);
}

TEST_F(TrafficRoadTest, ACategoryUsesARoadUnlessProhibitedOrNotAmongTheSpecialOnes) {
    const Ref<TrafficRoad> road = MakeRoad("Road", {0, 0, 0}, 100.0f);
    struct Case {
        std::vector<Category> prohibited, special;
        Category category;
        bool allowed;
    };
    // An empty special list restricts nothing, and a prohibition wins even over a category that is
    // also special, as the last row shows.
    const Case cases[] = {
        {{}, {}, Category::Car, true},
        {{Category::Truck}, {}, Category::Car, true},
        {{Category::Car}, {}, Category::Car, false},
        {{}, {Category::Bus}, Category::Car, false},
        {{}, {Category::Bus, Category::Car}, Category::Car, true},
        {{Category::Car}, {Category::Car}, Category::Car, false},
    };
    for (const Case& c : cases) {
        road->prohibitedVehicleCategories = c.prohibited;
        road->specialVehicleCategories = c.special;
        EXPECT_EQ(road->Allows(c.category), c.allowed);
    }
}

}  // namespace
}  // namespace Orvex::TrafficTesting
