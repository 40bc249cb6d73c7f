/*
 * Plays back-key presses through the window history and the back actions, frame by frame, on a
 * small scene loaded from JSON. Opening a back-button window puts it in UIManager's history. A
 * press first reaches the window on top, then runs the actions held by BackButtonHistoryManager,
 * and does neither when the history is empty. Actions registered in code take effect after the
 * frame of the call, so the tests depend on exactly where frames run between a registration and a
 * press.
 */
#include "WindowFixture.h"
#include "foundation/BackButtonHistoryManager.h"
#include "foundation/UIManager.h"

using namespace Orvex;

namespace {

// Two back-button windows: Menu closes itself on back (scene-bound), Shop does not; a scene-bound
// back action toggles Flag, so its activity counts the back actions run.
const char* const Scene = R"({"objects": [
 {"name": "UI", "components": [
   {"type": "UIManager", "fields": {"windows": [
     {"$ref": "UI/Menu", "$component": "Orvex.UIWindow"},
     {"$ref": "UI/Shop", "$component": "Orvex.UIWindow"}]}},
   {"type": "Orvex.BackButtonHistoryManager", "fields": {"onApplicationBack": [
     {"target": {"$ref": "UI/Flag", "$component": "Orvex.UIWindow"}, "method": "ToggleWindow"}]}}],
  "children": [
   {"name": "Menu", "active": false, "components": [{"type": "Orvex.UIWindow", "fields": {
      "windowName": "Menu", "useBackButton": true, "onBackPressed": [
        {"target": {"$ref": "UI/Menu", "$component": "Orvex.UIWindow"}, "method": "SetEnabled", "argument": false}]}}]},
   {"name": "Shop", "active": false, "components": [{"type": "Orvex.UIWindow", "fields": {
      "windowName": "Shop", "useBackButton": true}}]},
   {"name": "Flag", "active": false, "components": [{"type": "Orvex.UIWindow", "fields": {"windowName": "Flag"}}]}]}
]})";

class BackButtonTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Load(Scene);
        manager = UIManager::Instance();
        back = BackButtonHistoryManager::Instance();
        // A failed assertion here ends SetUp and the test body is skipped, so the tests can use
        // both managers without checking them again.
        ASSERT_TRUE(manager && back);
        menu = Find<UIWindow>("UI/Menu");
        shop = Find<UIWindow>("UI/Shop");
        flag = Find<UIWindow>("UI/Flag");
        Frame();
    }
    // A back action that notes its name and the history's length when it runs.
    std::function<void()> Note(const std::string& name) {
        // The length is read when the action runs, not when it is registered. It shows whether a
        // window closed before the actions ran: "A:1" with two windows open means that one had
        // already left the history.
        return [this, name] { trace.push_back(name + ":" + std::to_string(manager->History().size())); };
    }

    Ref<UIManager> manager;
    Ref<BackButtonHistoryManager> back;
    Ref<UIWindow> menu, shop, flag;
    std::vector<std::string> trace;
};

using Trace = std::vector<std::string>;

}  // namespace

TEST_F(BackButtonTest, BackPressesFrameByFrame) {
    // The steps form one continuous story: windows, registered actions, trace and Flag carry over
    // from row to row, so moving or removing a row changes what later rows expect.
    struct Step {
        std::function<void()> before;  // done before the frame
        bool press;
        // The whole trace since the start of the test, not just what this step adds.
        Trace expected;   // back actions run up to the end of this frame
        bool flagActive;  // the scene-bound back action toggles it on each run
        const char* why;
    };
    const Step steps[] = {
        {[&] { back->AddToBackButton(Note("A"), false, false); },
         true,
         {},
         false,
         "an empty history: no window event and no back action, A waits"},
        {[&] { shop->SetEnabled(true); },
         true,
         {"A:1"},
         true,
         "Shop stays open; A was registered last frame"},
        {[&] { menu->SetEnabled(true); },
         true,
         {"A:1", "A:1"},
         false,
         "Menu closes itself on back before the back actions run"},
        {[&] { back->AddToBackButton(Note("X"), false, false); },
         true,
         {"A:1", "A:1", "A:1"},
         true,
         "a press in the frame of the registration runs the old actions"},
        {[&] {
             // Both calls pass false for their flags, so Z takes the place of Y before any frame
             // runs, and at the end of the frame it also replaces X. K, added later with both
             // flags true, joins Z instead.
             back->AddToBackButton(Note("Y"), false, false);
             back->AddToBackButton(Note("Z"), false, false);
         },
         false,
         {"A:1", "A:1", "A:1"},
         true,
         "two registrations in one frame"},
        {nullptr, true, {"A:1", "A:1", "A:1", "Z:1"}, false, "the later one replaced the earlier"},
        {[&] { back->AddToBackButton(Note("K"), true, true); },
         false,
         {"A:1", "A:1", "A:1", "Z:1"},
         false,
         "kept: registered at the end of the frame"},
        {nullptr, true, {"A:1", "A:1", "A:1", "Z:1", "Z:1", "K:1"}, true, "both run in registration order"},
        {[&] { back->ResetBackButton(); },
         true,
         {"A:1", "A:1", "A:1", "Z:1", "Z:1", "K:1"},
         false,
         "after a reset only the scene-bound action runs"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.why);
        // Rows that only press the key have no preparation, and calling an empty std::function
        // would throw.
        if (step.before) step.before();
        if (step.press) {
            PressBack();
        } else {
            Frame();
        }
        EXPECT_EQ(trace, step.expected);
        // Flag starts closed and flips on each run of the back actions, so it is open after an odd
        // number of runs. This catches a run that leaves no trace, as in the last step after the
        // reset.
        EXPECT_EQ(flag->IsWindowActive(), step.flagActive);
    }
    EXPECT_TRUE(shop->IsWindowActive());
}

TEST_F(BackButtonTest, ADestroyedWindowDropsOutAndTheBackKeyReachesTheOneBelow) {
    menu->onBackPressed.RemoveAllListeners();
    shop->SetEnabled(true);
    // Opened after Shop, so Menu lies on top and would get the key first if it were still there.
    menu->SetEnabled(true);
    int shopPresses = 0;
    shop->onBackPressed.AddListener([&] { ++shopPresses; });
    Object::Destroy(Ref<Object>(menu->gameObject()));
    // Lets the destruction take effect before the press. Shop does not close itself on back, so it
    // is still the one entry in the history afterwards.
    Frame();
    PressBack();
    EXPECT_EQ(shopPresses, 1);
    EXPECT_EQ(manager->History(), (std::vector<Ref<UIWindow>>{shop}));
}

TEST_F(BackButtonTest, AWindowClosedByItsAncestorStaysInTheHistory) {
    shop->SetEnabled(true);
    int shopPresses = 0;
    shop->onBackPressed.AddListener([&] { ++shopPresses; });
    // Switches off Shop's ancestor and, further down, Shop's own object, both through SetActive
    // and not through SetEnabled. The history still lists Shop, so the press reaches its listener
    // even though the window is not showing.
    manager->gameObject()->SetActive(false);
    EXPECT_FALSE(shop->IsWindowActive());
    manager->gameObject()->SetActive(true);
    shop->gameObject()->SetActive(false);
    PressBack();
    EXPECT_EQ(shopPresses, 1);
}

TEST_F(BackButtonTest, SwitchingRegistersTheSwapBack) {
    // With both flags off neither window enters the history, so Keeper alone keeps it filled.
    // Without it a press would run no back actions and the swap would not happen.
    menu->useBackButton = false;
    shop->useBackButton = false;
    const Ref<UIWindow> keeper = GameObject::Create("Keeper", manager->transform())->AddComponent<UIWindow>();
    keeper->useBackButton = true;
    keeper->SetEnabled(true);  // keeps the history non-empty
    shop->SetEnabled(true);
    // Opens Menu and closes Shop, the argument. ListenerCount stays at 0 right after the call
    // although the scene binds a toggle, so it does not count scene-bound actions.
    menu->SwitchToWindow(shop);
    EXPECT_EQ(back->onApplicationBack.ListenerCount(), 0u) << "never registered within the call";
    Frame();
    EXPECT_EQ(back->onApplicationBack.ListenerCount(), 1u) << "registered in the next frame";
    const auto open = [&] { return std::pair(menu->IsWindowActive(), shop->IsWindowActive()); };
    EXPECT_EQ(open(), std::pair(true, false));
    const std::pair<bool, bool> expected[] = {{false, true}, {true, false}, {false, true}};
    for (const auto& e : expected) {
        PressBack();
        // The swap made by a press registers its own way back, which is ready only a frame later.
        // Without this frame the next press would come too early.
        Frame();
        EXPECT_EQ(open(), e);
    }
    // The opposite direction: the window it is called on closes and the argument opens. Back then
    // restores Shop.
    shop->SwitchFromWindow(menu);
    Frame();
    EXPECT_EQ(open(), std::pair(true, false));
    PressBack();
    EXPECT_EQ(open(), std::pair(false, true));
}
