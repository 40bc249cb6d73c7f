/*
 * Checks what a camera's draw list holds, in which order and with which inputs, by reading the
 * list instead of pixels. Scene::Gather collects the renderers, DrawList::Build drops the culled
 * ones and sorts the rest for one camera, and the tests then look into the items, fallbacks and
 * strips. After objects move, both steps have to run again. The skinning test also applies the
 * bone matrices by hand, to compare them with the mesh deformed on the CPU.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/CameraCull.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/StripBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

// Shares a camera, a quad and a draw list among the tests. The list is a member because tests go
// on reading its items after Order() has returned.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Gather is given no objects and finds them itself, so anything left over from another
        // test would turn up in the list.
        Engine::Reset();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        mesh = Mesh::Create("quad");
        // A 2 x 2 square around its own origin, so its corners are sqrt(2) away from the centre;
        // the culling test counts on that radius.
        mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        mesh->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
    }
    void TearDown() override { Engine::Reset(); }

    // Puts a quad on the camera's axis at depth z. The shader carries the queue, and its name
    // contains the number so that different queues get different shaders. Each call makes a new
    // material, so a test can change one object's colour without touching the others.
    Ref<MeshRenderer> Place(const std::string& name, float z, int queue, int layer = 0) {
        const Ref<GameObject> object = GameObject::Create(name);
        object->SetLayer(layer);
        object->transform()->SetPosition(Vector3(0, 0, z));
        object->AddComponent<MeshFilter>()->sharedMesh = mesh;
        const Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(
            Material::Create(Shader::Register({"Test/Queue" + std::to_string(queue), queue, {}})));
        return renderer;
    }
    // Items know their renderer only by its id, so the names are found by looking the id up in the
    // gathered meshes. Lines and other strips are not looked up here. The scene is gone when this
    // returns, so what tests read from the list later must not point into it.
    std::vector<std::string> Order() {
        DrawList::Scene scene;
        scene.Gather();
        list.Build(*camera, scene);
        std::vector<std::string> names;
        for (const DrawList::Item& item : list.items())
            for (const DrawList::Scene::Meshed& m : scene.meshes)
                if (m.renderer->GetInstanceID() == item.rendererId)
                    names.push_back(m.renderer->gameObject()->name());
        return names;
    }

    Ref<Camera> camera;
    Ref<Mesh> mesh;
    DrawList list;
};

}  // namespace

TEST_F(DrawListTest, QueuesThenOpaqueFrontToBackAndTransparentBackToFront) {
    // Objects are placed out of order on purpose: the far one before the near one and the glass
    // before the sky. The order they were made in therefore cannot pass for the sorted one.
    Place("glassNear", 4, 3000);
    Place("far", 9, 2000);
    Place("glassFar", 8, 3000);
    Place("near", 2, 2000);
    Place("sky", 50, 1000);
    Place("tieA", 5, 2450);
    Place("tieB", 5, 2450);
    Place("hidden", 3, 2000, 9);
    // Clears bit 9 alone, so layer 9 is left out and the other layers stay visible.
    camera->cullingMask = ~(1u << 9);
    EXPECT_EQ(Order(),
              (std::vector<std::string>{"sky", "near", "far", "tieA", "tieB", "glassFar", "glassNear"}))
        << "by queue; opaque near first, transparent far first; ties in the order found; layer 9 culled";
}

TEST_F(DrawListTest, ItemsReadTheirMaterialOrTheirBlockAndFallBackToMagenta) {
    const Ref<MeshRenderer> plain = Place("plain", 5, 2000);
    plain->sharedMaterial()->SetColor("_Color", Color(0, 0, 1, 1));
    const Ref<MeshRenderer> blocked = Place("blocked", 6, 2000);
    // Both renderers now share one blue material, so the red of the second can come only from its
    // property block.
    blocked->SetSharedMaterial(plain->sharedMaterial());
    MaterialPropertyBlock red;
    red.SetColor("_Color", Color(1, 0, 0, 1));
    blocked->SetPropertyBlock(red);
    const Ref<MeshRenderer> broken = Place("broken", 7, 2000);
    // Without a shader the material cannot be drawn as asked; the item stays in the list in
    // magenta and its renderer is reported in fallbacks().
    broken->sharedMaterial()->SetShader(Ref<Shader>());
    // The checks below pick items by index, so the order and the count must be right first.
    ASSERT_EQ(Order(), (std::vector<std::string>{"plain", "blocked", "broken"}));
    EXPECT_EQ(list.items()[0].inputs->color, Color(0, 0, 1, 1));
    EXPECT_EQ(list.items()[1].inputs->color, Color(1, 0, 0, 1)) << "the block, not the shared material";
    EXPECT_EQ(list.items()[2].inputs->color, Color(1, 0, 1, 1));
    ASSERT_EQ(list.fallbacks().size(), 1u);
    EXPECT_EQ(list.fallbacks()[0]->gameObject()->name(), "broken");
}

TEST_F(DrawListTest, TheFarPlaneAndTheLayerDistancesLeaveOutWholeObjects) {
    // The camera at the origin looks along +z.
    camera->farClipPlane = 100;
    // Four layers for four kinds of distance: one that counts (8), one past the far plane (9), one
    // that is not a number (10) and a negative one (11).
    camera->layerCullDistances[8] = 20;
    camera->layerCullDistances[9] = 200;
    camera->layerCullDistances[10] = std::numeric_limits<float>::quiet_NaN();
    camera->layerCullDistances[11] = -5;
    struct Case {
        int layer;
        Vector3 centre;
        float radius;
        bool spherical;
        bool hidden;
        const char* why;
    };
    // An object is hidden when its nearest point is past the limit. At depth 102 with radius 1
    // that is 101, beyond 100; at 100.5 it is 99.5, still inside. On layer 8, 25 - 1 = 24 is
    // beyond 20, but 25 - 6 = 19 is not. For the centre (30, 0, 15) the planar depth gives 15 - 1
    // = 14, while the distance from the eye is about 33.5, which leaves 32.5 and hides it.
    const Case cases[] = {
        {0, {0, 0, 50}, 1, false, false, "no layer distance: only the far plane counts"},
        {0, {0, 0, 102}, 1, false, true, "wholly beyond the far plane"},
        {0, {0, 0, 100.5f}, 1, false, false, "partly inside the far plane draws whole"},
        {8, {0, 0, 19}, 0, false, false, "inside its layer's distance"},
        {8, {0, 0, 25}, 1, false, true, "beyond its layer's distance"},
        {8, {0, 0, 25}, 6, false, false, "its near side reaches inside the distance"},
        {8, {30, 0, 15}, 1, false, false, "planar: the depth counts, not the distance from the eye"},
        {8, {30, 0, 15}, 1, true, true, "spherical: the distance from the eye counts"},
        {8, {0, 0, -60}, 1, false, false, "behind the camera is the projection's business"},
        {9, {0, 0, 150}, 1, false, true, "a layer distance past the far plane does not extend it"},
        {10, {0, 0, 50}, 1, false, false, "a distance that is not a number is ignored"},
        {11, {0, 0, 50}, 1, false, false, "a negative distance is ignored"},
        {40, {0, 0, 25}, 1, false, true, "layer numbers wrap to the 32 layers (40 is 8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        camera->layerCullSpherical = c.spherical;
        // The cull is made anew for each case, after the spherical flag is set, so it works with
        // the current setting.
        EXPECT_EQ(CameraCull(*camera).Hides(c.layer, c.centre, c.radius), c.hidden);
    }
}

TEST_F(DrawListTest, CulledMeshesAndStripsAreMeasuredByTheirScaledBoundsAndVertices) {
    camera->layerCullDistances[8] = 20;
    // The quad's bounding sphere has a radius of sqrt(2): 26.6 from the eye at its nearest.
    Place("small", 28, 2000, 8);
    // Ten times larger, its near side reaches 13.9: inside.
    Place("large", 28, 2000, 8)->transform()->SetLocalScale(Vector3(10, 10, 10));
    // The same depth as the small quad, but its layer has no distance set, so it must stay.
    Place("otherLayer", 28, 2000, 0);
    // Makes a line along the view axis on layer 8, whose distance is 20. From 30 to 40 it lies
    // wholly beyond that; from 10 to 40 its near end is inside, and the line is kept whole.
    const auto line = [](const char* name, float fromZ, float toZ) {
        const Ref<GameObject> object = GameObject::Create(name);
        object->SetLayer(8);
        const Ref<LineRenderer> renderer = object->AddComponent<LineRenderer>();
        renderer->SetPositions({Vector3(0, 0, fromZ), Vector3(0, 0, toZ)});
        renderer->SetSharedMaterial(Material::Create(Shader::Register({"Unlit/Color", 2000, {}})));
    };
    line("farLine", 30, 40);
    line("reachingLine", 10, 40);
    DrawList::Scene scene;
    scene.Gather();
    list.Build(*camera, scene);
    std::vector<std::string> names;
    // Order() searches only the gathered meshes, which would miss the lines, so here the ids are
    // compared with the objects' own renderers.
    for (const DrawList::Item& item : list.items())
        for (const Ref<GameObject>& object :
             {GameObject::Find("small"), GameObject::Find("large"), GameObject::Find("otherLayer"),
              GameObject::Find("farLine"), GameObject::Find("reachingLine")})
            if (object && object->GetComponent<Renderer>()->GetInstanceID() == item.rendererId)
                names.push_back(object->name());
    // Sorted by name because this test asks what is drawn, not in which order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"large", "otherLayer", "reachingLine"}));
    ASSERT_EQ(list.strips().size(), 1u);
    // first and count are in vertices, while stripVertices is one flat row of floats, hence the
    // factor.
    EXPECT_EQ(list.stripVertices().size(), std::size_t(list.strips()[0].first + list.strips()[0].count) *
                                               std::size_t(StripBuilder::Floats))
        << "the culled line's vertices are taken back";
}

// A strip on two bones (its top row on the second) whose bones have moved away from the renderer:
// the GPU's bone matrices and the CPU's deformed mesh must put every vertex in the same place, and
// the culling must follow the bones, not the renderer.
TEST_F(DrawListTest, SkinsAreDrawnByTheirBonesOnTheGpuOrDeformedOnTheCpuAlike) {
    const Ref<GameObject> object = GameObject::Create("Arm");
    object->transform()->SetPosition({0, 0, 500});  // beyond the far plane; the bones are not
    const Ref<GameObject> root = GameObject::Create("Root");
    // The root stands at (1, 0, 20) and the bend one unit above it, at (1, 1, 20), turned a
    // quarter about z. Moving the root later takes the bend along.
    root->transform()->SetPosition({1, 0, 20});
    const Ref<GameObject> bend = GameObject::Create("Bend", root->transform());
    bend->transform()->SetLocalPosition({0, 1, 0});
    bend->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    const Ref<Mesh> arm = Mesh::Create("arm");
    // Three rows of two vertices, at heights 0, 1 and 2. By the weights below, the bottom row
    // belongs to the root except for vertex 1, the middle row is shared half and half, and the top
    // row follows the bend.
    arm->SetVertices({{-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {-0.5f, 2, 0}, {0.5f, 2, 0}});
    arm->SetTriangles(std::vector<int>{0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3});
    std::vector<BoneWeight> weights(6);
    for (BoneWeight& w : weights) w.weight0 = 1.0f;
    weights[2].boneIndex1 = weights[3].boneIndex1 = 1;
    weights[2].weight0 = weights[2].weight1 = weights[3].weight0 = weights[3].weight1 = 0.5f;
    weights[4].boneIndex0 = weights[5].boneIndex0 = 1;
    weights[1].weight0 = 0.0f;  // no weight: follows the renderer
    ASSERT_TRUE(arm->SetBoneWeights(weights));
    const Ref<SkinnedMeshRenderer> skin = object->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = arm;
    skin->bones = {root->transform(), bend->transform()};
    skin->SetSharedMaterial(Material::Create(Shader::Register({"Test/Skin", 2000, {}})));

    // The vertices as the GPU's program places them: each share of its bones' three rows.
    const auto gpuPlaces = [&](const DrawList::Item& item) {
        // Stands in for the vertex program: each bone is 12 floats, three rows of four with the
        // translation last. The fourth row of such a matrix is 0, 0, 0, 1 and is not stored. The
        // result is in world space.
        std::vector<Vector3> out;
        for (std::size_t v = 0; v < arm->vertices().size(); ++v) {
            const BoneWeight& w = weights[v];
            const int index[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
            const float share[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
            // Shares are divided by their total, so weights that do not add up to 1 still place
            // the vertex properly.
            const float total = share[0] + share[1] + share[2] + share[3];
            const Vector3 p = arm->vertices()[v];
            Vector3 sum;
            for (int k = 0; k < 4; ++k) {
                // The last matrix is the renderer's own. A vertex without weight takes it with a
                // full share, which also avoids a division by zero.
                const int bone = total > 0 ? index[k] : item.boneCount - 1;
                const float part = total > 0 ? share[k] / total : (k == 0 ? 1.0f : 0.0f);
                const float* r = item.bones + 12 * bone;
                sum = sum + Vector3(r[0] * p.x + r[1] * p.y + r[2] * p.z + r[3],
                                    r[4] * p.x + r[5] * p.y + r[6] * p.z + r[7],
                                    r[8] * p.x + r[9] * p.y + r[10] * p.z + r[11]) *
                                part;
            }
            out.push_back(sum);
        }
        return out;
    };
    // bindPoses is how many bind poses the mesh gets, gpu whether the scene allows bones on the
    // GPU, and onGpu whether the item should then carry them.
    struct Case {
        const char* why;
        int bindPoses;
        bool gpu;
        bool onGpu;
    };
    // The case that ends on the CPU has to come last, because its vertices are compared after the
    // loop. Its additional bind poses belong to no vertex: the weights name bones 0 and 1 only.
    const Case cases[] = {
        {"bones on the GPU", 2, true, true},
        {"a drawer without bone uniforms", 2, false, false},
        {"more bones than the GPU holds", DrawList::MaxGpuBones + 1, true, false},
    };
    std::vector<Vector3> cpu;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<Matrix4x4> binds(std::size_t(c.bindPoses), Matrix4x4::identity);
        // The bend rests one unit above the root, so its bind pose moves a vertex down by one,
        // into the bone's own space, before the bone places it.
        binds[1] = Matrix4x4::Translate({0, -1, 0});
        arm->SetBindposes(binds);
        DrawList::Scene scene;
        scene.gpuSkinning = c.gpu;
        scene.Gather();
        list.Build(*camera, scene);
        ASSERT_EQ(list.items().size(), 1u) << "drawn where its bones are, though the renderer is far";
        const DrawList::Item& item = list.items()[0];
        EXPECT_EQ(item.bones != nullptr, c.onGpu);
        if (!c.onGpu) {
            EXPECT_NE(item.mesh, arm.Get()) << "a deformed copy";
            // Copied at once, since the item's mesh is a deformed copy that the next Build may
            // replace.
            cpu = item.mesh->vertices();
            continue;
        }
        EXPECT_EQ(item.mesh, arm.Get()) << "the skin's own mesh, uploaded once";
        // One more than the bind poses, for the renderer's own matrix at the end.
        EXPECT_EQ(item.boneCount, c.bindPoses + 1);
        const std::vector<Vector3> gpu = gpuPlaces(item);
        // Vertex 4 is (-0.5, 2, 0). Its bind pose makes it (-0.5, 1, 0), the quarter turn (-1,
        // -0.5, 0), and the bend's place at (1, 1, 20) brings it to (0, 0.5, 20).
        EXPECT_NEAR(gpu[4].x, 0.0f, 1e-4f) << "the top row turned about the bend";
        EXPECT_NEAR(gpu[1].z, 500.0f, 1e-4f) << "the vertex without weight stays with the renderer";
    }
    // The CPU's copy (the last case) and the GPU's blend agree vertex by vertex.
    arm->SetBindposes({Matrix4x4::identity, Matrix4x4::Translate({0, -1, 0})});
    DrawList::Scene scene;
    scene.gpuSkinning = true;
    scene.Gather();
    list.Build(*camera, scene);
    ASSERT_EQ(list.items().size(), 1u);
    // The bind poses were cut back to two just before, because the last case had left more than
    // the GPU takes and the item would carry no bones.
    const std::vector<Vector3> gpu = gpuPlaces(list.items()[0]);
    ASSERT_EQ(cpu.size(), gpu.size());
    // Vertex 1 lies near z = 500, where neighbouring floats are about 0.00003 apart, so this limit
    // leaves room for only a few rounding steps.
    for (std::size_t v = 0; v < gpu.size(); ++v) EXPECT_LT(Vector3::Distance(cpu[v], gpu[v]), 1e-4f) << v;

    // Bones and renderer beyond the far plane: nothing of the skin can show. (A vertex without
    // weight follows the renderer, so the renderer's place counts too.)
    root->transform()->SetPosition({0, 0, 2000});
    object->transform()->SetPosition({0, 0, 2000});
    // The same scene and list are used again, so Build has to drop the item of the earlier build
    // for the list to come out empty.
    scene.Gather();
    list.Build(*camera, scene);
    EXPECT_TRUE(list.items().empty());
}
