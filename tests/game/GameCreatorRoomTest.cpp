#include "game/GameCreator.h"

#include "engine/assets/SceneFiles.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/EncryptedPrefs.h"
#include "tests/game/NewGameFixture.h"
#include "tests/multiplayer/services/ServicesTestSupport.h"

namespace Orvex {
namespace {

// The game's own scene source, as the asset system installs it once per process.
void RestoreSceneFiles() {
    SceneManager::SetSceneSource(
        [](const std::string& name, Scene into) { return SceneFiles::Build(name, into); });
}

// The new-game window with its room section in "Start", against the services stand-in.
class GameCreatorRoomTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Closing first lets Initialize open the store with this password and salt, whatever an
        // earlier test left open.
        EncryptedPrefs::CloseForTests();
        EncryptedPrefs::Initialize("TestPassword-20chars", "TestSalt16Bytes!");
        // Records the scene name and reports success without building anything, so a test can see
        // which world would load.
        SceneManager::SetSceneSource([this](const std::string& name, Scene) {
            loads.push_back(name);
            return true;
        });
    }
    void TearDown() override {
        // The recording source holds a pointer to this fixture, so it has to be replaced before
        // the fixture is destroyed.
        RestoreSceneFiles();
        EncryptedPrefs::CloseForTests();
        ServicesTest::TearDown();
    }
    NewGameWindow& OpenWindow() {
        ui.emplace("GameCreator", true);
        ui->Open();
        // The id request is answered here, so callers get a window that has already handled the
        // reply.
        Drain();
        return *ui;
    }
    std::size_t IdRequests() const { return standIn->Requests("/sessionIdRequest").size(); }

    std::optional<NewGameWindow> ui;
    std::vector<std::string> loads;
};

TEST_F(GameCreatorRoomTest, ARoomIsCreatedWithItsOptionsInOrderAndATrimmedPassword) {
    // The options are stored as numbers but sent as names: theme 2 goes out as "Mountain", time 2
    // as "Night" and weather 2 as "Rainy", while the duration stays 3.
    PlayerPrefs::SetInt("Game_Duration", 3);
    PlayerPrefs::SetInt("Game_Theme", 2);
    PlayerPrefs::SetInt("Game_Time", 2);
    PlayerPrefs::SetInt("Game_Weather", 2);
    PlayerPrefs::SetInt("Traffic Skins", 0);
    PlayerPrefs::SetInt("Traffic Vehicles Amount", 40);
    NewGameWindow& w = OpenWindow();
    ASSERT_EQ(IdRequests(), 1u);
    // Read before CreateRoom, to compare with the id sent in the request and stored afterwards.
    const std::string reserved = w.roomId->text();
    EXPECT_FALSE(reserved.empty()) << "the field shows the reserved id";
    EXPECT_TRUE(w.create->interactable());
    w.window->SetPlayerCount(6);
    w.password->SetTextWithoutNotify("  open sesame ");
    w.window->CreateRoom();
    // These checks must come before Drain, while the reply is still outstanding.
    EXPECT_FALSE(w.home->interactable()) << "locked while the room is made";
    EXPECT_FALSE(w.create->interactable());
    EXPECT_FALSE(w.traffic->interactable());
    Drain();

    const auto sent = standIn->Requests("/newSession");
    ASSERT_EQ(sent.size(), 1u);
    // Compared as whole strings, so the order of the keys counts as well as their values.
    EXPECT_EQ(sent[0].Query("type"), R"({"Duration":3,"Theme":"Mountain","Time":"Night","Weather":"Rainy"})");
    // Player skins and traffic collision were not stored by this test, so their 1 is the default;
    // the other two traffic values are the stored 0 and 40.
    EXPECT_EQ(
        sent[0].Query("managerData"),
        R"({"Player Skins":1,"Traffic Skins":0,"Traffic Vehicles Amount":40,"Traffic Player Collision":1,"Viviruv":123})");
    EXPECT_EQ(sent[0].Query("name"), "");
    EXPECT_EQ(sent[0].Query("hidden"), "false");
    EXPECT_EQ(sent[0].Query("maxPlayer"), "6");
    EXPECT_EQ(sent[0].Query("reserveSessionId"), reserved);
    const auto room = standIn->FindRoom(reserved);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->password, "open sesame") << "as the lobby will send it";
    EXPECT_EQ(EncryptedPrefs::GetString("Multiplayer Password"), "open sesame");
    EXPECT_EQ(EncryptedPrefs::GetString("Multiplayer Session"), reserved);
    Engine::Tick(0.0f);
    Engine::Tick(0.0f);
    EXPECT_EQ(loads, std::vector<std::string>{"World"}) << "into the room's world";
}

TEST_F(GameCreatorRoomTest, AMissingReservationAsksForANewIdAndUnlocksTheWindow) {
    NewGameWindow& w = OpenWindow();
    ServicesStandIn::Fault missing;
    missing.statusFalse = true;
    missing.errorCode = "SESSION-ID-RESERVED-MISSING";
    // One refusal only, so a later newSession request is not caught by this fault.
    missing.times = 1;
    standIn->SetFault("newSession", missing);
    w.window->CreateRoom();
    Drain();
    // One request came from opening the window, the second from the refusal.
    EXPECT_EQ(IdRequests(), 2u) << "a new room id is asked for";
    EXPECT_TRUE(w.home->interactable());
    EXPECT_TRUE(w.traffic->interactable()) << "the controls are unlocked";
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(w.create->interactable()) << "the new id has come";

    ServicesStandIn::Fault full;
    full.statusFalse = true;
    full.errorCode = "ROOMS-FULL";
    full.times = 1;
    standIn->SetFault("newSession", full);
    w.window->CreateRoom();
    Drain();
    EXPECT_EQ(IdRequests(), 2u) << "another refusal keeps the reserved id";
    EXPECT_TRUE(w.create->interactable());
}

TEST_F(GameCreatorRoomTest, AFailingIdRequestIsAskedAgainLessOftenAndStopsWithTheWindow) {
    ServicesStandIn::Fault down;
    // No number of times is given: the requests go on failing until ClearFaults.
    down.httpStatus = 503;
    standIn->SetFault("sessionIdRequest", down);
    NewGameWindow& w = OpenWindow();
    ASSERT_EQ(IdRequests(), 1u);
    EXPECT_FALSE(w.create->interactable());
    // Retries 1, 2, 4 and 8 s after each failure: requests at 0, 1, 3, 7 and 15 s.
    const std::pair<double, std::size_t> expected[] = {{0.9, 1}, {1.1, 2}, {2.9, 2}, {3.1, 3},
                                                       {6.9, 3}, {7.1, 4}, {15.1, 5}};
    double now = 0.0;
    for (const auto& [at, count] : expected) {
        // The table holds times since opening, so only the difference is advanced: 0.9 s, then 0.2
        // s, then 1.8 s.
        Advance(at - now);
        now = at;
        EXPECT_EQ(IdRequests(), count) << "at " << at << " s";
    }
    standIn->ClearFaults();
    w.object->SetActive(false);
    // After the fifth failure the next retry would fall due 16 s later, at 31 s. Advancing from
    // 15.1 to 55.1 s passes that point, so the unchanged count shows that closing stopped the
    // retries.
    Advance(40.0);
    EXPECT_EQ(IdRequests(), 5u) << "a closed window asks no more";
    w.object->SetActive(true);
    Drain();
    EXPECT_EQ(IdRequests(), 6u) << "opening it again asks at once";
    EXPECT_TRUE(w.create->interactable());
}

}  // namespace
}  // namespace Orvex
