/*
 * Checks that scene JSON can fill the fields of render components and that textures load through
 * Resources. Both tests go through a registration step first: the fixture registers the component
 * types, and the texture test registers the asset loaders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/Folders.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {
class RenderTypes : public RenderTest {
protected:
    void SetUp() override {
        // The base SetUp resets the engine, so it runs before the types are registered.
        RenderTest::SetUp();
        TypeRegistry::Global().Use(RegisterRenderTypes);
    }
};
}  // namespace

TEST_F(RenderTypes, SceneDataSetsComponentFieldsAndModules) {
    const Json tree = Json::parse(R"({
        "name": "Rig", "tag": "MainCamera",
        "components": [
          {"type": "Camera", "fields": {"fieldOfView": 45, "farClipPlane": 800, "clearFlags": "SolidColor",
                                        "backgroundColor": {"r": 1, "g": 0, "b": 0, "a": 1}}},
          {"type": "MeshRenderer", "fields": {"shadowCastingMode": "ShadowsOnly", "receiveShadows": false}},
          {"type": "ParticleSystem", "fields": {
             "main": {"maxParticles": 50, "startLifetime": {"mode": "TwoConstants", "constantMin": 1, "constantMax": 3}},
             "emission": {"rateOverTime": {"constant": 25}}}}
        ]})");
    const SceneDataResult result = SceneData::LoadTree(tree, "rig.json");
    // Stops here with the loader's own message; without a root, the at(0) below would throw.
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const Ref<GameObject> rig = result.roots.at(0);
    const auto camera = rig->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 45.0f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 800.0f);
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(camera->backgroundColor, Color(1, 0, 0, 1));
    // The "MainCamera" tag in the JSON is what lets Camera::main() find this camera.
    EXPECT_EQ(Camera::main(), camera);
    EXPECT_EQ(rig->GetComponent<MeshRenderer>()->shadowCastingMode, ShadowCastingMode::ShadowsOnly);
    const auto particles = rig->GetComponent<ParticleSystem>();
    EXPECT_EQ(particles->main.maxParticles, 50);
    // Evaluate() without arguments gives the middle of a two-constant range: (1 + 3) / 2 = 2.
    EXPECT_FLOAT_EQ(particles->main.startLifetime.Evaluate(), 2.0f);
    // The JSON gives no mode here, and a lone constant is read as a fixed value.
    EXPECT_FLOAT_EQ(particles->emission.rateOverTime.Evaluate(), 25.0f);
}

TEST_F(RenderTypes, TexturesLoadFromResources) {
    const auto folder = std::filesystem::temp_directory_path() / "truckgame-render-resources";
    std::filesystem::create_directories(folder / "Resources" / "Skins");
    Texture2D image(3, 2);
    // One green pixel in the top right corner of a 3x2 image would show up elsewhere if rows or
    // columns were flipped.
    image.SetPixel(2, 1, Color(0, 1, 0, 1));
    const auto png = image.EncodeToPNG();
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete before Load reads it.
    std::ofstream(folder / "Resources" / "Skins" / "Red.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // The assets folder is global state, so it is saved here and put back at the end.
    const auto previous = Folders::Assets();
    Folders::SetAssets(folder);
    RegisterRenderAssetLoaders();

    // The path is relative to Resources and has no extension; its last part becomes the texture's
    // name.
    const Ref<Texture2D> texture = Resources::Load<Texture2D>("Skins/Red");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->GetPixel(2, 1), Color(0, 1, 0, 1));
    EXPECT_EQ(texture->name(), "Red");

    // Drops the loaded texture before the folder it came from is switched back and deleted.
    Resources::UnloadAll();
    Folders::SetAssets(previous);
    std::filesystem::remove_all(folder);
}
