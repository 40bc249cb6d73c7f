/*
 * Steps a transition controller through time in frames of 0.1 s and checks the cover's alpha, the
 * moment each callback comes and what the loading screen shows afterwards. The fixture wires the
 * controller to bare objects; a test starts a fade or a rotation and then moves the clock on with
 * Run. Moments are checked from both sides, a little before and a little after, since summed float
 * steps need not hit them exactly. The last test reaches the transition through the game manager
 * and records scene loads instead of performing them.
 */
#include "game/TransitionController.h"

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/GameManager.h"
#include "tests/game/RoleFixtures.h"
#include "tests/support/EngineTestSupport.h"

namespace Orvex {
namespace {

class TransitionControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto object = GameObject::Create("Transition");
        object->AddComponent<RectTransform>();
        cover = object->AddComponent<CanvasGroup>();
        transition = object->AddComponent<TransitionController>();
        transition->fadeGroup = cover;
        transition->phonePortrait = Picture("Portrait");
        transition->phoneLandscape = Picture("Landscape");
        transition->icon = Picture("Icon");
        transition->loadingText = GameObject::Create("Loading");
        // A frame of no length lets the components start with their fields assigned, without using
        // up any time of a later fade.
        Frame(0.0f);
    }
    static Ref<Image> Picture(const char* name) {
        auto object = GameObject::Create(name);
        object->AddComponent<RectTransform>();
        return object->AddComponent<Image>();
    }
    // Runs frames of 0.1 s until `seconds` have passed.
    static void Run(double seconds) {
        // The added half rounds to the nearest count, so a product just below a whole number loses
        // no frame: 0.9 s gives int(9.5), which is 9 frames.
        for (int i = 0; i < int(seconds * 10 + 0.5); ++i) Frame(0.1f);
    }

    Ref<CanvasGroup> cover;
    Ref<TransitionController> transition;
};

TEST_F(TransitionControllerTest, AReplacedFadeNeverCallsBack) {
    int a = 0, b = 0;
    transition->Fade(true, 0, [&] { ++a; });
    // Replaces the first fade before a single frame has passed, so `a` must stay at 0 to the end.
    transition->Fade(false, 0, [&] { ++b; });
    Run(0.9);
    EXPECT_EQ(b, 0);
    Run(0.3);
    EXPECT_EQ(a, 0) << "the replaced fade's callback";
    EXPECT_EQ(b, 1) << "after fadeSeconds";
    EXPECT_FLOAT_EQ(cover->alpha, 0.0f);
}

TEST_F(TransitionControllerTest, ARevealAfterADelayKeepsTheScreenCovered) {
    transition->Fade(true, 0);
    Run(1.2);
    ASSERT_FLOAT_EQ(cover->alpha, 1.0f);
    // One second of delay comes before the fade: 0.9 s is still inside the delay, and 2.2 s in
    // total is past both.
    transition->Fade(false, 1);
    Run(0.9);
    EXPECT_FLOAT_EQ(cover->alpha, 1.0f) << "still covered during the delay";
    Run(1.3);
    EXPECT_FLOAT_EQ(cover->alpha, 0.0f);
}

TEST_F(TransitionControllerTest, WithoutACoverTheFadeEndsAtOnce) {
    transition->fadeGroup = {};
    int covered = 0, revealed = 0;
    transition->Fade(true, 0, [&] { ++covered; });
    // Checked with no frame in between, so the callback has to come from within Fade itself;
    // below, even a delay of one second does not postpone it.
    EXPECT_EQ(covered, 1) << "a caller that loads a scene behind the cover must still load it";
    transition->Fade(false, 1, [&] { ++revealed; });
    EXPECT_EQ(revealed, 1);
    // Longer than the delay and a fade together, so a second, late callback would show up in the
    // counts.
    Run(2.5);
    EXPECT_EQ(covered, 1);
    EXPECT_EQ(revealed, 1) << "called once";
    int rotated = 0;
    transition->RotatePhone(true, [&] { ++rotated; });
    EXPECT_EQ(rotated, 1);
    Run(3.0);
    EXPECT_TRUE(transition->icon->gameObject()->activeSelf()) << "the loading screen is restored";
}

TEST_F(TransitionControllerTest, RotatingToLandscapeTakesFourSecondsAndRestoresTheLoadingScreen) {
    int called = 0;
    transition->RotatePhone(true, [&] { ++called; });
    // The icon and the text are hidden within the call itself, before any frame runs.
    EXPECT_FALSE(transition->icon->gameObject()->activeSelf());
    EXPECT_FALSE(transition->loadingText->activeSelf());
    Run(1.2);
    EXPECT_EQ(called, 1) << "once the cover is in";
    Run(2.5);  // 3.7 s: rotation over, reveal under way
    EXPECT_TRUE(transition->phonePortrait->gameObject()->activeSelf());
    EXPECT_NEAR(transition->phonePortrait->transform()->localEulerAngles().z, 90.0f, 0.5f);
    Run(0.5);  // past the 4 s of cover, rotation, delay and reveal
    EXPECT_FLOAT_EQ(cover->alpha, 0.0f);
    EXPECT_FALSE(transition->phonePortrait->gameObject()->activeSelf());
    EXPECT_FALSE(transition->phoneLandscape->gameObject()->activeSelf());
    EXPECT_TRUE(transition->icon->gameObject()->activeSelf());
    EXPECT_TRUE(transition->loadingText->activeSelf());
}

TEST_F(TransitionControllerTest, BackToTheMenuLeavesTheRoomEvenWhenThatFailsThenCoversAndLoadsStart) {
    std::vector<std::string> loads;
    // Stands in for real scene loading: it notes the name and reports success. It refers to the
    // local `loads`, so it has to be removed before the test ends.
    SceneManager::SetSceneSource([&](const std::string& name, Scene) {
        loads.push_back(name);
        return true;
    });
    auto room = GameObject::Create("Room")->AddComponent<RecordingRoom>();
    // The room counts the disconnect and then fails, and the menu must still be loaded after that.
    room->throwOnDisconnect = true;
    GameManager::SetLogSwitchOverridden(true);  // keeps the log on for the tests that follow
    auto manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    GameManager::SetLogSwitchOverridden(false);
    manager->LoadMainMenu();
    EXPECT_EQ(room->disconnects, 1);
    Run(0.9);
    EXPECT_TRUE(loads.empty()) << "behind the cover";
    // Brings the total to 1.2 s, past the end of the covering fade, and the load is expected
    // exactly once.
    Run(0.3);
    EXPECT_EQ(loads, (std::vector<std::string>{"Start"}));
    SceneManager::SetSceneSource(nullptr);
}

}  // namespace
}  // namespace Orvex
