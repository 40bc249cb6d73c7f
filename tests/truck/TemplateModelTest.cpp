/*
 * Checks that the truck templates agree with the models they show. For each truck in the table the
 * test loads the model, instantiates the template and looks up the same path in both trees, so an
 * object and its node must keep matching paths. Template positions are brought into the truck
 * root's frame and compared with offsets summed up the model's node tree. The fixture switches the
 * shared asset folder before anything loads and puts it back afterwards.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "GameTypes.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Model.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/store/Folders.h"
#include "tests/support/LogRecorder.h"

namespace {

const std::filesystem::path ModelSource = TRUCKGAME_SOURCE_DIR;

// Position of a model node in the model's space (the truck models place nodes without rotation).
Vector3 ModelPosition(const Model& model, const Model::Node& node) {
    Vector3 position = node.localPosition;
    // A negative parent index marks a root and ends the walk. Plain addition is enough only while
    // no parent is rotated or scaled: a node at y 0.5 under a parent at y 1 gives 1.5.
    for (int parent = node.parent; parent >= 0; parent = model.nodes()[parent].parent)
        position = position + model.nodes()[parent].localPosition;
    return position;
}

class TemplateModel : public ::testing::Test {
protected:
    void SetUp() override {
        previousAssets = Folders::Assets();
        Folders::SetAssets(ModelSource / "assets");
        AssetSystem::Install();
        RegisterGameTypes();
    }
    void TearDown() override {
        // The engine is reset while the folder still points at the test assets; the saved path
        // comes back last, so later tests find the folder as it was.
        Engine::Reset();
        Folders::SetAssets(previousAssets);
    }
    std::filesystem::path previousAssets;
};

struct TruckCase {
    const char* templatePath;
    const char* model;
    // Wheel paths run from Axle0 to Axle(axles - 1), so a count too high fails on a missing wheel
    // and one too low leaves wheels untested.
    int axles;
};

TEST_F(TemplateModel, TruckPartsShowTheModelsMeshesWhereTheModelPutsThem) {
    const TruckCase cases[] = {{"Vehicle/Truck/Scania/RT-Legend/Truck", "Models/Trucks/RtLegend", 3},
                               {"Vehicle/Truck/Scania/R-S-2016/Truck", "Models/Trucks/RS2016", 4},
                               {"Vehicle/Truck/Mercedes/Actros-2011/Truck", "Models/Trucks/Actros2011", 4}};
    const char* parts[] = {"Cabin/Container/Body", "Cabin/Container/Glass",
                           "Chassis/Frame",        "Lights/Headlight/ProjectionLow",
                           "Lights/Rear/Left",     "Lights/Indicator/Right/Front"};
    for (const TruckCase& c : cases) {
        SCOPED_TRACE(c.templatePath);
        // Created before the load, so that errors logged while loading and instantiating are
        // caught too.
        LogRecorder log;
        const Ref<Model> model = Resources::Load<Model>(c.model);
        ASSERT_TRUE(model);
        const Ref<GameObject> truck = AssetSystem::Instantiate(c.templatePath);
        ASSERT_TRUE(truck);
        const Ref<Transform> root = truck->transform();
        for (const char* path : parts) {
            SCOPED_TRACE(path);
            const Ref<Transform> part = root->Find(path);
            ASSERT_TRUE(part);
            const Ref<MeshFilter> filter = part->gameObject()->GetComponent<MeshFilter>();
            ASSERT_TRUE(filter);
            const Model::Node* node = model->FindNode(path);
            ASSERT_NE(node, nullptr);
            // Checked before the value is used as an index into meshes().
            ASSERT_GE(node->mesh, 0);
            // Compares the mesh objects themselves, so an equal copy of the mesh would fail.
            EXPECT_EQ(filter->sharedMesh.Get(), model->meshes()[node->mesh].Get());
            // The template object and the model node are one place, so the mesh shows where modelled.
            const Vector3 world = root->InverseTransformPoint(part->position());
            EXPECT_LT(Vector3::Distance(world, ModelPosition(*model, *node)), 1e-4f);
        }
        // The cab sits on the chassis, in front of the drive axles and above the wheels.
        const Ref<Transform> body = root->Find("Cabin/Container/Body");
        const Bounds box = body->gameObject()->GetComponent<MeshFilter>()->sharedMesh->bounds();
        // The transformed corners stay lowest and highest only while the cab has no rotation.
        const Vector3 low = body->TransformPoint(box.Min()), high = body->TransformPoint(box.Max());
        EXPECT_GT(low.y, 1.0f);
        EXPECT_LT(high.y, 4.5f);
        // Wheels: the template's wheel objects stand where the model's wheels are, on the ground
        // (a lift axle, which the template holds raised, by as much above it).
        for (int axle = 0; axle < c.axles; ++axle) {
            for (const char* side : {"Left", "Right"}) {
                const std::string path = "Wheels/Axle" + std::to_string(axle) + "/" + side;
                SCOPED_TRACE(path);
                const Ref<Transform> wheel = root->Find(path);
                const Model::Node* node = model->FindNode(path);
                ASSERT_TRUE(wheel);
                ASSERT_NE(node, nullptr);
                // In the truck's frame: the wheels hang under a carrier raised above the ground.
                const Vector3 atTruck = root->InverseTransformPoint(wheel->position());
                EXPECT_LT(Vector3::Distance(atTruck, ModelPosition(*model, *node)), 1e-4f);
                // Left wheels have negative x in the truck's frame and right wheels do not.
                EXPECT_EQ(atTruck.x < 0, std::string(side) == "Left");
                ASSERT_GE(node->mesh, 0);
                const Bounds tyre = model->meshes()[node->mesh]->bounds();
                const float lift = atTruck.y - 0.52f;
                // The tyre's lowest point must match the lift within 2 cm. With the wheel centre
                // at 0.52 the lift is 0 and the tyre touches y 0; at 0.72 its bottom must be near
                // 0.2.
                EXPECT_NEAR(node->localPosition.y + tyre.Min().y, lift, 0.02f);
            }
        }
        const Model::Node* anchor = model->FindNode("Pivots/Anchors/TrailerAnchor");
        ASSERT_NE(anchor, nullptr);
        EXPECT_LT(ModelPosition(*model, *anchor).z, 0.0f) << "the coupling point sits over the drive axles";
        Object::DestroyImmediate(truck);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
}

}  // namespace
