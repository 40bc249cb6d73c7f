#include "game/PlayerVehicleSpawner.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/TransitionController.h"
#include "tests/game/SpawnerFixture.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

// Counts exact matches, so "HideBanner(true)" does not count a call with other arguments.
int Count(const std::vector<std::string>& list, const std::string& item) {
    return int(std::count(list.begin(), list.end(), item));
}

TEST_F(SpawnerTest, StartSpawnsTheTruckHighUpAndRaisesTheSpawnEventsInOrder) {
    auto traffic = MakeRole<RunTraffic>("Traffic");
    // Both listeners are attached before the spawner exists, because the events are raised during
    // its start and would otherwise be missed.
    manager->onPlayerSpawnBefore.AddListener([] { Note("onPlayerSpawnBefore"); });
    manager->onPlayerSpawn.AddListener([] { Note("onPlayerSpawn"); });
    const auto spawner = MakeSpawner();
    ASSERT_TRUE(spawner->currentVehicle);
    const Ref<RunTruck> truck = Truck();
    ASSERT_TRUE(truck);
    // The truck waits far above the scene at a height of 9999 until it is moved to the base.
    EXPECT_EQ(truck->transform()->position(), Vector3(0.0f, 9999.0f, 0.0f));
    EXPECT_EQ(truck->transform()->parent(), spawner->transform());
    EXPECT_EQ(manager->previewingVehicleOnBase, manager->currentPlayer);
    const std::vector<std::string> events = {"onPlayerSpawnBefore", "onPlayerSpawn"};
    std::vector<std::string> seen;
    // The trace also holds steps of other roles, so only entries that begin with "onPlayer" are
    // kept; rfind with position 0 is a prefix test.
    for (const std::string& step : Trace())
        if (step.rfind("onPlayer", 0) == 0) seen.push_back(step);
    EXPECT_EQ(seen, events);
    EXPECT_EQ(traffic->initializations, std::vector<bool>{true}) << "alone the traffic starts with the scene";
    EXPECT_EQ(Label(manager->startGameButton_Horizontal), "START");
    EXPECT_EQ(Count(ServicesManager::AdvertCalls(), "HideBanner(true)"), 1);
}

TEST_F(SpawnerTest, ABadTemplateChoiceLogsOneErrorAndSpawnsNothing) {
    struct Case {
        int selected;
        bool emptyList;
        std::string guid;
        const char* why;
    };
    // The list has at most one entry, so 0 is its one valid index. The last two rows use that
    // index and fail later, at the template itself.
    const Case cases[] = {
        {3, false, "", "an index past the list"},
        {-1, false, "", "a negative index"},
        {0, true, "", "an empty list"},
        {0, false, "00000000-0000-4000-8000-999999999999", "a template the catalogue does not know"},
        {0, false, "plain", "a template without a driving layer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        manager->selectedVehicleID = c.selected;
        LogRecorder log;
        auto object = GameObject::Create("Spawner");
        // The spawner is built by hand and kept inactive, so that its vehicle list can be filled,
        // or left empty, before its start step runs.
        object->SetActive(false);
        auto spawner = object->AddComponent<PlayerVehicleSpawner>();
        if (!c.emptyList)
            spawner->vehicles.push_back({"rt_legend",
                                         AssetReference(c.guid == "plain" ? plainGuid
                                                        : c.guid.empty()  ? truckGuid
                                                                          : c.guid),
                                         {}});
        object->SetActive(true);
        Frame();
        Frame();
        EXPECT_FALSE(spawner->currentVehicle);
        EXPECT_FALSE(manager->currentPlayer);
        // Other parts may log the same failure, so the total is only a lower bound. Lines that
        // name the spawner are counted separately and must come to exactly one.
        EXPECT_GE(log.errors.size(), 1u);
        int spawnerErrors = 0;
        for (const std::string& line : log.errors)
            spawnerErrors += line.find("PlayerVehicleSpawner") != std::string::npos;
        EXPECT_EQ(spawnerErrors, 1);
        // Removed at once, so that this spawner is gone when the next row creates its own.
        Object::DestroyImmediate(object);
    }
}

TEST_F(SpawnerTest, TheStartButtonFollowsTheRoomUntilTheGameStarts) {
    struct Case {
        bool room, authority, gameStarted;
        bool interactable;
        const char* label;
        bool locked;
    };
    // The third row is a player without authority who arrives after the start: the button is
    // enabled because the game is already running, and the room settings are locked.
    const Case cases[] = {
        {true, true, false, true, "START", false},
        {true, false, false, false, "WAITING FOR ROOM OWNER...", false},
        {true, false, true, true, "START", true},
        {true, true, true, true, "START", true},
    };
    auto room = MakeRole<RunRoom>("Room");
    const auto spawner = MakeSpawner();
    const Ref<Button> button = manager->startGameButton_Horizontal;
    EXPECT_FALSE(button->interactable()) << "in a room the start waits for the owner";
    EXPECT_EQ(Label(button), "WAITING FOR ROOM OWNER...");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.authority ? "authority" : "no authority") +
                     (c.gameStarted ? ", started" : ""));
        room->authority = c.authority;
        // Button data and lock are reset for each row. Without this, the lock set by the third row
        // would make the fourth pass by itself. A missing "Game Started" entry counts as not
        // started.
        room->data.clear();
        if (c.gameStarted) room->data["Game Started"] = true;
        manager->gameCreator_Horizontal->SetRoomConfigLock(false);
        spawner->OnSessionStarted();
        EXPECT_EQ(button->interactable(), c.interactable);
        EXPECT_EQ(Label(button), c.label);
        EXPECT_EQ(manager->gameCreator_Horizontal->_roomConfigLocked, c.locked);
    }
    EXPECT_EQ(Label(manager->startGameButton_Vertical), "") << "only the current layout's button";

    // After the change to portrait the same call labels the vertical button, so the layout is
    // looked up on each call.
    windows->currentOrientation = UIWindowOrientation::Portrait;
    room->data.clear();
    room->authority = false;
    spawner->OnSessionStarted();
    EXPECT_EQ(Label(manager->startGameButton_Vertical), "WAITING FOR ROOM OWNER...");
}

TEST_F(SpawnerTest, AloneTheStartLabelsTheButtonAndLeavesItsSwitch) {
    // Switched off beforehand to show that a start without a room sets the text but does not
    // enable the button.
    manager->startGameButton_Horizontal->SetInteractable(false);
    MakeSpawner();
    EXPECT_EQ(Label(manager->startGameButton_Horizontal), "START");
    EXPECT_FALSE(manager->startGameButton_Horizontal->interactable());
}

// The move to the base: the screen is revealed once every condition holds, tested once per frame.
class MoveToBaseTest : public SpawnerTest {
protected:
    // Starts the move on a host object, as the road manager does.
    void StartMove() {
        host = MakeRole<QuietProbe>("Road");
        // The callback counts instead of setting a flag, so a second reveal would show up as 2.
        host->StartCoroutine(PlayerVehicleSpawner::MovePlayerToBase([this] { ++revealed; }));
    }
    Ref<QuietProbe> host;
    int revealed = 0;
};

TEST_F(MoveToBaseTest, TheRevealWaitsForTheSectorTheTrafficAndTheRoomsPlayer) {
    struct Case {
        bool withTraffic, trafficReady;
        int trafficCount;
        bool withRoom, playerReady, sectorBefore, sectorAfter;
        bool revealed;
        const char* why;
    };
    // The first row is the plain success, and the failing rows each take away one condition. A
    // traffic count of 0 or a missing traffic manager removes the traffic condition, so the move
    // does not wait for a readiness that would never come.
    const Case cases[] = {
        {true, true, 25, false, true, false, true, true, "sector placed, traffic ready"},
        {true, false, 25, false, true, false, true, false, "traffic not ready"},
        {true, false, 0, false, true, false, true, true, "no traffic configured"},
        {false, false, 25, false, true, false, true, true, "no traffic manager"},
        {true, true, 25, false, true, false, false, false, "sector not placed"},
        {true, true, 25, true, false, false, true, false, "room player not ready"},
        {true, true, 25, true, true, false, true, true, "room player ready"},
        {true, true, 25, false, true, true, false, true, "sector placed before the move listened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new world for each row, since a traffic or room role left from the previous row would
        // add a condition this row does not have.
        ResetEngineWorld();
        revealed = 0;
        Ref<RunTraffic> traffic;
        if (c.withTraffic) {
            traffic = MakeRole<RunTraffic>("Traffic");
            traffic->ready = c.trafficReady;
            traffic->vehicleCount = c.trafficCount;
        }
        if (c.withRoom) MakeRole<RunRoom>("Room")->ready = c.playerReady;
        MakeSpawner();
        // Sets the flag without raising the event, so the move has to look at the flag as well as
        // listen.
        if (c.sectorBefore) base->baseSectorInstantiated = true;
        StartMove();
        // One frame lets the move begin waiting before the sector arrives, which separates this
        // case from the row where the sector was there first.
        Frame();
        if (c.sectorAfter) base->OnBaseSectorLoaded();
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(revealed, c.revealed ? 1 : 0);
        // Holds for the rows without a reveal too: the truck is moved first, and only the reveal
        // waits for the conditions.
        EXPECT_TRUE(base->playerInBase) << "sent to the dealer spot";
    }
}

TEST_F(MoveToBaseTest, ALongWaitWarnsOnceNamingWhatIsMissing) {
    auto traffic = MakeRole<RunTraffic>("Traffic");
    MakeSpawner();
    StartMove();
    LogRecorder log;
    // 200 frames of 0.25 s make 50 s of waiting, long enough for a warning repeated at intervals
    // to show up as more than one.
    for (int i = 0; i < 200; ++i) Frame(0.25f);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_TRUE(log.AnyContains("the base sector"));
    EXPECT_TRUE(log.AnyContains("the traffic"));
    EXPECT_EQ(revealed, 0) << "the wait has no time limit";
    // Both missing conditions are met between two frames, and the next frame's test reveals the
    // screen.
    base->OnBaseSectorLoaded();
    traffic->ready = true;
    Frame();
    EXPECT_EQ(revealed, 1);
}

TEST_F(MoveToBaseTest, TheMoveWaitsForATruck) {
    // No spawner is made here, so the manager has no current player and the move cannot begin.
    // Once a truck is assigned, a single frame is enough to move it, exactly once.
    StartMove();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(base->playerInBase);
    auto truck = MakeRole<RunTruck>("Truck");
    manager->currentPlayer = truck;
    Frame();
    EXPECT_TRUE(base->playerInBase);
    EXPECT_EQ(truck->moves.size(), 1u);
}

TEST_F(SpawnerTest, TheRunParametersTakeTheNeighboursOrTheirDefaults) {
    // Collects the parameters anew on each call, so the same lambda serves before and after the
    // neighbours exist. std::get throws if a value is not a string, so numbers and flags must
    // arrive as text such as "3" or "false".
    const auto values = [] {
        std::vector<std::string> out;
        for (const AnalyticsParameter& p : PlayerVehicleSpawner::RunParameters())
            out.push_back(p.name + "=" + std::get<std::string>(p.value));
        return out;
    };
    const std::vector<std::string> alone = {"vehicle=",
                                            "multiplayer=false",
                                            "players=1",
                                            "theme=None",
                                            "time=Realistic",
                                            "weather=Realistic",
                                            "duration=0",
                                            "traffic_amount=0",
                                            "traffic_skins=false",
                                            "traffic_collision=false",
                                            "camera=TouchOrbit",
                                            "orientation=Landscape"};
    EXPECT_EQ(values(), alone);

    MakeSpawner();
    MakeRole<RunRoad>("Road");
    MakeRole<RunTraffic>("Traffic");
    auto room = MakeRole<RunRoom>("Room");
    room->players = 3;
    auto cameraObject = GameObject::Create("Camera");
    cameraObject->AddComponent<RunCamera>();
    // The controller is a plain probe on the same object as the camera role, whose mode is
    // expected as "Driver".
    manager->cameraController = cameraObject->AddComponent<QuietProbe>();
    const std::vector<std::string> inRoom = {
        "vehicle=rt_legend",  "multiplayer=true",        "players=3",     "theme=Mountain",
        "time=Night",         "weather=Rainy",           "duration=3",    "traffic_amount=25",
        "traffic_skins=true", "traffic_collision=false", "camera=Driver", "orientation=Landscape"};
    EXPECT_EQ(values(), inRoom);
}

TEST_F(SpawnerTest, ConfirmingAloneStartsTheTrafficLocksTheRoomSettingsAndShowsAdvertsASecondLater) {
    auto traffic = MakeRole<RunTraffic>("Traffic");
    auto world = MakeRole<RunWorldBuilder>("WorldBuilder");
    auto marker = MakeRole<RecordingTrafficPlayer>("Marker");
    const auto spawner = MakeSpawner();
    Truck()->marker = marker;
    base->GoToTarget("Dealer");
    // The spawner's start has already hidden the banner; clearing the record leaves only calls
    // made after the confirmation.
    ServicesManager::ClearAdvertCalls();
    spawner->ConfirmVehicle();
    base->LeaveBase();  // the run starts within the second
    EXPECT_EQ(traffic->initializations.size(), 2u) << "once with the scene and once confirmed";
    EXPECT_EQ(traffic->managing, Ref<TrafficPlayerRole>(marker));
    EXPECT_TRUE(manager->gameCreator_Horizontal->_roomConfigLocked);
    EXPECT_FALSE(manager->gameCreator_Vertical->_roomConfigLocked);
    EXPECT_TRUE(world->physicsWhileLoading);
    // Three frames of 0.25 s reach 0.75 s, just short of the delay. The two after them reach 1.25
    // s, past it, and the banner must come before the interstitial.
    for (int i = 0; i < 3; ++i) Frame(0.25f);
    EXPECT_TRUE(ServicesManager::AdvertCalls().empty()) << "0.75 s later";
    for (int i = 0; i < 2; ++i) Frame(0.25f);
    const std::vector<std::string> adverts = {"DisplayBanner()", "DisplayInterstitial(100, -1)"};
    EXPECT_EQ(ServicesManager::AdvertCalls(), adverts);
}

TEST_F(SpawnerTest, ARoomRegistersItsTruckOnceAcrossRuns) {
    auto room = MakeRole<RunRoom>("Room");
    const auto spawner = MakeSpawner();
    // Confirming twice stands for two runs with the same truck. The start is published both times,
    // but the truck is registered with the room only the first time.
    spawner->ConfirmVehicle();
    spawner->ConfirmVehicle();
    ASSERT_EQ(room->synced.size(), 1u) << "the player's objects are created once per truck";
    EXPECT_EQ(room->synced[0], spawner->currentVehicle);
    int gameStarted = 0;
    // Adds 1 only for a "Game Started" entry whose value is true, so a write that clears the flag
    // is not counted.
    for (const auto& write : room->writes) gameStarted += write.first == "Game Started" && write.second;
    EXPECT_EQ(gameStarted, 2);
    EXPECT_EQ(room->playerWrites.size(), 2u);

    room->authority = false;
    room->writes.clear();
    spawner->ConfirmVehicle();
    EXPECT_TRUE(room->writes.empty()) << "only the owner publishes the start";
}

TEST_F(SpawnerTest, ACrashSettlesThePlayersTruckInPlaceOnceHoweverOftenItSpawned) {
    auto traffic = MakeRole<RunTraffic>("Traffic");
    MakeSpawner();
    // Together with the spawner's own event the truck has now spawned three times. If every spawn
    // added another crash listener, one crash would move the truck three times.
    manager->onPlayerSpawn.Invoke();
    manager->onPlayerSpawn.Invoke();
    const Ref<RunTruck> truck = Truck();
    // A place away from the spawn height, so that settling in place can be told from a return to
    // the start position.
    truck->transform()->SetPosition(Vector3(5.0f, 1.0f, 2.0f));
    int settled = 0;
    traffic->crashed.Invoke({}, truck->gameObject(), [&settled] { ++settled; });
    ASSERT_EQ(truck->moves.size(), 1u);
    EXPECT_EQ(truck->moves[0], Vector3(5.0f, 1.0f, 2.0f));
    EXPECT_TRUE(truck->ignoredTrailers[0]);
    EXPECT_EQ(settled, 1);

    // The callback is not run for the wall, so the count stays at 1 instead of reaching 2.
    traffic->crashed.Invoke({}, GameObject::Create("Wall"), [&settled] { ++settled; });
    EXPECT_EQ(settled, 1) << "an object without a driving layer is left alone";
}

}  // namespace
}  // namespace Orvex
