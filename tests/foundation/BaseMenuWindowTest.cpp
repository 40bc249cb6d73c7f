/*
 * Tests the base menu's money text, its tab selection and the way it hands a truck move to outside
 * code. The menu reaches the player's money and the truck steps through the callbacks in
 * BaseMenuHooks, which the fixture fills with versions that record their calls. A test changes
 * money or the orientation, calls the menu and then reads the text of one layout or the recorded
 * order of calls. The hooks are shared by the whole program, so they are set before each test and
 * cleared after it.
 */
#include "WindowFixture.h"
#include "engine/ui/Text.h"
#include "foundation/BaseMenuHooks.h"
#include "foundation/BaseMenuWindow.h"
#include "foundation/MainMenuWindow.h"
#include "foundation/UIManager.h"

using namespace Orvex;

namespace {

// A closed base menu with a money text per layout (each in a vertical box) and three tabs, and a
// stand-in truck selection window.
const char* const Scene = R"({"objects": [
 {"name": "UI", "components": [
   {"type": "UIManager", "fields": {"currentOrientation": "Portrait", "windows": [
     {"$ref": "UI/Base", "$component": "BaseMenuWindow"},
     {"$ref": "UI/Trucks", "$component": "Orvex.UIWindow"}]}}],
  "children": [
   {"name": "Base", "active": false, "components": [
     {"type": "BaseMenuWindow", "fields": {"windowName": "Base", "windows": [
       {"$ref": "UI/Base/Garage", "$component": "Orvex.UIWindow"},
       {"$ref": "UI/Base/Dealer", "$component": "Orvex.UIWindow"},
       {"$ref": "UI/Base/Job", "$component": "Orvex.UIWindow"}]}},
     {"type": "Orvex.CommonReferenceData", "fields": {"references": {"dictionaryList": [
       {"Key": "money_text", "Value": {
          "portraitReference": {"$ref": "UI/Base/BoxP/Money", "$component": "Text"},
          "landscapeReference": {"$ref": "UI/Base/BoxL/Money", "$component": "Text"}},
        "index": 0, "isKeyDuplicated": false}]}}}],
    "children": [
     {"name": "BoxP", "components": [{"type": "RectTransform"}, {"type": "VerticalLayoutGroup"}],
      "children": [{"name": "Money", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
     {"name": "BoxL", "components": [{"type": "RectTransform"}, {"type": "VerticalLayoutGroup"}],
      "children": [{"name": "Money", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
     {"name": "Garage", "components": [{"type": "Orvex.UIWindow", "fields": {"windowName": "Garage"}}]},
     {"name": "Dealer", "components": [{"type": "Orvex.UIWindow", "fields": {"windowName": "Dealer"}}]},
     {"name": "Job", "components": [{"type": "Orvex.UIWindow", "fields": {"windowName": "Job"}}]}]},
   {"name": "Trucks", "active": false, "components": [{"type": "Orvex.UIWindow", "fields": {"windowName": "Trucks"}}]}]}
]})";

class BaseMenuTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Load(Scene);
        manager = UIManager::Instance();
        base = manager->GetWindow<BaseMenuWindow>();
        ASSERT_TRUE(base);
        // Reads the member each time it is called, so a test can change money after SetUp and the
        // next update shows it.
        BaseMenuHooks::PlayerMoney() = [this] { return money; };
        BaseMenuHooks::FindVehicleSelectionWindow() = [this] {
            calls.push_back("find");
            return manager->GetWindow("Trucks");
        };
        BaseMenuHooks::CancelSelection() = [this](Ref<UIWindow> window) {
            calls.push_back("cancel:" + window->windowName);
        };
        BaseMenuHooks::GoToTarget() = [this](const std::string& target) { calls.push_back("go:" + target); };
    }
    void TearDown() override {
        // The hooks hold lambdas that capture this fixture, so they have to go before it is
        // destroyed. Otherwise a later call would use a dead object.
        BaseMenuHooks::Clear();
        WindowTest::TearDown();
    }
    // Takes the name of the box, BoxP for portrait or BoxL for landscape, because both texts are
    // called Money.
    std::string MoneyText(const char* layout) {
        return Find<Text>(std::string("UI/Base/") + layout + "/Money")->text();
    }

    Ref<UIManager> manager;
    Ref<BaseMenuWindow> base;
    int money = 12500;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(BaseMenuTest, OpeningShowsTheMoneyOfTheCurrentLayout) {
    base->SetEnabled(true);
    EXPECT_EQ(MoneyText("BoxP"), "12500 $");
    // The scene starts in portrait, so just that text is filled. The landscape one stays empty
    // until the orientation changes.
    EXPECT_EQ(MoneyText("BoxL"), "");
}

TEST_F(BaseMenuTest, AnUpdateBeforeCreationReadsTheReferencesFirst) {
    // The window has not been opened yet, so its references are still unread. UpdateMoneyText must
    // read them itself before it can find the text to write.
    EXPECT_FALSE(base->ReferencesUpdated);
    money = 300;
    base->UpdateMoneyText();
    EXPECT_TRUE(base->ReferencesUpdated);
    EXPECT_EQ(MoneyText("BoxP"), "300 $");
}

TEST_F(BaseMenuTest, AnOrientationChangeWhileClosedUpdatesTheNewLayout) {
    manager->currentOrientation = UIWindowOrientation::Landscape;
    // Setting the field alone does not tell the window, so the test makes the call itself. The
    // text is written while the window stays closed.
    base->OrientationChanged();
    EXPECT_FALSE(base->IsWindowActive());
    EXPECT_EQ(MoneyText("BoxL"), "12500 $");
}

TEST_F(BaseMenuTest, GoToTargetCancelsThePreviewThenMovesTheTruck) {
    base->GoToTarget("Dealer");
    // The order is the point here: the selection window is looked up, its selection is cancelled,
    // and only then is the move requested.
    EXPECT_EQ(calls, (std::vector<std::string>{"find", "cancel:Trucks", "go:Dealer"}));
    EXPECT_EQ(base->_vehicleSelectionWindow, manager->GetWindow("Trucks"));
    // The index counts from zero in the scene's list of Garage, Dealer and Job, so 2 picks Job and
    // the others are switched off.
    base->SelectWindow(2);
    EXPECT_TRUE(Active("UI/Base/Job"));
    EXPECT_FALSE(Active("UI/Base/Garage"));
    // Empties the hooks in the middle of the test. GoToTarget then has to cope with callbacks that
    // are not set, and the call list stays at the three entries from before.
    BaseMenuHooks::Clear();
    base->GoToTarget("Job");  // without the higher folders the step does nothing
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(BaseMenuTest, ExactClassLookupDoesNotFindASubclassThroughItsBase) {
    // The manager holds a BaseMenuWindow and a plain UIWindow, and the lookup goes by exact class.
    // Both requests therefore come back empty, and the two misses leave two logged errors.
    EXPECT_FALSE(manager->GetWindow<UIResponsiveSelectGroup>());
    EXPECT_FALSE(manager->GetWindow<MainMenuWindow>());
    EXPECT_EQ(log.errors.size(), 2u);
}
