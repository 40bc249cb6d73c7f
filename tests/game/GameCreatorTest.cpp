/*
 * Tests the new-game window's option setters, its start step, its locking and a start without a
 * room, all with the room section left out. Most setters come in pairs: the plain one stores a
 * value, and its _Ui twin changes what the control shows and stores nothing. The tests therefore
 * check the stored preferences and the controls separately. StoreTest gives each test its own data
 * folder, so missing keys show the defaults. The last test covers the retry delays alone and needs
 * no window.
 */
#include "game/GameCreator.h"

#include <cmath>
#include <limits>

#include "engine/assets/SceneFiles.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/EncryptedPrefs.h"
#include "tests/game/GameFixtures.h"
#include "tests/game/NewGameFixture.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

// The game's own scene source, as the asset system installs it once per process.
void RestoreSceneFiles() {
    // Needed after a test has installed its own source, since the scene source outlives the test.
    SceneManager::SetSceneSource(
        [](const std::string& name, Scene into) { return SceneFiles::Build(name, into); });
}

// The window in "Start" without its room section: the option setters and the start step.
class GameCreatorOptionsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ui.emplace("GameCreator", false);
        ui->Open();
        // The start step runs in this frame and fills the controls from the stored options.
        Frame();
    }
    std::optional<NewGameWindow> ui;
};

TEST_F(GameCreatorOptionsTest, ThePlayerLimitStaysBetweenTwoAndTheMaximum) {
    GameCreator& w = *ui->window;
    struct Case {
        std::function<void()> act;
        int stored;
        const char* why;
    };
    // The bounds are 2 and 8. The cases run in order and build on each other: the fifth adds 1 to
    // the 5 that the fourth stored.
    const Case cases[] = {
        {[&] { w.SetPlayerCount(1); }, 2, "one player is no room"},
        {[&] { w.SetPlayerCount("12"); }, 8, "above the maximum"},
        {[&] { w.SetPlayerCount("five"); }, 2, "an unreadable text counts as 1"},
        {[&] { w.SetPlayerCount(5); }, 5, "inside the bounds"},
        {[&] { w.AddToPlayerCount(1); }, 6, "+ from the shown 5 (the field showed the last kept value)"},
        {[&] {
             ui->playerCount->SetTextWithoutNotify("8");
             w.AddToPlayerCount(1);
         },
         8, "+ at 8 keeps 8"},
        {[&] {
             // This is the largest 32-bit signed integer. A plain + 1 would overflow, which is
             // undefined in C++, so the sum has to be limited before or while it is made.
             ui->playerCount->SetTextWithoutNotify("2147483647");
             w.AddToPlayerCount(1);
         },
         8, "+ at the largest integer neither overflows nor wraps below 2"},
        {[&] {
             // The text counts as 0, and 0 - 1 = -1 is then raised to the lower bound 2.
             ui->playerCount->SetTextWithoutNotify("x");
             w.AddToPlayerCount(-1);
         },
         2, "- on an unreadable field counts from 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Shows the kept count before each case, because AddToPlayerCount works from the field's
        // text and the previous case may have left other text there. Before the first case nothing
        // is stored, so 4 is shown.
        ui->playerCount->SetTextWithoutNotify(
            Invariant::ToString(EncryptedPrefs::GetInt("Room Player Count", 4)));
        c.act();
        EXPECT_EQ(EncryptedPrefs::GetInt("Room Player Count", -1), c.stored);
    }
    // The last case typed "x" and stored 2; adding 0 must leave 2 in the field.
    w.AddToPlayerCount(0);
    EXPECT_EQ(ui->playerCount->text(), "2") << "the field shows the kept value";
}

TEST_F(GameCreatorOptionsTest, TheRouteLengthTextsStoreTheirLengthAndShowTheirReward) {
    struct Case {
        const char* text;
        int stored;
        const char* reward;
        int option;  // of the showing twin
    };
    // The option index is a position in the list, not the length: 5 is option 3 and an endless
    // route, stored as 0, is option 4. The reward is the length less one, so 3 gives 2x and 5
    // gives 4x. Texts that name no offered length, such as "7" or an empty one, fall back to 2.
    const Case cases[] = {
        {"2", 2, "1x Reward", 0},
        {"3", 3, "2x Reward", 1},
        {"5", 5, "4x Reward", 3},
        {"Endless", 0, "<color=#FF6E6E>No Reward</color>", 4},
        {"0", 0, "<color=#FF6E6E>No Reward</color>", 4},
        {"7", 2, "1x Reward", 0},
        {"", 2, "1x Reward", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects option 2, so a twin that left the selection alone would fail.
        ui->duration->SelectOption(2, false);
        // A value no case stores, which reveals whether the twin wrote to the key.
        PlayerPrefs::SetInt("Game_Duration", 99);
        ui->window->SetGameDuration_Ui(c.text);
        EXPECT_EQ(PlayerPrefs::GetInt("Game_Duration", -1), 99) << "the twin stores nothing";
        EXPECT_EQ(ui->duration->selectedOptionIndex, c.option);
        // Emptied so that the text checked below must come from SetGameDuration and not from the
        // twin's call.
        ui->reward->SetText("");
        ui->window->SetGameDuration(c.text);
        EXPECT_EQ(PlayerPrefs::GetInt("Game_Duration", -1), c.stored);
        EXPECT_EQ(ui->reward->text(), c.reward);
    }
}

TEST_F(GameCreatorOptionsTest, TheMapTrafficAndNamedOptionsStoreWhatTheirControlsShow) {
    GameCreator& w = *ui->window;
    w.SelectMap(2);
    EXPECT_EQ(ui->Indicators(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Theme", -1), 2);
    // There are four slots, so index 7 matches none and every indicator goes dark.
    w.SelectMap_Ui(7);
    EXPECT_EQ(ui->Indicators(), (std::vector<bool>{false, false, false, false})) << "beyond the last slot";
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Theme", -1), 2) << "the twin stores nothing";

    // The fraction is cut off, not rounded: 12.7 becomes 12, and the slider itself is moved to the
    // whole number.
    w.SetTrafficDensity(12.7f);
    EXPECT_EQ(PlayerPrefs::GetInt("Traffic Vehicles Amount", -1), 12);
    EXPECT_EQ(ui->trafficText->text(), "12");
    EXPECT_EQ(ui->traffic->value(), 12.0f);
    // Converting a NaN to an integer is undefined in C++, so it has to be caught before the
    // conversion.
    w.SetTrafficDensity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(PlayerPrefs::GetInt("Traffic Vehicles Amount", -1), 0) << "not a number counts as none";

    w.SetWeatherTime("Night");
    w.SetWeatherType("Foggy");
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Time", -1), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Weather", -1), 3);
    // The twin moves the control to option 4 while the stored time remains the 2 from "Night".
    w.SetWeatherTime_Ui("Dusk");
    EXPECT_EQ(ui->time->selectedOptionIndex, 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Time", -1), 2);
    {
        // The recorder lives only in this block, so it counts just the errors of these two calls.
        LogRecorder log;
        w.SetWeatherTime("Noon");
        w.SetWeatherType_Ui("Snowy");
        EXPECT_EQ(log.errors.size(), 2u) << "one error for each name that is no member";
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Time", -1), 2) << "an unknown name stores nothing";
    // SetWeatherType stored 3 for "Foggy" without moving the control, and the unknown name did not
    // move it either, so it still shows its first option.
    EXPECT_EQ(ui->weather->selectedOptionIndex, 0);

    w.SetVoice_Ui(true);
    w.SetTrafficSkin_Ui(false);
    EXPECT_TRUE(ui->voice->isOn);
    EXPECT_FALSE(ui->trafficSkins->isOn);
    // HasKey tells an unwritten option from one stored as 0, which matters for the false given to
    // the traffic skins.
    EXPECT_FALSE(PlayerPrefs::HasKey("Voice"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Traffic Skins"));
    w.SetVoice(true);
    w.SetTrafficCollision(false);
    EXPECT_EQ(PlayerPrefs::GetInt("Voice", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Traffic Player Collision", -1), 0);
}

TEST_F(GameCreatorOptionsTest, TheStartShowsTheStoredOptionsOrTheirDefaults) {
    // Nothing has been stored in this test's folder yet, so what this window shows are the
    // defaults.
    NewGameWindow fresh("Fresh", false);
    fresh.Open();
    Frame();
    EXPECT_EQ(fresh.playerCount->text(), "4");
    EXPECT_FALSE(fresh.voice->isOn);
    EXPECT_TRUE(fresh.playerSkins->isOn);
    EXPECT_EQ(fresh.Indicators(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(fresh.trafficText->text(), "25");
    EXPECT_TRUE(fresh.trafficSkins->isOn && fresh.trafficCollision->isOn);
    EXPECT_EQ(fresh.duration->selectedOptionIndex, 0);
    EXPECT_EQ(fresh.reward->text(), "1x Reward");
    // Without the room section these fields are shown but cannot be edited.
    EXPECT_FALSE(fresh.roomId->interactable());
    EXPECT_FALSE(fresh.playerCount->interactable());

    PlayerPrefs::SetInt("Game_Duration", 0);
    PlayerPrefs::SetInt("Game_Time", 3);
    PlayerPrefs::SetInt("Game_Weather", 9);  // no member: the control keeps its option
    PlayerPrefs::SetInt("Game_Theme", 3);
    PlayerPrefs::SetInt("Chat", 1);
    PlayerPrefs::SetInt("Player Skins", 0);
    EncryptedPrefs::SetInt("Room Player Count", 6);
    // The options are read in the start step, so a new window is needed to show values stored
    // after the first one opened.
    NewGameWindow stored("Stored", false);
    stored.Open();
    Frame();
    EXPECT_EQ(stored.duration->selectedOptionIndex, 4) << "an endless route";
    EXPECT_EQ(stored.reward->text(), "<color=#FF6E6E>No Reward</color>");
    EXPECT_EQ(stored.time->selectedOptionIndex, 3);
    EXPECT_EQ(stored.weather->selectedOptionIndex, 0);
    EXPECT_EQ(stored.Indicators(), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(stored.chat->isOn);
    EXPECT_FALSE(stored.playerSkins->isOn);
    EXPECT_EQ(stored.playerCount->text(), "6");
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Weather", -1), 9) << "showing stores nothing";
}

TEST_F(GameCreatorOptionsTest, LockingTheControlsGreysTheirGroupsAndUnlockingClearsThem) {
    GameCreator& w = *ui->window;
    w.SetControllerEnableDisable(true);
    EXPECT_FALSE(ui->voice->interactable);
    EXPECT_FALSE(ui->traffic->interactable());
    EXPECT_FALSE(ui->duration->button->interactable());
    // Each of these controls is dimmed through a canvas group on its own object, which the lock
    // adds. With blocksRaycasts off, the group no longer catches the pointer.
    for (const Ref<Component>& control :
         std::vector<Ref<Component>>{ui->playerSkins, ui->trafficSkins, ui->traffic, ui->duration,
                                     ui->weather, ui->slots[1]->GetComponent<Button>()}) {
        const Ref<CanvasGroup> group = control->GetComponent<CanvasGroup>();
        ASSERT_TRUE(group) << control->name() << ": its own group is added";
        EXPECT_EQ(group->alpha, 0.75f);
        EXPECT_FALSE(group->blocksRaycasts);
    }
    EXPECT_FALSE(ui->voice->GetComponent<CanvasGroup>()) << "voice and chat only switch off";
    for (const auto& group : {ui->passwordGroup, ui->playersGroup, ui->mapGroup, ui->timeGroup})
        EXPECT_TRUE(group->enabled());
    w.SetControllerEnableDisable(false);
    EXPECT_TRUE(ui->voice->interactable && ui->traffic->interactable());
    // Unlocking keeps the added group and sets it back to full alpha, so a later lock can use it
    // again.
    EXPECT_EQ(ui->traffic->GetComponent<CanvasGroup>()->alpha, 1.0f);
    EXPECT_TRUE(ui->traffic->GetComponent<CanvasGroup>()->blocksRaycasts);
    for (const auto& group : {ui->passwordGroup, ui->playersGroup, ui->mapGroup, ui->timeGroup})
        EXPECT_FALSE(group->enabled());
    EXPECT_EQ(GameCreator::ControllerGetCanvas(ui->traffic->gameObject()),
              ui->traffic->GetComponent<CanvasGroup>())
        << "a second lookup finds the group it added";
}

TEST_F(GameCreatorOptionsTest, StartingAloneStoresNoRoomCoversAndLoadsTheWorld) {
    std::vector<std::string> loads;
    // The source refers to a local vector, so RestoreSceneFiles must run before this test returns.
    SceneManager::SetSceneSource([&](const std::string& name, Scene) {
        loads.push_back(name);
        return true;
    });
    // A session left from an earlier game; starting with an empty name has to clear it, or the
    // game would still count as multiplayer.
    EncryptedPrefs::SetString("Multiplayer Session", "old-room");
    ui->window->StartGame("");
    EXPECT_FALSE(GameCreator::IsMultiplayerSession());
    Frame();
    Frame();
    EXPECT_EQ(loads, std::vector<std::string>{"World"}) << "no cover in this scene: at once";
    RestoreSceneFiles();
}

TEST(GameCreatorRetry, TheRoomIdRequestBacksOffFromOneSecondToThirty) {
    // The delay doubles with each failure, 1, 2, 4, 8, 16; the sixth would be 32 and is held at
    // 30, as are later ones.
    const float expected[] = {1, 2, 4, 8, 16, 30, 30};
    for (int failures = 1; failures <= 7; ++failures)
        EXPECT_EQ(GameCreator::RetrySeconds(failures), expected[failures - 1]) << failures;
}

}  // namespace
}  // namespace Orvex
