/*
 * Checks how a truck and its surroundings affect each other: the scene's origin stays put without
 * a room, a held key resets the truck once, and rain zones hide or end the rain. The zone tests
 * share a fixture that builds truck, sky, rain objects and a trigger; they set the weather, move
 * the truck in or out, and read what changed in the sky and the scene. BuildZone has to come
 * first, since Rain and MoveTo use the objects it makes.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "game/GameManager.h"
#include "game/SkyRole.h"
#include "tests/truck/DrivingFixture.h"
#include "truck/FloatingOriginController.h"
#include "truck/NoRain.h"
#include "truck/ResetVehicleLegacy.h"
#include "truck/SkyLightsRole.h"
#include "truck/TruckLayers.h"

namespace Orvex {
namespace {

using SurroundingsTest = DrivingTest;

// Alone, without a room, the scene is never shifted and the origin offset stays.
TEST_F(SurroundingsTest, OriginShiftIsRefusedWithoutARoom) {
    Build();
    Ref<GameObject> managerObject = GameObject::Create("Game Manager");
    Ref<GameManager> manager = managerObject->AddComponent<GameManager>();
    Ref<GameObject> far = GameObject::Create("Far");
    far->transform()->SetPosition({0.0f, 0.0f, 3000.0f});
    auto origin = GameObject::Create("FloatingOrigin")->AddComponent<FloatingOriginController>();
    origin->SetReference(far->transform());
    Frames(3);
    EXPECT_EQ(far->transform()->position(), Vector3(0.0f, 0.0f, 3000.0f));
    EXPECT_EQ(manager->originOffset, Vector3());
    // The direct call is refused too, not just the shift that the distant reference might set off.
    origin->TranslateOrigin({0.0f, 0.0f, 3000.0f});
    EXPECT_EQ(far->transform()->position(), Vector3(0.0f, 0.0f, 3000.0f));
}

// A press resets once, on the physics step after it, however long the key is held.
TEST_F(SurroundingsTest, ResetKeyHeldDownResetsOnce) {
    Build();
    Frames(30);
    auto reset = truck->AddComponent<ResetVehicleLegacy>();
    // Held still, so gravity cannot alter the height that is compared later.
    body->SetIsKinematic(true);
    truck->transform()->SetRotation(Quaternion::Euler(40.0f, 30.0f, 70.0f));
    const float y = truck->transform()->position().y;
    Input::FeedKey(KeyCode::Return, true);
    Frames(1);
    EXPECT_TRUE(reset->m_doReset);
    for (int i = 0; i < 10; ++i) Frames(1);
    Input::FeedKey(KeyCode::Return, false);
    Frames(1);
    EXPECT_FALSE(reset->m_doReset);
    // One reset lifts the truck by 1.6; a second one from the held key would make it 3.2.
    EXPECT_NEAR(truck->transform()->position().y, y + 1.6f, 1e-3f);
    const Vector3 angles = truck->transform()->eulerAngles();
    EXPECT_NEAR(angles.x, 0.0f, 1e-2f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-2f);
}

// The sky's weather, recording what the zones tell it.
class WeatherSky : public Behaviour, public SkyRole, public SkyLightsRole {
public:
    std::vector<bool> noRainCalls;
    bool isDay() const override { return true; }
    void SetNoRainArea(bool inNoRain) override { noRainCalls.push_back(inNoRain); }
};

// The player's truck (its chassis on the vehicles' layer), a sky, the scene's rain system and a
// zone ahead of the truck that it can be moved into and out of.
class NoRainTest : public DrivingTest {
protected:
    Ref<WeatherSky> sky;
    Ref<NoRain> zone;
    Ref<GameObject> rain, rainFall, truckRain;
    Ref<ParticleSystem> frontDrops;
    Ref<Material> window;

    // Two objects are kept inactive until their fields are filled, so that activation finds them
    // complete: the manager until it has sky and player, the zone until it has both flags.
    void BuildZone(bool stopRain, bool collide) {
        Build();
        truck->transform()->Find("Chassis")->gameObject()->SetLayer(TruckLayers::Vehicles);
        body->SetIsKinematic(true);
        Ref<GameObject> managerObject = GameObject::Create("Game Manager");
        managerObject->SetActive(false);
        Ref<GameManager> manager = managerObject->AddComponent<GameManager>();
        sky = GameObject::Create("Sky")->AddComponent<WeatherSky>();
        manager->skyValues = sky;
        manager->currentPlayer = controller;
        managerObject->SetActive(true);
        window = Material::Create(Shader::Find("Standard"), "RainWindow");
        window->SetFloat("_Drops", 0.7f);
        window->SetFloat("_Intensity", 0.4f);
        sky->rainWindows = {window};
        // The zone is handed none of these rain objects, so it has to find them in the scene; keep
        // their names and nesting in step with the code that looks them up.
        Ref<Transform> system =
            GameObject::Create("RainSystem", GameObject::Create("Misc")->transform())->transform();
        rain = GameObject::Create("Rain", system);
        rain->AddComponent<ParticleSystem>();
        rainFall = GameObject::Create("RainFallParticleSystem", system);
        rainFall->AddComponent<ParticleSystem>();
        frontDrops = GameObject::Create("ParticleFront", GameObject::Create("RainDrops", system)->transform())
                         ->AddComponent<ParticleSystem>();
        truckRain = GameObject::Create("RainParticles", truck->transform());
        Ref<GameObject> area = GameObject::Create("Tunnel");
        // With a size of 20 the zone covers z from 90 to 110: MoveTo(100) is inside, MoveTo(0)
        // outside.
        area->transform()->SetPosition({0.0f, 1.0f, 100.0f});
        auto box = area->AddComponent<Physics::BoxCollider>();
        box->SetSize({20.0f, 10.0f, 20.0f});
        box->SetIsTrigger(true);
        area->SetActive(false);
        zone = area->AddComponent<NoRain>();
        zone->stopRain = stopRain;
        zone->collide = collide;
        area->SetActive(true);
        Frames(2);
    }
    void MoveTo(float z) {
        truck->transform()->SetPosition({0.0f, 0.05f, z});
        // Trigger contacts are reported by the physics steps, so frames must pass before the
        // zone's state is read.
        Frames(3);
    }
    void Rain(float intensity) {
        sky->currentWeather =
            intensity > 0.0f ? SkyLightsRole::Condition::Rainy : SkyLightsRole::Condition::Clear;
        sky->rainIntensity = intensity;
    }
};

// In rain the zone hides the rain falling around the truck and on its windows and restores it on
// the way out; a zone left after the rain stopped inside restores nothing.
TEST_F(NoRainTest, AZoneHidesTheRainWhileTheTruckIsInside) {
    struct Case {
        const char* why;
        const char* quality;
        bool collide;
        float rainAtExit;
    } cases[] = {{"low drops, hidden", "Low", false, 1.0f},
                 {"high drops, hidden", "High", false, 1.0f},
                 {"colliding rain", "Low", true, 1.0f},
                 {"rain stopped inside", "Low", false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The framework sets the fixture up once for the whole test, so each case tears that world
        // down and builds a new one; starting with TearDown keeps the pairs balanced.
        TearDown();
        SetUp();
        // Set before the zone is built, so the zone is created under the case's quality.
        Prefs::SetRainDropsQuality(c.quality);
        const bool high = std::string(c.quality) == "High";
        BuildZone(false, c.collide);
        Rain(1.0f);
        MoveTo(100.0f);
        ASSERT_TRUE(zone->entered);
        // A colliding zone keeps the rain alive and turns on its collision instead of hiding it.
        EXPECT_EQ(rain->activeSelf(), c.collide);
        EXPECT_EQ(rainFall->activeSelf(), c.collide);
        EXPECT_EQ(rain->GetComponent<ParticleSystem>()->collision.enabled, c.collide);
        EXPECT_FALSE(truckRain->activeSelf());
        // The quality decides how the window drops are stopped: at high the front drops cease
        // emitting, at low the sky is told through SetNoRainArea.
        EXPECT_EQ(frontDrops->emission.enabled, !high);
        EXPECT_EQ(sky->noRainCalls, high ? std::vector<bool>{} : std::vector<bool>{true});
        if (!high) {
            EXPECT_FLOAT_EQ(zone->drops, 0.7f);
        }
        window->SetFloat("_Drops", 0.0f);  // the sky dries the low window inside
        Rain(c.rainAtExit);
        MoveTo(0.0f);
        EXPECT_FALSE(zone->entered);
        const bool restored = c.rainAtExit > 0.0f;
        EXPECT_EQ(truckRain->activeSelf(), restored);
        // Colliding rain was never hidden, so it is active on the way out in any case; hidden rain
        // comes back only if it still rains.
        EXPECT_EQ(rainFall->activeSelf(), restored || c.collide);
        EXPECT_EQ(rain->GetComponent<ParticleSystem>()->collision.enabled, c.collide && !restored);
        EXPECT_TRUE(frontDrops->emission.enabled);
        // The zone writes back the values it kept on entry: _Drops returns from 0 to 0.7.
        if (!high && restored) {
            EXPECT_EQ(sky->noRainCalls, (std::vector<bool>{true, false}));
            EXPECT_FLOAT_EQ(window->GetFloat("_Drops"), 0.7f);
            EXPECT_FLOAT_EQ(window->GetFloat("_Intensity"), 0.4f);
        }
    }
}

// A stop-rain zone ends rainy weather at the sky's next change; in clear weather it changes
// nothing, and leaving it always clears the flag.
TEST_F(NoRainTest, AStopRainZoneEndsRainyWeatherOnly) {
    for (bool raining : {true, false}) {
        SCOPED_TRACE(raining ? "rainy" : "clear");
        TearDown();
        SetUp();
        BuildZone(true, false);
        Rain(raining ? 1.0f : 0.0f);
        sky->nextWeather = SkyLightsRole::Condition::Foggy;
        sky->nextWeatherTime = 300;
        MoveTo(100.0f);
        EXPECT_EQ(sky->stopRainArea, raining);
        EXPECT_EQ(sky->nextWeather,
                  raining ? SkyLightsRole::Condition::Clear : SkyLightsRole::Condition::Foggy);
        // In rain the pending change is replaced by Clear and brought forward from 300 to 10,
        // while the current weather is still Rainy.
        EXPECT_EQ(sky->nextWeatherTime, raining ? 10 : 300);
        EXPECT_EQ(sky->currentWeather,
                  raining ? SkyLightsRole::Condition::Rainy : SkyLightsRole::Condition::Clear);
        EXPECT_TRUE(rainFall->activeSelf()) << "a stop-rain zone hides nothing";
        // Set by hand so that the clear case, where entry left the flag false, also has something
        // to clear.
        sky->stopRainArea = true;
        MoveTo(0.0f);
        EXPECT_FALSE(sky->stopRainArea);
    }
}

// Only the player truck's layer counts: a traffic car passing through changes nothing.
TEST_F(NoRainTest, OtherLayersPassThroughUnnoticed) {
    BuildZone(false, false);
    // BuildZone put the chassis on the vehicles' layer; this undoes it, so the trigger is crossed
    // by a body the zone must ignore.
    truck->transform()->Find("Chassis")->gameObject()->SetLayer(TruckLayers::Default);
    Rain(1.0f);
    MoveTo(100.0f);
    EXPECT_FALSE(zone->entered);
    EXPECT_TRUE(rainFall->activeSelf());
    EXPECT_TRUE(truckRain->activeSelf());
}

}  // namespace
}  // namespace Orvex
