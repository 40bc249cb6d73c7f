/*
 * Checks that six of the game's vehicle templates are complete, using the real assets folder in
 * place of the fixture's temporary one. Each row of a table is instantiated and its references,
 * renderers, wheels and crash effect are read at once. No frame is ticked, so the values checked
 * are those the templates carry. Two things outlive the loop: the spawn weights of the Car rows,
 * and the errors the base fixture gathers from the log, which are looked at last.
 */
#include <iterator>
#include <set>

#include "TrafficFixture.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/SplineFollower.h"
#include "traffic/TrafficVehicleAIReferencer.h"
#include "traffic/TrafficWheelData.h"

namespace Orvex::TrafficTesting {
namespace {

// The game's own traffic templates (assets/Resources/Traffic), as the scene's builder lists them.
class TrafficAssetsTest : public TrafficTest {
protected:
    void SetUp() override {
        // The base set-up has to come first: it points the assets folder at its temporary
        // directory and would overwrite the path set below. Its TearDown puts the earlier folder
        // back.
        TrafficTest::SetUp();
        RegisterRenderAssetLoaders();
        Folders::SetAssets(std::filesystem::path(TRUCKGAME_SOURCE_DIR) / "assets");
        AssetCatalog::LoadFromText(ReadFile(Folders::Assets() / "catalog.json"));
    }
    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file);
        // Reads the whole stream; a file that can't be opened gives an empty string instead of an
        // exception.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(TrafficAssetsTest, TheGamesTrafficTemplatesAreCompleteVehicles) {
    struct Case {
        const char* path;
        Category category;
        bool trailer;
    };
    const Case cases[] = {
        {"Traffic/CompactCar", Category::Car, false},
        {"Traffic/FamilyCar", Category::Car, false},
        {"Traffic/Bus", Category::Bus, false},
        {"Traffic/Tractor", Category::Agricultural, false},
        {"Traffic/FarmTrailer", Category::Agricultural, true},
        {"Traffic/PoliceCar", Category::Police, false},
    };
    // Lives outside the loop because it compares rows with each other.
    std::set<float> carWeights;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Ref<GameObject> vehicle = AssetSystem::Instantiate(c.path);
        ASSERT_TRUE(vehicle);
        EXPECT_EQ(vehicle->tag(), "Traffic Vehicle");
        const Ref<TrafficVehicleAI> driver = vehicle->GetComponent<TrafficVehicleAI>();
        ASSERT_TRUE(driver);
        EXPECT_EQ(driver->aiConfig.category, c.category);
        EXPECT_EQ(driver->aiConfig.isTrailer, c.trailer);
        if (c.category == Category::Car) carWeights.insert(driver->aiConfig.possibility);
        ASSERT_TRUE(driver->vehicleBody);
        EXPECT_TRUE(driver->vehicleBody->isKinematic());
        ASSERT_TRUE(driver->splineController);
        EXPECT_EQ(driver->splineController->updateIn(), Splines::UpdateMethod::FixedUpdate);
        EXPECT_TRUE(driver->vehicleCollider);
        EXPECT_TRUE(driver->couplePoint);
        EXPECT_TRUE(driver->driverPosition);
        ASSERT_EQ(driver->lodData.size(), 3u);
        for (const auto& level : driver->lodData) EXPECT_FALSE(level.objects.empty()) << level.name;
        ASSERT_FALSE(driver->aiDecalsAndPaints.decalsAndPaints.Empty());
        for (const auto& [decal, colours] : driver->aiDecalsAndPaints.decalsAndPaints)
            EXPECT_FALSE(colours.empty());
        EXPECT_EQ(driver->aiDecalsAndPaints.paintRenderers.size(), 2u);
        // The parts junctions, sensors and crashes reach the vehicle through.
        for (const Ref<Physics::Collider>& collider :
             vehicle->GetComponentsInChildren<Physics::Collider>(true)) {
            // Wheel colliders are exempt; each other collider below the root must lead back to
            // this same driver.
            if (RefCast<Physics::WheelCollider>(collider)) continue;
            const auto referencer = collider->gameObject()->GetComponent<TrafficVehicleAIReferencer>();
            ASSERT_TRUE(referencer) << collider->gameObject()->name();
            EXPECT_EQ(referencer->trafficVehicleAI, driver);
        }
        EXPECT_EQ(driver->aiConfig.wheels.size(), 4u);
        int steering = 0;
        for (const Ref<TrafficWheelData>& wheel : driver->aiConfig.wheels) {
            ASSERT_TRUE(wheel && wheel->wheelCollider);
            EXPECT_FALSE(wheel->wheelCollider->enabled()) << "enabled by a crash only";
            EXPECT_GT(wheel->Mass(), 0.0f);
            // Counts steerable wheels; the total must be 2 of the 4.
            steering += wheel->steerable ? 1 : 0;
            // The child order matters here: the wheel's first child is the pivot, and the pivot's
            // first child holds the mesh.
            const Ref<Transform> pivot = wheel->transform()->GetChild(0);
            ASSERT_TRUE(pivot && pivot->childCount() > 0);
            EXPECT_TRUE(pivot->GetChild(0)->gameObject()->GetComponent<MeshRenderer>()) << "the mesh";
        }
        EXPECT_EQ(steering, 2);
        ASSERT_TRUE(driver->crashEffect);
        // The effect must start inactive, although its children are already there.
        EXPECT_FALSE(driver->crashEffect->gameObject()->activeSelf());
        EXPECT_GT(driver->crashEffect->childCount(), 0) << "its smoke";
    }
    for (const char* extra :
         {"Traffic/Extras/Sensors", "Traffic/Extras/Audios", "Traffic/Extras/Stats", "Traffic/Extras/Smoke"})
        EXPECT_TRUE(Resources::Load<Template>(extra)) << extra;
    // A set keeps equal values once, so two Car rows give 2 only when their weights differ.
    // Another Car row in the table would change the expected number.
    EXPECT_EQ(carWeights.size(), 2u) << "two cars of different weights";
    // The conditional keeps front() from being called on an empty vector.
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

}  // namespace
}  // namespace Orvex::TrafficTesting
