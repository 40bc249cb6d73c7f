/*
 * Runs consent dialogs made from the game's template and checks when they close, what they show
 * and which callbacks run. A test asks the UIManager for a dialog with an action per button, then
 * presses through the simulated finger or calls InvokeButton directly. A press runs the button's
 * action and then the selection callback, while the closing rule decides whether the dialog goes.
 * Destruction takes effect at the end of the frame, so a Frame call has to come between a press
 * and the check that the dialog is gone.
 */
#include "WindowFixture.h"
#include "engine/assets/AssetSystem.h"
#include "engine/scene/RectTransform.h"
#include "engine/store/Folders.h"
#include "engine/ui/Text.h"
#include "foundation/BackButtonHistoryManager.h"
#include "foundation/UIManager.h"

using namespace Orvex;
using Options = NewConsentWindow::DisablingOptions;

namespace {

// The game's real dialog template, a dialog canvas and one back-button window below the dialogs.
const char* const Scene = R"({"objects": [
 {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
 {"name": "UI", "components": [
   {"type": "UIManager", "fields": {"currentOrientation": "Portrait",
     "consentWindowTemplate": {"$asset": "Dialogs/NewConsentWindow"},
     "consentCanvas": {"$ref": "Dialogs", "$component": "Canvas"},
     "windows": [{"$ref": "UI/Below", "$component": "Orvex.UIWindow"}]}},
   {"type": "Orvex.BackButtonHistoryManager"}],
  "children": [{"name": "Below", "components": [{"type": "Orvex.UIWindow", "fields": {
     "windowName": "Below", "useBackButton": true}}]}]},
 {"name": "Dialogs", "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 10}},
   {"type": "GraphicRaycaster"}]}
]})";

class DialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The template named in the scene comes from the assets folder, so the folder is set
        // before the scene loads. The setting is shared by the whole process, hence the saved
        // value that TearDown puts back after the base class has cleaned up.
        previousAssets = Folders::Assets();
        Folders::SetAssets(std::string(TRUCKGAME_SOURCE_DIR) + "/assets");
        AssetSystem::Install();
        Load(Scene);
        manager = UIManager::Instance();
        ASSERT_TRUE(manager);
        Frame();
    }
    void TearDown() override {
        WindowTest::TearDown();
        Folders::SetAssets(previousAssets);
    }
    // A dialog whose buttons note "<label>" when pressed.
    Ref<NewConsentWindow> Ask(Options option, int buttons, NewConsentWindow::InitCallback onInit = nullptr) {
        std::vector<NewConsentWindow::ButtonData> datas;
        for (int i = 0; i < buttons; ++i) {
            const std::string label = "B" + std::to_string(i);
            // The label is captured by value because the variable ends with the loop pass, while
            // the action runs later. The generic parameter pack takes whatever a button action is
            // given and ignores it.
            datas.emplace_back(label, [this, label](auto&&...) { pressed.push_back(label); });
        }
        return manager->CreateConsentWindow("Title", "Text", option, onInit, datas);
    }
    Ref<RectTransform> ButtonOf(const Ref<NewConsentWindow>& dialog, int index,
                                const char* layout = "ConsentP") {
        return dialog->transform()
            ->Find(std::string(layout) + "/Panel/Buttons/Button" + std::to_string(index))
            ->GetComponent<RectTransform>();
    }
    std::string TextAt(const Ref<NewConsentWindow>& dialog, const std::string& path) {
        return dialog->transform()->Find(path)->GetComponent<Text>()->text();
    }

    Ref<UIManager> manager;
    std::vector<std::string> pressed;
    std::filesystem::path previousAssets;
};

}  // namespace

TEST_F(DialogTest, TheClosingRuleDecidesWhichPressRemovesTheDialog) {
    struct Case {
        Options option;
        int buttons;
        std::vector<bool> closesOn;  // per pressed index
    };
    // A position is judged against the number of buttons: a single button is both left and right,
    // and a middle exists only among three, at index 1. Undefinded leaves closing to the action.
    const Case cases[] = {
        {Options::AnySelected, 1, {true}},
        {Options::AnySelected, 2, {true, true}},
        {Options::AnySelected, 3, {true, true, true}},
        {Options::LeftSelected, 1, {true}},
        {Options::LeftSelected, 2, {true, false}},
        {Options::LeftSelected, 3, {true, false, false}},
        {Options::RightSelected, 1, {true}},
        {Options::RightSelected, 2, {false, true}},
        {Options::RightSelected, 3, {false, false, true}},
        {Options::MiddleSelected, 1, {false}},
        {Options::MiddleSelected, 2, {false, false}},
        {Options::MiddleSelected, 3, {false, true, false}},
        {Options::Undefinded, 1, {false}},
        {Options::Undefinded, 2, {false, false}},
        {Options::Undefinded, 3, {false, false, false}},
    };
    for (const Case& c : cases) {
        for (int index = 0; index < c.buttons; ++index) {
            SCOPED_TRACE("option " + std::to_string(int(c.option)) + ", " + std::to_string(c.buttons) +
                         " buttons, pressed " + std::to_string(index));
            pressed.clear();
            const Ref<NewConsentWindow> dialog = Ask(c.option, c.buttons);
            ASSERT_TRUE(dialog);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(ButtonOf(dialog, i)->gameObject()->activeSelf(), i < c.buttons);
            finger.ClickOn(*ButtonOf(dialog, index));
            Frame();
            EXPECT_EQ(pressed, (std::vector<std::string>{"B" + std::to_string(index)}));
            EXPECT_EQ(!dialog, c.closesOn[std::size_t(index)]);
            // A dialog that the rule left open would otherwise still be in the scene during the
            // next press.
            if (dialog) Object::DestroyImmediate(Ref<Object>(dialog->gameObject()));
        }
    }
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(DialogTest, FourButtonDatasWarnAndShowTheFirstThree) {
    const Ref<NewConsentWindow> dialog = Ask(Options::AnySelected, 4);
    EXPECT_EQ(log.warnings, (std::vector<std::string>{"Too many buttons for consent window. Max is 3."}));
    EXPECT_EQ(TextAt(dialog, "ConsentP/Panel/Title"), "Title");
    EXPECT_EQ(TextAt(dialog, "ConsentP/Panel/Description"), "Text");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TextAt(dialog, "ConsentP/Panel/Buttons/Button" + std::to_string(i) + "/Label"),
                  "B" + std::to_string(i));
    }
    // The surplus data stays in the list although no button shows it.
    EXPECT_EQ(dialog->_buttonDatas.size(), 4u);
    EXPECT_TRUE(dialog->transform()->Find("ConsentP")->gameObject()->activeSelf());
    EXPECT_FALSE(dialog->transform()->Find("ConsentL")->gameObject()->activeSelf());
}

TEST_F(DialogTest, LandscapeDialogsFillTheLandscapeLayout) {
    // The orientation in force at creation picks the layout, so it is set first. Filling touches
    // the chosen layout alone: the portrait title stays empty.
    manager->currentOrientation = UIWindowOrientation::Landscape;
    const Ref<NewConsentWindow> dialog = Ask(Options::RightSelected, 2);
    EXPECT_EQ(TextAt(dialog, "ConsentL/Panel/Title"), "Title");
    EXPECT_EQ(TextAt(dialog, "ConsentP/Panel/Title"), "");
    EXPECT_FALSE(ButtonOf(dialog, 2, "ConsentL")->gameObject()->activeSelf());
    finger.ClickOn(*ButtonOf(dialog, 1, "ConsentL"));
    Frame();
    EXPECT_FALSE(dialog);
}

TEST_F(DialogTest, ACloseActionKeptForLaterClosesOnceAndThenDoesNothing) {
    NewConsentWindow::CloseAction kept;
    std::vector<NewConsentWindow::ButtonData> datas;
    // The action stores a copy of the close action instead of calling it, as one that waits for a
    // later result would. Undefinded is needed here so that the press itself does not close the
    // dialog.
    datas.emplace_back("Later", [&](const NewConsentWindow::CloseAction& close, auto&&...) { kept = close; });
    const Ref<NewConsentWindow> dialog =
        manager->CreateConsentWindow("Error", "Lost", Options::Undefinded, nullptr, datas);
    finger.ClickOn(*ButtonOf(dialog, 0));
    Frame();
    Frame();
    ASSERT_TRUE(dialog) << "Undefinded never closes by itself";
    ASSERT_TRUE(kept);
    kept();
    // The second call comes while destruction is pending, the one further down when the dialog is
    // gone; the copy must cope with both without an error.
    kept();
    Frame();
    EXPECT_FALSE(dialog);
    kept();
    Frame();
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(DialogTest, AnActionThatClosesUnderAnySelectedDestroysOnce) {
    int selected = 0;
    std::vector<NewConsentWindow::ButtonData> datas;
    // The action closes the dialog and AnySelected asks for the same on this press, so the second
    // request must change nothing.
    datas.emplace_back("Go", [&](const NewConsentWindow::CloseAction& close, auto&&...) { close(); });
    const Ref<NewConsentWindow> dialog =
        manager->CreateConsentWindow("Q", "", Options::AnySelected, nullptr, datas);
    dialog->OnButtonSelected = [&](const auto&, Ref<Text>, Ref<Text>, const auto&, const auto&, int index) {
        // Adding index + 1 makes a call for index 0 count, and a sum of 1 then shows a single
        // call.
        selected += index + 1;
    };
    dialog->InvokeButton(0);
    EXPECT_TRUE(dialog) << "destroyed at the end of the frame";
    EXPECT_EQ(selected, 1) << "the selection callback still runs after the action";
    Frame();
    EXPECT_FALSE(dialog);
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(DialogTest, InitGetsTheElementsAndAWrongBindingLogsAndDoesNothing) {
    // The init callback runs inside CreateConsentWindow, which is why its results can be checked
    // without a frame in between. It receives three labels although the dialog uses one button.
    Ref<Text> initTitle;
    std::size_t initLabels = 0;
    const Ref<NewConsentWindow> dialog =
        Ask(Options::AnySelected, 1,
            [&](const auto&, Ref<Text> title, Ref<Text>, const auto& labels, const auto&) {
                initTitle = title;
                initLabels = labels.size();
            });
    EXPECT_EQ(initTitle, dialog->_title);
    EXPECT_EQ(initLabels, 3u);
    // AnySelected would close on a valid press, so the surviving dialog shows that a missing entry
    // stops both the action and the closing rule.
    dialog->InvokeButton(2);
    Frame();
    EXPECT_TRUE(dialog) << "no button data at index 2: nothing runs and nothing closes";
    EXPECT_TRUE(pressed.empty());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("button 2 has no button data"), std::string::npos) << log.errors[0];
}

TEST_F(DialogTest, ADestroyedBackButtonDialogLetsBackReachTheWindowBelow) {
    const Ref<UIWindow> below = manager->GetWindow("Below");
    below->SetEnabled(true);
    int belowPresses = 0;
    below->onBackPressed.AddListener([&] { ++belowPresses; });
    const Ref<NewConsentWindow> dialog = Ask(Options::AnySelected, 1);
    // Set before the SetEnabled call, after which the dialog must stand at the end of the history,
    // above Below.
    dialog->useBackButton = true;
    dialog->SetEnabled(true);
    EXPECT_EQ(manager->History().back(), Ref<UIWindow>(dialog));
    finger.ClickOn(*ButtonOf(dialog, 0));
    Frame();
    ASSERT_FALSE(dialog);
    // The destroyed dialog must not keep its place in the history, or Back would go to it and
    // Below would hear nothing.
    PressBack();
    EXPECT_EQ(belowPresses, 1);
}
