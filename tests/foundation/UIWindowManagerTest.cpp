/*
 * Tests the window manager on one JSON scene: lookups, the back-button history, orientation views,
 * select groups and the opening of parent windows. SetUp loads the scene anew, so each test starts
 * with an empty history, with Menu, Shop and Twin closed and Group open. Windows are mostly
 * switched through SetEnabled, and the tests then read the result from the active state of scene
 * objects, the manager's History and the recorded error log. Log texts are compared whole and in
 * order, so a changed wording or an extra message fails a test.
 */
#include "WindowFixture.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/PointerSimulator.h"
#include "foundation/UIManager.h"
#include "foundation/UIWindowSelectGroup.h"

using namespace Orvex;

namespace {

// A manager with two back-button windows (one with portrait and landscape views), a window whose
// name repeats another's, a select group of three pages and a button bound to "SetEnabled".
const char* const Scene = R"({"objects": [
 {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
 {"name": "UI", "components": [
   {"type": "UIManager", "fields": {"currentOrientation": "Landscape", "windows": [
     {"$ref": "UI/Menu", "$component": "Orvex.UIWindow"},
     {"$ref": "UI/Shop", "$component": "Orvex.UIWindow"},
     {"$ref": "UI/Twin", "$component": "Orvex.UIWindowSelectGroup"},
     {"$ref": "UI/Group", "$component": "Orvex.UIWindowSelectGroup"}]}},
   {"type": "Orvex.BackButtonHistoryManager"}],
  "children": [
   {"name": "Menu", "active": false, "components": [{"type": "Orvex.UIWindow", "fields": {
      "windowName": "Menu", "useBackButton": true,
      "views": [{"$ref": "UI/Menu/MenuP", "$component": "UIWindowView"},
                {"$ref": "UI/Menu/MenuL", "$component": "UIWindowView"}]}}],
    "children": [
     {"name": "MenuP", "components": [{"type": "UIWindowView", "fields": {"orientation": "Portrait"}}]},
     {"name": "MenuL", "components": [{"type": "UIWindowView", "fields": {"orientation": "Landscape"}}]}]},
   {"name": "Shop", "active": false, "components": [{"type": "Orvex.UIWindow", "fields": {
      "windowName": "Shop", "useBackButton": true}}]},
   {"name": "Twin", "active": false, "components": [{"type": "Orvex.UIWindowSelectGroup", "fields": {
      "windowName": "Shop"}}]},
   {"name": "Group", "components": [{"type": "Orvex.UIWindowSelectGroup", "fields": {
      "windowName": "Group", "windows": [
        {"$ref": "UI/Group/Page0", "$component": "Orvex.UIWindow"},
        {"$ref": "UI/Group/Page1", "$component": "Orvex.UIWindowSelectGroup"},
        {"$ref": "UI/Group/Page2", "$component": "Orvex.UIWindow"}]}}],
    "children": [
     {"name": "Page0", "components": [{"type": "Orvex.UIWindow", "fields": {"windowName": "Page0"}}]},
     {"name": "Page1", "components": [{"type": "Orvex.UIWindowSelectGroup", "fields": {"windowName": "Page1"}}]},
     {"name": "Page2", "components": [{"type": "Orvex.UIWindow", "fields": {"windowName": "Page2"}}]}]}]},
 {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}],
  "children": [
   {"name": "Open", "components": [
     {"type": "RectTransform", "fields": {"sizeDelta": {"x": 200, "y": 100}}},
     {"type": "Image"},
     {"type": "Button", "fields": {"onClick": [
       {"target": {"$ref": "UI/Menu", "$component": "Orvex.UIWindow"}, "method": "SetEnabled", "argument": true}]}}]}]}
]})";

// The manager's lookup by name puts the name in quotes, while the select group's similar text does
// not, so this helper fits manager errors only.
const std::string NameError(const std::string& name) {
    return "Can't find window with name: \"" + name +
           "\". Check UIWindowManager references has the window with this name.";
}

class UIWindowManagerTest : public WindowTest {
protected:
    // The scene must be loaded before Instance is asked for its manager, and the assertion ends
    // the set-up if there is none, before the other members are filled.
    void SetUp() override {
        WindowTest::SetUp();
        Load(Scene);
        manager = UIManager::Instance();
        ASSERT_TRUE(manager);
        menu = Find<UIWindow>("UI/Menu");
        shop = Find<UIWindow>("UI/Shop");
        group = Find<UIWindowSelectGroup>("UI/Group");
        Frame();
    }
    std::vector<Ref<UIWindow>> History() const { return manager->History(); }

    Ref<UIManager> manager;
    Ref<UIWindow> menu, shop;
    Ref<UIWindowSelectGroup> group;
};

}  // namespace

TEST_F(UIWindowManagerTest, BothSingletonsAreTheScenesManager) {
    // The scene holds a UIManager, yet UIWindowManager::Instance must hand out the same object, so
    // that code using either class shares one window list and history.
    EXPECT_EQ(UIWindowManager::Instance(), Ref<UIWindowManager>(manager));
}

TEST_F(UIWindowManagerTest, LookupsTakeTheFirstLiveExactMatchAndLogTheirTexts) {
    const std::string typeText =
        "Can't find window with type: Orvex.UIWindow. Check UIWindowManager references has the window with "
        "this type.";
    const std::string typeAndName =
        "Can't find window with name: \"Menu\" with type of Orvex.UIWindowSelectGroup. Check UIWindowManager "
        "references has the window with this type and name.";
    // The list order is Menu, Shop, Twin, Group, and both Shop and Twin carry the name "Shop". By
    // name alone the first wins; when UIWindowSelectGroup is asked for as well, the lookup passes
    // over Shop and returns Twin.
    EXPECT_EQ(manager->GetWindow("Shop"), shop) << "a repeated name finds the first in the list";
    EXPECT_EQ(manager->GetWindow<UIWindow>(), menu)
        << "exact class: the group's subclass does not match first";
    EXPECT_EQ(manager->GetWindow<UIWindowSelectGroup>("Shop"), Find<UIWindowSelectGroup>("UI/Twin"));
    EXPECT_EQ(manager->FindWindows("Shop").size(), 2u);
    EXPECT_TRUE(log.errors.empty());

    EXPECT_FALSE(manager->GetWindow("shop")) << "names compare ordinally";
    EXPECT_FALSE(manager->GetWindow<UIWindowSelectGroup>("Menu"));
    EXPECT_EQ(log.errors, (std::vector<std::string>{NameError("shop"), typeAndName}));

    log.errors.clear();
    // The typed call logs its own failure first and then the lookup's text, giving two errors; the
    // untyped call further down logs the lookup's text alone.
    manager->SetWindowEnabled<UIWindowSelectGroup>("Menu", true);
    EXPECT_EQ(log.errors, (std::vector<std::string>{"Window Set Enabled Failed!", typeAndName}));

    log.errors.clear();
    Object::DestroyImmediate(Ref<Object>(menu->gameObject()));
    // Drops Shop and Twin, positions 1 and 2, which leaves the destroyed Menu entry and Group. No
    // live entry is then exactly a UIWindow, so the search by class fails.
    manager->windows.erase(manager->windows.begin() + 1, manager->windows.begin() + 3);
    EXPECT_FALSE(manager->GetWindow("Menu")) << "a destroyed entry never matches";
    EXPECT_FALSE(manager->GetWindow<UIWindow>()) << "a subclass of the asked class does not match";
    manager->SetWindowEnabled("Nobody", true);
    EXPECT_EQ(log.errors, (std::vector<std::string>{NameError("Menu"), typeText, NameError("Nobody")}));
    manager->RefreshViews();  // skips the empty entry
}

TEST_F(UIWindowManagerTest, EveryOpenAddsToTheHistoryAndACloseRemovesTheOldest) {
    // The click goes through the Button's onClick entry in the scene data, which calls SetEnabled
    // with true on Menu, so the history starts with menu.
    finger.ClickOn(*Find<RectTransform>("Canvas/Open"));
    EXPECT_TRUE(menu->IsWindowActive()) << "the scene-bound listener opens the window through its slot";
    shop->SetEnabled(true);
    menu->SetEnabled(true);
    EXPECT_EQ(History(), (std::vector<Ref<UIWindow>>{menu, shop, menu}))
        << "opening an open window adds it again";
    // From menu, shop, menu the front entry goes, not the latest one. The window is now closed
    // although the history still holds it once.
    menu->SetEnabled(false);
    EXPECT_EQ(History(), (std::vector<Ref<UIWindow>>{shop, menu}));
    EXPECT_FALSE(menu->IsWindowActive());
    group->SetEnabled(false);
    EXPECT_EQ(History().size(), 2u) << "a window without the back button never enters or leaves";
    shop->SetEnabled(false);
    shop->SetEnabled(false);
    EXPECT_EQ(History(), (std::vector<Ref<UIWindow>>{menu}))
        << "closing a window not in the history changes nothing";
}

// Menu's two views each name one orientation, and the scene starts in Landscape. After
// currentOrientation is changed, the tests call RefreshViews to apply it. Undefined matches
// neither view, so both are switched off.
TEST_F(UIWindowManagerTest, ViewsFollowTheManagersOrientationOpenOrNot) {
    menu->SetEnabled(true);
    EXPECT_FALSE(Active("UI/Menu/MenuP"));
    EXPECT_TRUE(Active("UI/Menu/MenuL"));
    menu->SetEnabled(false);
    manager->currentOrientation = UIWindowOrientation::Portrait;
    manager->RefreshViews();
    EXPECT_TRUE(Active("UI/Menu/MenuP")) << "a closed window's views follow too";
    EXPECT_FALSE(Active("UI/Menu/MenuL"));
    EXPECT_FALSE(Active("UI/Menu"));
    manager->currentOrientation = UIWindowOrientation::Undefined;
    manager->RefreshViews();
    EXPECT_FALSE(Active("UI/Menu/MenuP"));
    EXPECT_FALSE(Active("UI/Menu/MenuL"));
}

TEST_F(UIWindowManagerTest, SelectGroupPicksByIndexAndNameAndLogsItsOwnTexts) {
    const Ref<UIWindow> page0 = Find<UIWindow>("UI/Group/Page0");
    const Ref<UIWindow> page1 = Find<UIWindow>("UI/Group/Page1");
    // Selection is exclusive: opening page 1 closes 0 and 2. An index past the list, such as 5
    // with three pages, logs no error and leaves none open.
    group->SelectWindow(1);
    EXPECT_EQ(
        (std::vector<bool>{Active("UI/Group/Page0"), Active("UI/Group/Page1"), Active("UI/Group/Page2")}),
        (std::vector<bool>{false, true, false}));
    group->SelectWindow(5);
    EXPECT_FALSE(Active("UI/Group/Page1")) << "an index past the list closes all";
    group->SelectWindow(page0);
    EXPECT_TRUE(Active("UI/Group/Page0"));
    // The untyped lookup by index stays silent when out of range, whereas the typed form below
    // logs for a wrong class as well as for a missing index.
    EXPECT_FALSE(group->GetWindow(-1));
    EXPECT_FALSE(group->GetWindow(3));
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(group->GetWindow<UIWindowSelectGroup>(1),
              Ref<UIWindowSelectGroup>(RefCast<UIWindowSelectGroup>(page1)));
    EXPECT_FALSE(group->GetWindow<UIWindowSelectGroup>(0)) << "an entry of another class reads as empty";
    EXPECT_FALSE(group->GetWindow<UIWindow>(3));
    EXPECT_FALSE(group->GetWindow("Nobody"));
    EXPECT_EQ(
        log.errors,
        (std::vector<std::string>{
            "Can't find window with index: 0. Check UIWindowManager references has the window with this "
            "index.",
            "Can't find window with index: 3. Check UIWindowManager references has the window with this "
            "index.",
            "Can't find window with name: Nobody. Check UIWindowManager references has the window with this "
            "name."}));
    group->windows.clear();
    // Called twice on a cleared list to show that the second call does not add the three pages
    // again.
    group->GetWindowsFromChildren();
    group->GetWindowsFromChildren();
    EXPECT_EQ(group->windows.size(), 3u);
}

TEST_F(UIWindowManagerTest, EnableAllParentsOpensInnerWindowsFirst) {
    const Ref<UIWindow> page2 = Find<UIWindow>("UI/Group/Page2");
    // With the back button on, opening Group shows in the history. Its object is switched off
    // directly instead of through SetEnabled, so the history is still empty when EnableAllParents
    // opens it.
    group->useBackButton = true;
    group->gameObject()->SetActive(false);
    page2->EnableAllParents(false);
    EXPECT_TRUE(group->IsWindowActive());
    // Group alone is listed: Page2 does not use the back button, and the UI object above carries
    // the manager, not a window.
    EXPECT_EQ(History(), (std::vector<Ref<UIWindow>>{Ref<UIWindow>(group)}));
    ASSERT_EQ(page2->_parents.size(), 2u);
    // Page2 sits at UI/Group/Page2, so two parents are collected, and the outer one comes last.
    EXPECT_EQ(page2->_parents[1], manager->transform());
}
