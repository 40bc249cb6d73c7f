/*
 * Checks how the vehicles builder equips a vehicle template from outside with sensors, audio, a
 * label, smoke and a network object, and how wheel data holds on to its first collider readings.
 * SetUp catalogues the part templates and hands them to the builder. A test then makes a vehicle
 * tree as JSON, may strip fields from it, instantiates it under an inactive holder and has
 * InitializeMod change that instance in place. Results are read from the vehicle and from the
 * fixture's error list, which has to be cleared between runs within one test. The wheel test
 * builds its own objects and leaves the builder alone.
 */
#include "TrafficFixture.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/Text.h"
#include "multiplayer/sync/NetworkObject.h"
#include "traffic/TrafficAudioController.h"
#include "traffic/TrafficSensor.h"
#include "traffic/TrafficWheelData.h"

namespace Orvex::TrafficTesting {
namespace {

// A vehicle template from outside (a 2 x 1.5 x 4 m body box), and the builder's sensor set, audio
// set, debug label and smoke as catalogued templates.
class TrafficAssetSetupTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        // Done before the templates are loaded, as "Stats" carries a Text component.
        TypeRegistry::Global().Use(RegisterUiTypes);
        const auto sensor = [](const char* name, json children = json::array()) {
            return json{{"name", name},
                        {"components", {{{"type", "Transform"}}, {{"type", "Orvex.TrafficSensor"}}}},
                        {"children", children}};
        };
        // A trigger box with no TrafficSensor component. The two side sensors in the set are such
        // plain boxes, unlike the front and audio ones.
        const auto box = [](const char* name) {
            return json{
                {"name", name},
                {"components",
                 {{{"type", "Transform"}}, {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}}}}};
        };
        // The trigger box becomes the front sensor's child 0, whose tag the first test reads.
        json front = sensor("Front Sensor", json::array({box("Trigger")}));
        // The order of the children matters: front is 0, audio 1 and "Side Sensors" 2, and the
        // second test removes the last by that index.
        AddTemplate("Traffic/Sensors",
                    {{"name", "Sensors"},
                     {"components", {{{"type", "Transform"}}}},
                     {"children", json::array({front,
                                               sensor("Audio Sensor"),
                                               {{"name", "Side Sensors"},
                                                {"components", {{{"type", "Transform"}}}},
                                                {"children", json::array({box("Left Side Sensor"),
                                                                          box("Right Side Sensor")})}}})}});
        AddTemplate("Traffic/Audios",
                    {{"name", "Audios"},
                     {"components", {{{"type", "Transform"}}, {{"type", "Orvex.TrafficAudioController"}}}}});
        AddTemplate("Traffic/Stats",
                    {{"name", "Stats"}, {"components", {{{"type", "Transform"}}, {{"type", "Text"}}}}});
        AddTemplate("Traffic/Smoke", {{"name", "Smoke"}, {"components", {{{"type", "Transform"}}}}});
        builder = MakeBuilder({});
        builder->trafficSensors = Resources::Load<Template>("Traffic/Sensors");
        builder->trafficAudios = Resources::Load<Template>("Traffic/Audios");
        builder->trafficStats = Resources::Load<Template>("Traffic/Stats");
        builder->crashVFX = Resources::Load<Template>("Traffic/Smoke");
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test starts
        // with a builder that lacks one of its four templates.
        ASSERT_TRUE(builder->trafficSensors && builder->trafficAudios && builder->trafficStats &&
                    builder->crashVFX);
    }
    // The template built inactive, as a template waits to be copied.
    Ref<TrafficVehicleAI> Outside(json tree) {
        // The holder is switched off before the copy is made beneath it, so the vehicle is not
        // active in the scene at any point of its creation.
        const Ref<GameObject> holder = GameObject::Create("Holder");
        holder->SetActive(false);
        const Ref<GameObject> root = InstantiateTemplate(tree, "outside", holder->transform());
        // Gives a null reference when the tree cannot be instantiated or its root has no driver
        // component, so callers check the result before using it.
        return root ? root->GetComponent<TrafficVehicleAI>() : Ref<TrafficVehicleAI>();
    }
    static json Mod() {
        json tree = Vehicle(Spec("Mod"));
        tree["children"].push_back(
            {{"name", "Crash Effect"}, {"active", false}, {"components", {{{"type", "Transform"}}}}});
        // Entry 4 of the components is the one whose fields hold the vehicle's references; the
        // strip functions in the second test use the same index, so a change in the order
        // Vehicle() writes them breaks both. The reference path begins with the root's name,
        // "Mod".
        tree["components"][4]["fields"]["crashEffect"] = RefTo("Mod/Crash Effect", "Transform");
        return tree;
    }
    // The path is relative to the vehicle, so it leaves out the root's name, unlike the path given
    // to RefTo.
    static Ref<Transform> At(const Ref<TrafficVehicleAI>& driver, const char* path) {
        return driver->transform()->Find(path);
    }
    Ref<TrafficVehiclesBuilder> builder;
};

TEST_F(TrafficAssetSetupTest, InitializeModEquipsATemplateWithItsExtrasPlacedFromTheBodyBox) {
    const Ref<TrafficVehicleAI> driver = Outside(Mod());
    ASSERT_TRUE(driver);
    builder->InitializeMod(driver, "mods/mod.json", "car", true);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();

    const Ref<Transform> extras = At(driver, "Container/Traffic Extras");
    ASSERT_TRUE(extras);
    const auto network = driver->gameObject()->GetComponent<MP::NetworkObject>();
    ASSERT_TRUE(network);
    EXPECT_FALSE(network->enabled());
    EXPECT_EQ(network->sourceType, MP::NetworkObjectSourceType::LocalTemplate);
    // The vehicle is its own source object, in keeping with the local template type.
    EXPECT_EQ(network->sourceGameObject, driver->gameObject());
    EXPECT_TRUE(network->specs->createOrDestroy());
    EXPECT_EQ(network->specs->whoIsTheOwner(), MP::WhoIsTheOwner::IfTheManagerIsTheOwner);
    EXPECT_TRUE(network->specs->syncPosition());
    EXPECT_TRUE(network->specs->syncRotation());

    ASSERT_TRUE(driver->vehicleText);
    EXPECT_FALSE(driver->vehicleText->gameObject()->activeSelf()) << "the debug label starts hidden";
    // The "(Clone)" suffix shows that a copy of the smoke template was placed under the vehicle's
    // own crash effect.
    EXPECT_TRUE(At(driver, "Crash Effect/Smoke(Clone)"));
    ASSERT_TRUE(driver->aiAudio.audioController);
    EXPECT_EQ(driver->aiAudio.audioController->trafficVehicleAI, driver);
    ASSERT_TRUE(driver->aiSensors.crashSensor);
    EXPECT_EQ(driver->aiSensors.crashSensor->gameObject(), driver->gameObject())
        << "on the body box's object";
    EXPECT_EQ(driver->aiSensors.crashSensor->sensorType, TrafficEnums::SensorTypes::CrashSensor);
    // Sensors keep a reference back to their vehicle; the object's name in the message tells which
    // one has it wrong.
    for (const Ref<TrafficSensor>& sensor :
         driver->gameObject()->GetComponentsInChildren<TrafficSensor>(true))
        EXPECT_EQ(sensor->trafficVehicleAI, driver) << sensor->gameObject()->name();

    // (w, h, d) = (2, 1.5, 4); side sensors 1.3 widths out; the front sensor as deep as the minimum.
    ASSERT_TRUE(driver->aiSensors.frontSensor);
    const Ref<Transform> front = driver->aiSensors.frontSensor->transform();
    // Half the body's height, 1.5 / 2 = 0.75, and half its depth, 4 / 2 = 2, give the position.
    // The scale takes the body's width and height, but 10 for the depth, since the body's own 4 is
    // below the minimum.
    EXPECT_EQ(front->localPosition(), Vector3(0.0f, 0.75f, 2.0f));
    EXPECT_EQ(front->localScale(), Vector3(2.0f, 1.5f, 10.0f));
    EXPECT_EQ(front->GetChild(0)->gameObject()->tag(), "Traffic Obstruction");
    EXPECT_TRUE(driver->aiSensors.audioSensor);
    ASSERT_TRUE(driver->aiSensors.leftSideSensor && driver->aiSensors.rightSideSensor);
    // That is 2.6 m to the side at half the body's height, with no offset along its length; the
    // left sensor mirrors it by sign alone.
    EXPECT_EQ(driver->aiSensors.rightSideSensor->transform()->localPosition(),
              Vector3(2.0f * 1.3f, 0.75f, 0.0f));
    EXPECT_EQ(driver->aiSensors.leftSideSensor->transform()->localPosition(),
              Vector3(-2.0f * 1.3f, 0.75f, 0.0f));
    EXPECT_EQ(driver->aiSensors.sensors->transform()->parent(), extras);
}

// A template lacking a part: one error naming it, the steps that need it left out, the rest done.
TEST_F(TrafficAssetSetupTest, InitializeModNamesAMissingPartAndDoesTheRest) {
    // The strip function edits the JSON before the vehicle is instantiated, so the builder meets a
    // field that was never set. The named text must appear in the error, and sensorsPlaced tells
    // whether the front sensor is still expected.
    struct Case {
        const char* why;
        void (*strip)(json&);
        const char* named;
        bool sensorsPlaced;
    };
    // Sensor placement needs both the container and the body box, so losing either leaves the
    // front sensor out; the crash effect has no part in it.
    const Case cases[] = {
        {"no container", [](json& t) { t["components"][4]["fields"].erase("vehicleContainer"); },
         "vehicle container", false},
        {"no body box", [](json& t) { t["components"][4]["fields"].erase("vehicleCollider"); },
         "body box collider", false},
        {"no crash effect", [](json& t) { t["components"][4]["fields"].erase("crashEffect"); },
         "crash effect", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The list belongs to the fixture and keeps growing, so without this the count of exactly
        // one would fail from the second case on.
        errors.clear();
        // A fresh tree for each case, so that one case's missing field does not carry over to the
        // next.
        json tree = Mod();
        c.strip(tree);
        const Ref<TrafficVehicleAI> driver = Outside(tree);
        ASSERT_TRUE(driver);
        builder->InitializeMod(driver, "", "", false);
        // Fatal on purpose: the next line reads errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
        EXPECT_TRUE(driver->gameObject()->GetComponent<MP::NetworkObject>())
            << "the network object comes anyway";
        EXPECT_EQ(bool(driver->aiSensors.frontSensor), c.sensorsPlaced);
    }
    // A sensor set without its side sensors.
    errors.clear();
    // Copied into a local value, so the erase below leaves the catalogued full set as it was.
    json sensors = builder->trafficSensors->Tree();
    sensors["children"].erase(2);
    AddTemplate("Traffic/HalfSensors", sensors);
    builder->trafficSensors = Resources::Load<Template>("Traffic/HalfSensors");
    const Ref<TrafficVehicleAI> driver = Outside(Mod());
    builder->InitializeMod(driver, "", "", false);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"Side Sensors\""), std::string::npos) << errors[0];
    // Only the side sensors are lost: the front sensor, found earlier in the same set, is still
    // fitted.
    EXPECT_TRUE(driver->aiSensors.frontSensor);
}

TEST_F(TrafficAssetSetupTest, AWheelKeepsItsFirstReadingOfTheCollider) {
    const Ref<GameObject> wheel = GameObject::Create("Wheel");
    const Ref<Physics::WheelCollider> collider = wheel->AddComponent<Physics::WheelCollider>();
    collider->SetMass(20.0f);
    collider->SetSuspensionSpring({35000.0f, 4500.0f, 0.5f});
    const Ref<TrafficWheelData> data = wheel->AddComponent<TrafficWheelData>();
    // Set before the first reading, since the values are taken from this collider.
    data->wheelCollider = collider;
    EXPECT_EQ(data->Mass(), 20.0f);
    EXPECT_EQ(data->Spring(), 35000.0f);
    EXPECT_EQ(data->Damper(), 4500.0f);
    // Both calls write values that differ from the first ones (22 against 20, and a doubled spring
    // and damper), so a getter that read the collider again would show up in the checks below.
    collider->SetMass(22.0f);
    collider->SetSuspensionSpring({70000.0f, 9000.0f, 0.5f});
    EXPECT_EQ(data->Mass(), 20.0f) << "what the vehicle wrote does not feed back";
    EXPECT_EQ(data->Spring(), 35000.0f);
    EXPECT_EQ(data->Damper(), 4500.0f);
    // With no collider assigned, the three readings are plain zeros and not a failure.
    const Ref<TrafficWheelData> bare = GameObject::Create("Bare")->AddComponent<TrafficWheelData>();
    EXPECT_EQ(bare->Mass(), 0.0f);
    EXPECT_EQ(bare->Spring(), 0.0f);
    EXPECT_EQ(bare->Damper(), 0.0f);
}

}  // namespace
}  // namespace Orvex::TrafficTesting
