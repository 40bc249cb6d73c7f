/*
 * Loads the game's own scenes and templates from the assets folder and checks that their objects
 * are present, wired together and in step with the vehicle catalogue. The fixture fills the global
 * type registry and installs the asset system before anything is loaded, because scene data is
 * turned into objects by type name. Most tests then load World or Start, reach the live objects
 * through their singletons and read fields or drive windows; one instantiates the depot template
 * without a scene. Log lines recorded during loading are filtered down to the types under test.
 * Static switches and setting overrides outlive a test, so teardown resets them.
 */
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/truckgame/GameTypes.h"
#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Invariant.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerSimulator.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/Text.h"
#include "foundation/BaseMenuWindow.h"
#include "foundation/StatHolder.h"
#include "foundation/UIManager.h"
#include "game/BaseManager.h"
#include "game/ColliderTrigger.h"
#include "game/GameCreator.h"
#include "game/GameEndTrigger.h"
#include "game/GameFolderTypes.h"
#include "game/GameManager.h"
#include "game/GarageSummaryWindow.h"
#include "game/MultiplayerRoomData.h"
#include "game/MultiplayerRoomSelection.h"
#include "game/MusicManager.h"
#include "game/PlayerManager.h"
#include "game/PlayerVehicleSpawner.h"
#include "game/ServicesManager.h"
#include "game/TransitionController.h"
#include "tests/game/GameFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

// The game's real scenes under assets/, loaded as the game loads them.
class GameScenesTest : public StoreTest {
protected:
    // The base fixture's setup comes first, then the registrations, then the asset system. A scene
    // loaded before its types are registered would have names in its data that nothing can
    // construct.
    void SetUp() override {
        StoreTest::SetUp();
        TypeRegistry& registry = TypeRegistry::Global();
        registry.Use(RegisterSceneTypes);
        registry.Use(RegisterRenderTypes);
        registry.Use(RegisterAudioTypes);
        registry.Use(RegisterUiTypes);
        registry.Use(RegisterGameFolderTypes);
        RegisterGameTypes();  // everything else the real scenes name, as the game registers it
        AssetSystem::Install();
        GameManager::SetLogSwitchOverridden(true);
    }
    // Undoes the static state in reverse: the log switch set in SetUp and any setting a test
    // overrode, such as the consent answer. Without this a later test in the same process would
    // inherit them. The base teardown runs last.
    void TearDown() override {
        GameManager::SetLogSwitchOverridden(false);
        Settings::ClearOverrides();
        StoreTest::TearDown();
    }
    // Errors about this folder's objects; other folders' objects in the same scenes are theirs to
    // check (their types are not registered here).
    static std::vector<std::string> OurErrors(const LogRecorder& log) {
        // Matched as plain substrings, so "Orvex.Player" also covers a longer name such as
        // Orvex.PlayerManager. Adding a type to these tests means adding its name here, or its
        // errors pass unnoticed.
        const char* ours[] = {"Orvex.GameManager",
                              "Orvex.Player",
                              "Orvex.VehicleDataManager",
                              "Orvex.VehicleProperties",
                              "Orvex.TransitionController",
                              "Orvex.MusicManager",
                              "/Transition",
                              "Mixer"};
        std::vector<std::string> found;
        for (const std::string& line : log.errors)
            for (const char* name : ours)
                if (line.find(name) != std::string::npos) {
                    found.push_back(line);
                    // One match is enough; without the break a line naming two of these would be
                    // listed twice.
                    break;
                }
        return found;
    }
    // Runs two frames after the load so that start-up work in the scene's objects has happened
    // before a test looks at them. The fatal assertion leaves this helper but not the calling
    // test, which carries on to its own checks.
    void Load(const std::string& scene) {
        SceneManager::LoadScene(scene);
        Frame();
        Frame();
        ASSERT_EQ(SceneManager::GetActiveScene().name(), scene);
    }
};

TEST_F(GameScenesTest, WorldHoldsTheRunCoreWithAFreshProfile) {
    // Created before the load, since the errors of interest are logged while the scene comes up.
    LogRecorder log;
    Load("World");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(OurErrors(log).empty()) << OurErrors(log).front();
    ASSERT_TRUE(GameManager::Instance());
    const Ref<VehicleDataManager> catalogue = VehicleDataManager::Instance();
    ASSERT_TRUE(catalogue);
    ASSERT_FALSE(catalogue->vehicleDatas.empty());
    EXPECT_EQ(catalogue->vehicleDatas.front().vehicleID, "rt_legend");
    int comingSoon = 0;
    // The flag is a bool and adds 0 or 1, which makes the sum a count of the flagged records.
    for (const VehicleProperties& record : catalogue->vehicleDatas) comingSoon += record.comingSoon;
    EXPECT_EQ(comingSoon, 1);
    EXPECT_EQ(catalogue->vehicleDatas.front().GetVehicleStat<int>("power"), 730);

    const Ref<Player> player = PlayerManager::Instance()->GetPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->Money, player->InitialMoney);
    // One fewer than the catalogue, the same number as the coming-soon records counted above. A
    // second unreleased truck would need both expectations changed.
    EXPECT_EQ(player->purchasedVehicles.size(), catalogue->vehicleDatas.size() - 1);
    // A new profile starts with full energy, so the current value equals the record's maximum.
    EXPECT_EQ(player->GetCurrentEnergy("rt_legend"), catalogue->vehicleDatas.front().maxEnergy);

    const Ref<TransitionController> transition = TransitionController::Instance();
    ASSERT_TRUE(transition);
    EXPECT_TRUE(transition->fadeGroup);
    EXPECT_TRUE(transition->phonePortrait && transition->phoneLandscape && transition->icon &&
                transition->loadingText);
    const Ref<MusicManager> music = MusicManager::Instance();
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->mixer);
}

// The first "vehicleID" field anywhere in a scene data tree, or "".
std::string VehicleIdIn(const nlohmann::json& tree) {
    if (tree.is_object()) {
        if (const auto found = tree.find("vehicleID"); found != tree.end() && found->is_string())
            return found->get<std::string>();
        for (const auto& [key, value] : tree.items())
            if (std::string id = VehicleIdIn(value); !id.empty()) return id;
    } else if (tree.is_array()) {
        for (const auto& value : tree)
            if (std::string id = VehicleIdIn(value); !id.empty()) return id;
    }
    // Numbers, strings, booleans and null have nothing to descend into and end up here, as do
    // trees without the field.
    return {};
}

TEST_F(GameScenesTest, TheSpawnersTruckTemplatesFollowTheCatalogue) {
    Load("World");
    const Ref<PlayerVehicleSpawner> spawner = PlayerVehicleSpawner::Instance();
    ASSERT_TRUE(spawner);
    const Ref<VehicleDataManager> catalogue = VehicleDataManager::Instance();
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(spawner->vehicles.size(), catalogue->vehicleDatas.size()) << "the two lists are parallel";
    for (std::size_t i = 0; i < spawner->vehicles.size(); ++i) {
        const std::string& id = catalogue->vehicleDatas[i].vehicleID;
        SCOPED_TRACE(id);
        // Follows one index through the whole chain: the record's id is the template name, the
        // reference resolves to a path, the path names a JSON file under Resources, and the first
        // vehicleID in that file is the same id again. Reordering just one of the lists breaks
        // this at the first moved entry.
        EXPECT_EQ(spawner->vehicles[i].templateName, id);
        const auto path = spawner->vehicles[i].templateReference.Path();
        // Has to be fatal, since the path is dereferenced to build the file name.
        ASSERT_TRUE(path.has_value()) << "the catalogue of assets lists the template";
        std::ifstream file(Folders::Assets() / "Resources" / (*path + ".json"));
        ASSERT_TRUE(file.good()) << *path;
        EXPECT_EQ(VehicleIdIn(nlohmann::json::parse(file)), id)
            << "the template drives the truck of its record";
    }
    EXPECT_FALSE(spawner->trailers.empty());
    for (const auto& trailer : spawner->trailers) EXPECT_TRUE(trailer.templateReference.RuntimeKeyIsValid());
}

TEST_F(GameScenesTest, TheBaseTemplateHoldsItsSpotsServicePointsAndEndTrigger) {
    LogRecorder log;
    // Instantiated on its own, with no scene around it, so what is checked is the template itself
    // before any manager has changed it.
    const Ref<GameObject> depot = AssetSystem::Instantiate("World/Depot");
    ASSERT_TRUE(depot);
    EXPECT_TRUE(OurErrors(log).empty());
    const Ref<BaseManager> base = depot->GetComponent<BaseManager>();
    ASSERT_TRUE(base);
    ASSERT_EQ(base->baseTargets.size(), 3u);
    // The order is part of the contract: index 1 is used below as the dealer's spot and index 2 as
    // the job spot.
    const char* names[] = {"Garage", "Dealer", "Job"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(base->baseTargets[i].targetName, names[i]);
        ASSERT_TRUE(base->baseTargets[i].vehicleSpawnPoint) << names[i];
        EXPECT_EQ(base->baseTargets[i].vehicleSpawnPoint->gameObject()->name(), names[i]);
    }
    // Index 2 is the job spot, which needs both the flag and a second point to go with it.
    EXPECT_TRUE(base->baseTargets[2].hasSecondarySpawn && base->baseTargets[2].secondarySpawnPoint);
    ASSERT_TRUE(base->exitCollider);
    EXPECT_FALSE(base->exitCollider->activeSelf()) << "the road manager opens the first base's exit";
    std::vector<ColliderTrigger::TriggerType> kinds;
    for (const Ref<ColliderTrigger>& point : depot->GetComponentsInChildren<ColliderTrigger>(true)) {
        kinds.push_back(point->Type);
        // The parent's name must parse as an integer, so renaming a service point's parent to a
        // word fails here.
        EXPECT_TRUE(Invariant::ParseInt(point->transform()->parent()->gameObject()->name()).has_value());
        EXPECT_TRUE(point->transform()->Find(ColliderTrigger::ChildName(point->Type))) << "its marker child";
    }
    // The vectors are compared element by element, so this demands exactly four points, one of
    // each kind listed, in this hierarchy order. A duplicate fails as surely as a missing one.
    const std::vector<ColliderTrigger::TriggerType> each = {
        ColliderTrigger::TriggerType::Sleep, ColliderTrigger::TriggerType::Fuel,
        ColliderTrigger::TriggerType::Repair, ColliderTrigger::TriggerType::Job};
    EXPECT_EQ(kinds, each);
    const Ref<GameEndTrigger> end = depot->GetComponentInChildren<GameEndTrigger>(true);
    ASSERT_TRUE(end);
    // Index 1 is the dealer's spot. These are local positions, so the comparison relies on the
    // trigger and the spot being placed in the same parent space.
    EXPECT_LT(end->transform()->localPosition().z, base->baseTargets[1].vehicleSpawnPoint->localPosition().z)
        << "behind the spots, away from the exit: only a truck coming in from the road reaches it";
}

TEST_F(GameScenesTest, TheBaseWindowHoldsTheSummaryAndTheStartButtons) {
    LogRecorder log;
    Load("World");
    EXPECT_TRUE(OurErrors(log).empty()) << OurErrors(log).front();
    const Ref<UIManager> ui = UIManager::Instance();
    ASSERT_TRUE(ui);
    const Ref<BaseMenuWindow> menu = RefCast<BaseMenuWindow>(ui->BaseWindow());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->windows.size(), 3u);
    const Ref<GarageSummaryWindow> summary = ui->GetWindow<GarageSummaryWindow>();
    ASSERT_TRUE(summary);
    // The summary must be a direct child of tab 0, whereas the start buttons below may sit at any
    // depth under tab 2.
    EXPECT_EQ(summary->transform()->parent(), menu->windows[0]->transform()) << "under the garage tab";
    const Ref<GameManager> manager = GameManager::Instance();
    for (const Ref<Button>& button :
         {manager->startGameButton_Vertical, manager->startGameButton_Horizontal}) {
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->transform()->IsChildOf(menu->windows[2]->transform())) << "in the job tab";
        EXPECT_TRUE(button->transform()->GetChild(0)->gameObject()->GetComponent<Text>());
    }

    // The summary's widgets are all in its table: a settled run fills every row.
    const Ref<Player> player = PlayerManager::Instance()->GetPlayer();
    // With the other amounts at zero in a fresh profile, the total is 2000 - 250 = 1750, shown as
    // "+1750".
    player->jobReward = 2000;
    player->damagePenalty = 250;
    // Opened from the outside in: the menu, then the tab that holds the summary, then the summary
    // itself. The animation starts last, once the widgets it works on are shown.
    menu->SetEnabled(true);
    menu->SelectWindow(0);
    summary->SetEnabled(true);
    summary->StartCompleteSummaryAnimation();
    for (const Ref<StatHolder>& row :
         {summary->_jobRewardContainer, summary->_roadsideRewardContainer, summary->_roadsidePenaltyContainer,
          summary->_damagePenaltyContainer, summary->_totalChangeContainer})
        ASSERT_TRUE(row && row->header && row->value && row->canvasGroup && row->line);
    EXPECT_EQ(summary->_totalChangeContainer->value->text(), "+1750");
    EXPECT_TRUE(summary->_stamp && summary->_stampShinyEffect && summary->_seperatorLine &&
                summary->_backgroundImage && summary->_leftAreaCanvasGroup &&
                summary->_continueButtonCanvasGroup && summary->_vehicleNameText &&
                summary->_vehicleNameSeperator);
    // 500 frames of 0.02 s make 10 s, enough for the reveal, which brings the continue button to
    // full at about 9.2 s.
    for (int i = 0; i < 500; ++i) Frame(0.02f);
    EXPECT_EQ(summary->_continueButtonCanvasGroup->alpha, 1.0f);
}

TEST_F(GameScenesTest, TheJobTabsStartButtonStartsTheRun) {
    Settings::SetOverride("services.consent.answer", "accept");  // no consent form over the depot
    Load("World");
    // Waits up to 120 frames and stops as soon as the truck has arrived. The instance is tested
    // before its flag because it may not exist in the first frames.
    for (int i = 0; i < 120 && !(BaseManager::Instance() && BaseManager::Instance()->playerInBase); ++i)
        Frame();
    const Ref<BaseManager> base = BaseManager::Instance();
    ASSERT_TRUE(base && base->playerInBase) << "the truck is sent to the depot";
    const Ref<BaseMenuWindow> menu = RefCast<BaseMenuWindow>(UIManager::Instance()->BaseWindow());
    // The start button lives in tab 2 and is active in the hierarchy only while that tab is
    // selected.
    menu->SelectWindow(2);
    Frame();
    const Ref<Button> start = PlayerVehicleSpawner::CurrentStartButton();
    ASSERT_TRUE(start && start->gameObject()->activeInHierarchy());
    // The call record is static, so calls made during loading are dropped before the click.
    ServicesManager::ClearAdvertCalls();
    PlayerManager::Instance()->GetPlayer()->damagePenalty = 300;  // left from the last run
    PointerSimulator finger;
    // The click is aimed at the button's rectangle instead of calling its handler, which tests the
    // button's own wiring too. No frame runs before the next checks, so leaving the depot, closing
    // the menu and clearing the penalty must all happen within the click.
    finger.ClickOn(*start->GetComponent<RectTransform>());
    EXPECT_FALSE(base->playerInBase) << "the run leaves the depot";
    EXPECT_FALSE(menu->IsWindowActive());
    EXPECT_EQ(PlayerManager::Instance()->GetPlayer()->damagePenalty, 0) << "the run's amounts start afresh";
    // 70 frames at 1/60 s come to about 1.17 s, just past the one-second delay.
    for (int i = 0; i < 70; ++i) Frame(1.0f / 60.0f);
    const auto& calls = ServicesManager::AdvertCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DisplayInterstitial(100, -1)"), calls.end())
        << "the confirmation's adverts a second later";
}

// Every widget of a new-game window's table, as its creation step read it.
void ExpectEveryWidget(const GameCreator& w) {
    // Joined into one condition, so a failure names the window but not the missing widget.
    EXPECT_TRUE(w._mainCanvasGroup && w._gameDurationModeButton && w._weatherTimeModeButton &&
                w._weatherTypeModeButton && w._homeButton && w._createButton && w._roomIDLabelText &&
                w._roomIDInputField && w._passwordLabelText && w._roomPasswordInputField &&
                w._passwordCanvasGroup && w._playersLabelText && w._playerCountInputField &&
                w._playersCanvasGroup && w._voiceToggle && w._chatToggle && w._playerSkinsToggle &&
                w._multiplayerSection && w._playersSection && w._playerData && w._mapTypeLabelText &&
                w._mapTypeCanvasGroup && w._trafficDensityText && w._trafficDensitySlider &&
                w._trafficSkinsToggle && w._trafficPlayerCollisionToggle && w._gameTimeLabelText &&
                w._rewardText && w._gameTimeCanvasGroup)
        << w.name();
    EXPECT_EQ(w._mapSlots.size(), 4u);
}

TEST_F(GameScenesTest, StartOpensTheNewGameWindowOfTheLayoutAndTheLobby) {
    LogRecorder log;
    Load("Start");
    const Ref<UIManager> ui = UIManager::Instance();
    // Both layouts of the window share this name, and the orientation decides which one opens. The
    // check on portrait below shows that the right one was chosen.
    ui->EnableWindow("GameCreator");
    Frame();
    const Ref<GameCreator> shown = FindObjectOfType<GameCreator>();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->portrait) << "the layout of the current orientation";
    ExpectEveryWidget(*shown);
    EXPECT_EQ(shown->_trafficDensityText->text(), "25") << "the stored options are shown";
    EXPECT_EQ(shown->_rewardText->text(), "1x Reward");
    EXPECT_FALSE(shown->_multiplayerSection->activeSelf()) << "Play opens it without its room section";
    // Closed first so that the lobby opens without the new-game window still up.
    ui->SetWindowEnabled("GameCreator", false);
    ui->EnableWindow("Multiplayer Room Selection");
    Frame();
    const Ref<MultiplayerRoomSelection> lobby = MultiplayerRoomSelection::Instance();
    ASSERT_TRUE(lobby);
    EXPECT_TRUE(lobby->_roomsScrollRect && lobby->_roomListItem);
    EXPECT_TRUE(lobby->_roomListItem->GetComponent<MultiplayerRoomData>());
    // The shared error filter does not list this window, so its lines are searched for here, over
    // the whole test including the load.
    for (const std::string& line : log.errors) EXPECT_EQ(line.find("GameCreator"), std::string::npos) << line;
}

TEST_F(GameScenesTest, WorldsNewGameWindowsPauseTheRunWhileOpen) {
    Load("World");
    const Ref<GameManager> manager = GameManager::Instance();
    ASSERT_TRUE(manager->gameCreator_Vertical && manager->gameCreator_Horizontal);
    EXPECT_TRUE(manager->gameCreator_Vertical->portrait);
    EXPECT_FALSE(manager->gameCreator_Horizontal->portrait);
    const Ref<UIManager> ui = UIManager::Instance();
    // Opened through the window manager rather than directly, so the pause has to come from the
    // window's own opening.
    ui->EnableWindow("GameCreator");
    Frame();
    EXPECT_TRUE(manager->gamePaused) << "alone, the world waits while the options are open";
    const Ref<GameCreator> shown = PlayerVehicleSpawner::CurrentGameCreator();
    ASSERT_TRUE(shown && shown->isActiveAndEnabled()) << "the current layout's window is the one shown";
    ExpectEveryWidget(*shown);
    EXPECT_FALSE(shown->_playersSection->activeSelf()) << "no room stored";
    ui->SetWindowEnabled("GameCreator", false);
    // Checked without running a frame: closing the window must lift the pause at once.
    EXPECT_FALSE(manager->gamePaused);
}

TEST_F(GameScenesTest, StartFadesInFromItsCover) {
    LogRecorder log;
    Load("Start");
    EXPECT_TRUE(OurErrors(log).empty()) << OurErrors(log).front();
    const Ref<TransitionController> transition = TransitionController::Instance();
    ASSERT_TRUE(transition);
    ASSERT_TRUE(transition->fadeGroup);
    // Load has already run two frames, so the fade may have begun; more than half the cover must
    // still be left.
    EXPECT_GT(transition->fadeGroup->alpha, 0.5f) << "the menu fades in from the cover";
    // 60 frames of 0.02 s give the fade 1.2 s to finish.
    for (int i = 0; i < 60; ++i) Frame(0.02f);
    EXPECT_FLOAT_EQ(transition->fadeGroup->alpha, 0.0f) << "and is visible after the fade";
}

}  // namespace
}  // namespace Orvex
