/*
 * Checks what SkyValues builds and writes when rain starts or headlights change. The rain tests
 * add templates and usually a truck, call SetRainItems and then inspect the nodes that appear
 * under "Misc", the truck and the trailer. The headlight tests pass their own materials in through
 * MakeSky and read back the alpha that the sky writes to them. Tests that loop over cases reset
 * the engine and rebuild manager, templates, truck and sky in that order, because each step uses
 * the ones before it.
 */
#include "SkyFixture.h"
#include "engine/physics/BoxCollider.h"

namespace Orvex::WorldTesting {

namespace {

// Looks at direct children only and counts duplicates, which a plain Find would hide because it
// returns a single match.
int ChildrenNamed(const Ref<Transform>& parent, const std::string& name) {
    int count = 0;
    for (int i = 0; i < parent->childCount(); ++i) count += parent->GetChild(i)->name() == name ? 1 : 0;
    return count;
}

// Climbs from the child to the root. The child itself counts as under itself, and an empty child
// gives false.
bool Under(const Ref<Transform>& child, const Ref<Transform>& ancestor) {
    for (Ref<Transform> t = child; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

}  // namespace

TEST_F(SkyTest, RainRigIsBuiltOnceAndOutsideTheCabTheDropsStayOff) {
    AddRainTemplates();
    const Ref<VehicleController> truck = MakeTruck();
    const Ref<SkyValues> sky = MakeSky();
    sky->SetRainItems(true);
    // The second call repeats the first with rain already on; the counts of 1 below fail if it
    // builds another rig.
    sky->SetRainItems(true);
    const Ref<GameObject> misc = GameObject::Find("Misc");
    EXPECT_EQ(ChildrenNamed(misc->transform(), "RainSystem"), 1);
    EXPECT_EQ(ChildrenNamed(truck->transform(), "RainParticles"), 1);
    ASSERT_TRUE(sky->rainSystem);
    ASSERT_TRUE(sky->rainParticles);
    EXPECT_FALSE(sky->rainSystem->transform()->Find("RainDrops")->gameObject()->activeSelf());
    EXPECT_TRUE(truck->isRaining);
    ASSERT_EQ(sky->rainWindows.size(), 2u);
    // The windows are the two that MakeTruck made, and the drop level is written to their
    // materials. It goes back to 0 when the rain stops.
    EXPECT_EQ(sky->rainWindows[1]->GetFloat("_Drops"), 0.35f);
    EXPECT_TRUE(sky->puddlesEmission);
    EXPECT_TRUE(sky->splashEmission);
    const Ref<ParticleSystem> trail =
        sky->rainSystem->transform()->Find("RainDrops/ParticleFrontTrail")->GetComponent<ParticleSystem>();
    // The template gives this emitter no trail settings, so the values must have been written
    // while the rig was built.
    EXPECT_EQ(trail->trails.ratio, 0.5f);
    EXPECT_EQ(trail->trails.lifetime.Evaluate(), 1.0f);
    EXPECT_EQ(trail->trails.widthOverTrail.Evaluate(), 0.7f);
    EXPECT_EQ(ErrorsContaining("rain"), 0);
    EXPECT_EQ(ErrorsContaining("The truck has no"), 0);

    sky->SetRainItems(false);
    // After one frame the rain system can no longer be found under "Misc", while the truck keeps
    // its RainParticles node and has it switched off.
    Frames(1);
    EXPECT_FALSE(GameObject::Find("Misc/RainSystem"));
    EXPECT_FALSE(truck->isRaining);
    EXPECT_FALSE(truck->transform()->Find("RainParticles")->gameObject()->activeSelf());
    EXPECT_EQ(sky->rainWindows[0]->GetFloat("_Drops"), 0.0f);
}

// Each row pairs a cab with the place of its drop wipers. The first four rows differ only in the
// wipers' height and leave the left blade at zero; the last three move the blade as well.
TEST_F(SkyTest, DropWipersSitByTheCabModel) {
    struct Case {
        const char *brand, *model;
        Vector3 wipers, left;
    };
    const Case cases[] = {
        {"Volvo", "FH", {-1, -30, -48}, {0, 0, 0}},
        {"Man", "TGA", {-1, -25, -48}, {0, 0, 0}},
        {"Scania", "S", {-1, -28, -48}, {0, 0, 0}},
        {"Mercedes", "Axor", {-1, -24, -48}, {0, 0, 0}},
        {"Ford", "Fmax", {-1, -26.27f, -48}, {-0.78f, 0, 0}},
        {"Mack", "R", {1.3f, -38, -48}, {-0.71f, 1.86f, 1.87f}},
        {"Porsche", "911", {-2.19f, -2.39f, -48}, {0.27f, 0.89f, 0.71f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brand);
        ResetEngine();
        // The manager from SetUp belonged to the scene that was just reset, and MakeTruck and
        // MakeSky need a living one.
        manager = GameObject::Create("Game Manager")->AddComponent<GameManager>();
        AddRainTemplates();
        const Ref<VehicleController> truck = MakeTruck();
        truck->brand = c.brand;
        truck->model = c.model;
        const Ref<SkyValues> sky = MakeSky();
        sky->SetRainItems(true);
        ASSERT_TRUE(sky->dropWipers);
        const Ref<Transform> w = sky->dropWipers->transform();
        EXPECT_EQ(w->localPosition(), c.wipers);
        EXPECT_EQ(w->localScale(), Vector3(16, 16, 16));
        EXPECT_EQ(w->Find("Left")->localPosition(), c.left);
        const Ref<Physics::BoxCollider> collider = w->Find("Left")->GetComponent<Physics::BoxCollider>();
        ASSERT_TRUE(collider);
        // The left blade carries a collider that starts disabled, and its renderer is off too, so
        // the blade is present without being drawn.
        EXPECT_FALSE(collider->enabled());
        EXPECT_EQ(collider->size().z, 10.0f);
        EXPECT_FALSE(w->Find("Left")->GetComponent<MeshRenderer>()->enabled());
        EXPECT_EQ(w->Find("Right")->localScale(), Vector3(1.1f, 1, 1));
    }
}

TEST_F(SkyTest, ACoupledTrailerGetsItsOwnSpray) {
    AddRainTemplates();
    const Ref<VehicleController> truck = MakeTruck();
    const Ref<TrailerController> trailer = Couple(truck);
    const Ref<SkyValues> sky = MakeSky();
    sky->SetRainItems(true);
    EXPECT_TRUE(trailer->isRaining);
    EXPECT_TRUE(trailer->rained);
    ASSERT_TRUE(trailer->rainSplashLeft);
    EXPECT_TRUE(Under(trailer->rainSplashLeft, trailer->transform()));
    // The truck has a spray rig of its own, so being under the trailer is checked together with
    // not being under the truck.
    EXPECT_FALSE(Under(trailer->rainSplashLeft, truck->transform()));
    EXPECT_TRUE(trailer->rainMist);
    // Calls the trailer step directly after SetRainItems has already built the spray, so a second
    // RainParticles node would show up in the count.
    sky->SetTrailerRainParticles();
    EXPECT_EQ(ChildrenNamed(trailer->transform(), "RainParticles"), 1) << "built once per trailer";
}

// Each case leaves out one part of the truck. One error must name that part, and the rest of the
// rig must still be built.
TEST_F(SkyTest, AMissingRigChildIsNamedAndTheRestIsBuilt) {
    struct Case {
        bool wipers, front, side;
        const char* missing;
    };
    for (const Case c : {Case{false, true, true, "\"Wipers\""}, Case{true, false, true, "WindowsFront"},
                         Case{true, true, false, "WindowsSide"}}) {
        SCOPED_TRACE(c.missing);
        ResetEngine();
        // Errors of the case before would otherwise be counted with this one.
        errors.clear();
        manager = GameObject::Create("Game Manager")->AddComponent<GameManager>();
        AddRainTemplates();
        const Ref<VehicleController> truck = MakeTruck(c.wipers, c.front, c.side);
        const Ref<SkyValues> sky = MakeSky();
        sky->SetRainItems(true);
        EXPECT_EQ(ErrorsContaining("The truck has no"), 1);
        EXPECT_EQ(ErrorsContaining(c.missing), 1);
        EXPECT_TRUE(truck->transform()->Find("RainParticles"));
        EXPECT_TRUE(sky->rainSystem);
        EXPECT_TRUE(truck->isRaining);
    }
}

// Without a truck the rain system and its particles still appear, but there are no drop wipers,
// and the missing truck is not reported as an error.
TEST_F(SkyTest, WithoutATruckOnlyTheRainItselfIsBuilt) {
    AddRainTemplates();
    const Ref<SkyValues> sky = MakeSky();
    sky->SetRainItems(true);
    EXPECT_TRUE(sky->isRainSet);
    EXPECT_TRUE(sky->rainParticles);
    EXPECT_FALSE(sky->dropWipers);
    EXPECT_EQ(ErrorsContaining("rain"), 0);
}

TEST_F(SkyTest, EachRainStartDrawsNewMaxima) {
    AddRainTemplates();
    const Ref<SkyValues> sky = MakeSky();
    // -1 marks "nothing drawn yet"; it cannot be mistaken for a real maximum, which is at least
    // 0.45.
    float first = -1.0f;
    bool changed = false;
    for (int i = 0; i < 20; ++i) {
        sky->SetRainItems(true);
        EXPECT_GE(sky->maxRainCloudCoverage, 0.45f);
        EXPECT_LE(sky->maxRainCloudCoverage, 1.0f);
        EXPECT_GE(sky->maxCloudDarkness, 0.4f);
        EXPECT_LE(sky->maxCloudDarkness, 1.0f);
        EXPECT_GE(sky->maxCloseMist, 0.2f);
        EXPECT_LE(sky->maxCloseMist, 0.6f);
        if (first < 0.0f) first = sky->maxRainCloudCoverage;
        // Stays true once a single draw differs from the first. Two equal draws in a row are
        // therefore allowed; twenty equal ones are not.
        changed = changed || sky->maxRainCloudCoverage != first;
    }
    EXPECT_TRUE(changed);
}

// By day with rain 1 and a light intensity of 0.5 the headlight level is 0.2.
TEST_F(SkyTest, DayHeadlightsFadeWithLightAndRain) {
    const Ref<Material> high = Material::Create({}, "High");
    const Ref<Material> low = Material::Create({}, "Low");
    const Ref<Material> flare = Material::Create({}, "Flare");
    const Ref<Material> brake = Material::Create({}, "Brake");
    const Ref<SkyValues> sky = MakeSky(12.0f, [&](SkyValues& s) {
        // Runs after the curves are flattened, so 0.5 replaces the flat 1. The test keeps its own
        // references to the materials and can read what the sky writes.
        s.lightIntensity = AnimationCurve::Constant(0.0f, 24.0f, 0.5f);
        s.headlightHigh = high;
        s.headlightLow = low;
        s.headlightFlare = flare;
        s.brakeLight = brake;
    });
    sky->rainIntensity = 1.0f;
    sky->isHeadLightOn = true;
    sky->SetHeadlightIntensity(true, false);
    EXPECT_NEAR(sky->headLightIntensity, 0.2f, 1e-6f);
    // Each alpha is the level 0.2 times a factor of the lamp: 0.7 for high beam, 0.6 for low beam,
    // 0.8 for the flare and 0.2 for the brake light.
    EXPECT_NEAR(high->GetColor("_Color").a, 0.14f, 1e-6f);
    EXPECT_NEAR(low->GetColor("_Color").a, 0.12f, 1e-6f);
    EXPECT_NEAR(flare->GetColor("_Color").a, 0.16f, 1e-6f);
    EXPECT_NEAR(brake->GetColor("_Color").a, 0.04f, 1e-6f);
    sky->SetPostProcess(false);
    sky->SetHeadLightValues();
    // Without post-processing the high beam's factor is 0.5 in place of 0.7, so 0.2 * 0.5 = 0.1.
    EXPECT_NEAR(high->GetColor("_Color").a, 0.1f, 1e-6f);
}

TEST_F(SkyTest, TheNightSetIsWrittenOncePerNight) {
    const Ref<Material> high = Material::Create({}, "High");
    const Ref<Material> indicator = Material::Create({}, "Indicator");
    const Ref<SkyValues> sky = MakeSky(23.0f, [&](SkyValues& s) {
        s.headlightHigh = high;
        s.indicatorLight = indicator;
    });
    sky->isHeadLightOn = true;
    sky->SetHeadLightValues();
    // By day this field holds the computed level. At night it is -1, a value no brightness can
    // have, which marks the night set as written.
    EXPECT_EQ(sky->headLightIntensity, -1.0f);
    EXPECT_NEAR(high->GetColor("_Color").a, 0.7f, 1e-6f);
    // A probe value: if the sky wrote the night set again, the alpha would jump from 0.01 back to
    // 0.7. Neither a repeated call nor switching the lights off may do that.
    high->SetColor("_Color", Color(0, 0, 0, 0.01f));
    sky->SetHeadLightValues();
    sky->isHeadLightOn = false;
    sky->SetHeadLightValues();
    EXPECT_EQ(high->GetColor("_Color").a, 0.01f) << "the night set is already in place";
    // An indicator step leaves another level, so the next night set writes again.
    sky->isIndicating = true;
    sky->SetHeadLightValues();
    EXPECT_EQ(indicator->GetColor("_Color"), Color(1.0f, 0.2841876f, 0.0f, 0.4f));
    sky->isIndicating = false;
    sky->isHeadLightOn = true;
    sky->SetHeadLightValues();
    EXPECT_NEAR(high->GetColor("_Color").a, 0.7f, 1e-6f);
    // In the cab at night switching the lights on applies the night values again.
    high->SetColor("_Color", Color(0, 0, 0, 0.01f));
    sky->SetHeadlightIntensity(true, true);
    EXPECT_NEAR(high->GetColor("_Color").a, 0.7f, 1e-6f);
}

}  // namespace Orvex::WorldTesting
