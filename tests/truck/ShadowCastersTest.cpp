/*
 * Checks the delayed shadow set-up of a truck that is not the player's: one second after the
 * request it gets separate shadow casters, its side window moves into the cabin, and the component
 * removes itself. The one test spawns the player's truck first, then the copy, raises the copy's
 * cabin, and looks at both trucks afterwards.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "game/GameManager.h"
#include "tests/truck/TruckFixture.h"
#include "truck/Interior.h"
#include "truck/TruckLayers.h"

namespace Orvex {
namespace {

void Frames(float seconds) {
    // Fixed steps of 0.02, so 0.9 takes about 45 ticks; float rounding may add one.
    for (float t = 0.0f; t < seconds; t += 0.02f) Engine::Tick(0.02f);
}

TEST_F(TruckTest, ShadowCastersAreMadeAfterOneSecondOnTheTrucksOwnParts) {
    const Ref<GameObject> managerObject = GameObject::Create("GameManager");
    const Ref<GameManager> manager = managerObject->AddComponent<GameManager>();
    const Ref<LoadVehicle> player = Spawn(Legend);
    manager->currentPlayer = player->GetComponent<VehicleController>();
    player->Load();
    const Ref<LoadVehicle> copy = Spawn(Scania);
    copy->Load();
    // There is no ground here: the copy's bodies are held, so the cabin stays where it is put.
    for (const Ref<Physics::Rigidbody>& body : copy->GetComponentsInChildren<Physics::Rigidbody>(true))
        body->SetIsKinematic(true);
    // The copy's cabin has risen since assembly: the exterior window follows it.
    const Ref<Transform> cabin = copy->transform()->Find("Cabin");
    cabin->SetLocalPosition(cabin->localPosition() + Vector3(0, 0.1f, 0));
    const Ref<Transform> window = copy->transform()->Find("WindowsSide");
    ASSERT_TRUE(window);
    // Measured after the cabin was raised but before the request, so the later difference is due
    // to the set-up alone.
    const float windowHeight = window->position().y;

    copy->SetShadows();
    copy->SetShadows();  // a second call starts nothing more
    Frames(0.9f);
    EXPECT_TRUE(copy) << "the component waits a second";
    EXPECT_FALSE(copy->transform()->Find("ShadowCasters"));
    Frames(0.2f);
    EXPECT_FALSE(copy) << "the component removes itself";

    // The copy reference is empty by now, so the truck is reached through its window, which is
    // still in its hierarchy.
    const Ref<GameObject> truck =
        DrivingLayer(player).vehicleController ? window->root()->gameObject() : Ref<GameObject>();
    ASSERT_TRUE(truck);
    const Ref<Transform> casters = truck->transform()->Find("ShadowCasters/ChassisShadowCaster");
    ASSERT_TRUE(casters);
    for (const Ref<MeshRenderer>& renderer : casters->GetComponentsInChildren<MeshRenderer>(true)) {
        EXPECT_EQ(renderer->shadowCastingMode, ShadowCastingMode::ShadowsOnly);
        EXPECT_EQ(renderer->gameObject()->layer(), TruckLayers::Vehicles);
    }
    // The visible chassis stops casting, since its caster now does so; otherwise the shadow would
    // be drawn twice.
    for (const Ref<MeshRenderer>& renderer :
         truck->transform()->Find("Chassis")->GetComponentsInChildren<MeshRenderer>(true))
        EXPECT_EQ(renderer->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_TRUE(truck->transform()->Find("Cabin/CabinShadowCaster"));

    // The window moved into the cabin glass, raised with the cabin, on the copy's own driving layer.
    EXPECT_EQ(window->parent(), truck->transform()->Find("Cabin/Container/Glass"));
    EXPECT_NEAR(window->position().y, windowHeight + 0.1f, 1e-4f) << "raised by the cabin's rise";
    EXPECT_EQ(truck->GetComponent<VehicleController>()->sideWindowsExterior, window);
    EXPECT_FALSE(DrivingLayer(player).sideWindowsExterior) << "the player's truck is left alone";
    const Ref<Interior> interior = truck->GetComponentInChildren<Interior>(true);
    // Both stored offsets shift by the cabin's rise of 0.1: x from 0.6 to 0.7 and y from -0.1 to
    // 0.
    EXPECT_NEAR(interior->windowSidePositionExt.x, 0.6f + 0.1f, 1e-5f);
    EXPECT_NEAR(interior->windowSidePositionExt.y, -0.1f + 0.1f, 1e-5f);
}

}  // namespace
}  // namespace Orvex
