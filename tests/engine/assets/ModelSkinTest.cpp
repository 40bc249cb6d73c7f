#include "AssetTestSupport.h"
#include "GltfFixture.h"
#include "engine/assets/GltfReader.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/support/LogRecorder.h"

namespace {

class ModelSkinTest : public AssetFolderTest {
protected:
    void SetUp() override {
        AssetFolderTest::SetUp();
        TypeRegistry::Global().Use(RegisterRenderTypes);
        RegisterRenderAssetLoaders();
        GltfFixture::SkinnedArm().WriteGlb(folder / "Resources/Models/Arm.glb");
    }

    static void ExpectNear(const Matrix4x4& a, const Matrix4x4& b, const char* what) {
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << what << ", element " << i;
    }
};

TEST_F(ModelSkinTest, JointsWeightsAndInverseBindMatricesAreReadMirrored) {
    const auto data = GltfReader::ReadFile(folder / "Resources/Models/Arm.glb");
    ASSERT_TRUE(data) << data.Error();
    const ModelData& d = data.Value();
    ASSERT_EQ(d.skins.size(), 1u);
    EXPECT_EQ(d.skins[0].name, "ArmSkin");
    EXPECT_EQ(d.skins[0].joints, (std::vector<int>{2, 3}));
    EXPECT_EQ(d.skins[0].skeleton, 2);
    EXPECT_EQ(d.nodes[1].skin, 0) << "the node holding the mesh is moved by the skin";
    EXPECT_EQ(d.nodes[2].skin, -1);
    ExpectNear(d.skins[0].inverseBindMatrices[0], Matrix4x4::identity, "the root's bind");
    // glTF's (-0.25, -1, 0) undoing Tip's place, mirrored along X like the node itself.
    ExpectNear(d.skins[0].inverseBindMatrices[1], Matrix4x4::Translate({0.25f, -1, 0}), "the tip's bind");
    const auto& joints = d.meshes[0].joints;
    ASSERT_EQ(joints.size(), 6u);
    EXPECT_EQ(joints[0].joint[0], 0);
    EXPECT_FLOAT_EQ(joints[0].weight[0], 1.0f);
    EXPECT_EQ(joints[2].joint[1], 1);
    EXPECT_FLOAT_EQ(joints[2].weight[0], 0.5f);
    EXPECT_FLOAT_EQ(joints[2].weight[1], 0.5f);
    EXPECT_EQ(joints[5].joint[0], 1);
}

TEST_F(ModelSkinTest, TheCopyDrawsTheMeshWithASkinnedRendererOnItsOwnJoints) {
    const Ref<Model> model = Resources::Load<Model>("Models/Arm");
    ASSERT_TRUE(model);
    const Ref<Mesh> mesh = model->meshes()[0];
    ASSERT_EQ(mesh->boneWeights().size(), 6u);
    EXPECT_EQ(mesh->boneWeights()[4].boneIndex0, 1);
    EXPECT_FLOAT_EQ(mesh->boneWeights()[3].weight1, 0.5f);
    ASSERT_EQ(mesh->bindposes().size(), 2u);

    // Placed whole, and taken into a template under another name: each copy's bones are its own.
    Write("Resources/Rig.json", R"({"name": "Rig", "children": [{"$model": "Models/Arm", "name": "Body"}]})");
    LogRecorder log;
    const Ref<GameObject> whole = Instantiate(model);
    const Ref<GameObject> rig = Instantiate(Resources::Load<Template>("Rig"));
    ASSERT_TRUE(whole);
    ASSERT_TRUE(rig);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    struct Case {
        const char* what;
        Ref<Transform> root;
    };
    for (const Case& c : {Case{"the model's copy", whole->transform()},
                          Case{"the template's copy", rig->transform()->Find("Body")}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.root);
        const Ref<Transform> skinNode = c.root->Find("Arm/Skin");
        ASSERT_TRUE(skinNode);
        EXPECT_FALSE(skinNode->GetComponent<MeshRenderer>()) << "not drawn rigidly as well";
        const Ref<SkinnedMeshRenderer> skin = skinNode->GetComponent<SkinnedMeshRenderer>();
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->sharedMesh, mesh);
        EXPECT_EQ(skin->sharedMaterials(), model->MaterialsOf(0));
        const Ref<Transform> root = c.root->Find("Arm/Root"), tip = c.root->Find("Arm/Root/Tip");
        EXPECT_EQ(skin->bones, (std::vector<Ref<Transform>>{root, tip}));
        EXPECT_EQ(skin->rootBone, root);
        // At rest every bone's matrix times its bind pose leaves the mesh where it was modelled.
        const Matrix4x4 toCopy = c.root->worldToLocalMatrix();
        ExpectNear(toCopy * tip->localToWorldMatrix() * mesh->bindposes()[1], Matrix4x4::identity,
                   "the tip at rest");
    }
}

TEST_F(ModelSkinTest, AnimationsBecomeClipsThatPoseTheCopysJoints) {
    LogRecorder log;
    const Ref<Model> model = Resources::Load<Model>("Models/Arm");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->clips().size(), 1u);
    const Ref<AnimationClip> clip = model->FindClip("Bend");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, 2.0f) << "as long as its longest channel";
    ASSERT_EQ(clip->curves.size(), 2u) << "the scale channel is left out";
    EXPECT_EQ(clip->curves[0].path, "Arm/Root/Tip");
    EXPECT_EQ(clip->curves[1].path, "Arm/Root");
    EXPECT_TRUE(clip->curves[0].localPositions.empty()) << "a rotation channel leaves the position alone";
    // The model's own lines: the first shader lookup of a process may add one about the catalogue,
    // which the temporary assets folder does not hold.
    std::vector<std::string> modelLines;
    for (const std::string& line : log.warnings)
        if (line.find("Arm.glb") != std::string::npos) modelLines.push_back(line);
    ASSERT_EQ(modelLines.size(), 1u);
    EXPECT_NE(modelLines[0].find("animates scale"), std::string::npos) << modelLines[0];

    // Half way through the turn and the slide, mirrored along X like the nodes.
    const Ref<GameObject> copy = Instantiate(model);
    ASSERT_TRUE(copy);
    clip->SampleAnimation(*copy, 0.5f);
    const Ref<Transform> tip = copy->transform()->Find("Arm/Root/Tip");
    const Ref<Transform> root = copy->transform()->Find("Arm/Root");
    EXPECT_LT(Quaternion::Angle(tip->localRotation(), Quaternion::Euler(0, 0, -45)), 0.01f);
    EXPECT_LT(Vector3::Distance(root->localPosition(), Vector3(-0.25f, 0, 0)), 1e-5f);
    clip->SampleAnimation(*copy, 5.0f);
    EXPECT_LT(Quaternion::Angle(tip->localRotation(), Quaternion::Euler(0, 0, -90)), 0.01f)
        << "held at the end";

    Resources::UnloadAll();
    EXPECT_FALSE(clip) << "the clip goes with its model";
}

// The model's box holds a skinned mesh where its joints place it, not where its own node stands:
// the arm as modelled, and with its skin node moved (which moves no weighted vertex) and its tip
// joint turned 90 degrees about z, folding the upper half down beside the lower one (glTF's
// x from -0.75 to 0.5, y from 0 to 1.25; mirrored along X).
TEST_F(ModelSkinTest, TheModelsBoundsHoldASkinnedMeshAsItsJointsPlaceIt) {
    GltfFixture bent = GltfFixture::SkinnedArm();
    bent.json["nodes"][1]["translation"] = {5, 0, 0};
    bent.json["nodes"][3]["rotation"] = {0, 0, 0.70710678f, 0.70710678f};
    bent.WriteGlb(folder / "Resources/Models/BentArm.glb");
    struct Case {
        const char* model;
        Vector3 low, high;
    };
    for (const Case& c : {Case{"Models/Arm", {-0.5f, 0, 0}, {0.5f, 2, 0}},
                          Case{"Models/BentArm", {-0.5f, 0, 0}, {0.75f, 1.25f, 0}}}) {
        SCOPED_TRACE(c.model);
        const Ref<Model> model = Resources::Load<Model>(c.model);
        ASSERT_TRUE(model);
        const Bounds box = model->bounds();
        EXPECT_LT(Vector3::Distance(box.Min(), c.low), 1e-4f) << box.Min().x << " " << box.Min().y;
        EXPECT_LT(Vector3::Distance(box.Max(), c.high), 1e-4f) << box.Max().x << " " << box.Max().y;
    }
}

}  // namespace
