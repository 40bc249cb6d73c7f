/*
 * Drives the orientation popup through real clicks in a small scene: popup button, then the
 * confirmation dialog, then the stored setting, the screen and the window manager. The fixture
 * points the asset folder at the game's own assets because the scene refers to the dialog template
 * there. Preferences outlive Engine::Reset, and the tests use that to play a second start of the
 * game within one test.
 */
#include "WidgetFixture.h"
#include "engine/assets/AssetSystem.h"
#include "engine/scene/Find.h"
#include "engine/scene/RectTransform.h"
#include "engine/store/Folders.h"
#include "engine/ui/Text.h"
#include "foundation/OrientationHandler.h"
#include "foundation/OrientationPopup.h"
#include "foundation/UIManager.h"

using namespace Orvex;

namespace {

// The game's dialog template, the handler, and the popup with its hidden panel and two buttons.
const char* const PopupScene = R"({"objects": [
 {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
 {"name": "UI", "components": [
   {"type": "UIManager", "fields": {"currentOrientation": "Portrait",
     "consentWindowTemplate": {"$asset": "Dialogs/NewConsentWindow"},
     "consentCanvas": {"$ref": "Dialogs", "$component": "Canvas"}}},
   {"type": "OrientationHandler"}]},
 {"name": "Popup", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"},
   {"type": "OrientationPopup", "fields": {"content": {"$ref": "Popup/Panel"}}}],
  "children": [{"name": "Panel", "active": false, "components": [{"type": "RectTransform"}],
   "children": [
    {"name": "Portrait", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": {"x": -200, "y": 0}, "sizeDelta": {"x": 150, "y": 80}}},
      {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [
        {"target": {"$ref": "Popup", "$component": "OrientationPopup"}, "method": "OrientationSelected", "argument": true}]}}]},
    {"name": "Landscape", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": {"x": 200, "y": 0}, "sizeDelta": {"x": 150, "y": 80}}},
      {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [
        {"target": {"$ref": "Popup", "$component": "OrientationPopup"}, "method": "OrientationSelected", "argument": false}]}}]}]}]},
 {"name": "Dialogs", "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 10}},
   {"type": "GraphicRaycaster"}]}
]})";

class OrientationPopupTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        previousAssets = Folders::Assets();
        // Set before Install and before a scene is loaded, since the scene's consentWindowTemplate
        // names an asset in this folder.
        Folders::SetAssets(std::string(TRUCKGAME_SOURCE_DIR) + "/assets");
        AssetSystem::Install();
    }
    void TearDown() override {
        // The scene goes down first, while the asset folder it was loaded with is still the one in
        // force.
        WidgetTest::TearDown();
        Folders::SetAssets(previousAssets);
    }
    // Loading alone is not enough: the frame lets the components start, and the popup decides then
    // whether to show its panel. Preferences and screen visibility must therefore be set before
    // this call.
    void Start() {
        Load(PopupScene);
        Frame();
    }
    // The path must name an object with a RectTransform, as both lookups are dereferenced
    // unchecked.
    void ClickButton(const std::string& path) {
        finger.ClickOn(*FindAny(path)->GetComponent<RectTransform>());
    }
    // Null when no dialog is open. The helpers below dereference it, so a test first asserts that
    // there is one.
    static Ref<NewConsentWindow> Dialog() { return FindObjectOfType<NewConsentWindow>(); }
    // The dialog's shown view: portrait or landscape, as the manager's orientation is.
    static std::string View() {
        return Dialog()->transform()->Find("ConsentP")->gameObject()->activeSelf() ? "ConsentP" : "ConsentL";
    }
    // The path is relative to the panel of the view on show, for example "Buttons/Button0/Label".
    // The hidden view has a panel of its own and is not read.
    static std::string DialogText(const std::string& path) {
        return Dialog()->transform()->Find(View() + "/Panel/" + path)->GetComponent<Text>()->text();
    }
    // Button 0 is "Yes" and 1 is "No". With the portrait view showing, Answer(0) clicks
    // "Dialogs/<dialog name>/ConsentP/Panel/Buttons/Button0".
    void Answer(int button) {
        ClickButton("Dialogs/" + Dialog()->name() + "/" + View() + "/Panel/Buttons/Button" +
                    std::to_string(button));
    }

    std::filesystem::path previousAssets;
};

}  // namespace

TEST_F(OrientationPopupTest, ShowsOnTheFirstStartOnlyEvenWithoutAnAnswer) {
    // A visible screen is what makes the start count as shown, as the headless test below
    // confirms.
    Screen::ReportVisible(true);
    Start();
    EXPECT_TRUE(Active("Popup/Panel"));
    EXPECT_EQ(PlayerPrefs::GetInt("OrientationShown"), 1);

    Engine::Reset();  // the player closes the game without answering
    Start();
    EXPECT_FALSE(Active("Popup/Panel"));
}

TEST_F(OrientationPopupTest, AHeadlessStartDoesNotCountAsShown) {
    ASSERT_FALSE(Screen::Visible());
    Start();
    EXPECT_TRUE(Active("Popup/Panel"));
    EXPECT_FALSE(PlayerPrefs::HasKey("OrientationShown")) << "nobody saw it";

    // The same preferences carry over, so the popup appears again only because the first run
    // recorded nothing.
    Engine::Reset();
    Screen::ReportVisible(true);  // the next run has a window
    Start();
    EXPECT_TRUE(Active("Popup/Panel"));
    EXPECT_EQ(PlayerPrefs::GetInt("OrientationShown"), 1);
}

TEST_F(OrientationPopupTest, EachButtonAsksThenYesStoresAndLandscapeAlsoApplies) {
    struct Case {
        const char* button;
        const char* choice;
        int storedBefore;  // applied as the scene starts
        int answer;        // 0 "Yes", 1 "No"
        int storedAfter;
        ScreenOrientation screenAfter;
        UIWindowOrientation managerAfter;
        bool panelAfter;
    };
    // In the first row portrait (1) is stored; "Yes" to landscape stores 2 and turns screen and
    // windows at once. In the last row "No" leaves 1 stored, the screen upright and the panel open
    // for another choice.
    const Case cases[] = {
        {"Landscape", "Landscape", 1, 0, 2, ScreenOrientation::LandscapeLeft, UIWindowOrientation::Landscape,
         false},
        // Portrait only stores: the screen and windows stay landscape until the next scene start.
        {"Portrait", "Portrait", 2, 0, 1, ScreenOrientation::LandscapeLeft, UIWindowOrientation::Landscape,
         false},
        {"Landscape", "Landscape", 1, 1, 1, ScreenOrientation::Portrait, UIWindowOrientation::Portrait, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.answer == 0 ? " yes" : " no"));
        SetUp();
        // Stored ahead of Start so that the handler applies it at start-up. The second row depends
        // on this: storing 2 is what turns the screen to landscape before the portrait button is
        // clicked.
        Prefs::SetOrientation(c.storedBefore);
        Start();
        ClickButton(std::string("Popup/Panel/") + c.button);
        ASSERT_TRUE(Dialog());
        EXPECT_EQ(DialogText("Title"), std::string("Select ") + c.choice);
        EXPECT_EQ(DialogText("Description"),
                  std::string("Are you sure you want to select ") + c.choice + " orientation?");
        EXPECT_EQ(DialogText("Buttons/Button0/Label"), "Yes");
        EXPECT_EQ(DialogText("Buttons/Button1/Label"), "No");
        Answer(c.answer);
        // The dialog's absence is checked one frame after the click, when its removal has taken
        // effect.
        Frame();
        EXPECT_FALSE(Dialog()) << "either button closes the dialog";
        EXPECT_EQ(Prefs::Orientation(), c.storedAfter);
        EXPECT_EQ(Screen::Orientation(), c.screenAfter);
        EXPECT_EQ(UIManager::Instance()->currentOrientation, c.managerAfter);
        EXPECT_EQ(Active("Popup/Panel"), c.panelAfter);
        TearDown();
    }
}
