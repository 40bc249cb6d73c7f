/*
 * Checks what a trailer shows: its lamps, metallic paint, dirt and dust, rain splashes, guide line
 * and wheels. The tests build the truck first and the trailer second, then either couple them or
 * call the controller's methods directly. Results are read back from shared places, namely the
 * lights and paint materials, global shader values and the truck's panel, and from the active
 * switches of the trailer's objects. Because that state outlives a single call, several tests
 * preset a value that differs from the expected one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MaterialPropertyBlock.h"
#include "tests/truck/TrailerFixture.h"
#include "truck/WheelsList.h"

namespace Orvex {
namespace {

// Reads the object's own switch, so an inactive parent does not change the answer. The path must
// exist, as the result of Find is used without a check.
bool Active(const Ref<GameObject>& trailer, const char* path) {
    return trailer->transform()->Find(path)->gameObject()->activeSelf();
}

TEST_F(TrailerTest, LightsModeOnATrailerWithoutRearLampsOnlySetsTheLowBeam) {
    BuildTruck();
    BuildTrailer({0.0f, 0.0f, 5.0f}, {.withRear = false});
    // Both values start above zero so the test can tell a value that was written from one left
    // alone: the low beam must drop to 0 while the brake value stays at 2.
    lights->SetFloat("LowBeamIntensity", 2.0f);
    lights->SetFloat("BrakeIntensity", 2.0f);
    trailer->transform()->Find("Lights/Reverse")->gameObject()->SetActive(true);
    tc->SetLightsMode(0);
    EXPECT_FLOAT_EQ(lights->GetFloat("LowBeamIntensity"), 0.0f);
    EXPECT_FLOAT_EQ(lights->GetFloat("BrakeIntensity"), 2.0f);
    EXPECT_TRUE(Active(trailer, "Lights/Reverse"));
}

TEST_F(TrailerTest, LightsModeSwitchesTheTailLamps) {
    BuildTruck();
    BuildTrailer();
    // Mode 1 turns on both the lamp object and the material's intensity; mode 0 has to undo both,
    // since either one left on would disagree with the other.
    tc->SetLightsMode(1);
    EXPECT_TRUE(Active(trailer, "Lights/Rear"));
    EXPECT_FLOAT_EQ(lights->GetFloat("LowBeamIntensity"), 2.0f);
    tc->SetLightsMode(0);
    EXPECT_FALSE(Active(trailer, "Lights/Rear"));
    EXPECT_FLOAT_EQ(lights->GetFloat("LowBeamIntensity"), 0.0f);
}

TEST_F(TrailerTest, CouplingHandsTheLampsToThePanelAndAppliesTheLightState) {
    struct Case {
        int gear;
        bool engine;
        std::uint8_t lightStatus;
        bool reverse, lowBeam;
    };
    // Reverse needs gear -1 and a running engine together: the second row has the gear but no
    // engine, so it stays dark. Light status 1 and 2 both give the low beam, and neither depends
    // on the engine in these rows.
    const Case cases[] = {
        {-1, true, 0, true, false},
        {-1, false, 1, false, true},
        {0, true, 2, false, true},
        {0, true, 0, false, false},
    };
    BuildTruck();
    for (const Case& c : cases) {
        // The status is cast to int because a std::uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message()
                     << "gear " << c.gear << " engine " << c.engine << " lights " << int(c.lightStatus));
        BuildTrailer({0.0f, 0.0f, 5.0f});
        // Panel, engine and gear are set before Couple(), since the coupling itself has to apply
        // the state it finds.
        panel->lightStatus = c.lightStatus;
        EngineAndGear(c.engine, c.gear);
        Couple();
        EXPECT_EQ(panel->trailerBrakeProjector, trailer->transform()->Find("Lights/Rear")->gameObject());
        EXPECT_EQ(panel->trailerReverseProjector, trailer->transform()->Find("Lights/Reverse")->gameObject());
        EXPECT_EQ(panel->trailerIndicatorLeftProjector,
                  trailer->transform()->Find("Lights/Indicator/Left")->gameObject());
        EXPECT_EQ(panel->trailerIndicatorRightProjector,
                  trailer->transform()->Find("Lights/Indicator/Right")->gameObject());
        for (const char* path : {"Lights/Rear/Left", "Lights/Reverse/Left", "Lights/Indicator/Left"}) {
            const Ref<Renderer> lamp = trailer->transform()->Find(path)->GetComponent<Renderer>();
            // Asserted first, so that the stencil value below comes from a block the lamp really
            // carries.
            ASSERT_TRUE(lamp->HasPropertyBlock()) << path;
            MaterialPropertyBlock block;
            lamp->GetPropertyBlock(block);
            // The reference must lie in 2 to 99, both ends included.
            const int stencil = block.GetInt("_StencilRef");
            EXPECT_GE(stencil, 2) << path;
            EXPECT_LE(stencil, 99) << path;
        }
        EXPECT_FLOAT_EQ(lights->GetFloat("ReverseIntensity"), c.reverse ? 2.0f : 0.0f);
        EXPECT_EQ(Active(trailer, "Lights/Reverse"), c.reverse);
        EXPECT_FLOAT_EQ(lights->GetFloat("LowBeamIntensity"), c.lowBeam ? 2.0f : 0.0f);
        EXPECT_EQ(Active(trailer, "Lights/Rear"), c.lowBeam);
        // Disabling the trailer turns everything off.
        tc->SetEnabled(false);
        for (const char* value : {"LowBeamIntensity", "BrakeIntensity", "ReverseIntensity",
                                  "LeftIndicatorIntensity", "RightIndicatorIntensity"})
            EXPECT_FLOAT_EQ(lights->GetFloat(value), 0.0f) << value;
        for (const char* path :
             {"Lights/Rear", "Lights/Reverse", "Lights/Indicator/Left", "Lights/Indicator/Right"})
            EXPECT_FALSE(Active(trailer, path)) << path;
        // Removed at once, so the next row's trailer is the only one in the scene.
        Object::DestroyImmediate(trailer);
    }
}

TEST_F(TrailerTest, MetallicPaintTurnsWithSpeedAndWrapsPastAFullTurn) {
    BuildTruck();
    controller->speed = 100.0f;  // -3 degrees a frame
    // The configure callback runs before the trailer's first frame, so that frame already turns
    // the paint; this is why the value read next is -3 and not 0.
    BuildTrailer({0.0f, 0.0f, 30.0f}, {.configure = [](TrailerController& t) { t.isMetallic = true; }});
    const float first = tc->materialRotationVal;
    EXPECT_FLOAT_EQ(first, -3.0f);
    Frames(10);
    // One frame from the build plus ten more make 11 x -3 = -33.
    EXPECT_NEAR(tc->materialRotationVal, -33.0f, 1e-3f);
    // The shader matrix must be a pure rotation about the up axis by the same angle, without
    // offset or scale.
    const Matrix4x4 expected =
        Matrix4x4::TRS(Vector3(), Quaternion::AngleAxis(-33.0f, Vector3::up), Vector3::one);
    const Matrix4x4 written = paint->GetMatrix("_Rotation");
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(written[i], expected[i], 1e-5f) << i;
    Frames(110);  // -363 this frame
    // Frame 120 brings the angle to -360, which is not yet past a full turn. Frame 121 reaches
    // -363 and the value restarts at 0, not at the remainder of -3.
    EXPECT_FLOAT_EQ(tc->materialRotationVal, 0.0f);
}

TEST_F(TrailerTest, DirtInTheRainAfterItAndOnceDried) {
    BuildTruck();
    // Set before the start, because the rained flag checked below is derived from the starting
    // dirtiness.
    BuildTrailer({0.0f, 0.0f, 30.0f}, {.configure = [](TrailerController& t) {
                     t.dirtiness = 0.8f;
                     t.dustiness = 0.5f;
                 }});
    EXPECT_TRUE(tc->rained);  // dirtier than 0.4 at the start
    tc->isRaining = true;
    // Rain at 120 km/h: 0.012 dirt and 0.12 dust a tick, until the dirt is down to 0.5.
    tc->DirtStep(120.0f);
    // Rain washes in proportion to speed: 0.8 - 120 x 0.0001 = 0.788 for dirt and 0.5 - 120 x
    // 0.001 = 0.38 for dust.
    EXPECT_NEAR(tc->dirtiness, 0.788f, 1e-5f);
    EXPECT_NEAR(tc->dustiness, 0.38f, 1e-5f);
    EXPECT_NEAR(Shader::GetGlobalFloat("_TrailerDirtiness"), 0.788f, 1e-5f);
    EXPECT_NEAR(Shader::GetGlobalFloat("_TrailerDustiness"), 0.38f, 1e-5f);
    int steps = 1;
    // Counting starts at 1 for the tick already made. The limit of 100 ends the loop should the
    // dirt stop falling.
    for (; tc->dirtiness > 0.5f && steps < 100; ++steps) tc->DirtStep(120.0f);
    EXPECT_NEAR(steps, 25, 1);  // 0.3 at 0.012 a tick
    // Dust at 0.12 a tick is used up on the fifth tick and must then stay at 0 instead of going
    // negative.
    EXPECT_FLOAT_EQ(tc->dustiness, 0.0f);
    const float low = tc->dirtiness;
    tc->DirtStep(120.0f);  // below half it gathers mud
    // The direction flips at half: this tick adds 120 x 0.00004 = 0.0048 although it is still
    // raining.
    EXPECT_NEAR(tc->dirtiness, low + 120.0f * 0.00004f, 1e-6f);
    EXPECT_FLOAT_EQ(tc->orgDirtiness, tc->dirtiness);

    // After rain: 0.0015 a tick to exactly 1, then the mud dries by the sky's clock.
    tc->isRaining = false;
    // Both flags are forced, which puts the trailer at the start of the phase after rain.
    tc->rained = true;
    tc->dried = false;
    sky->hourValue = 14.0f;
    int ticks = 0;
    // Ends when the controller clears rained, which happens as the dirt reaches 1; the hour at
    // that moment is the start of drying.
    while (tc->rained && ticks < 1000) {
        tc->DirtStep(50.0f);
        ++ticks;
    }
    EXPECT_FLOAT_EQ(tc->dirtiness, 1.0f);
    EXPECT_FLOAT_EQ(tc->dirtDriedHour, 14.0f);
    // With low at 0.5 the way left is 0.4952, and 0.4952 / 0.0015 = 330.1 gives 331 ticks. One
    // tick either way is allowed for rounding.
    EXPECT_NEAR(ticks, int(std::ceil((1.0f - low - 120.0f * 0.00004f) / 0.0015f)), 1);

    tc->DirtStep(50.0f);
    EXPECT_FALSE(tc->dried);
    sky->hourValue = 14.5f;
    tc->DirtStep(50.0f);
    EXPECT_FALSE(tc->dried) << "half an hour exactly is not yet dry";
    EXPECT_FLOAT_EQ(tc->dustiness, 0.0f);
    sky->hourValue = 14.51f;
    tc->DirtStep(50.0f);
    EXPECT_TRUE(tc->dried);
    // The tick that finds the mud dry also lays the first dust: 50 x 0.00005 = 0.0025. Dirt then
    // falls by a 12.5th of that, to 0.9998.
    EXPECT_NEAR(tc->dustiness, 50.0f * 0.00005f, 1e-7f);
    EXPECT_NEAR(tc->dirtiness, 1.0f - tc->dustiness / 12.5f, 1e-6f);
    EXPECT_NEAR(Shader::GetGlobalFloat("_TrailerDustiness"), tc->dustiness, 1e-7f);
}

TEST_F(TrailerTest, DirtTicksEveryHalfSecondWhileCoupled) {
    BuildTruck();
    BuildTrailer();
    EngineAndGear(true, 0);
    Couple();
    tc->isRaining = true;
    tc->dirtiness = 0.2f;
    controller->speedInKphValue = 100.0f;
    // At 60 frames a second, 29 frames are 0.483 s and no tick is due. Two more pass half a
    // second, and one tick adds 100 x 0.00004 to give 0.204.
    Frames(29);
    EXPECT_FLOAT_EQ(tc->dirtiness, 0.2f);
    Frames(2);
    EXPECT_NEAR(tc->dirtiness, 0.2f + 100.0f * 0.00004f, 1e-6f);
}

TEST_F(TrailerTest, RainSplashesGoToTheLastAxle) {
    BuildTruck();
    BuildTrailer();
    // The emitters are optional, so a call without them has to return without touching anything.
    tc->SetRainSplashPosition(true);  // no emitters: nothing
    Ref<GameObject> rain = GameObject::Create("RainParticles", trailer->transform());
    tc->rainSplashLeft = GameObject::Create("Left", rain->transform())->transform();
    tc->rainSplashRight = GameObject::Create("Right", rain->transform())->transform();
    tc->rainMist = GameObject::Create("Mist", rain->transform())->transform();
    tc->SetRainSplashPosition(true);
    // The splashes go 1 m to either side, and the mist shares the left splash's height and depth.
    const Vector3 left = tc->rainSplashLeft->localPosition();
    EXPECT_FLOAT_EQ(left.x, -1.0f);
    EXPECT_FLOAT_EQ(left.y, 0.5f);
    EXPECT_FLOAT_EQ(left.z, -5.5f);
    EXPECT_FLOAT_EQ(tc->rainSplashRight->localPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(tc->rainMist->localPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(tc->rainMist->localPosition().z, -5.5f);
    EXPECT_TRUE(tc->rainSplashLeft->gameObject()->activeSelf());
}

TEST_F(TrailerTest, GuideLineFollowsTheTruck) {
    BuildTruck();
    BuildTrailer({0.0f, 0.0f, 30.0f});
    Ref<GameObject> spline = GameObject::Create(
        "Spline", GameObject::Create("TrailerNav", GameObject::Find("Misc")->transform()->Find("UIRender"))
                      ->transform());
    // The control points must exist under Misc/UIRender/TrailerNav/Spline before SetNavPoints,
    // which fills the start, middle and end points.
    for (const char* name : {"CP0000", "CP0001", "CP0002"}) GameObject::Create(name, spline->transform());
    tc->SetNavPoints(tc->transform());
    EXPECT_EQ(tc->navEndPoint->position(), trailer->transform()->position());
    EXPECT_EQ(tc->navStartPoint->position(), truck->transform()->position());
    tc->showNav = true;
    Frames(19);  // 0.3 s
    // Once the line is shown, its start moves from the truck's origin to 5 m behind it. The middle
    // point is halfway to the trailer, shifted by 5 to the side and 5 up.
    const Vector3 start = truck->transform()->position() - truck->transform()->forward() * 5.0f;
    EXPECT_NEAR(Vector3::Distance(tc->navStartPoint->position(), start), 0.0f, 1e-4f);
    const Vector3 mid = (start + trailer->transform()->position()) * 0.5f + Vector3{-5.0f, 5.0f, 0.0f};
    EXPECT_NEAR(Vector3::Distance(tc->navMidPoint->position(), mid), 0.0f, 1e-4f);
}

TEST_F(TrailerTest, WheelDressingTakesTheRecordsPartsAndColours) {
    BuildTruck();
    BuildTrailer();
    // A small wheel library: a rim with its two painted parts, a tyre set and its shadow mesh.
    Ref<GameObject> models = GameObject::Create("WheelModels");
    Ref<GameObject> rim = GameObject::Create("Rim7", models->transform());
    for (const char* part : {"Main", "Frame"})
        GameObject::Create(part, rim->transform())
            ->AddComponent<MeshRenderer>()
            ->SetSharedMaterial(Material::Create(Shader::Find("Standard"), part));
    // The detail sits two levels deep, Items/Nuts/Nuts: the first name picks the set and the
    // second the painted part in it.
    Ref<GameObject> nuts =
        GameObject::Create("Nuts", GameObject::Create("Items", rim->transform())->transform());
    GameObject::Create("Nuts", nuts->transform())
        ->AddComponent<MeshRenderer>()
        ->SetSharedMaterial(Material::Create(Shader::Find("Standard"), "Nut"));
    Ref<GameObject> tyres = GameObject::Create("Tyres", models->transform());
    Ref<GameObject> set = GameObject::Create("Road", tyres->transform());
    // Winter is there to be left out: the built tyre must hold the variant named by the record and
    // the shared Items.
    for (const char* variant : {"Road", "Winter", "Items"}) GameObject::Create(variant, set->transform());
    Ref<GameObject> lod =
        GameObject::Create("Road.LOD", GameObject::Create("Tyres.LOD", models->transform())->transform());
    GameObject::Create("Mesh", lod->transform())->AddComponent<MeshRenderer>();
    // The library's shadow mesh is inactive, so the copy on the wheel has to be switched on, which
    // is checked below.
    lod->SetActive(false);

    Ref<GameObject> slot = GameObject::Create("WheelSlot", trailer->transform());
    slot->transform()->SetLocalPosition({-1.0f, 0.5f, -4.0f});
    Zqt::WheelData data;
    data.Name = "Rim7";
    data.Tyre = "Road";
    // Dashes separate the channels and the comma is the decimal mark, so this reads as 0.5, 0.25,
    // 1 with alpha 1.
    data.ColorMiddle = "0,5-0,25-1";
    data.MetallicMiddle = 0.7f;
    data.MetallicFrame = 0.1f;
    data.Details = {{"Nuts", "Nuts", "1-0-0", 0.9f}};
    tc->LoadWheel(slot->transform(), models->transform(), data);

    const Ref<Transform> builtRim = slot->transform()->Find("Rim");
    ASSERT_TRUE(builtRim);
    const Ref<Material> main = builtRim->Find("Main")->GetComponent<Renderer>()->sharedMaterial();
    EXPECT_EQ(main->GetColor("_BaseColor"), Color(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(main->GetFloat("_Metallic"), 0.7f);
    const Ref<Material> frame = builtRim->Find("Frame")->GetComponent<Renderer>()->sharedMaterial();
    EXPECT_FLOAT_EQ(frame->GetFloat("_Metallic"), 0.1f);
    // The record names no colour for the frame, so only its metallic value is written and no base
    // colour appears.
    EXPECT_FALSE(frame->HasProperty("_BaseColor"));
    const Ref<Material> nut = builtRim->Find("Items/Nuts/Nuts")->GetComponent<Renderer>()->sharedMaterial();
    EXPECT_EQ(nut->GetColor("_BaseColor"), Color(1.0f, 0.0f, 0.0f, 1.0f));
    const Ref<Transform> tyre = slot->transform()->Find("Tyre");
    ASSERT_TRUE(tyre);
    EXPECT_TRUE(tyre->Find("Road"));
    EXPECT_TRUE(tyre->Find("Items"));
    EXPECT_FALSE(tyre->Find("Winter"));
    const Ref<Transform> shadow = slot->transform()->Find("TyreShadowCaster");
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(shadow->gameObject()->activeSelf());
    // The extra mesh may cast a shadow but must not be drawn over the tyre.
    EXPECT_EQ(shadow->Find("Mesh")->GetComponent<Renderer>()->shadowCastingMode,
              ShadowCastingMode::ShadowsOnly);
    // A left wheel faces outward.
    EXPECT_NEAR(builtRim->localEulerAngles().y, 180.0f, 1e-3f);
}

}  // namespace
}  // namespace Orvex
