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

class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        mesh = Mesh::Create("quad");
        mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        mesh->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
    }
    void TearDown() override { Engine::Reset(); }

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
    Place("glassNear", 4, 3000);
    Place("far", 9, 2000);
    Place("glassFar", 8, 3000);
    Place("near", 2, 2000);
    Place("sky", 50, 1000);
    Place("tieA", 5, 2450);
    Place("tieB", 5, 2450);
    Place("hidden", 3, 2000, 9);
    camera->cullingMask = ~(1u << 9);
    EXPECT_EQ(Order(),
              (std::vector<std::string>{"sky", "near", "far", "tieA", "tieB", "glassFar", "glassNear"}))
        << "by queue; opaque near first, transparent far first; ties in the order found; layer 9 culled";
}

TEST_F(DrawListTest, ItemsReadTheirMaterialOrTheirBlockAndFallBackToMagenta) {
    const Ref<MeshRenderer> plain = Place("plain", 5, 2000);
    plain->sharedMaterial()->SetColor("_Color", Color(0, 0, 1, 1));
    const Ref<MeshRenderer> blocked = Place("blocked", 6, 2000);
    blocked->SetSharedMaterial(plain->sharedMaterial());
    MaterialPropertyBlock red;
    red.SetColor("_Color", Color(1, 0, 0, 1));
    blocked->SetPropertyBlock(red);
    const Ref<MeshRenderer> broken = Place("broken", 7, 2000);
    broken->sharedMaterial()->SetShader(Ref<Shader>());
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
        EXPECT_EQ(CameraCull(*camera).Hides(c.layer, c.centre, c.radius), c.hidden);
    }
}

TEST_F(DrawListTest, CulledMeshesAndStripsAreMeasuredByTheirScaledBoundsAndVertices) {
    camera->layerCullDistances[8] = 20;
    // The quad's bounding sphere has a radius of sqrt(2): 26.6 from the eye at its nearest.
    Place("small", 28, 2000, 8);
    // Ten times larger, its near side reaches 13.9: inside.
    Place("large", 28, 2000, 8)->transform()->SetLocalScale(Vector3(10, 10, 10));
    Place("otherLayer", 28, 2000, 0);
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
    for (const DrawList::Item& item : list.items())
        for (const Ref<GameObject>& object :
             {GameObject::Find("small"), GameObject::Find("large"), GameObject::Find("otherLayer"),
              GameObject::Find("farLine"), GameObject::Find("reachingLine")})
            if (object && object->GetComponent<Renderer>()->GetInstanceID() == item.rendererId)
                names.push_back(object->name());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"large", "otherLayer", "reachingLine"}));
    ASSERT_EQ(list.strips().size(), 1u);
    EXPECT_EQ(list.stripVertices().size(), std::size_t(list.strips()[0].first + list.strips()[0].count) *
                                               std::size_t(StripBuilder::Floats))
        << "the culled line's vertices are taken back";
}
