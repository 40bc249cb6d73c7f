/*
 * Sends a scene tree through export and import, and checks the records, the rebuilt objects, the
 * lifetime of assets and the refusals. A usual test builds the fixture's tree, exports it, and
 * then reads the file as a record or imports it and compares the result with the originals. The
 * serializer keeps id dictionaries and a list of loaded mods between calls, so results depend on
 * what was exported, imported or unloaded earlier. The bad-file tests damage a correct record and
 * compare counts before and after, since a failed import must leave nothing behind.
 */
#include "mods/IDObjectPair.h"
#include "mods/ModFiles.h"
#include "mods/ModJson.h"
#include "mods/ModLayers.h"
#include "tests/mods/ModSceneFixture.h"
#include "tests/support/LogRecorder.h"

#include "engine/assets/SceneFiles.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Orvex::ModTests {
namespace {

using ModSerializationTest = ModSceneTest;

// Reads with the serializer's options as they are now, so it has to run before a test changes
// compression, encryption or game. A failed read is recorded as a test failure and gives an empty
// record.
ModMain ReadPlain(const std::string& path, ModSerialization& serializer) {
    ModTextResult text = ModFiles::ReadText(path);
    EXPECT_TRUE(text) << text.error;
    ModLayers::Read read = ModLayers::ReadMod(
        text.text,
        ModLayers::Options{serializer.compression, serializer.encryption, GameKeyText(serializer.game)});
    EXPECT_TRUE(read) << read.error;
    return read ? *read.root : ModMain{};
}

Ref<GameObject> Child(const Ref<GameObject>& parent, int index) {
    Ref<Transform> child = parent->transform()->GetChild(index);
    return child ? child->gameObject() : Ref<GameObject>();
}

// An object has exactly one Transform, so counting them counts objects. The argument includes
// inactive ones; without it the handle would be missed.
int CountObjects() {
    return static_cast<int>(FindObjectsOfType<Transform>(true).size());
}

TEST_F(ModSerializationTest, ExportWritesRecordsOnceEachInOrderOfFirstNaming) {
    BuildTree();
    LogRecorder log;
    ModMain root = ReadPlain(Export(), *serializer);
    EXPECT_EQ(root.name, "Tipper");
    EXPECT_EQ(root.modType, "Vehicle");
    ASSERT_EQ(root.objects.size(), 1u);
    const ModObject& cabRecord = root.objects[0];
    EXPECT_EQ(cabRecord.module, "None");
    EXPECT_EQ(cabRecord.layer, 3);
    ASSERT_EQ(root.meshes.size(), 1u);  // shared by cab and door
    EXPECT_EQ(cabRecord.mesh, root.meshes[0].id);
    ASSERT_EQ(cabRecord.materials.size(), 3u);
    // The cab's slots are paint, body, paint. The record keeps an id for each slot, repeats
    // included, while the material itself is written once.
    EXPECT_EQ(cabRecord.materials[0], cabRecord.materials[2]);
    // Records stand in the order in which the tree first names them: paint comes from slot 0 and
    // body from slot 1.
    ASSERT_EQ(root.materials.size(), 2u);
    EXPECT_TRUE(root.materials[0].instance);
    EXPECT_EQ(root.materials[0].materialName, "Paint");
    EXPECT_FALSE(root.materials[1].instance);
    // A template is identified by name, and its values come from the configured material on
    // import, so the file carries no properties for it.
    EXPECT_TRUE(root.materials[1].properties.empty());
    std::vector<std::string> kinds;
    for (const auto& property : root.materials[0].properties)
        kinds.push_back(property.type + ":" + property.name);
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"Texture2D:_MainTex", "Single:_Glossiness", "Vector4:_Color"}));
    ASSERT_EQ(root.textures.size(), 1u);  // the template's texture is not written
    EXPECT_EQ(root.textures[0].format, "png");
    EXPECT_EQ(root.textures[0].name, "Decal");
    ASSERT_EQ(root.physicMaterials.size(), 1u);
    // One entry for each box although both name the same record; this list follows the colliders,
    // not the distinct materials.
    EXPECT_EQ(cabRecord.physicMaterials.size(), 2u);  // the wheel carries none
    EXPECT_TRUE(root.physicMaterials[0].main);
    // The combine mode is stored as a number, and 3 stands for Maximum, which the fixture sets.
    EXPECT_EQ(root.physicMaterials[0].bounceCombine, 3);
    ASSERT_EQ(cabRecord.children.size(), 1u);
    ASSERT_EQ(cabRecord.children[0].children.size(), 1u);
    EXPECT_FALSE(cabRecord.children[0].children[0].activeSelf);
    // Cab, Door and Handle make three in the records and in the scene; the container itself is not
    // counted.
    EXPECT_EQ(ModSerialization::CountChildren(root.objects), 3);
    EXPECT_EQ(ModSerialization::CountChildren(*container), 3);
    EXPECT_TRUE(log.errors.empty());
}

// The serializer remembers the id it gave an object, a component or a material, so files exported
// one after the other agree even though the tree has grown in between.
TEST_F(ModSerializationTest, ExportingTwiceGivesTheSameIdsAndANewObjectANewId) {
    BuildTree();
    ModMain first = ReadPlain(Export("a.qmod"), *serializer);
    GameObject::Create("Extra", container->transform());
    ModMain second = ReadPlain(Export("b.qmod"), *serializer);
    ASSERT_EQ(second.objects.size(), 2u);
    EXPECT_EQ(first.objects[0].uniqueId, second.objects[0].uniqueId);
    EXPECT_EQ(first.objects[0].serializedComponents[0].id, second.objects[0].serializedComponents[0].id);
    EXPECT_EQ(first.materials[0].id, second.materials[0].id);
    EXPECT_NE(second.objects[1].uniqueId, first.objects[0].uniqueId);
    EXPECT_EQ(second.objects[1].module, "None");
    // An id has the text form of a GUID: 32 hex digits and 4 hyphens.
    EXPECT_EQ(second.objects[0].uniqueId.size(), 36u);
}

// The original tree stays in the scene during the import, so originals and copies can be compared
// directly, and a reference that wrongly leads back to an original shows up.
TEST_F(ModSerializationTest, ImportRebuildsTheTreeFieldByField) {
    BuildTree();
    const std::string path = Export();
    Ref<GameObject> target = GameObject::Create("Imported");
    LogRecorder log;
    Result<bool> done = serializer->ModDeserializer(path, target->transform());
    ASSERT_TRUE(done) << done.Error();
    EXPECT_TRUE(log.errors.empty()) << (log.errors.empty() ? "" : log.errors[0]);

    Ref<GameObject> newCab = Child(target, 0);
    ASSERT_TRUE(newCab);
    EXPECT_EQ(newCab->name(), "Cab");
    EXPECT_EQ(newCab->layer(), 3);
    Ref<GameObject> newDoor = Child(newCab, 0);
    Ref<GameObject> newHandle = Child(newDoor, 0);
    ASSERT_TRUE(newHandle);
    EXPECT_FALSE(newHandle->activeSelf());
    // The position arrives through the Transform component record, where localPosition is one of
    // the configured members.
    EXPECT_EQ(newHandle->transform()->localPosition(), Vector3(1, 2, 3));

    Ref<Mesh> mesh = newCab->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_TRUE(mesh);
    // Cab and door shared a mesh before the export and must share one again, not get a copy each.
    EXPECT_EQ(mesh, newDoor->GetComponent<MeshFilter>()->sharedMesh);
    EXPECT_EQ(mesh->vertices(), cab->GetComponent<MeshFilter>()->sharedMesh->vertices());
    EXPECT_EQ(mesh->triangles(), cab->GetComponent<MeshFilter>()->sharedMesh->triangles());
    // The mesh record has no normals and the fixture set none, so these four, one for each vertex,
    // are calculated during import.
    EXPECT_EQ(mesh->normals().size(), 4u);

    const auto& slots = newCab->GetComponent<MeshRenderer>()->sharedMaterials();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[1], body);  // template kept
    // Both paint slots must get the same material, and it must differ from the template; otherwise
    // the file's values would change the configured material for everything else that uses it.
    EXPECT_EQ(slots[0], slots[2]);
    EXPECT_NE(slots[0], paintTemplate);
    EXPECT_FLOAT_EQ(slots[0]->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(slots[0]->GetColor("_Color"), Color(0.5f, 0.25f, 1.0f, 1.0f));
    Ref<Texture2D> decal = RefCast<Texture2D>(slots[0]->GetTexture("_MainTex"));
    ASSERT_TRUE(decal);
    EXPECT_TRUE(decal->hasAlpha());
    EXPECT_EQ(decal->width(), 4);

    auto boxes = newCab->GetComponents<Physics::BoxCollider>();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->size(), Vector3(1, 2, 3));
    EXPECT_EQ(boxes[1]->size(), Vector3(4, 5, 6));
    ASSERT_TRUE(boxes[0]->sharedMaterial());
    EXPECT_EQ(boxes[0]->sharedMaterial(), boxes[1]->sharedMaterial());
    EXPECT_FLOAT_EQ(boxes[0]->sharedMaterial()->dynamicFriction(), 0.75f);
    EXPECT_EQ(boxes[0]->sharedMaterial()->bounceCombine(), Physics::PhysicMaterialCombine::Maximum);
    auto wheel = newCab->GetComponent<Physics::WheelCollider>();
    ASSERT_TRUE(wheel);
    // The wheel has no entry in the object's list of physic materials, so it must not take one
    // that belongs to a box.
    EXPECT_FALSE(wheel->sharedMaterial());
    EXPECT_FLOAT_EQ(wheel->radius(), 0.5f);

    auto hauler = newCab->GetComponent<Hauler>();
    ASSERT_TRUE(hauler);
    EXPECT_EQ(hauler->offset, Vector3(1, 2, 3));
    EXPECT_EQ(hauler->paint, Color(1, 0, 0, 1));
    // The ids in the file also belonged to the originals, which are still in the scene. The
    // comparison demands the new objects, in the stored order.
    EXPECT_EQ(hauler->stops, (std::vector<Ref<GameObject>>{newDoor, newHandle, newCab}));
    EXPECT_EQ(hauler->names, (std::map<std::string, std::string>{{"a", "b"}, {"c", "d"}}));
    EXPECT_EQ(hauler->target, newHandle);
    EXPECT_FLOAT_EQ(hauler->weight, 1500.0f);
    EXPECT_EQ(hauler->label, "Tipper");

    ASSERT_EQ(serializer->loadedObjects.size(), 1u);
    // A loaded mod lists its top-level objects only; door and handle come along as children of the
    // cab.
    EXPECT_EQ(serializer->loadedObjects[0].gameObjects, (std::vector<Ref<GameObject>>{newCab}));
    // The imported objects take over the ids registered by the export, so the count stays at 3 and
    // does not become 6.
    EXPECT_EQ(serializer->objectDictionary().Count(), 3u);
}

// Materials, textures and physic materials are looked up by id and shared between imports, while a
// mesh is built anew for each import.
TEST_F(ModSerializationTest, ASecondImportSharesMaterialsTexturesAndPhysicMaterialsButNotMeshes) {
    BuildTree();
    const std::string path = Export();
    Ref<GameObject> a = GameObject::Create("A");
    Ref<GameObject> b = GameObject::Create("B");
    ASSERT_TRUE(serializer->ModDeserializer(path, a->transform()));
    ASSERT_TRUE(serializer->ModDeserializer(path, b->transform()));
    Ref<GameObject> cabA = Child(a, 0), cabB = Child(b, 0);
    EXPECT_EQ(cabA->GetComponent<MeshRenderer>()->sharedMaterials()[0],
              cabB->GetComponent<MeshRenderer>()->sharedMaterials()[0]);
    EXPECT_EQ(cabA->GetComponent<Physics::BoxCollider>()->sharedMaterial(),
              cabB->GetComponent<Physics::BoxCollider>()->sharedMaterial());
    EXPECT_NE(cabA->GetComponent<MeshFilter>()->sharedMesh, cabB->GetComponent<MeshFilter>()->sharedMesh);
    EXPECT_EQ(serializer->loadedObjects.size(), 2u);
    // Both imports carry the same ids and the later one replaces the entry, so the id now leads to
    // the cab under B.
    EXPECT_EQ(serializer->objectDictionary().Get(serializer->modDataSerialized->objects[0].uniqueId),
              Ref<Object>(cabB));
}

TEST_F(ModSerializationTest, UnloadingLeavesTheSceneAndTheAssetsAsBeforeTheImports) {
    BuildTree();
    const std::string path = Export();
    // Both counts are taken after the export, so they measure the imports and nothing else.
    const int objectsBefore = CountObjects();
    const std::size_t assetsBefore = RuntimeAssets::Count();
    ASSERT_TRUE(serializer->ModDeserializer(path));
    ASSERT_TRUE(serializer->ModDeserializer(path));
    // Two imports of three objects each, with the inactive handle counted.
    EXPECT_EQ(CountObjects(), objectsBefore + 6);
    serializer->UnloadMods();
    EXPECT_EQ(CountObjects(), objectsBefore);
    EXPECT_EQ(RuntimeAssets::Count(), assetsBefore);
    EXPECT_TRUE(serializer->loadedObjects.empty());
    // Unloading empties the dictionaries completely, including what the export registered. The
    // next import therefore finds no known ids and has to build its materials from the file.
    EXPECT_EQ(serializer->materialDictionary().Count(), 0u);
    EXPECT_EQ(serializer->textureDictionary().Count(), 0u);
    EXPECT_TRUE(body);  // configured materials stay
    // Imported again afterwards: new instance materials.
    ASSERT_TRUE(serializer->ModDeserializer(path));
    // The mesh, the paint copy, the decal and one rubber per box (the second box's copy is held by
    // no collider once the member pass sets the registered one; unloading releases it).
    EXPECT_EQ(RuntimeAssets::Count(), assetsBefore + 5);
}

// The mod type is written from the serializer's setting at export time, so changing it between
// exports gives two Vehicle files and one Map file. One Vehicle file lies in a subfolder and must
// be found as well.
TEST_F(ModSerializationTest, TheTypeFilterAndSubfoldersOfTheAllFilesImport) {
    BuildTree();
    std::filesystem::create_directories(folder / "mods" / "deep");
    Export("mods/a.qmod");
    serializer->modType = ModType::Map;
    Export("mods/deep/b.qmod");
    serializer->modType = ModType::Vehicle;
    Export("mods/deep/c.qmod");
    LogRecorder log;
    Result<int> done = serializer->ModsDeserializer((folder / "mods").string(), {}, ModType::Vehicle);
    ASSERT_TRUE(done) << done.Error();
    EXPECT_EQ(done.Value(), 2);
    // The Map file is skipped with a log message; it does not turn the whole call into a failure.
    EXPECT_TRUE(log.AnyContains("No mod found for type: Vehicle"));
    EXPECT_EQ(serializer->loadedObjects.size(), 2u);
}

TEST_F(ModSerializationTest, AnEncryptedFileReadPlainFailsAndChangesNothing) {
    BuildTree();
    const std::string path = Export();
    // Only the reader's setting changes here; the file on disk was exported with encryption on.
    serializer->encryption = false;
    const int before = CountObjects();
    Result<bool> done = serializer->ModDeserializer(path);
    EXPECT_FALSE(done);
    EXPECT_EQ(CountObjects(), before);
    EXPECT_TRUE(serializer->loadedObjects.empty());
}

TEST_F(ModSerializationTest, ADestroyedParentPutsTheTreeUnderTheContainer) {
    BuildTree();
    const std::string path = Export();
    Ref<GameObject> gone = GameObject::Create("Gone");
    // Taken before the object is destroyed, so the import receives a reference that was once
    // valid, not one that was null from the start.
    Ref<Transform> parent = gone->transform();
    Object::DestroyImmediate(Ref<Object>(gone));
    ASSERT_TRUE(serializer->ModDeserializer(path, parent));
    // The original cab and the imported one: the import falls back to the container instead of
    // failing.
    EXPECT_EQ(container->transform()->childCount(), 2);
}

TEST_F(ModSerializationTest, TheWorldSceneCarriesAConfiguredSerializerWithAnEmptyContainer) {
    Folders::SetAssets(std::string(TRUCKGAME_SOURCE_DIR) + "/assets");
    SceneManager::SetSceneSource(SceneFiles::Build);
    SceneManager::LoadScene("World");
    Frame();
    // The scene source is shared static state and is reset so that later tests do not build their
    // scenes from files.
    SceneManager::SetSceneSource(nullptr);
    Ref<ModSerialization> found = ModSerialization::Instance();
    ASSERT_TRUE(found);
    // The fixture has a serializer of its own, so the instance found must be a different one, the
    // one from the loaded scene.
    EXPECT_NE(found, serializer);
    ASSERT_TRUE(found->modContainer);
    EXPECT_EQ(found->modContainer->name(), "Vehicle");
    EXPECT_EQ(found->modContainer->transform()->childCount(), 0);
    EXPECT_EQ(found->modType, ModType::Vehicle);
}

// Plain files, so each case can break one record.
class ModBadFileTest : public ModSceneTest {
protected:
    // The layers are switched off before the export, because the export and ReadPlain both follow
    // the serializer's current options.
    void SetUp() override {
        ModSceneTest::SetUp();
        serializer->encryption = false;
        serializer->compression = false;
        BuildTree();
        good = ReadPlain(Export(), *serializer);
        // Forget the export's ids, so imports build their materials and textures from the file.
        serializer->UnloadMods();
    }
    // A complete and valid record. Tests change a copy of it, so one case can't affect the next.
    ModMain good;
};

// A bad file has to fail as a whole: objects or assets created before the damage is noticed must
// be gone again when the import returns.
TEST_F(ModBadFileTest, EachBadFileFailsWithAnErrorAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(ModMain&)> breakIt;
    };
    // The indexes rely on the export order: materials[0] is the paint instance, materials[1] the
    // body template, and properties[1] of the paint is _Glossiness.
    const std::vector<Case> cases = {
        {"unknown component type",
         [](ModMain& m) { m.objects[0].serializedComponents[0].componentType = "Orvex.Nope"; }},
        {"disallowed component type",
         [](ModMain& m) { m.objects[0].serializedComponents[0].componentType = "Orvex.ModTests.Trailer"; }},
        {"missing mesh record", [](ModMain& m) { m.meshes.clear(); }},
        {"missing material record", [](ModMain& m) { m.materials.erase(m.materials.begin()); }},
        {"missing texture record", [](ModMain& m) { m.textures.clear(); }},
        {"missing physic material record", [](ModMain& m) { m.physicMaterials.clear(); }},
        {"unknown template", [](ModMain& m) { m.materials[1].materialName = "Chrome"; }},
        {"out-of-range triangles",
         [](ModMain& m) {
             // The mesh has four vertices, so valid indexes run from 0 to 3 and 9 lies outside.
             m.meshes[0].triangles = PackedArray::PackInts(std::vector<int>{0, 1, 9});
         }},
        {"image that is no image",
         [](ModMain& m) {
             // Valid Base64, so the failure has to come from decoding the image and not from the
             // text layer.
             m.textures[0].data = Base64::Encode(std::vector<std::uint8_t>{1, 2, 3, 4, 5});
         }},
        {"oversized image header",
         [](ModMain& m) {
             // A PNG header claiming 100000 x 100000 pixels.
             const unsigned char png[] = {0x89, 'P',  'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0,    0, 0,
                                          13,   'I',  'H', 'D', 'R',  0,    1,    0x86, 0xa0, 0, 1,
                                          0x86, 0xa0, 8,   6,   0,    0,    0,    0,    0,    0, 0};
             // 100000 x 100000 is ten billion pixels, about 40 GB at four bytes each, so the size
             // must be judged from the header before memory for the pixels is reserved.
             m.textures[0].data = Base64::Encode(std::vector<std::uint8_t>(png, png + sizeof png));
         }},
        {"float that is no number", [](ModMain& m) { m.materials[0].properties[1].value = "shiny"; }},
        {"member of the wrong kind",
         [](ModMain& m) {
             // The hauler's record is the last one on the cab. Its weight is a number, and the new
             // value is a quoted text.
             for (auto& v : m.objects[0].serializedComponents.back().variables)
                 if (v.name == "weight") v.value = "\"heavy\"";
         }},
        {"too many objects",
         [](ModMain& m) {
             // These records have distinct ids and no components, meshes or materials, so their
             // number alone is what causes the refusal.
             for (int i = 0; i < 20001; ++i)
                 m.objects.push_back(
                     ModObject{"id" + std::to_string(i), "x", "", 0, "None", true, {}, {}, {}, {}, {}});
         }},
    };
    // The baselines are taken once, before the loop, so anything a case leaves behind also fails
    // the cases after it.
    const int objectsBefore = CountObjects();
    const std::size_t assetsBefore = RuntimeAssets::Count();
    const std::size_t materialsBefore = serializer->materialDictionary().Count();
    const std::size_t objectIdsBefore = serializer->objectDictionary().Count();
    for (const Case& c : cases) {
        ModMain broken = good;
        c.breakIt(broken);
        LogRecorder log;
        Result<bool> done =
            serializer->ImportText(ModJson::Write(broken), "bad.qmod", {}, std::nullopt, false);
        EXPECT_FALSE(done) << c.name;
        // The failure must be logged as well as returned.
        EXPECT_FALSE(log.errors.empty()) << c.name;
        EXPECT_EQ(CountObjects(), objectsBefore) << c.name;
        EXPECT_EQ(RuntimeAssets::Count(), assetsBefore) << c.name;
        EXPECT_EQ(serializer->materialDictionary().Count(), materialsBefore) << c.name;
        EXPECT_EQ(serializer->objectDictionary().Count(), objectIdsBefore) << c.name;
        EXPECT_TRUE(serializer->loadedObjects.empty()) << c.name;
        EXPECT_EQ(body->name(), "Body") << c.name;
    }
}

// Each generation adds two JSON levels, the record and its children array, so 300 generations nest
// 602 levels deep with the outer two. That is over the reader's limit of 256, and the text is
// refused before an object is created.
TEST_F(ModBadFileTest, ThreeHundredLevelsOfChildrenAreRefused) {
    std::string text = "{\"name\":\"deep\",\"modType\":\"Vehicle\",\"objects\":[";
    for (int i = 0; i < 300; ++i) text += "{\"uniqueId\":\"x\",\"children\":[";
    for (int i = 0; i < 300; ++i) text += "]}";
    text += "]}";
    const int before = CountObjects();
    EXPECT_FALSE(serializer->ImportText(text, "deep.qmod", {}, std::nullopt, false));
    EXPECT_EQ(CountObjects(), before);
}

// Base64 of four characters ending in two equals signs holds a single byte, too little for even
// one element. Import takes such an array as empty, not as damaged, and the object keeps its mesh
// filter with a mesh of no vertices.
TEST_F(ModBadFileTest, AOneByteVertexArrayImportsAnEmptyMesh) {
    ModMain file = good;
    file.meshes[0].vertices = "BQ==";
    file.meshes[0].triangles = "AQ==";
    file.meshes[0].uv = "BA==";
    Ref<GameObject> target = GameObject::Create("Target");
    Result<bool> done =
        serializer->ImportText(ModJson::Write(file), "one.qmod", target->transform(), std::nullopt, false);
    ASSERT_TRUE(done) << done.Error();
    EXPECT_EQ(Child(target, 0)->GetComponent<MeshFilter>()->sharedMesh->vertexCount(), 0);
}

TEST_F(ModBadFileTest, ANullTextMemberStaysNullThroughImportAndReexport) {
    ModMain file = good;
    // Points into the list inside file, so the change below alters the record that gets imported.
    // The list must not grow while the pointer is in use.
    ModSerializedComponent* hauler = nullptr;
    for (auto& component : file.objects[0].serializedComponents)
        if (component.componentType == "Orvex.ModTests.Hauler") hauler = &component;
    ASSERT_NE(hauler, nullptr);
    for (auto& variable : hauler->variables)
        if (variable.name == "label") variable.value = std::nullopt;
    Ref<GameObject> target = GameObject::Create("Target");
    ASSERT_TRUE(
        serializer->ImportText(ModJson::Write(file), "null.qmod", target->transform(), std::nullopt, false));
    // Export writes whatever the container holds, so the imported tree is put in its place;
    // otherwise the original with its label Tipper would be written.
    serializer->modContainer = target;
    ModMain again = ReadPlain(Export("again.qmod"), *serializer);
    // Counting the labels keeps the test from passing when the member is missing from the new file
    // altogether.
    int labels = 0;
    for (const auto& component : again.objects[0].serializedComponents) {
        for (const auto& variable : component.variables) {
            if (variable.name != "label") continue;
            ++labels;
            EXPECT_FALSE(variable.value.has_value()) << *variable.value;
        }
    }
    EXPECT_EQ(labels, 1);
}

// Random damage can leave a valid record, such as one with a changed letter in a name, so success
// and failure are both allowed. Either way the scene must end up with as many objects as before.
TEST_F(ModBadFileTest, MutatedTextsImportWholeOrNotAtAll) {
    const std::string text = ModJson::Write(good);
    const int before = CountObjects();
    // A fixed seed makes every run damage the same characters, so a failing round can be repeated
    // by its number.
    std::uint32_t seed = 12345;
    // A linear congruential step; the unsigned product wraps modulo 2 to the power of 32, which
    // the language defines.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 60; ++round) {
        std::string mutated = text;
        // The remainder by 128 keeps the replacements within ASCII, control characters included.
        // The right side of the assignment is evaluated first, so the earlier draw gives the
        // character and the later one the position.
        for (int n = 0; n < 3; ++n) mutated[next() % mutated.size()] = static_cast<char>(next() % 128);
        Result<bool> done = serializer->ImportText(mutated, "m.qmod", {}, std::nullopt, false);
        if (done) {
            // Takes a successful import back out, so the count below holds for both outcomes and
            // the next round starts from the same scene.
            serializer->UnloadMods();
        } else {
            EXPECT_TRUE(serializer->loadedObjects.empty());
        }
        EXPECT_EQ(CountObjects(), before) << round;
    }
}

}  // namespace
}  // namespace Orvex::ModTests
