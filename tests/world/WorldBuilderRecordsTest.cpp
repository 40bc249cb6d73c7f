// The world builder's authoring records: every field with its default, and a full save and load.
#include "WorldFixture.h"
#include "engine/scene/SceneData.h"
#include "world/WorldBuilder.h"

namespace Orvex::WorldTesting {
namespace {

// Tests go from JSON to a live builder with Load and back to JSON with SaveTree and BuilderFields,
// so both directions of the stored format are covered.
class WorldBuilderRecordsTest : public WorldTest {
protected:
    // Looks at the components of the root object alone and takes the first builder found. A
    // builder without stored fields, or a tree without a builder, gives an empty object, so
    // callers can index the result without a null check.
    static json BuilderFields(const json& tree) {
        for (const json& component : tree["components"])
            if (component["type"] == "Orvex.WorldBuilder") return component.value("fields", json::object());
        return json::object();
    }
    // A builder object made from stored fields, with a child the `models` list can point at.
    static Ref<WorldBuilder> Load(const json& fields) {
        // nlohmann/json reads a brace list as an object when all its items are pairs that start
        // with a string, and as an array otherwise. The extra pair of braces around a component or
        // child therefore makes a list with one entry; dropping it would change the shape of the
        // tree.
        const json tree = {
            {"name", "Builder"},
            {"components", {{{"type", "Transform"}}, {{"type", "Orvex.WorldBuilder"}, {"fields", fields}}}},
            {"children", {{{"name", "Model"}, {"components", {{{"type", "Transform"}}}}}}}};
        const SceneDataResult result = SceneData::LoadTree(tree, "builder.json");
        // A failed load gives an empty reference, which the tests catch with ASSERT_TRUE before
        // they touch any field.
        return result.roots.empty() ? Ref<WorldBuilder>()
                                    : result.roots.front()->GetComponent<WorldBuilder>();
    }
};

TEST_F(WorldBuilderRecordsTest, AFreshBuilderAndABareTagRecordHoldTheirDefaults) {
    // Each list gets one record that carries at most its name, so whatever else the record holds
    // after loading must come from its defaults.
    const Ref<WorldBuilder> builder = Load(json{{"tagsData", {{{"tag", "Lamp"}}}},
                                                {"groupedTags", {{{"name", "Street"}}}},
                                                {"layerLODs", {json::object()}}});
    ASSERT_TRUE(builder);
    EXPECT_EQ(builder->chunkNameStartsWith, "Chunk_");
    EXPECT_EQ(builder->defaultShadow, Utils::EngineShadow::Off);
    EXPECT_EQ(builder->defaultLayer, 0);
    EXPECT_FALSE(builder->exportPathChunks.empty());
    EXPECT_FALSE(builder->exportPathSectors.empty());
    // The default folders themselves are left open. What counts is that both are set and differ,
    // so that chunks and sectors are not exported to the same place.
    EXPECT_NE(builder->exportPathChunks, builder->exportPathSectors);
    EXPECT_TRUE(builder->models.empty());
    EXPECT_TRUE(builder->buildedAssetsUncategorized.empty());

    ASSERT_EQ(builder->tagsData.size(), 1u);
    const TagData& tag = builder->tagsData.front();
    EXPECT_EQ(tag.tag, "Lamp");
    EXPECT_EQ(tag.priority, 0);
    // Undefined is a value of its own here, distinct from an explicit choice such as the builder's
    // defaultShadow, which starts as Off.
    EXPECT_EQ(tag.invisible, Utils::EngineBool::Undefined);
    EXPECT_EQ(tag.shadow, Utils::EngineShadow::Undefined);
    EXPECT_EQ(tag.collider, Utils::EngineColliders::Undefined);
    EXPECT_EQ(tag.module, TagModule::None);
    EXPECT_FLOAT_EQ(tag.defaultSpawnChance, 0.5f);
    EXPECT_FALSE(tag.renderNavigation);
    EXPECT_EQ(tag.navigationOffsetRange, Vector2Int(0, 0));
    EXPECT_TRUE(tag.scripts.empty());
    EXPECT_FALSE(tag.spawn);
    EXPECT_FLOAT_EQ(tag.audioRange.x, 0.0f);
    EXPECT_FLOAT_EQ(tag.audioRange.y, 500.0f);
    EXPECT_FLOAT_EQ(tag.audioVolume, 1.0f);
    EXPECT_FLOAT_EQ(tag.audioPitch, 1.0f);
    EXPECT_FLOAT_EQ(tag.audioDoppler, 0.0f);

    ASSERT_EQ(builder->groupedTags.size(), 1u);
    EXPECT_EQ(builder->groupedTags.front().name, "Street");
    EXPECT_TRUE(builder->groupedTags.front().tags.empty());
    ASSERT_EQ(builder->layerLODs.size(), 1u);
    EXPECT_EQ(builder->layerLODs.front().layer, 0);
    EXPECT_FLOAT_EQ(builder->layerLODs.front().lod1Percentage, 0.0f);
}

TEST_F(WorldBuilderRecordsTest, EveryAuthoringFieldSurvivesASaveAndLoad) {
    const json script = {{"script", "Orvex.LightTriggerer"},
                         {"properties", {{{"name", "pointLight.range"}, {"value", "12.5"}}}}};
    // Every value is chosen to differ from the defaults checked in the test above, where a default
    // is listed there, so a field that is dropped on the way cannot pass by falling back to its
    // default.
    const json tag = {{"tag", "StreetLamp"},
                      {"priority", 3},
                      {"engineTag", "Player"},
                      {"engineLayer", 9},
                      {"invisible", "True"},
                      {"shadow", "TwoSided"},
                      {"collider", "Convex_Mesh_Trigger"},
                      {"module", "RealLight"},
                      {"defaultSpawnChance", 0.25},
                      {"renderNavigation", true},
                      {"navigationLayer", 4},
                      {"navigationOffsetRange", {{"x", -3}, {"y", 7}}},
                      {"scripts", {script}},
                      {"audioRange", {{"x", 2}, {"y", 80}}},
                      {"audioVolume", 0.5},
                      {"audioPitch", 1.5},
                      {"audioDoppler", 0.75}};
    // The same tag record is stored twice, inside a group and in tagsData, so nested records go
    // through the same round trip as top-level ones. The model path starts with the root's name,
    // matching the tree that Load builds.
    const json fields = {{"models", {RefTo("Builder/Model")}},
                         {"chunkNameStartsWith", "Road_"},
                         {"layerLODs", {{{"layer", 5}, {"lod1Percentage", 0.4}, {"lod2Percentage", 0.1}}}},
                         {"defaultLayer", 6},
                         {"defaultShadow", "ShadowsOnly"},
                         {"exportPathChunks", "out/chunks"},
                         {"exportPathSectors", "out/sectors"},
                         {"groupedTags", {{{"name", "Street"}, {"tags", {tag}}}}},
                         {"buildedAssetsUncategorized", {{{"guid", "00000000-0000-4000-8000-000000000042"}}}},
                         {"tagsData", {tag}}};
    const Ref<WorldBuilder> loaded = Load(fields);
    ASSERT_TRUE(loaded);
    // The message is evaluated just when the check fails, that is when the list has an entry, so
    // front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(loaded->models.size(), 1u);
    // The stored path must resolve to the child of this loaded tree, compared by identity and not
    // by name.
    EXPECT_EQ(loaded->models.front(), loaded->transform()->Find("Model")->gameObject());
    ASSERT_EQ(loaded->tagsData.size(), 1u);
    const TagData& record = loaded->tagsData.front();
    EXPECT_EQ(record.engineLayer, 9);
    EXPECT_EQ(record.collider, Utils::EngineColliders::Convex_Mesh_Trigger);
    EXPECT_EQ(record.module, TagModule::RealLight);
    // A negative x shows that the offsets keep their sign.
    EXPECT_EQ(record.navigationOffsetRange, Vector2Int(-3, 7));
    ASSERT_EQ(record.scripts.size(), 1u);
    ASSERT_EQ(record.scripts.front().properties.size(), 1u);
    EXPECT_EQ(record.scripts.front().properties.front().value, "12.5");

    // Saved, loaded again and saved: the same stored fields, every one of them as written.
    const json saved = BuilderFields(SceneData::SaveTree(*loaded->gameObject()));
    // This loop checks that each key is present; the lines after it compare a sample of the
    // values.
    for (const auto& [key, value] : fields.items()) EXPECT_TRUE(saved.contains(key)) << key;
    EXPECT_EQ(saved["chunkNameStartsWith"], "Road_");
    EXPECT_EQ(saved["defaultShadow"], "ShadowsOnly");
    EXPECT_EQ(saved["tagsData"][0]["module"], "RealLight");
    EXPECT_EQ(saved["tagsData"][0]["invisible"], "True");
    EXPECT_EQ(saved["tagsData"][0]["defaultSpawnChance"], 0.25);
    // json::array makes the one-entry list explicit, so it is compared as an array holding the
    // script.
    EXPECT_EQ(saved["groupedTags"][0]["tags"][0]["scripts"], json::array({script}));
    // 0.4 has no exact binary form. The comparison holds when the number is written as 0.4, and
    // would fail for a float widened to double, which gives 0.4000000059604645.
    EXPECT_EQ(saved["layerLODs"][0]["lod1Percentage"], 0.4);
    const Ref<WorldBuilder> again = Load(saved);
    ASSERT_TRUE(again);
    // A second round must reproduce the first save exactly. This also covers the fields not
    // compared one by one above, including any that the saver adds with their defaults.
    EXPECT_EQ(BuilderFields(SceneData::SaveTree(*again->gameObject())), saved);
}

// The tool stores modules by their values, which differ from their positions from LOD on.
TEST_F(WorldBuilderRecordsTest, TagModulesAreReadAndWrittenByValue) {
    // Each row gives the number to load, the module it must become and the name it must be saved
    // under. The rows from 7 on are those where counting positions would pick another module.
    const struct {
        int stored;
        TagModule module;
        const char* name;
    } cases[] = {{0, TagModule::None, "None"},
                 {1, TagModule::RoadStart, "RoadStart"},
                 {5, TagModule::Graffiti, "Graffiti"},
                 {7, TagModule::LOD, "LOD"},
                 {18, TagModule::FollowLine, "FollowLine"},
                 {21, TagModule::Details, "Details"}};
    for (const auto& row : cases) {
        const Ref<WorldBuilder> builder = Load(json{{"tagsData", {{{"module", row.stored}}}}});
        ASSERT_TRUE(builder);
        ASSERT_EQ(builder->tagsData.size(), 1u);
        EXPECT_EQ(builder->tagsData.front().module, row.module) << row.stored;
        // A number goes in and a name comes out: stored 7 is loaded as TagModule::LOD and saved as
        // "LOD".
        EXPECT_EQ(BuilderFields(SceneData::SaveTree(*builder->gameObject()))["tagsData"][0]["module"],
                  row.name);
    }
    // Must come before the refused value below, which adds an error on purpose.
    EXPECT_TRUE(errors.empty());
    // 6 is no module: refused with an error naming the place, the record keeps None.
    const Ref<WorldBuilder> builder = Load(json{{"tagsData", {{{"module", 6}}}}});
    ASSERT_TRUE(builder);
    // The record itself stays in the list; the refusal costs it just the module value.
    ASSERT_EQ(builder->tagsData.size(), 1u);
    EXPECT_EQ(builder->tagsData.front().module, TagModule::None);
    EXPECT_EQ(ErrorsContaining("module"), 1);
}

}  // namespace
}  // namespace Orvex::WorldTesting
