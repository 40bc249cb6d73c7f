/*
 * Pins down ObjectDictionary as an ordered list of shared id and object entries, in which
 * duplicates are allowed and a lookup takes the first match from the front. The fixture resets the
 * engine around each test and creates three live objects, which the tests add, swap or destroy.
 * Lookups work in both directions, from id to object and from object to id, and the tests cover
 * each with hits and misses.
 */
#include "mods/ObjectDictionary.h"

#include "mods/IDObjectPair.h"

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex {
namespace {

class ObjectDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come before the objects are created, so that they belong to the fresh
        // engine state and not to one left by an earlier test.
        Engine::Reset();
        a = Ref<Object>(GameObject::Create("A"));
        b = Ref<Object>(GameObject::Create("B"));
        c = Ref<Object>(GameObject::Create("C"));
    }
    void TearDown() override { Engine::Reset(); }

    Ref<Object> a, b, c;
};

TEST_F(ObjectDictionaryTest, FirstEntryWinsForDuplicateIds) {
    ObjectDictionary dictionary;
    dictionary.Add("x", a);
    dictionary.Add("x", b);
    // The child goes into the first "x" entry, the one holding a. Asking for the children of b
    // below reaches the second entry by its object, which the shared id could not do.
    dictionary.GetPair("x")->children.Add("k", c);
    EXPECT_EQ(dictionary.Count(), 2u);
    EXPECT_EQ(dictionary.Get("x"), a);
    EXPECT_EQ(dictionary.GetPair("x")->engineObject, a);
    EXPECT_TRUE(dictionary.GetChildrenOf("x")->ContainsKey("k"));
    EXPECT_FALSE(dictionary.GetChildrenOf(b)->ContainsKey("k")) << "each entry has its own children";

    // Removal by id takes one entry and not all matches: x to a, x to b becomes x to b.
    dictionary.Remove("x");
    EXPECT_EQ(dictionary.Count(), 1u);
    EXPECT_EQ(dictionary.Get("x"), b) << "after one removal the second entry answers";
}

TEST_F(ObjectDictionaryTest, DestroyedObjectsMatchNull) {
    ObjectDictionary dictionary;
    dictionary.Add("a", a);
    dictionary.Add("b", b);
    EXPECT_FALSE(dictionary.ContainsValue(Ref<Object>()));
    Object::DestroyImmediate(a);
    // c was never added. It serves below as a second destroyed object, to show that the comparison
    // looks at being destroyed and not at identity.
    Object::DestroyImmediate(c);
    EXPECT_TRUE(dictionary.ContainsValue(Ref<Object>())) << "a destroyed object counts as null";
    EXPECT_EQ(dictionary.IdOf(Ref<Object>()), "a");
    EXPECT_EQ(dictionary.IdOf(c), "a") << "any other destroyed object matches it too";
    EXPECT_EQ(dictionary.IdOf(b), "b");
    // The null object matches the entry of the destroyed a, so that entry goes and the live b
    // stays.
    dictionary.Remove(Ref<Object>());
    EXPECT_EQ(dictionary.Keys(), (std::vector<ObjectDictionary::Id>{"b"}));
}

TEST_F(ObjectDictionaryTest, MissesReadNullAndWritesDoNothing) {
    ObjectDictionary dictionary;
    dictionary.Add("a", a);
    dictionary.Set("missing", b);
    dictionary.SetIdOf(c, "c");
    EXPECT_EQ(dictionary.Count(), 1u) << "indexer writes add no entry";
    EXPECT_FALSE(dictionary.Get("missing"));
    EXPECT_FALSE(dictionary.IdOf(c).has_value());
    EXPECT_EQ(dictionary.GetPair("missing"), nullptr);
    EXPECT_EQ(dictionary.GetChildrenOf(c), nullptr);

    // With one entry only position 0 is valid, so -1 and 1 are the nearest positions outside on
    // either side.
    for (const std::ptrdiff_t position : {-1, 1}) {
        EXPECT_EQ(dictionary.At(position), nullptr) << position;
        dictionary.SetAt(position, std::make_shared<IDObjectPair>("z", c));
    }
    EXPECT_EQ(dictionary.Keys(), (std::vector<ObjectDictionary::Id>{"a"}));

    // The two writes build on each other: the entry becomes "a" with b, and is then found by b and
    // becomes "renamed" with b.
    dictionary.Set("a", b);
    dictionary.SetIdOf(b, "renamed");
    EXPECT_EQ(dictionary.Get("renamed"), b) << "indexer writes change the other side of the first match";
}

TEST_F(ObjectDictionaryTest, NullIdsAreExactTextLikeAnyOther) {
    ObjectDictionary dictionary;
    dictionary.Add(std::make_shared<IDObjectPair>());
    dictionary.Add("Key", a);
    EXPECT_TRUE(dictionary.ContainsKey(std::nullopt)) << "an entry made empty has a null id";
    EXPECT_FALSE(dictionary.ContainsKey("")) << "the empty text is not null";
    EXPECT_FALSE(dictionary.ContainsKey("key")) << "ids are case-sensitive";
    EXPECT_TRUE(dictionary.ContainsKey("Key"));
}

TEST_F(ObjectDictionaryTest, ArraysAreCopiesButEntriesAreShared) {
    ObjectDictionary dictionary;
    dictionary.Add("a", a);
    dictionary.Add("b", b);
    // Pairs returns its own vector of shared pointers. A write through pairs[0] therefore shows up
    // in the dictionary, while Clear empties only the dictionary's list.
    const auto pairs = dictionary.Pairs();
    pairs[0]->displayName = "label";
    EXPECT_EQ(dictionary.At(0)->displayName, "label");
    dictionary.Clear();
    EXPECT_EQ(dictionary.Count(), 0u);
    ASSERT_EQ(pairs.size(), 2u) << "an earlier array keeps the old entries";
    EXPECT_EQ(pairs[1]->engineObject, b);
    EXPECT_TRUE(b) << "clearing destroys no engine object";
}

TEST_F(ObjectDictionaryTest, WalkEndsWithAnErrorWhenTheListChanges) {
    ObjectDictionary dictionary;
    dictionary.Add("a", a);
    dictionary.Add("b", b);
    dictionary.Add("c", c);
    std::vector<std::string> errors;
    const int listener = Debug::AddListener([&](const std::string& text, const std::string&, LogType type) {
        if (type == LogType::Error) errors.push_back(text);
    });

    std::vector<std::string> seen;
    for (const auto& pair : dictionary) seen.push_back(*pair->uniqueId);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(errors.empty());

    seen.clear();
    // The first pass adds a fourth entry, so the next step sees a changed list, logs one error and
    // ends the loop after "a".
    for (const auto& pair : dictionary) {
        seen.push_back(*pair->uniqueId);
        dictionary.Add("d", a);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a"})) << "the walk stops at the first change";
    EXPECT_EQ(errors.size(), 1u);

    auto walk = dictionary.GetEnumerator();
    ASSERT_TRUE(walk.MoveNext());
    // The walk already stands on "a" when that entry is removed, and the failure shows at the next
    // MoveNext, not at the removal.
    dictionary.Remove("a");
    EXPECT_FALSE(walk.MoveNext());
    EXPECT_TRUE(walk.Failed());
    EXPECT_FALSE(walk.MoveNext()) << "a failed walk stays ended";

    // A new enumerator is taken after the removal, so it starts from the list as it now stands.
    auto unchanged = dictionary.GetEnumerator();
    dictionary.Set("b", c);
    EXPECT_TRUE(unchanged.MoveNext()) << "changing an entry's object is no change of the list";
    // The callback refers to the local errors vector, so it must be unregistered before that
    // vector goes out of scope.
    Debug::RemoveListener(listener);
}

}  // namespace
}  // namespace Orvex
