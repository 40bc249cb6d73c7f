/*
 * Checks a table that holds one reference, or one list of references, per key for portrait and for
 * landscape, and a window that refills its fields from that table. The scene is built as JSON with
 * a manager that holds the current orientation, one window with its table, and three children to
 * refer to. Tests change the orientation on the manager and then ask the table directly, or tell
 * the window that the orientation changed. Changing the manager's field does not by itself refresh
 * the window.
 */
#include "WindowFixture.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/CommonReferenceData.h"
#include "foundation/UIManager.h"
#include "foundation/UIResponsiveWindow.h"

using namespace Orvex;

namespace {

// A responsive window that reads "title" and "slots" and counts its refreshes.
class TitledWindow : public UIResponsiveWindow {
public:
    Ref<Text> title;
    std::vector<Ref<Text>> slots;
    std::vector<std::string> steps;

    static void Reflect(TypeBuilder<TitledWindow>& type) { type.Base<UIResponsiveWindow>(); }

protected:
    // Stores whatever the table gives for the current orientation. A missing key leaves title
    // empty and slots without elements, and the step then records "-", so old references do not
    // linger after a failed lookup.
    void OnUpdateReferences() override {
        title = ReferenceData()->Get<Text>("title");
        slots = ReferenceData()->GetList<Text>("slots").value_or(std::vector<Ref<Text>>{});
        steps.push_back("update:" + (title ? title->name() : std::string("-")));
    }
    // Records the title as it stands at this moment, which lets a test prove that the fields were
    // refreshed before this call.
    void OnOrientationChanged() override {
        steps.push_back("changed:" + (title ? title->name() : std::string("-")));
    }
};

// The window types are registered first, because TitledWindow names UIResponsiveWindow as its
// base.
void RegisterTestWindows(TypeRegistry& registry) {
    registry.Use(RegisterWindowTypes);
    registry.Register<TitledWindow>("Test.TitledWindow");
}

// One entry of a dictionary in its serialised form, the key and value wrapped together with index
// and isKeyDuplicated.
Json Entry(const char* key, Json value) {
    return {{"Key", key}, {"Value", std::move(value)}, {"index", 0}, {"isKeyDuplicated", false}};
}
// A reference to one component, given by the object's path and the component's type name.
Json Side(const char* path, const char* component) {
    return {{"$ref", path}, {"$component", component}};
}

// P and L carry a Text and B carries a Button. The portrait list mixes P and B on purpose, so that
// reading it as a list of Text meets an element of another class. The two sides also differ in
// length, two against one, which shows which side was read.
Json SceneWithTable() {
    const Json references = {{"dictionaryList",
                              {Entry("title", {{"portraitReference", Side("UI/Win/P", "Text")},
                                               {"landscapeReference", Side("UI/Win/L", "Text")}})}}};
    const Json lists = {
        {"dictionaryList",
         {Entry("slots", {{"portraitReference", {Side("UI/Win/P", "Text"), Side("UI/Win/B", "Button")}},
                          {"landscapeReference", {Side("UI/Win/L", "Text")}}})}}};
    return {{"objects",
             {{{"name", "UI"},
               {"components", {{{"type", "UIManager"}, {"fields", {{"currentOrientation", "Portrait"}}}}}},
               {"children",
                {{{"name", "Win"},
                  {"components",
                   {{{"type", "Test.TitledWindow"}},
                    {{"type", "Orvex.CommonReferenceData"},
                     {"fields", {{"references", references}, {"listReferences", lists}}}}}},
                  {"children",
                   {{{"name", "P"}, {"components", {{{"type", "Text"}}}}},
                    {{"name", "L"}, {"components", {{{"type", "Text"}}}}},
                    {{"name", "B"}, {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}}}}}}}}}}};
}

class ReferenceTableTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The scene names Test.TitledWindow, so the type has to be registered before the scene is
        // loaded.
        TypeRegistry::Global().Use(RegisterTestWindows);
        const SceneDataResult result = SceneData::LoadScene(SceneWithTable(), "table.json");
        ASSERT_TRUE(result.Ok()) << result.ErrorText();
        manager = UIManager::Instance();
        window = Find<TitledWindow>("UI/Win");
        table = Find<CommonReferenceData>("UI/Win");
        // Stops before the test body if one of the three is missing, since the tests use them
        // without checking.
        ASSERT_TRUE(manager && window && table);
    }
    Ref<Text> TextAt(const char* path) { return Find<Text>(path); }

    Ref<UIManager> manager;
    Ref<TitledWindow> window;
    Ref<CommonReferenceData> table;
};

}  // namespace

TEST_F(ReferenceTableTest, GetReadsTheCurrentLayoutsSideAsTheAskedClass) {
    struct Case {
        UIWindowOrientation orientation;
        const char* expected;
    };
    // Undefined reads the portrait side. Storing treats it differently, as the SetList test shows.
    const Case cases[] = {{UIWindowOrientation::Portrait, "UI/Win/P"},
                          {UIWindowOrientation::Undefined, "UI/Win/P"},
                          {UIWindowOrientation::Landscape, "UI/Win/L"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        manager->currentOrientation = c.orientation;
        EXPECT_EQ(table->Get<Text>("title"), TextAt(c.expected));
        EXPECT_FALSE(table->Get<Button>("title")) << "another class reads as empty";
        EXPECT_FALSE(table->Get<Text>("missing"));
    }
    manager->currentOrientation = UIWindowOrientation::Portrait;
    const auto list = table->GetList<Text>("slots");
    ASSERT_TRUE(list);
    // An element of the wrong class keeps its place as an empty reference and is not dropped, so
    // positions in the result still match the table.
    EXPECT_EQ(*list, (std::vector<Ref<Text>>{TextAt("UI/Win/P"), Ref<Text>()}))
        << "the button reads as empty";
    // A missing key gives no list at all, which callers can tell apart from a list without
    // elements.
    EXPECT_FALSE(table->GetList<Text>("missing"));
    EXPECT_TRUE(log.errors.empty()) << "lookups never log";
}

TEST_F(ReferenceTableTest, SetListStoresTheCurrentSideOrBoth) {
    // Neither side of the scene's table holds these two in this order, so a match can come only
    // from SetList.
    const std::vector<Ref<Text>> value{TextAt("UI/Win/L"), TextAt("UI/Win/P")};
    // The table keeps its lists as Ref<Object>, so the expected value is converted before
    // comparing.
    const std::vector<Ref<Object>> asObjects(value.begin(), value.end());
    struct Case {
        UIWindowOrientation orientation;
        bool all;
        bool portraitSet, landscapeSet;
    };
    // Without the all flag one side is stored, and for Undefined none is. With the flag both sides
    // are stored whatever the orientation.
    const Case cases[] = {{UIWindowOrientation::Landscape, false, false, true},
                          {UIWindowOrientation::Portrait, false, true, false},
                          {UIWindowOrientation::Undefined, false, false, false},
                          {UIWindowOrientation::Undefined, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.orientation) * 10 + c.all);
        // Empties both sides first, so a side filled by an earlier case cannot pass for one stored
        // now.
        table->listReferences.Set("slots", {});
        manager->currentOrientation = c.orientation;
        table->SetList("slots", value, c.all);
        const auto& entry = *table->listReferences.Find("slots");
        EXPECT_EQ(entry.portraitReference == asObjects, c.portraitSet);
        EXPECT_EQ(entry.landscapeReference == asObjects, c.landscapeSet);
        // The orientation is remembered even in the case where neither side is stored.
        EXPECT_EQ(table->_lastOrientation, c.orientation);
    }
    // Unlike the lookups, storing under an unknown key logs an error, and the all flag does not
    // change that.
    table->SetList("nothing", value, true);
    EXPECT_EQ(log.errors, (std::vector<std::string>{"List reference with id nothing not found."}));
}

TEST_F(ReferenceTableTest, AResponsiveWindowReadsAtCreationAndOnEachOrientationChange) {
    EXPECT_TRUE(window->ReferencesUpdated);
    EXPECT_EQ(window->title, TextAt("UI/Win/P"));
    manager->currentOrientation = UIWindowOrientation::Landscape;
    window->OrientationChanged();
    // The first step comes from the window's creation, in portrait. The call then adds two steps
    // in a fixed order: the references are read again, and only then is the change reported,
    // already with L.
    EXPECT_EQ(window->steps, (std::vector<std::string>{"update:P", "update:L", "changed:L"}));
    EXPECT_EQ(window->slots.size(), 1u);

    table->references.Remove("title");
    // The orientation is still landscape, yet the call reads the table again, which is how the
    // removed key takes effect.
    window->OrientationChanged();
    EXPECT_FALSE(window->title) << "a missing key gives an empty field, without a log";
    EXPECT_TRUE(log.errors.empty());
}
