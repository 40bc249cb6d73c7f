#include "game/GameCreator.h"

#include "engine/assets/SceneFiles.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/EncryptedPrefs.h"
#include "game/GameFolderTypes.h"
#include "game/MultiplayerPlayerData.h"
#include "multiplayer/services/DataStoreClient.h"
#include "tests/game/NewGameFixture.h"
#include "tests/multiplayer/services/ServicesTestSupport.h"

namespace Orvex {
namespace {

// The players block in "World" against the stand-in's data store, which serves the avatars.
class GameCreatorAvatarTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        TypeRegistry& registry = TypeRegistry::Global();
        registry.Use(RegisterSceneTypes);
        registry.Use(RegisterUiTypes);
        registry.Use(RegisterGameFolderTypes);
        // Whatever an earlier test left open is closed first, so the store is opened with this
        // fixture's own values.
        EncryptedPrefs::CloseForTests();
        EncryptedPrefs::Initialize("TestPassword-20chars", "TestSalt16Bytes!");
        // Accepts every scene name and builds nothing, which makes "World" the active scene with
        // no objects of its own.
        SceneManager::SetSceneSource([](const std::string&, Scene) { return true; });
        SceneManager::LoadScene("World");
        // Completes the load. The instance must be looked up after this, since the load may
        // destroy the one the base fixture made.
        Engine::Tick(0.0f);
        mp = Orvex::MP::MultiPlayer::Instance();
        if (!mp) {  // the load took the services test's component with the old scene
            const Ref<GameObject> object = GameObject::Create("Multiplayer");
            mp = object->AddComponent<MP::MultiPlayer>();
            client = object->AddComponent<MP::ServicesClient>();
            mp->gameName = "Truck Game";
            mp->gameVersion = "1.4";
            mp->playerInfo.SetId("player one");
        }
        store = mp->gameObject()->AddComponent<MP::DataStoreClient>();
        mp->networkInfo.dataStoreServer = standIn->BaseUrl();
        mp->PlayerHash = "reconnect-hash-1";
        // A real picture is encoded so that the download can be decoded into a sprite. PutStored
        // returns the address that players then carry as their avatar.
        const Ref<Texture2D> picture = Texture2D::Create(4, 2, TextureFormat::RGBA32, false);
        const auto png = picture->EncodeToPNG();
        avatar = standIn->PutStored(std::string(png.begin(), png.end()));
    }
    void TearDown() override {
        // Puts the file-backed scene source back in place of the empty one from SetUp.
        SceneManager::SetSceneSource(
            [](const std::string& name, Scene into) { return SceneFiles::Build(name, into); });
        EncryptedPrefs::CloseForTests();
        ServicesTest::TearDown();
    }
    // The name doubles as the player id, so players in one list need different names.
    std::shared_ptr<MP::PlayerInfo> Player(const std::string& name, const std::string& address) {
        auto player = std::make_shared<MP::PlayerInfo>();
        player->playerId = name;
        player->name = name;
        player->avatar = address;
        return player;
    }

    Ref<MP::DataStoreClient> store;
    std::string avatar;
};

TEST_F(GameCreatorAvatarTest, EachAvatarIsDownloadedOnceAndTheListRebuiltWhenItArrives) {
    // Well formed, but nothing was stored under it, so the download fails.
    const std::string missing = standIn->BaseUrl() + "store/0123456789ABCDEF0123456789ABCDEF";
    mp->playerList = {{1, Player("Ann", avatar)}, {2, Player("Bob", missing)}, {3, Player("Cid", avatar)}};
    EncryptedPrefs::SetString("Multiplayer Session", "100001");
    NewGameWindow w("GameCreator", true);
    // The list and the row template must be complete before Open(), because opening already builds
    // the rows from them.
    auto scroll = NewGameWindow::Ui("List", w.playersSection->transform())->AddComponent<ScrollRect>();
    scroll->content = NewGameWindow::Ui("Content", scroll->transform())->GetComponent<RectTransform>();
    w.playerRow->SetActive(false);
    auto rowTemplate = w.playerRow->AddComponent<MultiplayerPlayerData>();
    rowTemplate->playerAvatarIcon =
        NewGameWindow::Ui("Avatar", w.playerRow->transform())->AddComponent<Image>();
    w.Open();  // the enable step in a room builds the list
    ASSERT_EQ(w.window->players.size(), 3u);
    EXPECT_FALSE(w.window->players[0]->playerIcon) << "still downloading: a row without a picture";
    // The rebuild replaces the rows, so each poll reads the list afresh and checks that it is not
    // empty before taking the first row.
    ASSERT_TRUE(Until([&] { return !w.window->players.empty() && w.window->players[0]->playerIcon; }))
        << "the download never arrived";
    // Ann's picture may arrive while Bob's request is still running. Waiting for zero pending lets
    // the failure finish too, so the request count taken below is final.
    Until([&] { return store->Pending() == 0; });
    ASSERT_EQ(w.window->players.size(), 3u) << "rebuilt after the download";
    EXPECT_TRUE(w.window->players[0]->playerIcon);
    EXPECT_TRUE(w.window->players[2]->playerIcon) << "the same address, the same picture";
    EXPECT_TRUE(w.window->players[0]->playerAvatarIcon->sprite);
    EXPECT_FALSE(w.window->players[1]->playerIcon) << "a failed download leaves the row without one";
    const std::size_t asked = standIn->Requests().size();
    // Two refreshes and twenty ticks leave room for a repeated request to be sent and show up in
    // the count.
    w.window->RefreshPlayerList();
    w.window->RefreshPlayerList();
    for (int i = 0; i < 20; ++i) Engine::Tick(0.0f);
    EXPECT_EQ(standIn->Requests().size(), asked) << "known addresses, found or failed, are never asked again";
    EXPECT_TRUE(w.window->players[0]->playerIcon);
}

}  // namespace
}  // namespace Orvex
