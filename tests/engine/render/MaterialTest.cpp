/*
 * Checks which objects share values and which hold their own, across materials, renderers,
 * property blocks, shaders and shader globals. In most tests TestShader registers a four-property
 * shader, Material::Create builds a material on it, and the fixture's NewRenderer puts that
 * material into both slots of a new renderer. The tests write through one path and read back
 * through another, so a value that leaks between a copy and its source shows up. Engine::Reset
 * frees materials and clears shader globals, and the fixture runs it around each test.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {
// Tests call this repeatedly, even twice in one test, so registering the same name again must
// still give a usable shader.
Ref<Shader> TestShader() {
    Shader::Definition d;
    d.name = "Test/Lit";
    // A material reports this queue until SetRenderQueue overrides it, and again once the override
    // is taken off with -1.
    d.renderQueue = 2450;
    // The order of these rows matters: ShaderListsItsPropertiesInOrderWithTypes reads them by
    // index, from 0 for _MainTex to 3 for _Cube, and expects exactly four.
    d.properties = {
        {"_MainTex", 0, ShaderPropertyType::Texture, TextureDimension::Tex2D, Ref<Texture>()},
        {"_Color", 0, ShaderPropertyType::Color, TextureDimension::None, Vector4(1, 1, 1, 1)},
        {"_Glossiness", 0, ShaderPropertyType::Range, TextureDimension::None, 0.5f},
        {"_Cube", 0, ShaderPropertyType::Texture, TextureDimension::Cube, Ref<Texture>()},
    };
    return Shader::Register(d);
}

class Materials : public RenderTest {
protected:
    // The same material goes into both slots so that a test can tell one copy per renderer from
    // one copy per slot.
    Ref<MeshRenderer> NewRenderer(const char* name, Ref<Material> shared) {
        auto renderer = GameObject::Create(name)->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterials({shared, shared});
        return renderer;
    }
};
}  // namespace

// Two renderers start on one material. After the write through a's copy, a reads 0.9 while b and
// the shared material still read 0.25.
TEST_F(Materials, WritesThroughAnInstanceReachOnlyItsRenderer) {
    const Ref<Material> shared = Material::Create(TestShader(), "Paint");
    shared->SetFloat("_Glossiness", 0.25f);
    auto a = NewRenderer("A", shared);
    auto b = NewRenderer("B", shared);

    // This read has a side effect: it makes the copy and puts it into the renderer's slot.
    // sharedMaterial() returns what the slot holds without copying, which is why the checks below
    // use it.
    const Ref<Material> instance = a->material();
    instance->SetFloat("_Glossiness", 0.9f);

    EXPECT_NE(instance, shared);
    EXPECT_EQ(instance->name(), "Paint (Instance)");
    EXPECT_EQ(a->material(), instance) << "a second read must give the same copy, not a copy of the copy";
    EXPECT_FLOAT_EQ(shared->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_FLOAT_EQ(b->sharedMaterial()->GetFloat("_Glossiness"), 0.25f);
    EXPECT_FLOAT_EQ(a->sharedMaterial()->GetFloat("_Glossiness"), 0.9f) << "the slot now holds the copy";
}

// Copying goes by distinct material, not by slot: two slots that held the same material must end
// up holding the same copy.
TEST_F(Materials, OneMaterialInTwoSlotsGivesOneCopy) {
    const Ref<Material> shared = Material::Create(TestShader(), "Glass");
    auto r = NewRenderer("R", shared);
    const auto copies = r->materials();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0], copies[1]);
    EXPECT_NE(copies[0], shared);
}

// A renderer owns the copies it made, so they go with it, while the material it was given stays. A
// Ref does not keep its object alive: it turns false once the object is destroyed.
TEST_F(Materials, DestroyingTheRendererFreesItsCopiesOnly) {
    const Ref<Material> shared = Material::Create(TestShader(), "Body");
    auto r = NewRenderer("R", shared);
    const Ref<Material> copy = r->material();
    // DestroyImmediate takes effect within the call, so the checks can follow without an engine
    // tick.
    Object::DestroyImmediate(r->gameObject());
    EXPECT_FALSE(copy);
    EXPECT_TRUE(shared);
}

// A block overrides values for one renderer. The test sets one property the shader declares and
// one it lacks, then checks that the material saw neither.
TEST_F(Materials, PropertyBlocksLeaveTheMaterialUntouched) {
    const Ref<Material> shared = Material::Create(TestShader(), "Sign");
    shared->SetColor("_Color", Color(0.2f, 0.3f, 0.4f, 1.0f));
    auto r = NewRenderer("R", shared);

    MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    EXPECT_TRUE(block.isEmpty());
    block.SetColor("_Color", Color(1, 0, 0, 1));
    // The shader does not declare _Glow, yet the block accepts it. It is set by id here and read
    // back by name below.
    block.SetFloat(Shader::PropertyToID("_Glow"), 3.0f);
    r->SetPropertyBlock(block);
    block.Clear();  // the renderer keeps its own copy

    MaterialPropertyBlock read;
    r->GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor("_Color"), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(read.GetFloat("_Glow"), 3.0f);
    EXPECT_EQ(shared->GetColor("_Color"), Color(0.2f, 0.3f, 0.4f, 1.0f));
    EXPECT_FALSE(shared->HasProperty("_Glow"));
    EXPECT_EQ(r->sharedMaterial(), shared) << "a property block must not instance the material";
}

// A value that was not set falls back to the shader's default, and a name the shader lacks reads
// as 0. A material created without a name takes the shader's name.
TEST_F(Materials, UnsetValuesReadAsTheShaderDefaults) {
    const Ref<Material> m = Material::Create(TestShader());
    EXPECT_EQ(m->name(), "Test/Lit");
    EXPECT_EQ(m->renderQueue(), 2450);
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.5f);
    EXPECT_EQ(m->GetColor("_Color"), Color(1, 1, 1, 1));
    EXPECT_TRUE(m->HasProperty("_MainTex"));
    EXPECT_FALSE(m->HasProperty("_Unknown"));
    EXPECT_FLOAT_EQ(m->GetFloat("_Unknown"), 0.0f);
    m->SetRenderQueue(1999);
    EXPECT_EQ(m->renderQueue(), 1999);
    // -1 removes the override instead of being stored as a queue, so the value goes 2450, 1999,
    // 2450.
    m->SetRenderQueue(-1);
    EXPECT_EQ(m->renderQueue(), 2450);
}

// Each value is written with one kind of key and most are read with the other where it matters, as
// with _Dirt and _Mode. TestShader declares only _MainTex of these properties, so a material must
// also store values its shader does not list.
TEST_F(Materials, ValuesSetByNameAndByIdAreTheSame) {
    const Ref<Material> m = Material::Create(TestShader());
    const Ref<Texture2D> tex = Texture2D::Create(4, 4);
    m->SetFloat(Shader::PropertyToID("_Dirt"), 0.7f);
    m->SetInt("_Mode", 3);
    m->SetVector("_Tiling", Vector4(1, 2, 3, 4));
    m->SetMatrix("_Rot", Matrix4x4::Translate(Vector3(1, 2, 3)));
    m->SetTexture("_MainTex", tex);
    EXPECT_FLOAT_EQ(m->GetFloat("_Dirt"), 0.7f);
    EXPECT_EQ(m->GetInt(Shader::PropertyToID("_Mode")), 3);
    EXPECT_FLOAT_EQ(m->GetFloat("_Mode"), 3.0f) << "ints read as floats";
    EXPECT_EQ(m->GetColor("_Tiling"), Color(1, 2, 3, 4)) << "colours and vectors share storage";
    EXPECT_EQ(m->GetMatrix("_Rot"), Matrix4x4::Translate(Vector3(1, 2, 3)));
    EXPECT_EQ(m->GetTexture("_MainTex"), Ref<Texture>(tex));
    // mainTexture() is a shortcut to the _MainTex property set above.
    EXPECT_EQ(m->mainTexture(), Ref<Texture>(tex));
}

// A copy is a snapshot that carries name, shader, values, keywords and queue. Its name stays
// "Road", without the " (Instance)" ending that a renderer's copy gets.
TEST_F(Materials, CopyTakesValuesKeywordsAndQueue) {
    const Ref<Material> m = Material::Create(TestShader(), "Road");
    m->SetFloat("_Wetness", 1.0f);
    m->EnableKeyword("_WET");
    m->SetRenderQueue(2000);
    const Ref<Material> copy = Material::CreateCopy(m);
    // The source changes after the copy is made. If the two shared storage, the copy would read 0
    // here instead of 1.
    m->SetFloat("_Wetness", 0.0f);
    EXPECT_EQ(copy->name(), "Road");
    EXPECT_EQ(copy->shader(), m->shader());
    EXPECT_FLOAT_EQ(copy->GetFloat("_Wetness"), 1.0f);
    EXPECT_TRUE(copy->IsKeywordEnabled("_WET"));
    EXPECT_EQ(copy->renderQueue(), 2000);
}

TEST_F(Materials, ShaderListsItsPropertiesInOrderWithTypes) {
    const Ref<Shader> s = TestShader();
    ASSERT_EQ(s->GetPropertyCount(), 4);
    EXPECT_EQ(s->GetPropertyName(2), "_Glossiness");
    EXPECT_EQ(s->GetPropertyType(1), ShaderPropertyType::Color);
    EXPECT_EQ(s->GetPropertyTextureDimension(3), TextureDimension::Cube);
    EXPECT_EQ(s->GetPropertyNameId(0), Shader::PropertyToID("_MainTex"));
    // Only the texture rows are listed, in the shader's order: index 0 and index 3.
    EXPECT_EQ(Material::Create(s)->GetTexturePropertyNames(),
              (std::vector<std::string>{"_MainTex", "_Cube"}));
    // Index 9 lies past the four properties: the call returns an empty name and logs a problem,
    // which the fixture's listener collects.
    EXPECT_EQ(s->GetPropertyName(9), "");
    EXPECT_FALSE(problems.empty()) << "an index out of range is reported";
}

TEST_F(Materials, FindGivesNothingForUnknownShaders) {
    // Called for its side effect: the name must be registered before Find can see it, whichever
    // tests ran earlier.
    TestShader();
    EXPECT_TRUE(Shader::Find("Test/Lit"));
    EXPECT_FALSE(Shader::Find("Test/Missing"));
}

// The test registers none of these names itself, so Find has to get them from the catalogue.
// EXPECT inside the loop lets one run report all the missing names.
TEST_F(Materials, ShippedCatalogueHasTheGameShaders) {
    for (const char* name : {"Orvex/Truck", "Orvex/TruckWithSkin", "Orvex/RainDrops", "Orvex/RoadDry",
                             "Orvex/RoadWetTransparentNoRef", "Standard"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Shader::Find(name));
    }
}

// The bad texts are, in order: not JSON, a list that is a number, an entry without a name, an
// unknown property type, and a colour default with two numbers.
TEST_F(Materials, MalformedCatalogueRegistersNothing) {
    const char* bad[] = {
        "not json",
        R"({"shaders": 3})",
        R"({"shaders": [{"name": "Bad/A"}, {"properties": []}]})",
        R"({"shaders": [{"name": "Bad/B", "properties": [{"name": "_X", "type": "Quaternion"}]}]})",
        R"({"shaders": [{"name": "Bad/C", "properties": [{"name": "_C", "type": "Color", "default": [1, 2]}]}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Shader::LoadCatalogueText(text, "test"));
    }
    // Bad/A is well formed by itself, but the entry after it has no name. Not finding it shows
    // that a catalogue is taken whole or not at all.
    EXPECT_FALSE(Shader::Find("Bad/A"));
    EXPECT_FALSE(Shader::Find("Bad/B"));
    // A valid text still loads after the refusals, and its default array reaches a material as a
    // colour.
    EXPECT_TRUE(Shader::LoadCatalogueText(
        R"({"shaders": [{"name": "Good/A", "renderQueue": 3000,
            "properties": [{"name": "_Color", "type": "Color", "default": [0, 0.5, 1, 1]}]}]})",
        "test"));
    EXPECT_EQ(Material::Create(Shader::Find("Good/A"))->GetColor("_Color"), Color(0, 0.5f, 1, 1));
}

// Globals live apart from material values and accept names and ids alike: each kind of key is used
// to write and to read.
TEST_F(Materials, ShaderGlobalsByNameAndIdAndClearedOnReset) {
    Shader::SetGlobalFloat("_Dirtiness", 0.6f);
    Shader::SetGlobalInt(Shader::PropertyToID("_BarLights"), 1);
    Shader::SetGlobalMatrix("_Rotation", Matrix4x4::Scale(Vector3(2, 2, 2)));
    Shader::SetGlobalColor("_Tint", Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(Shader::PropertyToID("_Dirtiness")), 0.6f);
    EXPECT_EQ(Shader::GetGlobalInt("_BarLights"), 1);
    EXPECT_EQ(Shader::GetGlobalMatrix("_Rotation"), Matrix4x4::Scale(Vector3(2, 2, 2)));
    EXPECT_EQ(Shader::GetGlobalColor("_Tint"), Color(1, 0.5f, 0, 1));
    EXPECT_FALSE(Material::Create(TestShader())->HasProperty("_Dirtiness"))
        << "globals are not material values";
    Engine::Reset();
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Dirtiness"), 0.0f);
    // A cleared matrix reads as identity, not as all zeros, unlike the float above.
    EXPECT_EQ(Shader::GetGlobalMatrix("_Rotation"), Matrix4x4::identity);
}

// Release frees one asset at once, and Reset frees b, which was not released.
TEST_F(Materials, RuntimeAssetsAreFreedOnReleaseAndReset) {
    const Ref<Material> a = Material::Create(TestShader());
    const Ref<Material> b = Material::Create(TestShader());
    EXPECT_TRUE(RuntimeAssets::Release(a));
    EXPECT_FALSE(a);
    // Releasing an asset that is already gone returns false, so a second call does no harm.
    EXPECT_FALSE(RuntimeAssets::Release(a));
    Engine::Reset();
    EXPECT_FALSE(b);
    EXPECT_TRUE(TestShader()) << "shaders outlive resets";
}
