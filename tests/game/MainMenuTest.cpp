/*
 * Loads the game's real scenes and checks the main menu's start-up and its multiplayer button.
 * SetUp registers the types and installs the assets that scene loading depends on, then each test
 * requests a scene and runs frames until it is live. Results are read from static records, the
 * advert calls and the opened addresses, which pile up until cleared. The second test plays server
 * status messages into the client's event and presses the button after each one.
 */
#include <algorithm>

#include "app/truckgame/GameTypes.h"
#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/RegisterUiTypes.h"
#include "foundation/MainMenuWindow.h"
#include "foundation/UIManager.h"
#include "game/GameFolderTypes.h"
#include "game/GameManager.h"
#include "game/MainMenu.h"
#include "game/PlayerManager.h"
#include "multiplayer/services/ServicesClient.h"
#include "tests/game/ServicesFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

// The real "Start" and "World" scenes with the services glue, loaded as the game loads them.
class MenuSceneTest : public ServicesTest {
protected:
    // The base set-up comes first, and the type registrations and asset installation must be done
    // before a test loads a scene, since the scene's objects are created from them.
    void SetUp() override {
        ServicesTest::SetUp();
        TypeRegistry& registry = TypeRegistry::Global();
        registry.Use(RegisterSceneTypes);
        registry.Use(RegisterRenderTypes);
        registry.Use(RegisterAudioTypes);
        registry.Use(RegisterUiTypes);
        registry.Use(RegisterGameFolderTypes);
        RegisterGameTypes();
        AssetSystem::Install();
        GameManager::SetLogSwitchOverridden(true);
        // Launching is turned off, but the opener still records each address, and those records
        // are what the tests compare.
        Settings::SetOverride("services.urlOpener.launch", "false");
        Settings::SetOverride("multiplayer.serverMainUrl", "https://127.0.0.1:9/");
        PlayerPrefs::SetInt("OrientationShown", 1);
        UrlOpener::ClearRecorded();
        EncryptedPrefs::CloseForTests();  // as a new process: the glue opens the store
    }
    // Undoes this class's own static changes before the base tears down its part.
    void TearDown() override {
        GameManager::SetLogSwitchOverridden(false);
        UrlOpener::ClearRecorded();
        ServicesTest::TearDown();
    }
    Ref<MainMenuWindow> Window() const { return UIManager::Instance()->GetWindow<MainMenuWindow>(); }
    // A window that does not exist, as in a scene without a menu, counts as closed.
    bool WindowOpen() const {
        const Ref<MainMenuWindow> window = Window();
        return window && window->IsWindowActive();
    }
    // Counts exact matches since the last clear, so a banner call with another argument is not
    // included.
    int HideBannerCalls() const {
        const auto& calls = ServicesManager::AdvertCalls();
        return int(std::count(calls.begin(), calls.end(), "HideBanner(true)"));
    }
};

TEST_F(MenuSceneTest, StartOpensTheMenuAFrameLaterWithOneRepeatedStatusAndNoStoreWarning) {
    // Without a password setting a store that opens itself warns; the glue's opening comes first.
    Settings::SetOverride("profileStore.password", "");
    LogRecorder log;
    SceneManager::LoadScene("Start");
    // LoadScene only queues the load; nothing of the menu may have run before the next frame.
    EXPECT_EQ(HideBannerCalls(), 0);
    Frame();  // loads, creates and starts; the window opens at the end of this frame
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Start");
    const Ref<MainMenu> menu = MainMenu::Instance();
    ASSERT_TRUE(menu);
    EXPECT_EQ(HideBannerCalls(), 1);
    EXPECT_TRUE(WindowOpen());
    EXPECT_TRUE(menu->multiplayerGameAdsStatus);
    EXPECT_EQ(menu->serverStatusRequests, 1);
    // The glue is created before the profile, so the store never opens itself from the settings.
    EXPECT_FALSE(log.AnyContains("Set Your Own Password"));
    ASSERT_TRUE(ServicesManager::Instance());
    ASSERT_TRUE(PlayerManager::Instance());

    // A run and back: the start-up repeats.
    SceneManager::LoadScene("World");
    Frame();
    Frame();
    EXPECT_FALSE(log.AnyContains("Set Your Own Password"));
    ASSERT_TRUE(ServicesManager::Instance());
    EXPECT_TRUE(ServicesManager::inGame);
    ServicesManager::ClearAdvertCalls();  // the run's own banner calls
    SceneManager::LoadScene("Start");
    Frame();
    EXPECT_EQ(HideBannerCalls(), 1) << "the menu hides the banner again";
    EXPECT_TRUE(WindowOpen());
    // Again 1 and not 2: the reloaded scene has a new menu that counts its own requests from the
    // start.
    EXPECT_EQ(MainMenu::Instance()->serverStatusRequests, 1);
    EXPECT_FALSE(ServicesManager::inGame);
}

// The rows form a sequence, because the menu remembers the link from one status message to the
// next. Each row sends a message, presses the button and checks which address was opened and
// whether the menu gave way to the lobby.
TEST_F(MenuSceneTest, MultiplayerButtonFollowsTheInformationLink) {
    SceneManager::LoadScene("Start");
    Frame();
    Frame();
    const Ref<MainMenu> menu = MainMenu::Instance();
    const Ref<MP::ServicesClient> client = FindObjectOfType<MP::ServicesClient>(false);
    ASSERT_TRUE(menu && client);
    using MP::ServerStatusType;
    struct Case {
        const char* label;
        ServerStatusType type;
        const char* link;
        const char* opened;  // the address asked for, or nothing
        bool menuStaysOpen;
    };
    // The second row expects the first row's address, since an update message must not replace the
    // information link. The refused script link opens nothing and still keeps the menu open, while
    // an empty link drops the remembered one and leads to room selection. Reordering the rows
    // changes the expected results.
    const Case cases[] = {
        {"information link", ServerStatusType::Info, "https://news.example.org/event",
         "https://news.example.org/event", true},
        {"update link leaves it", ServerStatusType::Update, "https://other.example.org/",
         "https://news.example.org/event", true},
        {"javascript link refused", ServerStatusType::Info, "javascript:alert(1)", nullptr, true},
        {"no link: room selection", ServerStatusType::Info, "", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UrlOpener::ClearRecorded();
        // Opens the menu again if an earlier row left it closed, so that every row starts from the
        // same state.
        if (!WindowOpen()) UIManager::Instance()->SetWindowEnabled<MainMenuWindow>(true);
        LogRecorder log;
        // Raises the client's event directly, so no server has to answer. It must come before the
        // button call, which acts on the link received last.
        client->onServerStatus.Invoke(true, c.type, "text", c.link);
        menu->ToggleMultiplayerAfterRewardedAd();
        const auto recorded = UrlOpener::Recorded();
        if (c.opened) {
            EXPECT_EQ(recorded, std::vector<std::string>{c.opened});
        } else {
            EXPECT_TRUE(recorded.empty());
        }
        EXPECT_EQ(WindowOpen(), c.menuStaysOpen);
        if (!c.menuStaysOpen) {
            const Ref<UIWindow> lobby = UIManager::Instance()->GetWindow(MainMenu::RoomSelectionWindow);
            // Stops here if the window is not registered, because the next line dereferences it.
            ASSERT_TRUE(lobby);
            EXPECT_TRUE(lobby->IsWindowActive()) << "the room lobby opens instead";
        }
    }
}

}  // namespace
}  // namespace Orvex
