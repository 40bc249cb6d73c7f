/*
 * Drives a road sign through its trigger callbacks and checks how it answers light beams and
 * vehicles. The fixture builds signs on one shared material. The tests call OnTriggerEnter and
 * OnTriggerExit themselves, step the engine with Frames, then read the glow from the renderer's
 * property block and the physical state from the body and collider. The reflection intensity
 * source is static, so it is cleared around every test.
 */
#include "world/TrafficSign.h"

#include <cmath>

#include "WorldFixture.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace Orvex::WorldTesting {
namespace {

class TrafficSignTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Cleared before as well as after each test, since a source set by one test would
        // otherwise change the glow ceiling in the next.
        TrafficSign::SetReflectionIntensitySource({});
        Shader::Definition definition;
        definition.name = "Testing/Sign";
        // The order matters: _SignGlow must stay third (index 2), the position the beam test
        // relies on.
        definition.properties = {{"_Color", 0, ShaderPropertyType::Color},
                                 {"_MainTex", 0, ShaderPropertyType::Texture},
                                 {"_SignGlow", 0, ShaderPropertyType::Float}};
        material = Material::Create(Shader::Register(definition));
    }
    void TearDown() override {
        TrafficSign::SetReflectionIntensitySource({});
        WorldTest::TearDown();
    }
    // A sign with its body, renderer and mesh collider, each of which can be left out.
    Ref<TrafficSign> Sign(bool interactable = true, bool withBody = true, bool withCollider = true) {
        const Ref<GameObject> object = GameObject::Create("Sign");
        // The object stays inactive while it is put together, so its parts and isInteractable are
        // in place before SetActive(true) brings the sign to life.
        object->SetActive(false);
        if (withBody) object->AddComponent<Physics::Rigidbody>();
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        if (withCollider) object->AddComponent<Physics::MeshCollider>()->SetIsTrigger(true);
        const Ref<TrafficSign> sign = object->AddComponent<TrafficSign>();
        sign->isInteractable = interactable;
        object->SetActive(true);
        return sign;
    }
    Ref<Physics::Collider> Beam(Vector3 position) {
        const Ref<Physics::Collider> beam = Truck("Headlight");
        beam->transform()->SetPosition(position);
        return beam;
    }
    // Reads the renderer's own property block rather than the material, so it gives the glow of
    // this one sign. A sign that was never lit is expected to read 0.
    static float Glow(const Ref<TrafficSign>& sign) {
        MaterialPropertyBlock block;
        sign->gameObject()->GetComponent<MeshRenderer>()->GetPropertyBlock(block);
        return block.GetFloat("_SignGlow");
    }
    Ref<Material> material;
};

TEST_F(TrafficSignTest, GlowCeilingFollowsTheBrightnessAndVanishesFarAway) {
    struct Case {
        float r, distanceSquared, expected;
    };
    // The values fit 2.5 * min(|r - 2|, 1) * (1 - d2 / 7000), with the last factor held at 0 or
    // above. For r = 1.5 at distance 0 that is 2.5 * 0.5 = 1.25; for r = 1 at d2 = 3500 it is
    // again 2.5 * 0.5 = 1.25.
    const Case cases[] = {
        {0.0f, 0.0f, 2.5f},  {1.0f, 0.0f, 2.5f},     {1.5f, 0.0f, 1.25f},   {2.0f, 0.0f, 0.0f},
        {2.5f, 0.0f, 1.25f}, {1.0f, 3500.0f, 1.25f}, {1.0f, 7000.0f, 0.0f}, {1.0f, 9000.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TrafficSign::TargetGlow(c.r, c.distanceSquared, 7000.0f), c.expected, 1e-5f)
            << "r " << c.r << " d2 " << c.distanceSquared;
}

TEST_F(TrafficSignTest, BeamLightsTheSignThroughItsThirdShaderPropertyAndItFadesWhenTheBeamLeaves) {
    TrafficSign::SetReflectionIntensitySource([] { return 1.5f; });
    const Ref<TrafficSign> sign = Sign();
    const Ref<Physics::Collider> beam = Beam({0, 0, 0});
    sign->OnTriggerEnter(beam);
    // 120 frames of 1/60 s are two seconds, enough for the easing to come within 0.01 of its
    // target.
    Frames(120);
    EXPECT_NEAR(Glow(sign), 1.25f, 0.01f) << "eased toward the ceiling at r = 1.5";
    EXPECT_EQ(material->GetFloat("_SignGlow"), 0.0f) << "the shared material is left alone";

    // Farther away the glow settles lower; from 7000 square metres on it is gone.
    beam->transform()->SetPosition({0, 0, std::sqrt(3500.0f)});
    Frames(120);
    // At a squared distance of 3500 half of the ceiling is left: 1.25 * (1 - 3500 / 7000) = 0.625.
    EXPECT_NEAR(Glow(sign), 0.625f, 0.01f);

    sign->OnTriggerExit(beam);
    Frames(120);
    EXPECT_EQ(Glow(sign), 0.0f);
    EXPECT_FALSE(sign->update) << "the routine ends once dark";
}

TEST_F(TrafficSignTest, WithoutASkyTheFullCeilingAppliesAndABeamSwitchedOffCountsAsGone) {
    const Ref<TrafficSign> sign = Sign();
    const Ref<Physics::Collider> beam = Beam({0, 0, 0});
    sign->OnTriggerEnter(beam);
    Frames(120);
    EXPECT_NEAR(Glow(sign), 2.5f, 0.01f);

    beam->gameObject()->SetActive(false);  // no exit callback comes
    // The sign has to notice the inactive beam by itself during these frames, clear entered, fade
    // to exactly 0 and end its routine.
    Frames(120);
    EXPECT_FALSE(sign->entered);
    EXPECT_EQ(Glow(sign), 0.0f);
    EXPECT_FALSE(sign->update);
}

TEST_F(TrafficSignTest, PlayersAndTrafficKnockOverAnInteractableSignOnly) {
    struct Case {
        const char* tag;
        bool interactable;
        bool falls;
    };
    // Both conditions must hold for a fall: one of the two vehicle tags and an interactable sign.
    // "Other Player" leaves the sign standing.
    const Case cases[] = {
        {"Player", true, true},    {"Traffic Vehicle", true, true}, {"Other Player", true, false},
        {"Untagged", true, false}, {"Player", false, false},        {"Traffic Vehicle", false, false},
    };
    for (const Case& c : cases) {
        const Ref<TrafficSign> sign = Sign(c.interactable);
        const Ref<Physics::Rigidbody> body = sign->gameObject()->GetComponent<Physics::Rigidbody>();
        // These start values are expected of non-interactable signs too, as they are checked
        // before any contact.
        EXPECT_TRUE(body->isKinematic());
        EXPECT_EQ(body->mass(), 100.0f);
        EXPECT_EQ(body->interpolation(), Physics::RigidbodyInterpolation::Interpolate);
        // No frame runs after this call, so the switch from kinematic trigger to falling solid
        // body must happen within the callback itself.
        sign->OnTriggerEnter(Truck(c.tag));
        EXPECT_EQ(!body->isKinematic(), c.falls) << c.tag << " interactable " << c.interactable;
        if (c.falls) {
            EXPECT_TRUE(body->useGravity()) << c.tag;
        }
        EXPECT_EQ(!sign->gameObject()->GetComponent<Physics::MeshCollider>()->isTrigger(), c.falls) << c.tag;
    }
}

TEST_F(TrafficSignTest, SignMissingAPartLogsOnceAndIgnoresBeamsAndVehicles) {
    for (const bool withBody : {false, true}) {
        errors.clear();
        // Each round leaves out exactly one part: the body when withBody is false, the mesh
        // collider when it is true.
        const Ref<TrafficSign> sign = Sign(true, withBody, !withBody);
        EXPECT_EQ(ErrorsContaining("needs a rigid body"), 1);
        sign->OnTriggerEnter(Beam({0, 0, 0}));
        sign->OnTriggerEnter(Truck("Player"));
        Frames(30);
        EXPECT_FALSE(sign->update);
        EXPECT_EQ(Glow(sign), 0.0f);
        // Still 1 after a beam, a vehicle and 30 frames: the error belongs to the sign's start and
        // must not repeat with each contact.
        EXPECT_EQ(ErrorsContaining("needs a rigid body"), 1);
    }
}

}  // namespace
}  // namespace Orvex::WorldTesting
