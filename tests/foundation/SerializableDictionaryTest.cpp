/*
 * Exercises two dictionaries that persist as JSON, one as a list of entries with an index and a
 * duplicate flag, the other as parallel key and value lists. The early tests drive the codecs
 * directly through Load and Store and compare with JSON built by Entry and List. The last one
 * registers a component type and takes the tables through a whole scene tree, where keys can be
 * object references. Several tests change the live table between load and store, which shows how
 * the loaded entries and the current values are merged on save.
 */
#include "foundation/SerializableDictionary.h"

#include "engine/core/Vector3.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Transform.h"
#include "foundation/KeyValueListDictionary.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvex {
namespace {

using TextToInt = SerializableDictionary<std::string, int>;

// Codecs and field registration are given this derived type, not the template itself.
struct PlayerScores : KeyValueListDictionary<std::string, int> {};

// A component holding the kinds of tables the game keeps in scene data.
class TableHolder : public Behaviour {
public:
    SerializableDictionary<Ref<GameObject>, int> byObject;
    SerializableDictionary<int, SerializableDictionary<std::string, Vector3>> offsets;
    PlayerScores scores;
};

// The name given here is the one the scene JSON must use as a component's "type".
void RegisterTableTypes(TypeRegistry& registry) {
    registry.Class<TableHolder>("Test.TableHolder")
        .Base<Behaviour>()
        .Field("byObject", &TableHolder::byObject)
        .Field("offsets", &TableHolder::offsets)
        .Field("scores", &TableHolder::scores);
}

// Reads a value of T from JSON as the scene data loader does for a field; returns the errors.
template <class T>
std::string Load(T& value, const Json& json) {
    JsonReadContext context;
    CodecOf<T>().Read(&value, json, context);
    // An empty string means the read had no errors, which is what the callers compare with.
    return context.ErrorText();
}
template <class T>
Json Store(T& value) {
    JsonWriteContext context;
    return CodecOf<T>().Write(&value, context);
}

// With the defaults an entry claims index 0 and no duplicate wherever it stands, so flags and
// indexes that differ after a load or store were worked out by the dictionary.
Json Entry(const Json& key, const Json& value, int index = 0, bool duplicated = false) {
    return {{"Key", key}, {"Value", value}, {"index", index}, {"isKeyDuplicated", duplicated}};
}
Json List(std::initializer_list<Json> entries) {
    // Starts from an explicit array so that List({}) yields an empty list.
    Json list = Json::array();
    for (const Json& entry : entries) list.push_back(entry);
    return {{"dictionaryList", list}};
}

TEST(SerializableDictionary, FirstEntryOfAKeyWinsAndRepeatsAreFlaggedAndKept) {
    TextToInt table;
    ASSERT_EQ(Load(table, List({Entry("a", 1), Entry("b", 2), Entry("a", 3)})), "");
    EXPECT_EQ(table.Count(), 2u);
    EXPECT_EQ(table["a"], 1);
    EXPECT_EQ(table["b"], 2);
    // Two keys are live but three entries are kept, the third being the repeat of "a".
    ASSERT_EQ(table.StoredEntries().size(), 3u);
    EXPECT_FALSE(table.StoredEntries()[0].isKeyDuplicated);
    EXPECT_FALSE(table.StoredEntries()[1].isKeyDuplicated);
    EXPECT_TRUE(table.StoredEntries()[2].isKeyDuplicated);

    table.Set("a", 10);
    EXPECT_EQ(Store(table), List({Entry("a", 10, 0), Entry("b", 2, 1), Entry("a", 3, 2, true)}))
        << "the first entry takes the current value, the repeat keeps its own value and flag";
}

TEST(SerializableDictionary, StoreAppendsNewKeysDropsRemovedOnesAndRewritesIndexes) {
    TextToInt table;
    // Each entry comes in with index 7, and the store below numbers them by position instead.
    // Removing "b" takes out the entries holding 2 and 4, which leaves 1 and 3 under "a".
    ASSERT_EQ(Load(table, List({Entry("a", 1, 7), Entry("b", 2, 7), Entry("a", 3, 7), Entry("b", 4, 7)})),
              "");
    table.Remove("b");
    table.Add("c", 5);
    EXPECT_EQ(Store(table), List({Entry("a", 1, 0), Entry("a", 3, 1, true), Entry("c", 5, 2)}))
        << "a removed key loses every entry, duplicates included; a new key goes last";
}

TEST(SerializableDictionary, EmptyTablesStoreAndLoadEmpty) {
    TextToInt table;
    EXPECT_EQ(Store(table), List({}));
    // Gives the load something to clear; without it an empty result would prove nothing.
    table.Set("stale", 1);
    ASSERT_EQ(Load(table, List({})), "");
    EXPECT_TRUE(table.Empty()) << "loading clears what the dictionary held";
}

TEST(SerializableDictionary, NestedTablesRunTheirOwnHooks) {
    SerializableDictionary<int, SerializableDictionary<std::string, Vector3>> sizes;
    // The repeat of "cab" sits in the inner table, so only the inner table's own load can flag it
    // and keep y at 2 rather than 9.
    const Json inner =
        List({Entry("cab", {{"x", 1}, {"y", 2}, {"z", 3}}), Entry("cab", {{"x", 9}, {"y", 9}, {"z", 9}})});
    ASSERT_EQ(Load(sizes, List({Entry(1, inner)})), "");
    ASSERT_NE(sizes.Find(1), nullptr);
    EXPECT_EQ((*sizes.Find(1))["cab"].y, 2.0f);
    ASSERT_EQ(sizes.Find(1)->StoredEntries().size(), 2u);
    EXPECT_TRUE(sizes.Find(1)->StoredEntries()[1].isKeyDuplicated);

    // The change is made in place through the pointer into the outer table, and storing the outer
    // table must pick it up. The inner list grows from two entries to three, with the new one at
    // index 2.
    sizes.Find(1)->Set("trailer", Vector3(4, 5, 6));
    const Json stored = Store(sizes);
    const Json& innerList = stored["dictionaryList"][0]["Value"]["dictionaryList"];
    ASSERT_EQ(innerList.size(), 3u) << stored.dump();
    EXPECT_EQ(innerList[1]["isKeyDuplicated"], true);
    EXPECT_EQ(innerList[2]["Key"], "trailer");
    EXPECT_EQ(innerList[2]["index"], 2);
}

TEST(SerializableDictionary, LookupsAreChecked) {
    TextToInt table;
    table.Set("a", 1);
    // Recording starts just before the failing lookup, so the single error counted comes from it
    // and not from the setup.
    LogRecorder log;
    EXPECT_EQ(table["missing"], 0) << "a missing key reads as the default";
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_FALSE(table.Add("a", 2)) << "Add refuses a present key";
    EXPECT_EQ(table["a"], 1);
    EXPECT_EQ(table.Find("missing"), nullptr);
    // -1 is neither the default 0 nor the stored 1, so it shows that a failed TryGetValue leaves
    // the output untouched.
    int value = -1;
    EXPECT_FALSE(table.TryGetValue("missing", value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(table.TryGetValue("a", value));
    EXPECT_EQ(value, 1);
}

TEST(SerializableDictionary, EnumeratesInInsertionOrder) {
    TextToInt table;
    for (const char* key : {"zulu", "alpha", "mike", "bravo"}) table.Set(key, 1);
    // Setting a removed key again does not give it back its old place: "alpha" moves from second
    // to last.
    table.Remove("alpha");
    table.Set("alpha", 2);
    std::string order;
    for (const auto& [key, value] : table) order += key + " ";
    EXPECT_EQ(order, "zulu mike bravo alpha ");
}

TEST(KeyValueListDictionary, LoadsPairsByPositionAndStoresInEnumerationOrder) {
    struct Case {
        const char* why;
        Json keys;
        Json values;
        std::vector<std::pair<std::string, int>> expected;
    };
    // The shorter list sets the number of pairs. For keys k, x, k with values 1, 2, 3 the repeat
    // overwrites the value but keeps the first position, giving (k, 3), (x, 2). This is the
    // reverse of SerializableDictionary, where the first entry wins.
    const Case cases[] = {
        {"three keys and two values give two pairs", {"a", "b", "c"}, {1, 2}, {{"a", 1}, {"b", 2}}},
        {"three values and two keys give two pairs", {"a", "b"}, {1, 2, 3}, {{"a", 1}, {"b", 2}}},
        {"a later repeat of a key wins", {"k", "x", "k"}, {1, 2, 3}, {{"k", 3}, {"x", 2}}},
        {"empty lists", Json::array(), Json::array(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PlayerScores scores;
        ASSERT_EQ(Load(scores, {{"keyData", c.keys}, {"valueData", c.values}}), "");
        // Copied in enumeration order, so the comparison checks the order as well as the content.
        std::vector<std::pair<std::string, int>> loaded(scores.begin(), scores.end());
        EXPECT_EQ(loaded, c.expected);
    }

    PlayerScores scores;
    scores.Set("second", 2);
    scores.Set("first", 1);
    EXPECT_EQ(Store(scores), Json({{"keyData", {"second", "first"}}, {"valueData", {2, 1}}}));
}

class DictionariesInSceneData : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // Scene and table types are registered before a test loads a tree, because the tree names
        // its component by its registered type.
        TypeRegistry::Global().Use(RegisterSceneTypes);
        TypeRegistry::Global().Use(RegisterTableTypes);
    }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(DictionariesInSceneData, AComponentTableLoadsReferencesDropsNullKeysAndSavesBack) {
    // "Depot/Bay" is used as a key before the child appears in the text, so the reference can't be
    // resolved in plain reading order. Of the three entries the first and third name the same
    // object and the middle one has a null key, which leaves one live key and two stored entries.
    const Json tree = Json::parse(R"({
      "name": "Depot",
      "components": [{"type": "Test.TableHolder", "fields": {
        "byObject": {"dictionaryList": [
          {"Key": {"$ref": "Depot/Bay"}, "Value": 1, "index": 0, "isKeyDuplicated": false},
          {"Key": null, "Value": 2, "index": 1, "isKeyDuplicated": false},
          {"Key": {"$ref": "Depot/Bay"}, "Value": 3, "index": 2, "isKeyDuplicated": false}]},
        "scores": {"keyData": ["ann", "bob"], "valueData": [5, 6]}}}],
      "children": [{"name": "Bay"}]})");
    const SceneDataResult result = SceneData::LoadTree(tree, "depot");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    ASSERT_EQ(result.roots.size(), 1u);
    Ref<TableHolder> holder = result.roots[0]->GetComponent<TableHolder>();
    ASSERT_TRUE(holder);
    Ref<Transform> bay = result.roots[0]->transform()->Find("Bay");
    ASSERT_TRUE(bay);

    EXPECT_EQ(holder->byObject.Count(), 1u);
    EXPECT_EQ(holder->byObject[bay->gameObject()], 1);
    ASSERT_EQ(holder->byObject.StoredEntries().size(), 2u) << "the null key is dropped at load";
    EXPECT_TRUE(holder->byObject.StoredEntries()[1].isKeyDuplicated);
    EXPECT_EQ(holder->scores["bob"], 6);

    // The root becomes a new key, so the saved list holds the two kept entries plus this one at
    // index 2.
    holder->byObject.Set(result.roots[0], 9);
    holder->scores.Remove("ann");
    const Json saved = SceneData::SaveTree(*result.roots[0]);
    const Json* fields = nullptr;
    // The component is looked up by type name, so the test does not depend on its place in the
    // saved list.
    for (const Json& component : saved["components"]) {
        if (component["type"] == "Test.TableHolder") fields = &component["fields"];
    }
    ASSERT_NE(fields, nullptr) << saved.dump(2);
    const Json& list = (*fields)["byObject"]["dictionaryList"];
    ASSERT_EQ(list.size(), 3u) << list.dump();
    EXPECT_EQ(list[0]["Key"], Json({{"$ref", "Depot/Bay"}}));
    EXPECT_EQ(list[1]["Value"], 3);
    EXPECT_EQ(list[2]["Key"], Json({{"$ref", "Depot"}}));
    EXPECT_EQ(list[2]["Value"], 9);
    EXPECT_EQ(list[2]["index"], 2);
    EXPECT_EQ((*fields)["scores"], Json({{"keyData", {"bob"}}, {"valueData", {6}}}));
}

}  // namespace
}  // namespace Orvex
