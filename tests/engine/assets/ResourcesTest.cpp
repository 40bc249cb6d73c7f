/*
 * These tests write a small folder of resources and a catalogue to disk, then ask the engine for
 * them by path, by GUID and through scene data. Loads go by a path inside Resources, which is also
 * the form the catalogue's entries use, so both ways reach the same asset. The last test carries
 * references through a whole round trip, from JSON into a component's fields and back to JSON. The
 * files are written again before each test.
 */
#include "engine/assets/Resources.h"

#include "AssetTestSupport.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Transform.h"

namespace {

// Holds both kinds of reference side by side: text becomes a handle to a loaded asset while the
// scene is read, and model keeps just the GUID it was given.
class Note : public Behaviour {
public:
    Ref<TextAsset> text;
    AssetReference model;
};

void RegisterNoteTypes(TypeRegistry& registry) {
    registry.Class<Note>("Test.Note")
        .Base<Behaviour>()
        .Field("text", &Note::text)
        .Field("model", &Note::model);
}

class ResourcesTest : public AssetFolderTest {
protected:
    void SetUp() override {
        AssetFolderTest::SetUp();
        // Scene data names the component as Test.Note, so the type has to be registered before a
        // tree that uses it is loaded.
        TypeRegistry::Global().Use(RegisterNoteTypes);
        Write("Resources/Texts/hello.txt", "Hello, road");
        Write("Resources/Trucks/Truck01.json", R"({"name": "Truck01", "children": [{"name": "Cab"}]})");
        // The first GUID is written in capitals on purpose: the catalogue test looks it up in
        // lower case. The paths leave out both the Resources folder and the extension.
        Write("catalog.json",
              R"({"assets": [{"guid": "0A1B2C3D-0000-4000-8000-000000000001", "path": "Trucks/Truck01"},
                             {"guid": "0a1b2c3d-0000-4000-8000-000000000002", "path": "Texts/hello"}]})");
    }
};

TEST_F(ResourcesTest, LoadsTextAssetsOnceByPathWithoutExtension) {
    Ref<TextAsset> text = Resources::Load<TextAsset>("Texts/hello");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Hello, road");
    ASSERT_EQ(text->bytes().size(), 11u);
    EXPECT_EQ(text->bytes()[0], 'H');
    EXPECT_EQ(text->name(), "hello");
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/hello"), text) << "a loaded asset is kept";
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/hello.txt"), text) << "the extension may be given";
    EXPECT_EQ(Resources::PathOf(*text.Get()), "Texts/hello");

    Resources::UnloadAll();
    EXPECT_FALSE(text) << "handles read empty once their asset is unloaded";
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheFolderAndMissesQuietly) {
    // This file does exist one level above Resources, so the empty result for ../secret comes from
    // refusing the path and not from a missing file.
    Write("secret.txt", "not a resource");
    for (const char* path :
         {"../secret", "/etc/hostname", "Texts//hello", "Texts\\hello", "./Texts/hello", "Texts/", ""}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Resources::Load<TextAsset>(path));
    }
    EXPECT_FALSE(Resources::Load<TextAsset>("Texts/missing"));
    EXPECT_FALSE(Resources::Load<Template>("Texts/hello")) << "a text file is not a template";
}

TEST_F(ResourcesTest, TemplatesAreCopiedAsCloneTrees) {
    Ref<Template> truck = Resources::Load<Template>("Trucks/Truck01");
    ASSERT_TRUE(truck);
    Ref<GameObject> copy = Instantiate(truck, Vector3(0, 1, 0), Quaternion::identity);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Truck01(Clone)");
    EXPECT_TRUE(copy->transform()->Find("Cab"));
    EXPECT_EQ(copy->transform()->position().y, 1.0f);
}

TEST_F(ResourcesTest, AssetReferencesResolveThroughTheCatalogue) {
    AssetReference reference("0a1b2c3d-0000-4000-8000-000000000001");
    EXPECT_TRUE(reference.RuntimeKeyIsValid()) << "GUIDs compare in lower case";
    EXPECT_EQ(reference.Path(), "Trucks/Truck01");
    EXPECT_TRUE(reference.LoadAsset<Template>());
    // This GUID is well formed but has no catalogue entry, so the form alone does not make a key
    // valid.
    EXPECT_FALSE(AssetReference("ffffffff-0000-4000-8000-000000000000").RuntimeKeyIsValid());
    EXPECT_FALSE(AssetReference().RuntimeKeyIsValid());
    EXPECT_EQ(AssetCatalog::GuidOf("Texts/hello"), "0a1b2c3d-0000-4000-8000-000000000002");
    EXPECT_FALSE(AssetCatalog::LoadFromText(R"({"assets": [{"guid": "x"}]})")) << "an entry needs a path";
}

TEST_F(ResourcesTest, SceneDataReferencesAssetsByPathOrGuidAndSavesThemBack) {
    const Json tree = Json::parse(R"({"name": "Board", "children": [
        {"name": "A", "components": [{"type": "Test.Note", "fields": {"text": {"$asset": "Texts/hello"},
                                                                       "model": {"guid": "abc"}}}]},
        {"name": "B", "components": [{"type": "Test.Note", "fields": {
            "text": {"$asset": "0a1b2c3d-0000-4000-8000-000000000002"}}}]},
        {"name": "C", "components": [{"type": "Test.Note", "fields": {"text": {"$asset": "Texts/none"}}}]}]})");
    const SceneDataResult result = SceneData::LoadTree(tree, "board");
    ASSERT_EQ(result.errors.size(), 1u) << result.ErrorText();
    // The path counts from zero, so child 2 is C, whose text asset does not exist. The failed
    // field is reported and the rest of the tree still loads.
    EXPECT_EQ(result.errors[0].path, "/children/2/components/0/fields/text");
    Ref<Transform> board = result.roots.front()->transform();
    Ref<Note> a = board->Find("A")->gameObject()->GetComponent<Note>();
    Ref<Note> b = board->Find("B")->gameObject()->GetComponent<Note>();
    ASSERT_TRUE(a->text);
    EXPECT_EQ(a->text->text(), "Hello, road");
    EXPECT_EQ(a->model.guid, "abc");
    // A names the asset by path and B by GUID, and both end up with the same handle.
    EXPECT_EQ(b->text, a->text);

    const Json saved = SceneData::SaveTree(*result.roots.front().Get());
    // The note was the single component in the input but is saved at index 1, because the saved
    // list has another component ahead of it. A's text was given as a path and comes back as a
    // GUID.
    EXPECT_EQ(saved["children"][0]["components"][1]["fields"]["text"],
              Json::parse(R"({"$asset": "0a1b2c3d-0000-4000-8000-000000000002"})"))
        << "a catalogued asset is saved by its GUID";
}

}  // namespace
