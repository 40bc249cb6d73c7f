/*
 * Tests the new-game window during a run, where it shows the room's settings, applies changes,
 * leads back to the menu and lists the players. The fixture loads an empty "World", then adds a
 * game manager and a window manager with the real dialog template. The stored "Multiplayer
 * Session" decides whether the window opens alone or for a room, so it is written before opening.
 * MakeRoom and MakeMultiPlayer supply the room's role and records and have to run before
 * Open(true), which copies those records into the preferences and widgets. Results are read from
 * the preferences, the advert call log, the outgoing message queue and the game manager's
 * scene-change flag.
 */
#include "game/GameCreator.h"

#include "app/truckgame/GameTypes.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/assets/Template.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/EncryptedPrefs.h"
#include "foundation/NewConsentWindow.h"
#include "foundation/UIManager.h"
#include "game/BaseManager.h"
#include "game/GameManager.h"
#include "game/MultiplayerPlayerData.h"
#include "game/ServicesManager.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/SessionCore.h"
#include "tests/game/GameFixtures.h"
#include "tests/game/NewGameFixture.h"
#include "tests/game/RoleFixtures.h"
#include "tests/game/RunFixtures.h"

namespace Orvex {
namespace {

// The new-game window in "World", with a game manager, a window manager with the game's dialog
// template and (per test) a room and the multiplayer library's records.
class GameCreatorInRunTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Remembered for TearDown, because the assets folder is shared by the whole process.
        previousAssets = Folders::Assets();
        // The environment variable wins over the path built into the test, so the sources may lie
        // elsewhere when the tests run.
        Folders::SetAssets(std::string(std::getenv("TRUCKGAME_SOURCE_DIR")
                                           ? std::getenv("TRUCKGAME_SOURCE_DIR")
                                           : TRUCKGAME_SOURCE_DIR) +
                           "/assets");
        // The asset system and the game's types have to be ready before the dialog template is
        // loaded further down.
        AssetSystem::Install();
        RegisterGameTypes();
        SceneManager::SetSceneSource([](const std::string&, Scene) { return true; });
        SceneManager::LoadScene("World");
        Frame();
        // Installed after the frame that finishes "World", so that load is not recorded. It
        // captures this fixture, so TearDown must replace it before the fixture is gone.
        SceneManager::SetSceneSource([this](const std::string& name, Scene) {
            loads.push_back(name);
            return true;
        });
        // The override covers just the moment the manager wakes. The component is added to an
        // inactive object, so its waking happens at SetActive(true), inside the two switch calls.
        GameManager::SetLogSwitchOverridden(true);
        auto managerObject = GameObject::Create("GameManager");
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        managerObject->SetActive(true);
        GameManager::SetLogSwitchOverridden(false);
        auto dialogs = GameObject::Create("Dialogs");
        dialogs->AddComponent<RectTransform>();
        auto uiObject = GameObject::Create("UI");
        // Inactive until the canvas and the dialog template are assigned, so the window manager
        // wakes with both.
        uiObject->SetActive(false);
        windows = uiObject->AddComponent<UIManager>();
        windows->consentCanvas = dialogs->AddComponent<Canvas>();
        windows->consentWindowTemplate = Resources::Load<Template>("Dialogs/NewConsentWindow");
        uiObject->SetActive(true);
        // Drops the calls made while setting up, so a test starts with an empty advert log.
        ServicesManager::ClearAdvertCalls();
    }
    void TearDown() override {
        SceneManager::SetSceneSource(
            [](const std::string& name, Scene into) { return SceneFiles::Build(name, into); });
        Folders::SetAssets(previousAssets);
        StoreTest::TearDown();
    }
    // The session id is stored before the window is built, since opening reads it to choose
    // between alone and room. The returned reference points into ui and ends with the next call,
    // which replaces the window.
    NewGameWindow& Open(bool room) {
        EncryptedPrefs::SetString("Multiplayer Session", room ? "100001" : "");
        ui.emplace("GameCreator", true);
        ui->Open();
        Frame();
        return *ui;
    }
    // The flag decides whether this player leads the room. Leaders may change and send the
    // settings, while followers see them locked.
    Ref<RecordingRoom> MakeRoom(bool leads) {
        auto room = GameObject::Create("Room")->AddComponent<RecordingRoom>();
        room->manager = leads;
        return room;
    }
    // The type is the room's settings as JSON text, and data holds the switches its manager has
    // set. The limit of 6 players and the password flag are fixed, and the settings test expects
    // them as "6" and "*****".
    Ref<MP::MultiPlayer> MakeMultiPlayer(const std::string& type, std::map<std::string, MP::NetValue> data) {
        auto object = GameObject::Create("MultiPlayer");
        auto multiPlayer = object->AddComponent<MP::MultiPlayer>();
        multiPlayer->sessionInfo.sessionId = "100001";
        multiPlayer->sessionInfo.type = type;
        multiPlayer->sessionInfo.maxPlayer = 6;
        multiPlayer->sessionInfo.password = true;
        multiPlayer->managerData = std::move(data);
        return multiPlayer;
    }
    std::vector<std::string> Adverts() const { return ServicesManager::AdvertCalls(); }

    std::filesystem::path previousAssets;
    std::vector<std::string> loads;
    Ref<GameManager> manager;
    Ref<UIManager> windows;
    std::optional<NewGameWindow> ui;
};

// Opening the window hides the banner. Closing it brings the banner back only on the road, with
// the settings window closed and no scene change under way.
TEST_F(GameCreatorInRunTest, TheRoomSectionsFollowTheStoredRoomAndTheBannersFollowTheWindow) {
    NewGameWindow& alone = Open(false);
    EXPECT_FALSE(alone.multiplayerSection->activeSelf());
    EXPECT_FALSE(alone.playersSection->activeSelf());
    EXPECT_EQ(Adverts(), std::vector<std::string>{"HideBanner(true)"});

    struct Case {
        const char* why;
        bool inBase, settingsOpen, sceneChanging, shown;
    };
    // Each of the last three rows differs from the first in one flag, so a failing row points at a
    // single condition.
    const Case cases[] = {
        {"driving, nothing else open", false, false, false, true},
        {"the truck is in the depot", true, false, false, false},
        {"the settings window is open", false, true, false, false},
        {"the game is changing the scene", false, false, true, false},
    };
    auto base = MakeRole<BaseManager>("Base");
    auto settings = GameObject::Create("Settings")->AddComponent<UIWindow>();
    // The window is entered in the window manager's list under this name, where its open state can
    // be found.
    settings->windowName = "Settings";
    windows->windows.push_back(settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        alone.object->SetActive(true);
        base->playerInBase = c.inBase;
        settings->SetIsWindowActive(c.settingsOpen);
        manager->isSceneChanging = c.sceneChanging;
        // Cleared after the window has been opened again, since opening logs a call of its own.
        // What is left in the log comes from the closing below.
        ServicesManager::ClearAdvertCalls();
        alone.object->SetActive(false);
        EXPECT_EQ(Adverts(),
                  c.shown ? std::vector<std::string>{"DisplayBanner()"} : std::vector<std::string>{});
    }
    // The last case left the other two flags false. Resetting this one too restores the state in
    // which the banner is shown, so the missing manager alone explains the empty log.
    manager->isSceneChanging = false;
    Object::DestroyImmediate(manager->gameObject());
    alone.object->SetActive(true);
    ServicesManager::ClearAdvertCalls();
    alone.object->SetActive(false);
    EXPECT_TRUE(Adverts().empty()) << "no game manager";
}

TEST_F(GameCreatorInRunTest, InPortraitTheScrollViewIsTallerForARoom) {
    for (const bool room : {true, false}) {
        SCOPED_TRACE(room ? "a room" : "alone");
        // Stored here rather than through Open(), because the scroll view must be assigned before
        // the window opens.
        EncryptedPrefs::SetString("Multiplayer Session", room ? "100001" : "");
        NewGameWindow w(room ? "Room" : "Alone", true);
        auto scroll = NewGameWindow::Ui("Scroll", w.object->transform())->AddComponent<ScrollRect>();
        scroll->viewport = scroll->GetComponent<RectTransform>();
        scroll->content = NewGameWindow::Ui("Content", scroll->transform())->GetComponent<RectTransform>();
        // Both heights start at 500, which is neither expected result, and the two widths differ,
        // so an untouched height or a swapped width would show.
        scroll->content->SetSizeDelta(Vector2(640.0f, 500.0f));
        scroll->viewport->SetSizeDelta(Vector2(700.0f, 500.0f));
        w.window->portraitScrollRect = scroll;
        w.Open();  // portrait is the stored orientation's default
        EXPECT_EQ(scroll->content->sizeDelta(), Vector2(640.0f, room ? 1800.0f : 1000.0f))
            << "the width is kept";
        EXPECT_EQ(scroll->viewport->sizeDelta(), Vector2(700.0f, room ? 1800.0f : 1000.0f));
        // Removed at once, so the window of the first round does not take part in the second.
        Object::DestroyImmediate(w.object);
    }
}

TEST_F(GameCreatorInRunTest, TheRoomsSettingsAreStoredAndShownWithTheirDefaults) {
    // Opens a room as a follower. The manager's data names just two switches, so voice, chat and
    // traffic skins must fall back to their defaults.
    MakeRoom(false);
    MakeMultiPlayer(R"({"Duration":0,"Theme":"Mountain","Time":"Dusk","Weather":"Foggy"})",
                    {{"Player Skins", false}, {"Traffic Vehicles Amount", std::int32_t(40)}});
    // Starts as on, so the 0 read back later proves that opening wrote the default and did not
    // merely leave the key alone.
    PlayerPrefs::SetInt("Voice", 1);
    // The player's own stored password must not appear in the field, which shows five stars for a
    // room that has one.
    EncryptedPrefs::SetString("Multiplayer Password", "mine");
    NewGameWindow& w = Open(true);
    EXPECT_TRUE(w.multiplayerSection->activeSelf());
    EXPECT_EQ(EncryptedPrefs::GetString("Multiplayer Session"), "100001");
    EXPECT_EQ(w.roomId->text(), "100001");
    EXPECT_EQ(w.password->text(), "*****") << "the room has a password";
    EXPECT_TRUE(w.passwordGroup->enabled()) << "only the leader may change it";
    // The fallback of -1 separates a missing key from a stored value, here and in the checks
    // below.
    EXPECT_EQ(EncryptedPrefs::GetInt("Room Player Count", -1), 6);
    EXPECT_EQ(w.playerCount->text(), "6");
    EXPECT_EQ(PlayerPrefs::GetInt("Voice", -1), 0) << "absent: off";
    EXPECT_EQ(PlayerPrefs::GetInt("Chat", -1), 0);
    EXPECT_FALSE(w.voice->isOn || w.chat->isOn);
    EXPECT_EQ(PlayerPrefs::GetInt("Player Skins", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Traffic Skins", -1), 1) << "absent: on";
    EXPECT_EQ(PlayerPrefs::GetInt("Traffic Vehicles Amount", -1), 40);
    // "Mountain" becomes 2, which lights the third indicator. In the same way "Dusk" is stored as
    // 4 and "Foggy" as 3.
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Theme", -1), 2);
    EXPECT_EQ(w.Indicators(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Time", -1), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Weather", -1), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Duration", -1), 0) << "an endless room";
    // Stored value and list position differ here: the duration 0 is shown by the option at index
    // 4.
    EXPECT_EQ(w.duration->selectedOptionIndex, 4) << "shown as \"Endless\"";

    w.window->UpdateUI();
    EXPECT_EQ(w.main->alpha, 0.75f);
    EXPECT_FALSE(w.main->interactable || w.main->blocksRaycasts) << "only the leader may press anything";
}

// Text that cannot be parsed ends the filling of the room part before the room id is written. The
// panel itself still follows the role, so the leader gets it fully opaque and usable.
TEST_F(GameCreatorInRunTest, ATypeTextThatIsNoJsonLeavesTheWidgetsAsTheyWere) {
    MakeRoom(true);
    MakeMultiPlayer("no json", {});
    NewGameWindow& w = Open(true);
    EXPECT_EQ(w.roomId->text(), "") << "the room part ended at its first step";
    w.window->UpdateUI();
    EXPECT_EQ(w.main->alpha, 1.0f);
    EXPECT_TRUE(w.main->interactable && w.main->blocksRaycasts);
}

TEST_F(GameCreatorInRunTest, ApplyingChangesReachesTheRoadThenTheRoomThenTheAdvert) {
    auto road = MakeRole<RunRoad>("Road");
    // The road must receive these as 1 for day, 4 for cloudy and 5 as the duration unchanged.
    PlayerPrefs::SetInt("Game_Time", 1);
    PlayerPrefs::SetInt("Game_Weather", 4);
    PlayerPrefs::SetInt("Game_Duration", 5);
    NewGameWindow& w = Open(false);
    w.window->ApplyChanges();
    EXPECT_EQ(road->timeValue, Enums::Time::Day);
    EXPECT_EQ(road->weatherValue, Enums::Weather::Cloudy);
    EXPECT_EQ(road->durationValue, 5);
    // Only the last call is compared, because opening the window has already logged the hidden
    // banner.
    EXPECT_EQ(Adverts().back(), "DisplayInterstitial(10, -1)");
}

TEST_F(GameCreatorInRunTest, TheRoomsLeaderSendsTheSettingsWithATrimmedPasswordBeforeTheAdvert) {
    MakeRoom(true);
    auto multiPlayer = MakeMultiPlayer(R"({"Duration":2,"Theme":"None","Time":"Day","Weather":"Clear"})", {});
    NewGameWindow& w = Open(true);
    // The preferences are changed after opening, since opening overwrites them with the room's own
    // settings. The blanks around the password are there to be trimmed.
    EncryptedPrefs::SetString("Multiplayer Password", " secret ");
    // Opening stored the room's limit of 6. With the key gone, the message has to fall back to 4.
    EncryptedPrefs::DeleteKey("Room Player Count");
    PlayerPrefs::SetInt("Game_Duration", 0);
    PlayerPrefs::SetInt("Game_Theme", 3);
    PlayerPrefs::SetInt("Game_Time", 2);
    PlayerPrefs::SetInt("Game_Weather", 1);
    // Throws away whatever was queued up to here, so the next TakeAll() returns what applying has
    // sent.
    multiPlayer->session().core().tcpQueue.TakeAll();
    ServicesManager::ClearAdvertCalls();
    w.window->ApplyChanges();
    const auto sent = multiPlayer->session().core().tcpQueue.TakeAll();
    std::string settings;
    // A command travels as two neighbouring messages, the announcement and then the named command
    // with its value. Comparing i + 1 with the size keeps the pair inside the list and also copes
    // with an empty one.
    for (std::size_t i = 0; i + 1 < sent.size(); ++i)
        if (sent[i].command == "Send-Command-Server" && sent[i + 1].command == "GameSettings") {
            EXPECT_EQ(sent[i + 1].objectId, 0);
            settings = std::get<std::string>(sent[i + 1].value);
        }
    // Theme 3 is sent as "City", time 2 as "Night", weather 1 as "Clear" and duration 0 as it is.
    // The comparison is on text, so the order of the keys counts as well.
    EXPECT_EQ(
        settings,
        R"({"Password":"secret","MaxPlayer":4,"Duration":0,"Theme":"City","Time":"Night","Weather":"Clear"})");
    EXPECT_EQ(Adverts(), std::vector<std::string>{"DisplayInterstitial(10, -1)"});

    // The same room loses the lead. Applying again must then leave the queue empty, which the
    // TakeAll() above had already drained.
    auto follower = FindObjectOfType<RecordingRoom>();
    follower->manager = false;
    w.window->ApplyChanges();
    EXPECT_TRUE(multiPlayer->session().core().tcpQueue.TakeAll().empty()) << "only the leader sends them";
}

TEST_F(GameCreatorInRunTest, BackToTheMenuAsksFirstUnlessAloneInTheDepot) {
    auto base = MakeRole<BaseManager>("Base");
    NewGameWindow& w = Open(false);
    w.window->BackToMenuPressed();
    // Kept across the button press: the reference tests false after the next frame, which shows
    // that the dialog was destroyed.
    const Ref<NewConsentWindow> dialog = FindObjectOfType<NewConsentWindow>();
    ASSERT_TRUE(dialog) << "alone on the road: asked first";
    EXPECT_EQ(dialog->_title->text(), "Back To Menu");
    EXPECT_EQ(dialog->_description->text(),
              "Are you sure you want to leave the game? Your progress will be lost.");
    ASSERT_EQ(dialog->_buttonDatas.size(), 2u);
    EXPECT_EQ(dialog->_buttonDatas[0].labelText, "Yes");
    EXPECT_EQ(dialog->_buttonDatas[1].labelText, "No");
    // Button 1 is "No" and button 0 is "Yes", in the order of the labels checked above.
    dialog->InvokeButton(1);
    Frame();
    EXPECT_FALSE(dialog) << "any button closes it";
    EXPECT_FALSE(manager->isSceneChanging) << "No stays";
    w.window->BackToMenuPressed();
    // Looked up anew, because the first dialog is gone and the second press has opened another
    // one.
    FindObjectOfType<NewConsentWindow>()->InvokeButton(0);
    EXPECT_TRUE(manager->isSceneChanging);

    manager->isSceneChanging = false;  // before the menu loads at the next frame
    base->playerInBase = true;
    w.window->BackToMenuPressed();
    EXPECT_TRUE(manager->isSceneChanging) << "alone in the depot: at once";
    // The one dialog counted is the one just answered with "Yes". No frame has run since, so it is
    // still there, and a newly opened dialog would make it two.
    EXPECT_EQ(
        FindObjectsByType<NewConsentWindow>(FindObjectsInactive::Include, FindObjectsSortMode::None).size(),
        1u)
        << "no second dialog";
}

// Goes through both answers. "No" must leave the connection running and the lobby flag unset,
// while "Yes" switches the library off, sets the flag, disconnects the room once and starts the
// scene change.
TEST_F(GameCreatorInRunTest, LeavingARoomStopsTheLibraryAndAsksTheMenuToReopenTheLobby) {
    auto room = MakeRoom(false);
    auto multiPlayer = MakeMultiPlayer(R"({"Duration":2,"Theme":"None","Time":"Day","Weather":"Clear"})", {});
    NewGameWindow& w = Open(true);
    w.window->BackToMenuPressed();
    Ref<NewConsentWindow> dialog = FindObjectOfType<NewConsentWindow>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->_description->text(),
              "Are you sure you want to exit the game? Your multiplayer connection will be terminated.");
    dialog->InvokeButton(1);
    Frame();
    EXPECT_TRUE(multiPlayer->enabled());
    EXPECT_FALSE(PlayerPrefs::HasKey("MultiPlayer Mode Open"));
    w.window->BackToMenuPressed();
    FindObjectOfType<NewConsentWindow>()->InvokeButton(0);
    EXPECT_FALSE(multiPlayer->enabled()) << "its frame step stops before the room is left";
    EXPECT_EQ(PlayerPrefs::GetInt("MultiPlayer Mode Open", 0), 1);
    EXPECT_EQ(room->disconnects, 1);
    EXPECT_TRUE(manager->isSceneChanging);
}

// The creator carries the mark while active in the game, otherwise the player flagged as manager
// does. Bob has that flag from the start, so the first check shows that an active creator goes
// before him.
TEST_F(GameCreatorInRunTest, ThePlayerRowsCarryTheManagerMarkOfTheCreatorWhileItIsInTheGame) {
    MakeRoom(true);
    auto multiPlayer = MakeMultiPlayer(R"({"Duration":2,"Theme":"None","Time":"Day","Weather":"Clear"})", {});
    auto client = multiPlayer->gameObject()->AddComponent<MP::ServicesClient>();
    // Ties the session to the services client on the same object before the window reads the
    // player list.
    MP::ServicesSession::Attach(*multiPlayer, *client);
    // Matches Ann's player id, which is how her record is recognised as the creator's.
    multiPlayer->sessionInfo.createPlayerId = "creator";
    auto creator = std::make_shared<MP::PlayerInfo>();
    creator->playerId = "creator";
    creator->name = "Ann";
    creator->sessionOwner = true;
    creator->active = true;
    creator->status = "Ready";
    auto other = std::make_shared<MP::PlayerInfo>();
    other->playerId = "other";
    other->name = "Bob";
    other->manager = true;
    multiPlayer->playerList = {{1, creator}, {2, other}};

    NewGameWindow& w = Open(true);
    // The list parts are added after opening here, so the rows to be checked come from the
    // explicit RefreshPlayerList() calls.
    auto scroll = NewGameWindow::Ui("List", w.playersSection->transform())->AddComponent<ScrollRect>();
    scroll->content = NewGameWindow::Ui("Content", scroll->transform())->GetComponent<RectTransform>();
    w.playerRow->SetActive(false);
    w.playerRow->AddComponent<MultiplayerPlayerData>()->playerManagerIcon =
        NewGameWindow::Ui("Mark", w.playerRow->transform())->AddComponent<Image>();
    // Collects the names of the marked rows in list order. It reads the window's list at each
    // call, because a refresh replaces the rows.
    const auto marks = [&] {
        std::vector<std::string> marked;
        for (const auto& row : w.window->players)
            if (row->playerManager) marked.push_back(row->playerName);
        return marked;
    };
    w.window->RefreshPlayerList();
    ASSERT_EQ(w.window->players.size(), 2u);
    EXPECT_EQ(marks(), std::vector<std::string>{"Ann"}) << "the creator is in the game";
    EXPECT_TRUE(w.window->players[0]->playerManagerIcon->gameObject()->activeSelf());
    // The one change between the two refreshes. Ann stays in the list and keeps her row, but the
    // mark moves to Bob.
    creator->active = false;
    w.window->RefreshPlayerList();
    // Lets the removal of the replaced rows finish. Two children are then left, where old and new
    // rows together would make four.
    Frame();
    EXPECT_EQ(marks(), std::vector<std::string>{"Bob"}) << "the creator has left: the game manager";
    EXPECT_EQ(scroll->content->childCount(), 2) << "the old rows are gone";
}

}  // namespace
}  // namespace Orvex
