/*
 * Checks small helpers for lists, numbers, text, vectors, rectangles, logging and paths against
 * worked values. Most cases are plain calls with a known result. The rectangle test builds a scene
 * and resets the engine before and after, and the logging test listens to the debug log for its
 * duration.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Folders.h"
#include "foundation/DebugUtils.h"
#include "foundation/ExtensionMethods.h"
#include "foundation/Extensions.h"
#include "foundation/Paths.h"

namespace {

using Orvex::ExtensionMethods;

TEST(ExtensionMethodsTest, ListsAndNumbers) {
    using L = std::vector<std::string>;
    const L a{"b", "a", "c"};
    EXPECT_TRUE(ExtensionMethods::IsSameList(a, L{"c", "b", "a"}));
    // Order does not matter but length and repeats do: {a, b, b} has the right length and still
    // differs from {a, b, c}.
    EXPECT_FALSE(ExtensionMethods::IsSameList(a, L{"a", "b"}));
    EXPECT_FALSE(ExtensionMethods::IsSameList(a, L{"a", "b", "b"}));
    EXPECT_EQ(a, (L{"b", "a", "c"})) << "inputs are not sorted in place";

    struct Round {
        float value, down, up, expected;
    };
    // The fraction is compared with the two bounds. For 2.9 it is 0.9, above 0.8, so the result
    // goes up to 3. For 2.5 it lies between the bounds and the value stays as it is.
    for (const Round& c : {Round{2.1f, 0.2f, 0.8f, 1.0f}, Round{2.9f, 0.2f, 0.8f, 3.0f},
                           Round{2.5f, 0.2f, 0.8f, 2.5f}, Round{-2.1f, 0.2f, 0.8f, -3.0f}}) {
        SCOPED_TRACE(c.value);
        EXPECT_FLOAT_EQ(ExtensionMethods::RoundRange(c.value, c.down, c.up), c.expected);
    }
    EXPECT_FLOAT_EQ(ExtensionMethods::Clamp0360(-10), 350);
    // The result is not clamped to the target range: 15 is one and a half times the source range,
    // so it maps to 150.
    EXPECT_FLOAT_EQ(ExtensionMethods::Remap(15, 0, 10, 0, 100), 150);
    // Gives the first component that is not zero, here y, and 0 when there is none.
    EXPECT_EQ(ExtensionMethods::GetValueOfVector3({0, -2, 3}), -2);
    EXPECT_EQ(ExtensionMethods::GetValueOfVector3({0, 0, 0}), 0);
    EXPECT_EQ(ExtensionMethods::SumValues({1, 2, 3}, 1, 1, -3), Vector3(2, 3, 0));

    std::vector<int> items{0, 1, 2, 3};
    // The list is changed in place and returned, so each call works on the result of the one
    // before. Here 0 moves to the end, the next call takes it from index 3 to index 1, and index 9
    // leaves the list alone.
    EXPECT_EQ(ExtensionMethods::MoveIndexOfItem(items, 0, 3), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(ExtensionMethods::MoveIndexOfItem(items, 3, 1), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(ExtensionMethods::MoveIndexOfItem(items, 9, 0), (std::vector<int>{1, 0, 2, 3}))
        << "out of range";

    // The last argument is a factor, not a new size. The size becomes 2 * 2 = 4 along x, and the
    // distance from the pivot doubles from 4 to 8.
    const auto [size, position] = ExtensionMethods::ScaleAround({4, 0, 0}, {2, 2, 2}, {0, 0, 0}, {2, 1, 1});
    EXPECT_EQ(size, Vector3(4, 2, 2));
    EXPECT_EQ(position, Vector3(8, 0, 0));
}

TEST(ExtensionMethodsTest, RandomValueExcludingNNeverGivesN) {
    Random::InitState(99);
    // The upper bound is exclusive, so 0 and 1 are the candidates, and excluding 1 leaves only 0.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ExtensionMethods::GetRandomValueExcludingN(1, 0, 2), 0);
    for (int i = 0; i < 200; ++i) {
        const int r = ExtensionMethods::GetRandomValueExcludingN(2, 0, 5);
        EXPECT_NE(r, 2);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 5);
    }
}

TEST(ExtensionMethodsTest, TextCase) {
    // The flag also turns the rest of the word to lower case. Without it the other letters stay as
    // they are.
    EXPECT_EQ(ExtensionMethods::ToUpperFirst("hELLO", true), "Hello");
    EXPECT_EQ(ExtensionMethods::ToUpperFirst("hELLO"), "HELLO");
    EXPECT_EQ(ExtensionMethods::ToUpperFirst(""), "");
    EXPECT_EQ(ExtensionMethods::ToTitle("the big  truck"), "The Big  Truck");
    // Replacing an with An also changes the inside of banana, giving bAnAna. The word banana is
    // then no longer found in the text, so its first letter stays small.
    EXPECT_EQ(ExtensionMethods::ToTitle("an banana"), "An bAnAna") << "words are replaced as substrings";
}

TEST(ExtensionMethodsTest, RectOffsetsAndHierarchyPath) {
    Engine::Reset();
    SceneManager::SetActiveScene(SceneManager::CreateScene("Yard"));
    const Ref<GameObject> parent = GameObject::Create("Panel");
    parent->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
    const Ref<GameObject> child = GameObject::Create("Row", parent->transform());
    const Ref<RectTransform> rt = child->AddComponent<RectTransform>();
    // With the anchors stretched over the parent, the offsets are distances from its edges. The
    // four values are left, right, top and bottom: offsetMin takes left and bottom as they are,
    // and offsetMax takes right and top negated.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    ExtensionMethods::SetRectOffsets(rt, {10, 20, 30, 40});
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 40));
    EXPECT_EQ(rt->offsetMax(), Vector2(-20, -30));
    ExtensionMethods::SetLeft(rt, 1);
    ExtensionMethods::SetBottom(rt, 2);
    ExtensionMethods::SetRight(rt, 3);
    ExtensionMethods::SetTop(rt, 4);
    EXPECT_EQ(rt->offsetMin(), Vector2(1, 2));
    EXPECT_EQ(rt->offsetMax(), Vector2(-3, -4));
    // The path starts with the scene's name and then runs from the root object down.
    EXPECT_EQ(ExtensionMethods::GetHierarchyPath(child->transform()), "Yard/Panel/Row");
    Engine::Reset();
}

// An absent argument keeps the component, while a given 0 replaces it, so zero does not count as
// absent.
TEST(ExtensionsTest, WithReplacesOnlyTheGivenComponents) {
    EXPECT_EQ(Orvex::Extensions::With(Vector3(1, 2, 3), std::nullopt, 5.0f), Vector3(1, 5, 3));
    EXPECT_EQ(Orvex::Extensions::With(Vector2(1, 2), 0.0f), Vector2(0, 2));
    EXPECT_EQ(Orvex::Extensions::With(Vector4(1, 2, 3, 4), std::nullopt, std::nullopt, std::nullopt, 9.0f),
              Vector4(1, 2, 3, 9));
}

TEST(DebugUtilsTest, LogsOneLinePerElement) {
    std::vector<std::string> lines;
    const int id = Debug::AddListener(
        [&](const std::string& text, const std::string&, LogType) { lines.push_back(text); });
    Orvex::DebugUtils::LogList(std::vector<int>{4, 5});
    Orvex::DebugUtils::LogList<std::string>({"a"}, [](const std::string& s) { return s + "!"; });
    Orvex::DebugUtils::LogList<Vector3>({{1, 2, 3}}, [](const Vector3&) { return std::string("v"); });
    // The listener holds a reference to lines, so it has to be removed before that vector goes out
    // of scope.
    Debug::RemoveListener(id);
    // The index starts again at 0 on each call. The type name comes from the element type, not
    // from the text a formatter returns, so the vector list logs as Vector3 although its formatter
    // gives a string.
    EXPECT_EQ(lines, (std::vector<std::string>{"List<Int32>[0] 4", "List<Int32>[1] 5", "List<String>[0] a!",
                                               "List<Vector3>[0] v"}));
}

TEST(PathsTest, StreamingAssetsIsTheAssetsSubfolder) {
    EXPECT_EQ(Orvex::Paths::STREAMING_ASSETS(), Folders::StreamingAssets().string());
}

}  // namespace
