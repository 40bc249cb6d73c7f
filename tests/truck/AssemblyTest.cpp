/*
 * Each test spawns a truck from a template, changes some of its stored records, calls Load and
 * then reads the result from the assembled engine, gearbox, driving layer or materials. The edits
 * have to come before Load, because Load is the step that turns the records into truck values.
 * Some tests also put a cab panel, a sky or a game manager into the scene first, to see which of
 * these shared objects a load writes to and which it leaves alone. Expected numbers come from the
 * template's own values plus the edited record, so a changed template changes them too.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "game/GameManager.h"
#include "game/SkyRole.h"
#include "tests/truck/TruckFixture.h"
#include "truck/CabPanelRole.h"
#include "truck/SkyLightsRole.h"

namespace Orvex {
namespace {

// Adds no code of its own: deriving from Behaviour lets the role sit on a game object as a
// component, and the tests then read the role's own fields, such as hasRetarder and truckHp.
class FixturePanel : public Behaviour, public CabPanelRole {};
// The world's sky values as the assembly meets them: both sky roles on one component.
class FixtureSky : public Behaviour, public SkyRole, public SkyLightsRole {
public:
    // A constant answer keeps the time of day from varying between runs.
    bool isDay() const override { return true; }
    void SetNoRainArea(bool) override {}
};

// The cab panel's retarder and lift-axle controls as the driving controls lay them out.
struct Panel {
    // The role component on the Controller object; the loader is never handed this struct, so it
    // has to reach the panel through the scene.
    Ref<FixturePanel> panel;
    Ref<Button> retarder, lift;
    // These two objects carry the event triggers whose presence the panel test checks after a
    // load.
    Ref<GameObject> activate, increase;
    Ref<Image> increaseImage;

    // Builds UI/Controller/Right with three controls below it: Retarder/Activate,
    // Retarder/Increase and Other/LiftAxle. It creates the objects in whichever scene is active,
    // so a Panel has to be made after the scene is chosen and before the truck is loaded.
    Panel() {
        const Ref<GameObject> ui = GameObject::Create("UI");
        const Ref<GameObject> controller = GameObject::Create("Controller", ui->transform());
        panel = controller->AddComponent<FixturePanel>();
        const Ref<GameObject> right = GameObject::Create("Right", controller->transform());
        const Ref<GameObject> box = GameObject::Create("Retarder", right->transform());
        activate = GameObject::Create("Activate", box->transform());
        retarder = activate->AddComponent<Button>();
        activate->AddComponent<EventTrigger>();
        increase = GameObject::Create("Increase", box->transform());
        increase->AddComponent<EventTrigger>();
        // The image sits on a child with the same name as its parent, so its full path ends in
        // Increase/Increase and the trigger and the image are on different objects.
        increaseImage = GameObject::Create("Increase", increase->transform())->AddComponent<Image>();
        const Ref<GameObject> other = GameObject::Create("Other", right->transform());
        lift = GameObject::Create("LiftAxle", other->transform())->AddComponent<Button>();
    }
};

// Covers the two ends of the fuel rule: no surplus over the lowest engine gives no offset, and a
// surplus of 550 - 450 = 100 hp gives 0.3. The torque and rpm checks are the same for both cases
// because they don't depend on the power.
TEST_F(TruckTest, EngineValuesFollowTheDetailsAndTheFuelOffsetOfTheChosenEngine) {
    struct Case {
        int hp;
        float expectedFuel;
        const char* why;
    };
    // The part catalogue's lowest engine has 450 hp; the template's fuel per revolution is 0.00062.
    const Case cases[] = {
        {450, 0.00062f, "the base engine keeps the template's value"},
        {550, 0.00062f + 0.3f, "100 hp more adds 0.3"},
    };
    // Each case spawns its own truck, so the offset of one case can't add to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Ref<LoadVehicle> loader = Spawn(Scania);
        ASSERT_TRUE(loader);
        Edit(loader->truckDetails, {{"Hp", c.hp}, {"Torque", 2000}, {"Rpm", 1100}});
        loader->Load();
        const VehiclePhysics::Engine& engine = VehicleOf(loader).engine();
        EXPECT_FLOAT_EQ(engine.maxFuelPerRevolution(), c.expectedFuel);
        // The idle torque is derived from the record, 0.57 * 2000 = 1140, while the peak torque
        // and peak rpm are taken over unscaled.
        EXPECT_FLOAT_EQ(engine.idleRpmTorque(), 0.57f * 2000.0f);
        EXPECT_FLOAT_EQ(engine.peakRpmTorque(), 2000.0f);
        EXPECT_FLOAT_EQ(engine.peakRpm(), 1100.0f);
    }
}

// A power that does not read, or is below the base engine, costs one error and no fuel: the offset
// never takes fuel away from the template's value.
TEST_F(TruckTest, AnUnreadableOrTooSmallHpGivesOneErrorAndNoNegativeFuelOffset) {
    // The first two values fail to read as a whole number, so the error names the key. The last
    // two read well but lie below 450 hp, so the error speaks of the engine options instead.
    const std::pair<nlohmann::json, const char*> cases[] = {
        {"580", "Hp"},
        {580.5, "Hp"},
        {300, "below the lowest engine option"},
        {-20, "below the lowest engine option"},
    };
    for (const auto& [hp, message] : cases) {
        SCOPED_TRACE(hp.dump());
        const Ref<LoadVehicle> loader = Spawn(Scania);
        ASSERT_TRUE(loader);
        Edit(loader->truckDetails, {{"Hp", hp}});
        // Created after the spawn and the edit, so that the single expected error is one that Load
        // itself reports.
        LogRecorder log;
        loader->Load();
        // An assertion rather than an expectation, because the next line reads errors[0]; the
        // message checks for an empty list before it calls back().
        ASSERT_EQ(log.errors.size(), 1u) << (log.errors.empty() ? "" : log.errors.back());
        EXPECT_NE(log.errors[0].find(message), std::string::npos) << log.errors[0];
        // Without the lower bound, 300 hp would give an offset of -150 * 0.003 = -0.45 and a
        // negative fuel value.
        EXPECT_FLOAT_EQ(VehicleOf(loader).engine().maxFuelPerRevolution(), 0.00062f);
        // Removes the truck at once, so the next case loads into a scene without it.
        Object::DestroyImmediate(loader->gameObject());
    }
}

// A wheel colour that does not read is one error for the whole set of wheels, not one per wheel.
TEST_F(TruckTest, ABadWheelColourIsLoggedOncePerLoad) {
    const Ref<LoadVehicle> loader = Spawn(Scania);
    ASSERT_TRUE(loader);
    nlohmann::json wheels = nlohmann::json::parse(loader->truckWheels);
    // Needed before the loop: indexing a missing key would insert a null entry, the loop would run
    // zero times and no bad colour would be written.
    ASSERT_TRUE(wheels.contains("WheelData"));
    // Every design gets the same bad text, so a report per wheel or per design would push the
    // count above 1.
    for (auto& design : wheels["WheelData"]) design["ColorMiddle"] = "0.5-red-1";
    loader->truckWheels = wheels.dump();
    LogRecorder log;
    loader->Load();
    std::size_t colourErrors = 0;
    // Each comparison adds 0 or 1, so this counts the lines that quote the bad text and leaves
    // other errors out.
    for (const std::string& line : log.errors) colourErrors += line.find("0.5-red-1") != std::string::npos;
    EXPECT_EQ(colourErrors, 1u);

    // Clearing the list separates the two loads: the limit of one report holds within a load, and
    // must not silence the next one.
    log.errors.clear();
    loader->Load();
    colourErrors = 0;
    for (const std::string& line : log.errors) colourErrors += line.find("0.5-red-1") != std::string::npos;
    EXPECT_EQ(colourErrors, 1u) << "a new load reports it again, once";
}

// Guards against a load that writes its results back into shared template data. The first load
// raises the fuel value by 0.6, so a leak would make the second truck start at 0.60062 instead of
// 0.00062.
TEST_F(TruckTest, ASecondTruckFromTheSameTemplateStartsFromTheTemplatesValues) {
    const Ref<LoadVehicle> first = Spawn(Scania);
    first->Load();
    const Ref<LoadVehicle> second = Spawn(Scania);
    // Read before the second truck's Load, so it shows the value that comes from the template
    // alone.
    EXPECT_FLOAT_EQ(VehicleOf(second).engine().maxFuelPerRevolution(), 0.00062f);
    Edit(second->truckDetails, {{"Hp", 450}});
    second->Load();
    EXPECT_FLOAT_EQ(VehicleOf(second).engine().maxFuelPerRevolution(), 0.00062f);
    // The first truck is read last, to show that loading the second one didn't reset it.
    EXPECT_FLOAT_EQ(VehicleOf(first).engine().maxFuelPerRevolution(), 0.00062f + 0.6f);
}

// Runs the two branches of the gearbox step. With ratios present, they are split by sign and the
// other gearbox values apply; with an empty list, the whole record is passed over and the
// template's gearbox stays.
TEST_F(TruckTest, GearboxRatiosSplitBySignOrStayUntouchedWhenEmpty) {
    const Ref<LoadVehicle> scania = Spawn(Scania);
    // Signs are mixed on purpose: 9, 0, -7, 5, -3 becomes forward 9, 0, 5 and reverse -7, -3, each
    // in its original order.
    Edit(scania->truckGearbox, {{"Ratios", {9.0, 0.0, -7.0, 5.0, -3.0}},
                                {"TrailerRatios", {12.0, -11.0}},
                                {"StartGear", 3},
                                {"Differential", 2.5},
                                {"MaxRpm", 2100}});
    scania->Load();
    const auto& gearbox = VehicleOf(scania).gearbox();
    EXPECT_EQ(gearbox.forwardGearRatios(), (std::vector<float>{9.0f, 0.0f, 5.0f}));
    EXPECT_EQ(gearbox.reverseGearRatios(), (std::vector<float>{-7.0f, -3.0f}));
    EXPECT_EQ(gearbox.autoInitialForwardGear(), 3);
    EXPECT_FLOAT_EQ(gearbox.finalDriveRatio(), 2.5f);
    EXPECT_FLOAT_EQ(VehicleOf(scania).engine().maxRpm(), 2100.0f);
    // The trailer ratios end up on the driving layer, not in the gearbox, which holds the plain
    // set.
    EXPECT_EQ(scania->vehicleController->trailergearRatios, std::vector<float>{12.0f});
    EXPECT_EQ(scania->vehicleController->reverseTrailerGearRatios, std::vector<float>{-11.0f});

    // The Actros' gearbox has no ratios: its differential, start gear and rpm limit are ignored.
    const Ref<LoadVehicle> actros = Spawn(Actros);
    // A copy, not a reference: a reference would follow the changes of Load and compare the
    // gearbox with itself.
    const VehiclePhysics::Gearbox before = VehicleOf(actros).gearbox();
    const float maxRpm = VehicleOf(actros).engine().maxRpm();
    actros->Load();
    EXPECT_EQ(VehicleOf(actros).gearbox().forwardGearRatios(), before.forwardGearRatios());
    EXPECT_FLOAT_EQ(VehicleOf(actros).gearbox().finalDriveRatio(), before.finalDriveRatio());
    EXPECT_EQ(VehicleOf(actros).gearbox().autoInitialForwardGear(), before.autoInitialForwardGear());
    EXPECT_FLOAT_EQ(VehicleOf(actros).engine().maxRpm(), maxRpm);
    EXPECT_TRUE(actros->vehicleController->trailergearRatios.empty());
}

// The stored fuel is a share of the tank, so 0.5 of 600 gives 300 units, while health and
// dirtiness are taken over as they stand. The dirtiness also goes into orgDirtiness, which starts
// out equal to it.
TEST_F(TruckTest, ConditionFillsTheTankByItsCapacity) {
    const Ref<LoadVehicle> loader = Spawn(Scania);  // a 600-unit tank
    Edit(loader->truckCondition, {{"Fuel", 0.5}, {"Health", 0.8}, {"Dirtiness", 0.3}});
    loader->Load();
    const VehicleController& truck = *loader->vehicleController;
    EXPECT_FLOAT_EQ(truck.fuelLeft, 300.0f);
    EXPECT_FLOAT_EQ(truck.health, 0.8f);
    EXPECT_FLOAT_EQ(truck.dirtiness, 0.3f);
    EXPECT_FLOAT_EQ(truck.orgDirtiness, 0.3f);
}

// Runs the same load in a driving scene and in the showroom. The panel controls, lamp intensities
// and steering input change only in the first, while the truck's power reaches the panel in both.
TEST_F(TruckTest, PanelControlsAreDisabledOutsideTheShowroomOnly) {
    struct Case {
        const char* scene;
        bool touched;
    };
    for (const Case c : {Case{"World", true}, Case{"Welcome", false}}) {
        SCOPED_TRACE(c.scene);
        // Clears the objects of the previous pass, so the loader can't meet the panel of the other
        // scene.
        Engine::Reset();
        UseScene(c.scene);
        Panel panel;
        const Ref<LoadVehicle> loader = Spawn(Legend);  // no retarder, no lift axle
        loader->Load();
        EXPECT_EQ(panel.retarder->interactable(), !c.touched);
        EXPECT_EQ(panel.lift->interactable(), !c.touched);
        // Nothing in the fixture sets this flag, so the showroom case also shows that it is true
        // by default.
        EXPECT_EQ(panel.panel->hasRetarder, !c.touched);
        EXPECT_EQ(bool(panel.activate->GetComponent<EventTrigger>()), !c.touched);
        EXPECT_EQ(bool(panel.increase->GetComponent<EventTrigger>()), !c.touched);
        // A disabled control is drawn at half opacity, and its event trigger is removed rather
        // than switched off.
        EXPECT_FLOAT_EQ(panel.increaseImage->color.a, c.touched ? 0.5f : 1.0f);
        EXPECT_FLOAT_EQ(panel.panel->truckHp, 730.0f) << "the panel shows the power in every scene";
        const float intensity = c.touched ? 0.0f : 2.0f;
        for (const char* name : {"ParkIntensity", "LowBeamIntensity", "HighBeamIntensity"})
            EXPECT_FLOAT_EQ(loader->vehicleController->lightsMaterial->GetFloat(name), intensity) << name;
        EXPECT_FLOAT_EQ(loader->vehicleController->standardInput->externalSteer(), c.touched ? 0.0f : 1.0f);
    }
}

// The preference has to be set before Load, which reads it while assembling. The material is
// fetched before Load as well, so the checks see what the load did to that very material.
TEST_F(TruckTest, TrafficSkinsOffKeepsTheTemplatesShaders) {
    PlayerPrefs::SetInt("Traffic Skins", 0);
    const Ref<LoadVehicle> loader = Spawn(Scania);
    const Ref<Material> body = DrivingLayer(loader).colorMaterial;
    loader->Load();
    EXPECT_EQ(body->shader()->name(), "Orvex/Truck");
    EXPECT_FALSE(body->GetTexture("_Skin"));
}

// A networked copy is assembled while the player's truck is the current one: the copy keeps its
// records and writes nothing to the player's truck, the panel or the sky.
TEST_F(TruckTest, ANetworkedCopyWritesNothingToTheCurrentTruckPanelOrSky) {
    Panel panel;
    const Ref<GameObject> managerObject = GameObject::Create("GameManager");
    const Ref<GameManager> manager = managerObject->AddComponent<GameManager>();
    const Ref<FixtureSky> sky = GameObject::Create("Sky")->AddComponent<FixtureSky>();
    manager->skyValues = sky;
    const Ref<LoadVehicle> player = Spawn(Legend);
    // Set before the player's Load, so that this load counts as the current truck's and fills the
    // sky's headlight, which the assertion below confirms.
    manager->currentPlayer = player->GetComponent<VehicleController>();
    player->Load();
    ASSERT_TRUE(sky->headlightLow);
    const Ref<Material> playerHeadlight = sky->headlightLow;
    // A marker value that no truck here has: if the copy wrote its own power to the panel, the 1
    // would be gone. The headlight is emptied for the same reason.
    panel.panel->truckHp = 1.0f;
    sky->headlightLow = Ref<Material>();

    const Ref<LoadVehicle> copy = Spawn(Scania);
    copy->Load();
    EXPECT_EQ(copy->vehicleController->vehicleJSON.Model, "R") << "the copy keeps its own records";
    EXPECT_EQ(player->vehicleController->vehicleJSON.Model, "RT-Legend");
    EXPECT_EQ(player->vehicleController->vehicleDetailsJSON.Hp, 730);
    EXPECT_FLOAT_EQ(panel.panel->truckHp, 1.0f);
    EXPECT_FALSE(sky->headlightLow);
    (void)playerHeadlight;
}

TEST_F(TruckTest, MissingPartCatalogueLogsOnceAndAssemblesWithoutOffsetOrDefaultWheels) {
    const Ref<LoadVehicle> loader = Spawn(Actros);  // its wheels come from the catalogue
    // Points the truck at a model without a catalogue, so the lowest engine and the default wheels
    // can't be looked up.
    Edit(loader->truckInfo, {{"Path", "Missing-Model"}});
    Edit(loader->truckDetails, {{"Accessories", ""}});
    LogRecorder log;
    loader->Load();
    // Counts only the catalogue message; the test makes no claim about other errors of the load.
    int catalogueErrors = 0;
    for (const std::string& error : log.errors)
        catalogueErrors += error.find("no part catalogue") != std::string::npos;
    EXPECT_EQ(catalogueErrors, 1);
    // The Actros template's own value: with no lowest engine to compare with, no offset is added.
    EXPECT_FLOAT_EQ(VehicleOf(loader).engine().maxFuelPerRevolution(), 0.00058f);
    EXPECT_EQ(loader->transform()->Find("Wheels/Axle0/Left")->childCount(), 0);
}

TEST_F(TruckTest, StencilRefsAreDrawnFrom2To99PerRenderer) {
    // Both start outside the allowed range, so the first value drawn replaces both.
    int lowest = 100, highest = 0;
    for (int seed = 0; seed < 40; ++seed) {
        // Fixed seeds make the draws repeatable: 40 seeds with 4 renderers give 160 values.
        Random::InitState(seed);
        const Ref<LoadVehicle> loader = Spawn(Legend);
        loader->Load();
        for (const char* path : {"Lights/Rear/Left", "Lights/Indicator/Left/Front",
                                 "Lights/Indicator/Right/Front", "Lights/Reverse/Right"}) {
            const Ref<MeshRenderer> renderer = loader->transform()->Find(path)->GetComponent<MeshRenderer>();
            const int value = renderer->sharedMaterial()->GetInt("_StencilRef");
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        Object::DestroyImmediate(loader->gameObject());
    }
    EXPECT_GE(lowest, 2);
    EXPECT_LE(highest, 99);
    // The bounds alone would also pass for a constant value; the spread, at most 97, rules that
    // out.
    EXPECT_GT(highest - lowest, 50) << "drawn over the whole range";
}

}  // namespace
}  // namespace Orvex
