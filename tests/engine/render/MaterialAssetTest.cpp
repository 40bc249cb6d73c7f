/*
 * Checks how materials are read from JSON text and shared between the objects that name them. The
 * fixture redirects assets to a temporary folder and registers the render types, the asset loaders
 * and a small test shader. Most tests pass text straight to the reader, while the last goes
 * through files, the resource loader and a template. Faulty input must give a null material and an
 * error naming the file and the problem. The setup order matters, because the shipped shaders have
 * to be read before the folder changes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/assets/AssetTestSupport.h"
#include "tests/support/LogRecorder.h"

namespace {

class MaterialAssetTest : public AssetFolderTest {
protected:
    void SetUp() override {
        // The shipped shader catalogue is read once, on first use: read it before the assets
        // folder moves to the temporary one.
        Shader::Find("Standard");
        AssetFolderTest::SetUp();
        // The template test needs the type registry to create a MeshRenderer by name, and the
        // loaders to turn a material path into a Material.
        TypeRegistry::Global().Use(RegisterRenderTypes);
        RegisterRenderAssetLoaders();
        // The queue of 2000 and the white base colour are the defaults that materials on this
        // shader fall back to when their file sets neither.
        Shader::Definition definition;
        definition.name = "Test/Lit";
        definition.renderQueue = 2000;
        definition.properties.push_back(
            {"_BaseColor", 0, ShaderPropertyType::Color, TextureDimension::None, Vector4(1, 1, 1, 1)});
        Shader::Register(definition);
    }
};

TEST_F(MaterialAssetTest, ReadsNameShaderQueueKeywordsAndEveryValueForm) {
    LogRecorder log;
    // The image is encoded from a real 1 x 1 texture, so the file on disk can be decoded when the
    // material asks for it.
    Texture2D pixel(1, 1, TextureFormat::RGBA32, false);
    pixel.SetPixel(0, 0, Color(1, 0, 0, 1));
    const auto png = pixel.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    Write("Resources/Textures/Dot.png", std::string(png.begin(), png.end()));
    // The form of each value selects its kind: a plain number is a float, an object marks an
    // integer or a texture, four numbers are a colour and sixteen a matrix. The texture is named
    // by its path below Resources, without the extension.
    const auto material = MaterialAsset::Read(R"({
        "name": "Glass", "shader": "Test/Lit", "renderQueue": 2500, "keywords": ["_EMISSION"],
        "values": {"_Metallic": 0.25, "_StencilRef": {"int": 7}, "_BaseColor": [1, 0.5, 0, 0.5],
                   "_Tint": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,2], "_Skin": {"texture": "Textures/Dot"}}})",
                                              "Vehicle/Materials/GlassFile");
    ASSERT_NE(material, nullptr) << (log.errors.empty() ? std::string() : log.errors[0]);
    // The name in the text wins over the last part of the path, GlassFile.
    EXPECT_EQ(material->name(), "Glass");
    EXPECT_EQ(material->shader()->name(), "Test/Lit");
    EXPECT_EQ(material->renderQueue(), 2500);
    EXPECT_TRUE(material->IsKeywordEnabled("_EMISSION"));
    EXPECT_FLOAT_EQ(material->GetFloat("_Metallic"), 0.25f);
    EXPECT_EQ(material->GetInt("_StencilRef"), 7);
    EXPECT_EQ(material->GetColor("_BaseColor"), Color(1, 0.5f, 0, 0.5f));
    // The last of the sixteen numbers is the bottom right element, the only 2 in the matrix.
    EXPECT_FLOAT_EQ(material->GetMatrix("_Tint")(3, 3), 2.0f);
    EXPECT_TRUE(material->GetTexture("_Skin"));
}

TEST_F(MaterialAssetTest, DefaultsAreTheFileNameAndTheShadersQueue) {
    // With no name given, the last part of the path is used, here Lights.
    const auto material = MaterialAsset::Read(R"({"shader": "Test/Lit"})", "Vehicle/Materials/Lights");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->name(), "Lights");
    EXPECT_EQ(material->renderQueue(), 2000);
    EXPECT_EQ(material->GetColor("_BaseColor"), Color(1, 1, 1, 1))
        << "unset values read the shader's default";
}

TEST_F(MaterialAssetTest, AFaultyFileLogsOneErrorAndGivesNoMaterial) {
    // Pairs a faulty text with a fragment that its error message must contain.
    struct Case {
        const char* text;
        const char* mentions;
    };
    // The rows go from broken JSON through the wrong top-level type to single bad fields. A queue
    // can fail by range (9000) or by not being whole (1.5), and an array of three numbers is
    // neither a colour nor a matrix. A texture path that climbs out with .. is refused as a path,
    // while a well-formed path to nothing is reported as naming no texture.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "one JSON object"},
        {R"({"values": {}})", "\"shader\""},
        {R"({"shader": "Nope/Missing"})", "no shader \"Nope/Missing\""},
        {R"({"shader": "Test/Lit", "renderQueue": 9000})", "renderQueue"},
        {R"({"shader": "Test/Lit", "renderQueue": 1.5})", "renderQueue"},
        {R"({"shader": "Test/Lit", "name": 3})", "\"name\""},
        {R"({"shader": "Test/Lit", "keywords": [1]})", "keyword"},
        {R"({"shader": "Test/Lit", "values": {"_A": "red"}})", "value \"_A\""},
        {R"({"shader": "Test/Lit", "values": {"_A": [1, 2, 3]}})", "value \"_A\""},
        {R"({"shader": "Test/Lit", "values": {"_A": {"int": 1.5}}})", "value \"_A\""},
        {R"({"shader": "Test/Lit", "values": {"_A": {"texture": "../../etc/passwd"}}})", "resource path"},
        {R"({"shader": "Test/Lit", "values": {"_A": {"texture": "Textures/Missing"}}})", "names no texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A recorder per case means that the last error can only come from this text.
        LogRecorder log;
        EXPECT_EQ(MaterialAsset::Read(c.text, "Mat/Bad"), nullptr);
        // Must stop the test on failure, since back() on an empty list is undefined.
        ASSERT_FALSE(log.errors.empty());
        // The message has to name the file, so that the faulty asset can be found from the log
        // alone.
        EXPECT_NE(log.errors.back().find("Mat/Bad"), std::string::npos);
        EXPECT_NE(log.errors.back().find(c.mentions), std::string::npos) << log.errors.back();
    }
}

// Templates name a shared material by resource path; every renderer then holds the same material.
TEST_F(MaterialAssetTest, TemplatesShareAMaterialFileByPath) {
    // The file gives no name, so the name Glass expected below comes from the file name.
    Write("Resources/Vehicle/Materials/Glass.mat", R"({"shader": "Test/Lit", "values": {"_Metallic": 0.5}})");
    Write("Resources/Truck.json", R"({"name": "Truck", "children": [
        {"name": "A", "components": [{"type": "MeshRenderer",
            "fields": {"sharedMaterials": [{"$asset": "Vehicle/Materials/Glass"}]}}]},
        {"name": "B", "components": [{"type": "MeshRenderer",
            "fields": {"sharedMaterials": [{"$asset": "Vehicle/Materials/Glass"}]}}]}]})");
    LogRecorder loadLog;
    // Loading the material first gives a reference to compare with. The template must then resolve
    // the same path to this object and not to a second copy.
    const Ref<Material> loaded = Resources::Load<Material>("Vehicle/Materials/Glass");
    ASSERT_TRUE(loaded) << (loadLog.errors.empty() ? std::string() : loadLog.errors[0]);
    EXPECT_EQ(loaded->name(), "Glass");
    EXPECT_EQ(Resources::Load<Material>("Vehicle/Materials/Glass"), loaded) << "loaded once";
    LogRecorder log;
    const Ref<GameObject> truck = Instantiate(Resources::Load<Template>("Truck"));
    ASSERT_TRUE(truck) << (log.errors.empty() ? "" : log.errors[0]);
    const auto renderers = truck->GetComponentsInChildren<MeshRenderer>();
    // Both children must have produced a renderer before either is indexed.
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_EQ(renderers[0]->sharedMaterial(), loaded);
    EXPECT_EQ(renderers[1]->sharedMaterial(), loaded);
}

}  // namespace
