#include "app/truckgame/GameTypes.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "game/BaseManager.h"
#include "game/GameManager.h"
#include "game/PlayerVehicleSpawner.h"
#include "game/TruckRole.h"
#include "tests/game/GameFixtures.h"
#include "traffic/PlayerInTraffic.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"
#include "traffic/TrafficVehicleAI.h"

namespace Orvex {
namespace {

// The game's real "World" scene run as the game runs it: the spawner puts the truck in, the run core
// hands its marker to the traffic and starts it, the truck goes to the base.
class TrafficWorldRunTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        RegisterGameTypes();
        AssetSystem::Install();
        GameManager::SetLogSwitchOverridden(true);
        Random::InitState(5);
    }
    void TearDown() override {
        GameManager::SetLogSwitchOverridden(false);
        StoreTest::TearDown();
    }
    static void Seconds(float seconds) {
        for (int i = 0; i < int(seconds * 60.0f); ++i) Frame(1.0f / 60.0f);
    }
};

// The run started as the player starts it, then the truck driven along the lanes that run with the
// travel as the chain lays them (held by its marker's road, as a kinematic box): far mode spawns
// nothing inside the no-spawn area, so the traffic shows up ahead once the chain reaches beyond it.
TEST_F(TrafficWorldRunTest, AStartedRunPutsTrafficAroundTheSpawnedTruck) {
    SceneManager::LoadScene("World");
    Frame(1.0f / 60.0f);
    const Ref<TrafficManager> traffic = TrafficManager::Instance();
    ASSERT_TRUE(traffic);
    const auto inBase = [] { return BaseManager::Instance() && BaseManager::Instance()->playerInBase; };
    for (int i = 0; i < 1800 && !(inBase() && traffic->trafficReady); ++i) Frame(1.0f / 60.0f);
    ASSERT_TRUE(inBase()) << "the truck goes to the base";
    const Ref<GameManager> game = GameManager::Instance();
    ASSERT_TRUE(game && game->currentPlayer);
    const Ref<TruckRole> role = game->currentPlayer;
    EXPECT_EQ(traffic->managingPlayer(), role->PlayerInTraffic())
        << "the spawned truck's marker manages the traffic";
    EXPECT_TRUE(traffic->TrafficReady());
    EXPECT_EQ(traffic->MaxVehicles(), 25);
    EXPECT_GE(int(traffic->spawnedTrafficVehicles.size()), traffic->trafficSpawning.maxVehicles)
        << "copies rounded up per asset";
    EXPECT_EQ(traffic->totalEnabledTrafficVehicles, 0) << "the base alone lies inside the no-spawn area";

    PlayerVehicleSpawner::Instance()->ConfirmVehicle();
    BaseManager::Instance()->LeaveBase();
    role->SetVehiclePhysicsPaused(true);
    role->SetDisableAutoRespawn(true);
    const Ref<Transform> truck = RefCast<Component>(role)->transform();
    for (const Ref<Physics::Rigidbody>& body : truck->GetComponentsInChildren<Physics::Rigidbody>(true))
        body->SetIsKinematic(true);
    // 25 m/s along the travel lanes, one after the other.
    std::size_t lane = 0;
    float along = traffic->respawnRoads.empty()
                      ? 0.0f
                      : traffic->respawnRoads[0]->spline->GetNearestPoint(truck->position()).relative *
                            traffic->respawnRoads[0]->spline->Length();
    int active = 0;
    for (int frame = 0; frame < 60 * 60 && active == 0; ++frame) {
        if (lane < traffic->respawnRoads.size() && traffic->respawnRoads[lane]) {
            const Ref<Splines::Spline> spline = traffic->respawnRoads[lane]->spline;
            along += 25.0f / 60.0f;
            if (along > spline->Length() && lane + 1 < traffic->respawnRoads.size()) {
                along -= spline->Length();
                ++lane;
            }
            const Ref<Splines::Spline> now = traffic->respawnRoads[lane]->spline;
            const float at = std::min(along, now->Length());
            truck->SetPositionAndRotation(now->GetPointAtDistance(at) + Vector3::up,
                                          Quaternion::LookRotation(now->GetTangentAtDistance(at)));
        }
        Frame(1.0f / 60.0f);
        active = traffic->totalEnabledTrafficVehicles;
    }
    ASSERT_GT(active, 0) << "traffic around the truck";

    const TrafficManager::TrafficSpawningClass& area = traffic->trafficSpawning;
    const Vector3 centre = truck->position() + truck->forward() * area.spawnAreaOffset;
    int counted = 0;
    for (const Ref<TrafficVehicleAI>& driver : traffic->spawnedTrafficVehicleAIs) {
        if (!driver || !driver->gameObject()->activeInHierarchy()) continue;
        ++counted;
        SCOPED_TRACE(driver->gameObject()->name());
        const Ref<Splines::Spline> spline = driver->splineController->spline();
        ASSERT_TRUE(spline);
        EXPECT_TRUE(spline->GetComponent<TrafficRoad>()) << "on a chunk's traffic road";
        EXPECT_LE((driver->transform()->position() - centre).Magnitude(), area.spawnArea)
            << "inside the truck's spawn area";
    }
    EXPECT_EQ(counted, active);
}

}  // namespace
}  // namespace Orvex
