/*
 * Builds a stationary truck and a trailer from code, so that trailer tests can set speed, gear and
 * brake by hand and watch how the trailer controller answers. BuildTruck comes first, because the
 * trailer is placed relative to the fifth wheel that it creates. BuildTrailer then assembles the
 * trailer while it is inactive, lets the test adjust the controller, positions it, and normally
 * activates it and runs one frame. Couple joins the two afterwards. The stub sky and panel stand
 * where the game's own objects would be, and the fixture's members hold the parts that tests
 * inspect or change.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleJoint.h"
#include "engine/vehicle/WheelSet.h"
#include "game/GameManager.h"
#include "game/SkyRole.h"
#include "tests/support/LogRecorder.h"
#include "tests/truck/DrivingFixture.h"
#include "truck/CabPanelRole.h"
#include "truck/SkyLightsRole.h"
#include "truck/TrailerAudio.h"
#include "truck/TrailerController.h"
#include "truck/VehicleAudio.h"
#include "truck/WheelInfo.h"

namespace Orvex {

// The sky as the trailer reads it: an hour set by the test, and a count of rain hand-offs.
class TestSky : public Behaviour, public SkyRole, public SkyLightsRole {
public:
    float hourValue = 12.0f;
    int rainParticleCalls = 0;
    bool isDay() const override { return true; }
    float hour() const override { return hourValue; }
    void SetTrailerRainParticles() override { ++rainParticleCalls; }

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

// The cab panel on "UI/Controller".
class TestPanel : public Behaviour, public CabPanelRole {
protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

// What the test trailer has.
struct TrailerOptions {
    bool withRear = true;  // "Lights/Rear"
    bool withPark = true;  // "Collider/ParkCollider"
    bool withAxles = true;
    // With false, BuildTrailer stops after placing the trailer. The test must then activate the
    // object and run a frame itself before it relies on anything set up at start.
    bool startActive = true;
    std::function<void(TrailerController&)> configure = nullptr;  // before its start
};

// The test truck, held still (kinematic, its driving layer switched off so the test writes its
// telemetry), with a fifth wheel, wheel settings, audio, a game manager, a sky and the UI the
// trailer touches; and a two-axle test trailer built in code with everything its template holds.
class TrailerTest : public DrivingTest {
protected:
    static constexpr float RearWheelY = -0.5f;  // the truck's rear wheels, local
    static constexpr float BraceY = 0.2f;
    // Used as the z size of the park collider. TrailerTemplateTest expects a brake shift of -10 /
    // length below 20 m, which for this length gives -10 / 12, about -0.83.
    static constexpr float ParkLength = 12.0f;
    const Vector3 kingpin{0.0f, 1.2f, 5.0f};  // trailer local

    Ref<GameManager> manager;
    Ref<TestSky> sky;
    Ref<TestPanel> panel;
    // The detachButton here is the one under "UI/Controller/Right/Other". A second object named
    // "DetachTrailer" sits under "UI/Other" and has no Button, so a search by bare name could find
    // the wrong one.
    Ref<Button> detachButton, liftButton;
    Ref<Text> towText;
    Ref<Transform> fifthWheel;
    Ref<WheelInfo> info;
    Ref<VehicleAudio> truckAudio;

    Ref<GameObject> trailer;
    Ref<TrailerController> tc;
    Ref<VehiclePhysics::Vehicle> trailerVehicle;
    Ref<VehiclePhysics::VehicleJoint> joint;
    std::vector<Ref<VehiclePhysics::VehicleWheel>> trailerWheels;
    Ref<Material> lights, paint;

    void BuildTruck(const DrivingOptions& options = {}) {
        Build(options);
        body->SetIsKinematic(true);
        controller->SetEnabled(false);
        controller->gearRatios = {6.0f, 4.0f, 2.0f, 1.0f};
        controller->trailergearRatios = {9.0f, 6.0f, 4.0f, 2.0f, 1.0f};
        // Indices 2 and 3 are the rear pair, the same two that go into the rear spring setting
        // below. Just the height is replaced; x and z stay as the base fixture placed them.
        for (int i : {2, 3}) {
            Vector3 p = wheels[size_t(i)]->transform()->localPosition();
            p.y = RearWheelY;
            wheels[size_t(i)]->transform()->SetLocalPosition(p);
        }
        Ref<GameObject> anchors = GameObject::Create("Anchors", comObject->transform()->parent());
        fifthWheel = GameObject::Create("TrailerAnchor", anchors->transform())->transform();
        fifthWheel->SetLocalPosition({0.0f, 1.2f, -2.0f});
        controller->vehicleAudio =
            GameObject::Create("Sound", truck->transform())->AddComponent<VehicleAudio>();
        truckAudio = controller->vehicleAudio;
        // The truck is switched off while WheelInfo is added and filled, so that the component
        // already has its spring settings when the truck becomes active again. The game manager
        // below is built in the same order, with its sky and player set before activation.
        truck->SetActive(false);
        info = truck->AddComponent<WheelInfo>();
        WheelInfo::SpringSetting front, rear;
        front.wheels = {wheels[0], wheels[1]};
        rear.isRear = true;
        rear.wheels = {wheels[2], wheels[3]};
        info->springs = {front, rear};
        truck->SetActive(true);
        info->SetEnabled(false);  // its blends are its own tests' business

        Ref<GameObject> managerObject = GameObject::Create("Game Manager");
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        sky = GameObject::Create("Sky")->AddComponent<TestSky>();
        manager->skyValues = sky;
        manager->currentPlayer = controller;
        manager->developerMode = true;  // keeps the log on for the error checks
        managerObject->SetActive(true);

        // Names and nesting matter from here to the end of the method, since they form paths such
        // as "UI/Other/TowTruck/Text" and "Misc/UIRender/PlateRender". Renaming or moving an
        // object changes the path under which it can be found.
        Ref<GameObject> ui = GameObject::Create("UI");
        Ref<GameObject> controls = GameObject::Create("Controller", ui->transform());
        panel = controls->AddComponent<TestPanel>();
        Ref<GameObject> other =
            GameObject::Create("Other", GameObject::Create("Right", controls->transform())->transform());
        detachButton = GameObject::Create("DetachTrailer", other->transform())->AddComponent<Button>();
        detachButton->SetInteractable(false);
        liftButton = GameObject::Create("LiftAxle", other->transform())->AddComponent<Button>();
        Ref<GameObject> uiOther = GameObject::Create("Other", ui->transform());
        towText =
            GameObject::Create("Text", GameObject::Create("TowTruck", uiOther->transform())->transform())
                ->AddComponent<Text>();
        GameObject::Create("TrailerPlate", uiOther->transform());
        GameObject::Create("DetachTrailer", uiOther->transform());
        Ref<GameObject> job = GameObject::Create("Job", ui->transform());
        GameObject::Create("Complete", job->transform())->SetActive(false);
        Ref<GameObject> misc = GameObject::Create("Misc");
        GameObject::Create("PlateRender", GameObject::Create("UIRender", misc->transform())->transform());
    }

    // A trailer whose kingpin is `offset` (in the kingpin frame) away from the fifth wheel.
    void BuildTrailer(Vector3 offset = {0.0f, 0.0f, 5.0f}, const TrailerOptions& options = {}) {
        // BuildTruck must have run, because PlaceTrailer reads fifthWheel. The trailer stays
        // inactive until all children, components and controller fields are in place.
        trailer = GameObject::Create("Trailer");
        trailer->SetActive(false);
        Ref<Physics::Rigidbody> trailerBody = trailer->AddComponent<Physics::Rigidbody>();
        (void)trailerBody->SetMass(10000.0f);
        trailerBody->SetIsKinematic(true);
        trailerWheels.clear();
        if (options.withAxles) {
            // Wheels are stored axle by axle, left before right: 0 and 1 at z = -4, 2 and 3 at z =
            // -5.5. The vehicle receives them in this order, so tests can match a wheel state to
            // its index. Without axles the vehicle gets no colliders and trailerWheels stays
            // empty.
            for (float z : {-4.0f, -5.5f})
                for (float x : {-1.0f, 1.0f}) {
                    Ref<GameObject> wheel = GameObject::Create("Wheel", trailer->transform());
                    wheel->transform()->SetLocalPosition({x, 0.5f, z});
                    auto collider = wheel->AddComponent<VehiclePhysics::VehicleWheel>();
                    (void)collider->SetSpringRate(100000.0f);
                    trailerWheels.push_back(collider);
                }
        }
        trailerVehicle = trailer->AddComponent<VehiclePhysics::Vehicle>();
        if (options.withAxles) {
            // A failure here marks the test as failed but does not stop the build, so later
            // failures may be mere consequences of this one.
            EXPECT_TRUE(trailerVehicle->SetWheelColliders(trailerWheels).Ok());
        }
        Ref<GameObject> pivots = GameObject::Create("Pivots", trailer->transform());
        Ref<GameObject> pin = GameObject::Create("Anchor", pivots->transform());
        pin->transform()->SetLocalPosition(kingpin);
        GameObject::Create("CoM", pivots->transform())->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
        joint = trailer->AddComponent<VehiclePhysics::VehicleJoint>();
        joint->SetAnchor(pin->transform());
        // Disabled at first, so placing the trailer near the truck does not yet tie the two
        // together.
        joint->SetEnabled(false);
        Ref<GameObject> brace = GameObject::Create("Brace", trailer->transform());
        brace->transform()->SetLocalPosition({0.0f, BraceY, 3.0f});
        brace->AddComponent<Physics::BoxCollider>()->SetSize({2.0f, 0.5f, 0.3f});
        GameObject::Create("BlobShadow", trailer->transform());
        if (options.withPark) {
            Ref<GameObject> park = GameObject::Create(
                "ParkCollider", GameObject::Create("Collider", trailer->transform())->transform());
            park->AddComponent<Physics::BoxCollider>()->SetSize({2.5f, 4.0f, ParkLength});
        }
        Ref<GameObject> chassis = GameObject::Create("Chassis", trailer->transform());
        lights = Material::Create(Shader::Find("Standard"), "Lights");
        paint = Material::Create(Shader::Find("Standard"), "Paint");
        // The lamp material sits in the second slot, behind the paint. Code that simply took the
        // first material of the renderer would get the wrong one.
        chassis->AddComponent<MeshRenderer>()->SetSharedMaterials({paint, lights});
        Ref<GameObject> lamps = GameObject::Create("Lights", trailer->transform());
        for (const char* name : {"Rear", "Reverse"}) {
            // The conversion to std::string makes this compare the text; comparing two const char
            // pointers would compare addresses. Leaving out "Rear" still builds "Reverse".
            if (std::string(name) == "Rear" && !options.withRear) continue;
            Ref<GameObject> group = GameObject::Create(name, lamps->transform());
            GameObject::Create("Left", group->transform())->AddComponent<MeshRenderer>();
            group->SetActive(false);
        }
        Ref<GameObject> indicators = GameObject::Create("Indicator", lamps->transform());
        Ref<GameObject> left = GameObject::Create("Left", indicators->transform());
        left->AddComponent<MeshRenderer>();
        GameObject::Create("Right", indicators->transform());
        tc = trailer->AddComponent<TrailerController>();
        tc->ColorMaterial = paint;
        // Runs while the trailer is inactive and before it is placed, so the callback can change
        // controller fields but cannot yet read the final position. The check is needed because
        // calling an empty std::function throws.
        if (options.configure) options.configure(*tc);
        // Placement comes before activation, so the trailer's first frame already sees the
        // requested distance to the fifth wheel.
        PlaceTrailer(offset);
        if (options.startActive) {
            trailer->SetActive(true);
            Frames(1);  // its start
        }
    }

    // Puts the trailer so that the fifth wheel is `offset` from the kingpin, both heading +z.
    void PlaceTrailer(Vector3 offset) {
        // Solves for the trailer's origin. With the fifth wheel at (0, 1.2, -2) and the default
        // offset (0, 0, 5), the origin is (0, 0, -12). The kingpin then lies at z = -12 + 5 = -7,
        // five metres behind the fifth wheel and at the same height. Adding the kingpin unrotated
        // is correct because the rotation is set to identity.
        trailer->transform()->SetPositionAndRotation(fifthWheel->position() - offset - kingpin,
                                                     Quaternion::identity);
    }

    // Writes straight into the truck controller. BuildTruck disabled that component, so its own
    // driving step does not overwrite these values.
    void EngineAndGear(bool running, int gear) {
        controller->engineWorking = running ? 1 : 0;
        controller->gear = gear;
    }

    // Couples as the job does: the legs are to be raised.
    void Couple() {
        // Set before Connect so that the coupling starts with the legs due to go up. The flag
        // turns false once they are raised, which tests can wait for.
        tc->raiseLegs = true;
        tc->Connect();
    }

    void TearDown() override {
        // Releases the trailer before the base class tears down. The other references need no
        // reset between tests, since gtest creates a new fixture object for each one.
        trailer = {};
        DrivingTest::TearDown();
    }
};

}  // namespace Orvex
