/*
 * Exercises two rendering helpers of Utils on small hand-built objects. GetInstancedMaterials
 * takes a map from source material to copy, fills in missing copies and puts them on the active
 * renderers of an object and its children; TextureResizer returns a scaled copy of a texture. The
 * engine is reset before and after each test, so that each one builds its own objects from a fresh
 * start.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "foundation/Utils.h"

namespace {

using Orvex::Utils;

class UtilsRenderTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(UtilsRenderTest, OneSharedCopyPerSourceMaterialAcrossRenderers) {
    const Ref<Material> paint = Material::Create({}, "Paint");
    paint->SetColor("_Color", Color::red);
    const Ref<Material> glass = Material::Create({}, "Glass");
    const Ref<GameObject> truck = GameObject::Create("Truck");
    const Ref<MeshRenderer> cab = truck->AddComponent<MeshRenderer>();
    // Paint sits in the second slot behind glass, so the test also shows that a replacement keeps
    // its slot.
    cab->SetSharedMaterials({glass, paint});
    const Ref<MeshRenderer> door =
        GameObject::Create("Door", truck->transform())->AddComponent<MeshRenderer>();
    door->SetSharedMaterials({paint});
    const Ref<GameObject> hidden = GameObject::Create("Hidden", truck->transform());
    const Ref<MeshRenderer> spare = hidden->AddComponent<MeshRenderer>();
    spare->SetSharedMaterials({paint});
    hidden->SetActive(false);

    // The keys choose which materials are replaced; an empty value asks for a copy to be made and
    // stored in the map.
    std::unordered_map<Ref<Material>, Ref<Material>> materials{{paint, {}}};
    Utils::GetInstancedMaterials(materials, truck);
    const Ref<Material> copy = materials[paint];
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, paint);
    EXPECT_EQ(copy->name(), "Paint (Instance)");
    EXPECT_EQ(copy->GetColor("_Color"), Color::red) << "properties copied";
    EXPECT_EQ(cab->sharedMaterials(), (std::vector<Ref<Material>>{glass, copy}))
        << "materials not in the map stay";
    EXPECT_EQ(door->sharedMaterials(), std::vector<Ref<Material>>{copy});
    EXPECT_EQ(spare->sharedMaterials(), std::vector<Ref<Material>>{paint})
        << "inactive renderers are left alone";

    // Added after the first call, when the map already holds a finished copy: the second call must
    // use that copy and not make another.
    const Ref<MeshRenderer> mirror =
        GameObject::Create("Mirror", truck->transform())->AddComponent<MeshRenderer>();
    mirror->SetSharedMaterials({paint});
    Utils::GetInstancedMaterials(materials, truck);
    EXPECT_EQ(mirror->sharedMaterials(), std::vector<Ref<Material>>{copy}) << "the map's copy is reused";

    std::unordered_map<Ref<Material>, Ref<Material>> otherTruck{{paint, {}}};
    const Ref<GameObject> second = GameObject::Create("Second");
    second->AddComponent<MeshRenderer>()->SetSharedMaterials({paint});
    Utils::GetInstancedMaterials(otherTruck, second);
    EXPECT_NE(otherTruck[paint], copy) << "each map owns its copies";
}

TEST_F(UtilsRenderTest, TextureResizerStretchesIntoANewTexture) {
    const Ref<Texture2D> source = Texture2D::Create(2, 1);
    source->SetPixel(0, 0, Color::red);
    source->SetPixel(1, 0, Color::blue);
    source->Apply();
    const Ref<Texture2D> resized = Utils::TextureResizer(source, 8, 4);
    ASSERT_TRUE(resized);
    EXPECT_NE(resized, source);
    EXPECT_EQ(resized->width(), 8);
    EXPECT_EQ(resized->height(), 4);
    EXPECT_EQ(source->width(), 2) << "the source is unchanged";
    // Stretched from 2 to 8 pixels, red fills the left half and blue the right. The outermost
    // columns are read, and the limit of 0.9 leaves room for some blending between the two.
    const Color left = resized->GetPixel(0, 2);
    const Color right = resized->GetPixel(7, 2);
    EXPECT_GT(left.r, 0.9f);
    EXPECT_GT(right.b, 0.9f);
}

}  // namespace
