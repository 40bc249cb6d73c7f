#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/DrawList.h"
#include "engine/render/Camera.h"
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
