/*
 * Checks how a traffic vehicle switches its decals and paint, and how it announces those changes.
 * The fixture instantiates a vehicle and hooks a listener to its customization event; each event
 * adds a decal and colour pair to one list. The tests call the setters or a repaint and compare
 * which decals are active, the base colour on the first paint renderer, and the length of that
 * list. The last test leaves paint aside and checks collider layer masks across a coupled pair.
 */
#include "TrafficFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"

namespace Orvex::TrafficTesting {
namespace {

class TrafficPaintTest : public TrafficTest {
protected:
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    // A vehicle made active outside the pool, with decals A (red, green), B (blue) and C (blue).
    Ref<TrafficVehicleAI> Painted(bool isStatic = false) {
        VehicleSpec spec = Spec("Painted");
        spec.decals = {{"A", {json::array({1, 0, 0, 1}), json::array({0, 1, 0, 1})}},
                       {"B", {json::array({0, 0, 1, 1})}},
                       {"C", {json::array({0, 0, 1, 1})}}};
        json tree = Vehicle(spec);
        // Patched by position: the fifth component of the built tree must be the one holding
        // aiConfig, or the flag lands where the vehicle does not read it.
        tree["components"][4]["fields"]["aiConfig"]["isStatic"] = isStatic;
        const Ref<GameObject> vehicle = AssetSystem::Instantiate(AddTemplate("Traffic/Painted", tree));
        const Ref<TrafficVehicleAI> driver = vehicle->GetComponent<TrafficVehicleAI>();
        // Added after instantiation, so events raised while the vehicle is being created are not
        // in the list.
        driver->aiEvents.onCustomizationChanged.Create().AddListener(
            [this](Ref<TrafficVehicleAI>, Ref<GameObject> decal, Color colour) {
                changes.emplace_back(decal, colour);
            });
        return driver;
    }
    Ref<GameObject> Decal(const Ref<TrafficVehicleAI>& driver, const char* name) {
        return driver->transform()->Find(std::string("Container/") + name)->gameObject();
    }
    // Reads the colour from the renderer's property block, so it sees what was applied for drawing
    // and not the selectedPaint state.
    static Color PaintOf(const Ref<TrafficVehicleAI>& driver) {
        MaterialPropertyBlock block;
        driver->aiDecalsAndPaints.paintRenderers.front()->GetPropertyBlock(block);
        return block.GetColor("_BaseColor");
    }
    std::vector<std::pair<Ref<GameObject>, Color>> changes;
};

TEST_F(TrafficPaintTest, ADecalShowsAloneAndNoneHidesEveryDecalButTheVehicleItself) {
    const Ref<TrafficVehicleAI> driver = Painted();
    // Puts the vehicle's own root in the table next to its decals. Hiding each key other than the
    // chosen one would switch off the whole vehicle.
    driver->aiDecalsAndPaints.decalsAndPaints.Set(driver->gameObject(), {red});
    driver->SetDecal(Decal(driver, "B"), true);
    EXPECT_FALSE(Decal(driver, "A")->activeSelf());
    EXPECT_TRUE(Decal(driver, "B")->activeSelf());
    EXPECT_EQ(changes.size(), 1u);
    driver->SetDecal({}, false);
    for (const char* name : {"A", "B", "C"}) EXPECT_FALSE(Decal(driver, name)->activeSelf()) << name;
    EXPECT_TRUE(driver->gameObject()->activeSelf()) << "the vehicle's own key is never hidden";
    EXPECT_EQ(changes.size(), 1u) << "no event without callEvent";
}

TEST_F(TrafficPaintTest, PaintGoesThroughTheRenderersOwnBlockKeepingItsOtherValues) {
    const Ref<TrafficVehicleAI> driver = Painted();
    const Ref<Renderer> body = driver->aiDecalsAndPaints.paintRenderers.front();
    MaterialPropertyBlock own;
    // A value unrelated to paint; it survives only if SetColor starts from the renderer's current
    // block instead of an empty one.
    own.SetFloat("_Dirt", 0.5f);
    body->SetPropertyBlock(own);
    driver->SetColor(green, true);
    MaterialPropertyBlock read;
    body->GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor("_BaseColor"), green);
    EXPECT_EQ(read.GetFloat("_Dirt"), 0.5f) << "the block was read back before the colour was set";
    EXPECT_EQ(driver->aiState.selectedPaint, green);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].second, green);
}

TEST_F(TrafficPaintTest, RepaintDrawsAnyDecalButTheLastWithSkinsAndTheFirstWithout) {
    const Ref<TrafficVehicleAI> driver = Painted();
    std::set<std::string> worn;
    // The draw is random; 60 rounds make it very unlikely that A or B is missed, and C must not
    // turn up in any of them.
    for (int i = 0; i < 60; ++i) {
        driver->ForceRepaint(true);
        worn.insert(driver->aiState.selectedDecal->name());
    }
    EXPECT_EQ(worn, (std::set<std::string>{"A", "B"})) << "the last decal is never drawn";
    std::set<std::string> colours;
    for (int i = 0; i < 40; ++i) {
        driver->ForceRepaint(false);
        EXPECT_EQ(driver->aiState.selectedDecal, Decal(driver, "A"));
        const Color paint = PaintOf(driver);
        EXPECT_TRUE(paint == red || paint == green);
        colours.insert(paint == red ? "red" : "green");
    }
    EXPECT_EQ(colours.size(), 2u) << "a random colour of the first decal";
    EXPECT_EQ(changes.size(), 100u) << "one event per repaint";
}

TEST_F(TrafficPaintTest, ADecalWithoutColoursShowsWithThePaintUnchanged) {
    const Ref<TrafficVehicleAI> driver = Painted();
    driver->SetColor(blue, false);
    // Empties A's colour list. Repainting with false picks the first decal, A, so the colour draw
    // finds nothing and has to leave the blue set above in place.
    driver->aiDecalsAndPaints.decalsAndPaints.Set(Decal(driver, "A"), {});
    driver->ForceRepaint(false);
    EXPECT_TRUE(Decal(driver, "A")->activeSelf());
    EXPECT_EQ(PaintOf(driver), blue);
    EXPECT_EQ(Containing(errors, "has no colours"), 1);
}

TEST_F(TrafficPaintTest, AStaticVehicleRaisesNothing) {
    const Ref<TrafficVehicleAI> driver = Painted(true);
    changes.clear();
    // callEvent is true here, so the static flag alone keeps the list empty.
    driver->SetDecal(Decal(driver, "B"), true);
    EXPECT_TRUE(Decal(driver, "B")->activeSelf()) << "the decal still shows";
    driver->SetColor(red, true);
    EXPECT_EQ(PaintOf(driver), red);
    driver->ForceRepaint(true);
    EXPECT_TRUE(changes.empty());
}

TEST_F(TrafficPaintTest, PlayerCollisionOffExcludesThePlayerLayersFromVehicleAndTrailer) {
    const Ref<TrafficManager> manager = MakeManager();
    const Ref<TrafficVehicleAI> tow =
        AssetSystem::Instantiate(AddVehicle(Spec("Tow", "SemiTruck")).assetReference.AssetGUID())
            ->GetComponent<TrafficVehicleAI>();
    const Ref<TrafficVehicleAI> box =
        AssetSystem::Instantiate(AddVehicle(Spec("Box", "SemiTruck", 1.0f, true)).assetReference.AssetGUID())
            ->GetComponent<TrafficVehicleAI>();
    manager->CoupleTrailer(tow, box);
    manager->enablePlayerCollision = false;
    tow->UpdateExcludeCollision();
    // 256 is 1 << 8, so layer 8 alone is excluded. Only the tow vehicle is updated; its trailer
    // gets the mask through the coupling.
    EXPECT_EQ(int(tow->vehicleCollider->excludeLayers()), 256);
    EXPECT_EQ(int(box->vehicleCollider->excludeLayers()), 256);
    manager->enablePlayerCollision = true;
    tow->UpdateExcludeCollision();
    EXPECT_EQ(int(tow->vehicleCollider->excludeLayers()), 0);
    EXPECT_EQ(int(box->vehicleCollider->excludeLayers()), 0);
}

}  // namespace
}  // namespace Orvex::TrafficTesting
