#include "game/MultiplayerRoomSelection.h"

#include "engine/assets/SceneFiles.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/AniMateController.h"
#include "foundation/EncryptedPrefs.h"
#include "tests/game/GameFixtures.h"
#include "tests/game/LobbyFixture.h"
#include "tests/multiplayer/services/ServicesTestSupport.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

// The game's own scene source, as the asset system installs it once per process.
void RestoreSceneFiles() {
    SceneManager::SetSceneSource(
        [](const std::string& name, Scene into) { return SceneFiles::Build(name, into); });
}

// Options texts used as a session's type. The join test expects this one to be stored as time 2,
// weather 2, theme 3 and duration 3.
const char* const Night = R"({"Duration":3,"Theme":"City","Time":"Night","Weather":"Rainy"})";
const char* const Dawn = R"({"Duration":0,"Theme":"Generic","Time":"Dawn","Weather":"Clear"})";

// The lobby's list without a server: the rows of an answer and their order.
class LobbyListTest : public StoreTest {
protected:
    // The tween controller is created before any panel can slide, and the lobby is activated once
    // it is complete. The frame afterwards lets its components start before a test fills the list.
    void SetUp() override {
        StoreTest::SetUp();
        GameObject::Create("Tweens")->AddComponent<AniMateController>();
        lobby.emplace();
        lobby->object->SetActive(true);
        Frame();
    }
    void Fill(const std::vector<MP::SessionItem>& sessions) {
        lobby->window->FillRooms(sessions);
        Frame();  // the old rows go at the end of the frame
    }
    // Optional so that the lobby is built in SetUp, after the base has prepared the scene and
    // store, and not in the fixture's constructor.
    std::optional<Lobby> lobby;
};

// Covers three kinds of room in one answer: locked with free places, full at 4 of 4, and closed.
// The closed room has places left at 1 of 8, so it is its status that keeps it out.
TEST_F(LobbyListTest, TheRowsShowTheOpenRoomsAndGreyTheFullOnes) {
    Fill({Session("100001", Night, 2, 4, true), Session("100002", Dawn, 4, 4),
          Session("100003", Dawn, 1, 8, false, false)});
    ASSERT_EQ(lobby->ScreenIds(), (std::vector<std::string>{"100001", "100002"}))
        << "the closed room is left out";
    const auto locked = lobby->Row("100001");
    EXPECT_EQ(locked->roomPlayerCountText->text(), "2/4");
    EXPECT_EQ(locked->roomVisibilityIcon->color, Color(1, 0, 0, 1));
    EXPECT_EQ(locked->roomTime, Enums::Time::Night);
    EXPECT_EQ(locked->roomWeather, Enums::Weather::Rainy);
    EXPECT_EQ(locked->roomTheme, Enums::ChunkTheme::City);
    EXPECT_EQ(locked->roomDuration, 3);
    EXPECT_EQ(locked->GetComponent<CanvasGroup>()->alpha, 1.0f);
    const auto full = lobby->Row("100002");
    EXPECT_EQ(full->roomVisibilityIcon->color, Color(0, 1, 0, 1));
    EXPECT_EQ(full->GetComponent<CanvasGroup>()->alpha, 0.25f);
    EXPECT_FALSE(full->roomButton->IsInteractable()) << "a full room's controls do not react";

    Fill({Session("100004", Dawn, 0, 2)});
    EXPECT_EQ(lobby->ScreenIds(), std::vector<std::string>{"100004"}) << "each answer rebuilds the list";
    // Checks the window's own list as well as the screen, because rows left over from the first
    // answer would otherwise still be sorted and found by id.
    EXPECT_EQ(lobby->window->rooms.size(), 1u);
}

// A room whose options cannot be parsed is still listed, with defaults, and reported once. The
// options stand or fall together: one bad field throws away the good ones too.
TEST_F(LobbyListTest, ATypeTextThatCannotBeReadListsTheRoomWithDefaultOptions) {
    struct Case {
        const char* type;
        bool readable;
        Enums::Time time;
        Enums::ChunkTheme theme;
        int duration;
    };
    // The first row shows the accepted forms: a number (3 is Dawn), a number as text ("2" is
    // Mountain) and a name. The others fail through text that is not JSON, a JSON array, an absent
    // field, an unknown name, a number out of range and a duration that is not a number. In the
    // fourth row the valid duration of 4 is dropped in favour of the default 2.
    const Case cases[] = {
        {R"({"Duration":4,"Theme":"2","Time":3,"Weather":"Foggy"})", true, Enums::Time::Dawn,
         Enums::ChunkTheme::Mountain, 4},
        {"not json", false, Enums::Time::Realistic, Enums::ChunkTheme::None, 2},
        {"[1,2]", false, Enums::Time::Realistic, Enums::ChunkTheme::None, 2},
        {R"({"Duration":4,"Theme":"City","Weather":"Foggy"})", false, Enums::Time::Realistic,
         Enums::ChunkTheme::None, 2},
        {R"({"Duration":4,"Theme":"City","Time":"Noon","Weather":"Foggy"})", false, Enums::Time::Realistic,
         Enums::ChunkTheme::None, 2},
        {R"({"Duration":4,"Theme":9,"Time":"Day","Weather":"Foggy"})", false, Enums::Time::Realistic,
         Enums::ChunkTheme::None, 2},
        {R"({"Duration":"long","Theme":"City","Time":"Day","Weather":"Foggy"})", false,
         Enums::Time::Realistic, Enums::ChunkTheme::None, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LogRecorder log;
        Fill({Session("100001", Dawn, 1, 4), Session("100002", c.type, 1, 4)});
        ASSERT_EQ(lobby->window->rooms.size(), 2u) << "the room is listed and the rest still filled";
        const auto row = lobby->Row("100002");
        EXPECT_EQ(row->roomTime, c.time);
        EXPECT_EQ(row->roomTheme, c.theme);
        EXPECT_EQ(row->roomDuration, c.duration);
        // Only the unreadable rows share one expected weather, so the table has no column for it.
        if (!c.readable) {
            EXPECT_EQ(row->roomWeather, Enums::Weather::Realistic);
        }
        EXPECT_EQ(log.errors.size(), c.readable ? 0u : 1u);
    }
}

// The steps depend on each other: every press sorts the list as the previous one left it, and the
// direction depends on the column pressed before. Equal keys therefore keep their earlier order,
// which the expected ids reveal.
TEST_F(LobbyListTest, SortingIsStableFlipsOnASecondPressAndSurvivesARefresh) {
    // id, time, limit
    Fill({Session("b7", R"({"Duration":2,"Theme":"None","Time":"Night","Weather":"Clear"})", 1, 4),
          Session("A2", R"({"Duration":2,"Theme":"None","Time":"Day","Weather":"Clear"})", 3, 8),
          Session("a10", R"({"Duration":2,"Theme":"None","Time":"Night","Weather":"Clear"})", 1, 2),
          Session("c1", R"({"Duration":2,"Theme":"None","Time":"Day","Weather":"Clear"})", 0, 4)});
    MultiplayerRoomSelection& w = *lobby->window;
    struct Case {
        const char* column;
        std::vector<std::string> screen;
        const char* why;
    };
    // First press, limits: the list becomes A2 (8), b7 (4), c1 (4), a10 (2), and the screen shows
    // it from the end. The "Time" press keeps a10 ahead of b7 in the list because the previous
    // press left them so; sorting from the original answer would put b7 first. Ids compare as
    // text, so "a10" precedes "A2" since 1 comes before 2.
    const Case cases[] = {
        // The list is sorted stably and each row moved to the top in list order, so the screen
        // shows the list reversed: equal limits appear in reverse list order.
        {"Players", {"a10", "c1", "b7", "A2"}, "first press: ascending by the limit from the top"},
        {"Players", {"A2", "c1", "b7", "a10"}, "second press: descending"},
        {"Time", {"A2", "c1", "b7", "a10"}, "another column starts ascending"},
        {"Room ID", {"a10", "A2", "b7", "c1"}, "case folded first, lower case before upper"},
        {"Colour", {"a10", "A2", "b7", "c1"}, "an unknown column keeps the list order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        w.SortRooms(c.column);
        EXPECT_EQ(lobby->ScreenIds(), c.screen);
    }
    // The press before this named another column, so this one starts ascending.
    w.SortRooms("Time");
    const std::vector<std::string> byTime = lobby->ScreenIds();
    Fill({Session("d4", R"({"Duration":2,"Theme":"None","Time":"Dusk","Weather":"Clear"})", 0, 4),
          Session("e5", R"({"Duration":2,"Theme":"None","Time":"Realistic","Weather":"Clear"})", 0, 4)});
    EXPECT_EQ(lobby->ScreenIds(), (std::vector<std::string>{"e5", "d4"}))
        << "a refresh re-applies the last sort in its direction";
    // The refresh sorted without counting as a press, so the column stays remembered.
    EXPECT_EQ(w.previousSort, "Time");
}

// Selecting a row and opening its panel are separate steps: SelectRoom sets the password block and
// closes other panels, while ShowEnterMenu(false) opens the row's own panel.
TEST_F(LobbyListTest, SelectingARowOpensItsPasswordBlockAndClosesTheOtherPanel) {
    Fill({Session("100001", Night, 1, 4, true), Session("100002", Dawn, 1, 4)});
    const auto locked = lobby->Row("100001");
    const auto open = lobby->Row("100002");
    lobby->window->SelectRoom(locked);
    EXPECT_EQ(locked->passwordCanvasGroup->alpha, 1.0f);
    EXPECT_TRUE(locked->passwordCanvasGroup->interactable && locked->passwordCanvasGroup->blocksRaycasts);
    locked->ShowEnterMenu(false);
    // 15 frames of 0.02 s make 0.3 s, enough for the 0.2 s slide to finish before the position is
    // read.
    for (int i = 0; i < 15; ++i) Frame(0.02f);
    EXPECT_NEAR(locked->views->anchoredPosition().y, 128.0f, 0.01f) << "slid open over 0.2 s";
    lobby->window->SelectRoom(open);
    EXPECT_EQ(open->passwordCanvasGroup->alpha, 0.0f);
    // An open room's block is not only invisible but also takes no input, so it cannot catch
    // clicks meant for what lies behind it.
    EXPECT_FALSE(open->passwordCanvasGroup->interactable || open->passwordCanvasGroup->blocksRaycasts);
    EXPECT_FALSE(locked->enterMenuActivated) << "the other room's panel closes";
    for (int i = 0; i < 15; ++i) Frame(0.02f);
    EXPECT_NEAR(locked->views->anchoredPosition().y, 0.0f, 0.01f);
    open->ShowEnterMenu(true);
    EXPECT_FALSE(open->enterMenuActivated) << "a reset leaves a closed panel closed";
}

// The lobby against the services stand-in: the search and the joins.
class LobbyServerTest : public ServicesTest {
protected:
    // Order matters: the store is opened, the scene source replaced and the rooms added before the
    // lobby is activated, because it asks for the list as it starts. Drain and the tick then
    // deliver that first answer.
    void SetUp() override {
        ServicesTest::SetUp();
        EncryptedPrefs::CloseForTests();
        EncryptedPrefs::Initialize("TestPassword-20chars", "TestSalt16Bytes!");
        GameObject::Create("Tweens")->AddComponent<AniMateController>();
        // Records the requested scene names and reports success without building anything, so a
        // test can see that "World" was asked for. The lambda holds this fixture's pointer, so it
        // must not outlive the test.
        SceneManager::SetSceneSource([this](const std::string& name, Scene) {
            loads.push_back(name);
            return true;
        });
        standIn->AddRoom({"100001", "", Night, "", false, 4, 1, 0, {}, 0});
        standIn->AddRoom({"100002", "", Dawn, "pw", false, 4, 1, 0, {}, 0});
        lobby.emplace();
        lobby->object->SetActive(true);
        Drain();
        Engine::Tick(0.0f);
    }
    // The scene source goes back first because the recorder points into this fixture. The lobby is
    // released while the services it uses still exist.
    void TearDown() override {
        RestoreSceneFiles();
        lobby.reset();
        EncryptedPrefs::CloseForTests();
        ServicesTest::TearDown();
    }
    // Both counts cover the whole test, including the request made during SetUp.
    std::size_t Lists() const { return standIn->Requests("/sessionList").size(); }
    std::size_t Finds() const { return standIn->Requests("/sessionFind").size(); }
    // Joins the way a player does: press the room, type, press enter. The text is set without a
    // change notification. An unknown id fails the assertion and leaves only this helper, so the
    // test itself goes on.
    void Join(const std::string& id, const std::string& password) {
        const auto row = lobby->Row(id);
        ASSERT_TRUE(row);
        row->roomButton->onClick.Invoke();
        row->passwordInput->SetTextWithoutNotify(password);
        row->enterButton->onClick.Invoke();
    }
    // Allows three seconds for the find and the password check, then two ticks of zero length,
    // because a requested scene load waits for a frame.
    void Settle() {
        Advance(3.0);
        Engine::Tick(0.0f);
        Engine::Tick(0.0f);
    }

    std::optional<Lobby> lobby;
    std::vector<std::string> loads;
};

// The changes come at 0, 0.4 and 0.8 s. At 1.7 s nothing has been sent, although more than a
// second has passed since the first change, so each change restarts the wait. At 1.9 s, 1.1 s
// after the last one, the single request goes out.
TEST_F(LobbyServerTest, TheSearchIsTrimmedAndSentOnceASecondAfterTheLastChange) {
    ASSERT_EQ(Lists(), 1u) << "the lobby asks when it starts";
    EXPECT_EQ(lobby->ScreenIds().size(), 2u);
    MultiplayerRoomSelection& w = *lobby->window;
    w.OnSearchChanged("a");
    Advance(0.4);
    w.OnSearchChanged("ab");
    Advance(0.4);
    w.OnSearchChanged("  100002 ");
    Advance(0.9);
    EXPECT_EQ(Lists(), 1u);
    Advance(0.2);
    const auto sent = standIn->Requests("/sessionList");
    ASSERT_EQ(sent.size(), 2u) << "one request for the typing";
    EXPECT_EQ(sent[1].Query("search"), "100002");
    Engine::Tick(0.0f);
    EXPECT_EQ(lobby->ScreenIds(), std::vector<std::string>{"100002"}) << "the stand-in finds rooms by id";
}

// The typed text must be dropped for a room without a lock, and the stale stored password
// overwritten, or the next scene would read an old one. The room's options are copied to
// preferences as numbers.
TEST_F(LobbyServerTest, AnOpenRoomIsJoinedWithAnEmptyPasswordAndItsOptionsCopied) {
    EncryptedPrefs::SetString("Multiplayer Password", "stale");
    Join("100001", "typed anyway");
    Settle();
    EXPECT_EQ(loads, std::vector<std::string>{"World"});
    EXPECT_EQ(EncryptedPrefs::GetString("Multiplayer Session"), "100001");
    EXPECT_EQ(EncryptedPrefs::GetString("Multiplayer Password"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Time", -1), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Weather", -1), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Theme", -1), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Duration", -1), 3);
    EXPECT_EQ(standIn->Requests("/sessionFind")[0].Query("password"), "");
}

TEST_F(LobbyServerTest, ALockedRoomTestsTheTrimmedPasswordAndRefusesAWrongOne) {
    Join("100002", "wrong");
    // 40 s outlasts the find's limit, so the failed join has ended and the second attempt is not
    // turned away as a join already under way.
    Advance(40.0);  // the find gives up after 35 s
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(standIn->Requests("/sessionPasswordCheck").empty())
        << "the stand-in's find already refuses a wrong password";
    Join("100002", "  pw ");
    Settle();
    EXPECT_EQ(loads, std::vector<std::string>{"World"});
    EXPECT_EQ(EncryptedPrefs::GetString("Multiplayer Password"), "pw");
    const auto checks = standIn->Requests("/sessionPasswordCheck");
    // One check over both attempts: only the join whose find succeeded went on to it, and it
    // carried the trimmed text.
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].Query("password"), "pw");
}

TEST_F(LobbyServerTest, ARefusedPasswordCheckIsShownAndLogged) {
    ServicesStandIn::Fault refuse;
    refuse.body = "fail";
    standIn->SetFault("sessionPasswordCheck", refuse);
    Debug::SetEnabled(true);
    std::vector<std::string> lines;
    // The listener writes into a local vector, so it has to be removed before the test returns.
    const int listener = Debug::AddListener(
        [&](const std::string& text, const std::string&, LogType) { lines.push_back(text); });
    Join("100002", "pw");
    Settle();
    Debug::RemoveListener(listener);
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Password incorrect!") != std::string::npos;
    }));
    // With the fault gone, the same row and password must work, which shows that the refusal
    // released the join.
    standIn->ClearFaults();
    Join("100002", "pw");
    Settle();
    EXPECT_EQ(loads, std::vector<std::string>{"World"}) << "the player may press enter again";
}

// The second and third joins arrive while the first is still polling and have to be ignored, for
// the same room and for another one alike.
TEST_F(LobbyServerTest, OneJoinAtATime) {
    standIn->SetFindAnswersAtPoll(3);  // the room can be joined from the third poll on
    Join("100001", "");
    Join("100001", "");
    Join("100002", "pw");
    Advance(1.2);
    // Two requests in 1.2 s are one find repeating itself; three finds side by side would have
    // sent more.
    EXPECT_EQ(Finds(), 2u) << "one find polling, not three";
    Settle();
    EXPECT_EQ(loads, std::vector<std::string>{"World"}) << "loaded once";
}

// The find needs a second poll, so the lobby is destroyed while the join is still waiting. An
// answer that arrives afterwards must not act on the destroyed window or load a scene.
TEST_F(LobbyServerTest, AJoinWhoseLobbyHasGoneDoesNothingMore) {
    standIn->SetFindAnswersAtPoll(2);
    Join("100001", "");
    // Destroys the object at once instead of at the end of the frame, so no further step of the
    // join can run before it is gone.
    Object::DestroyImmediate(lobby->object);
    Settle();
    Advance(5.0);
    EXPECT_TRUE(loads.empty()) << "a lobby that has gone loads nothing";
}

}  // namespace
}  // namespace Orvex
