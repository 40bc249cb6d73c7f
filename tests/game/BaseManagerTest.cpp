#include "game/BaseManager.h"

#include "engine/scene/Transform.h"
#include "foundation/BaseMenuWindow.h"
#include "foundation/Prefs.h"
#include "foundation/UIWindowManager.h"
#include "game/GameManager.h"
#include "tests/game/GameFixtures.h"
#include "tests/game/RunFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

// A base with its three spots, a camera spot each, and the neighbours it calls.
class BaseManagerTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        GameManager::SetLogSwitchOverridden(true);  // these tests read the log
        Debug::SetEnabled(true);
        auto managerObject = GameObject::Create("GameManager");
        // The object stays inactive until its component is attached; the base below is built the
        // same way, so its targets are complete before it is activated.
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        managerObject->SetActive(true);
        truck = MakeRole<RunTruck>("Truck");
        truck->offset = Vector3(0.0f, 0.5f, 0.0f);
        // The truck is handed over after the manager is active. Tests that need a base without a
        // truck clear this same field.
        manager->currentPlayer = truck;
        camera = MakeRole<RunCamera>("Camera");
        cameras = MakeRole<RunCameraSwitch>("Switch");
        cameras->controller = camera;
        MakeRole<RunInput>("Input");
        MakeRole<RunElements>("Elements");
        MakeRole<RunProgress>("Progress");

        auto baseObject = GameObject::Create("Base");
        baseObject->SetActive(false);
        base = baseObject->AddComponent<BaseManager>();
        // The spots stand 10 units apart along x: Garage at 10, Dealer at 20 and Job at 30. The
        // position checks in the tests depend on these numbers and on the order of the names.
        float x = 10.0f;
        for (const char* spot : {"Garage", "Dealer", "Job"}) {
            auto point = GameObject::Create(spot);
            point->transform()->SetParent(baseObject->transform(), false);
            point->transform()->SetPosition(Vector3(x, 0.0f, 0.0f));
            x += 10.0f;
            auto cameraSpot = GameObject::Create(std::string(spot) + "Cam")->AddComponent<RunCameraSpot>();
            base->baseTargets.push_back({spot, point->transform(), false, {}, cameraSpot});
        }
        baseObject->SetActive(true);
        // Calls recorded while the scene was being built are dropped, so a test's trace starts
        // with its own first action.
        Trace().clear();
    }
    void TearDown() override {
        GameManager::SetLogSwitchOverridden(false);
        StoreTest::TearDown();
    }

    Ref<GameManager> manager;
    Ref<RunTruck> truck;
    Ref<RunCamera> camera;
    Ref<RunCameraSwitch> cameras;
    Ref<BaseManager> base;
};

TEST_F(BaseManagerTest, GoingToASpotEntersTheBaseSwitchesTheCameraAtOnceAndFliesItAfterTheMove) {
    // The truck now holds its move back as pendingMove instead of finishing it at once, which lets
    // the test look at the state between the request and the arrival.
    truck->settleAtOnce = false;
    base->GoToTarget("Job");
    // The first five steps belong to entering the base, the last two to the chosen spot. The
    // camera switch is requested while the move is still pending.
    const std::vector<std::string> before = {"truck.respawnOff",
                                             "input.hide",
                                             "truck.audioOff",
                                             "elements.Update",
                                             "progress.UpdateIndicators",
                                             "truck.Reposition",
                                             "switch.EnableSwitcherCamera JobCam"};
    EXPECT_EQ(Trace(), before);
    EXPECT_TRUE(base->playerInBase);
    ASSERT_EQ(truck->moves.size(), 1u);
    // Job lies at (30, 0, 0) and the truck's offset is (0, 0.5, 0), which gives (30, 0.5, 0).
    EXPECT_EQ(truck->moves[0], Vector3(30.0f, 0.5f, 0.0f)) << "the spot's point plus the truck's offset";
    EXPECT_FALSE(truck->ignoredTrailers[0]) << "the trailer comes along";

    ASSERT_TRUE(truck->pendingMove);
    // Running the callback by hand plays the part of the truck arriving; only then does the camera
    // fly to the spot.
    truck->pendingMove();
    EXPECT_EQ(Trace().back(), "spot.GoToThisTarget JobCam");

    Trace().clear();
    // The base is not left in between, so the five entering steps must not be repeated for the
    // second spot.
    base->GoToTarget("Garage");
    EXPECT_EQ(Trace().front(), "truck.Reposition") << "already in the base: only the move and the camera";
}

TEST_F(BaseManagerTest, AnUnknownSpotEntersTheBaseAndStops) {
    base->GoToTarget("Roof");
    EXPECT_TRUE(base->playerInBase);
    EXPECT_TRUE(truck->moves.empty());
    // Entering happens before the spot is looked up, so a wrong name still sets playerInBase, but
    // neither a move nor a camera switch follows.
    for (const std::string& step : Trace()) EXPECT_EQ(step.find("switch."), std::string::npos) << step;
}

TEST_F(BaseManagerTest, WithoutATruckTheTruckStepsAreSkipped) {
    // The truck object still exists and only the manager's reference is empty. Its untouched moves
    // and audio flag therefore prove that the base goes through the manager.
    manager->currentPlayer = {};
    base->GoToTarget("Dealer");
    EXPECT_TRUE(truck->moves.empty());
    EXPECT_TRUE(truck->audioActive);
    // The camera switch is the last step even with no truck to move, so a missing truck doesn't
    // cut the sequence short.
    EXPECT_EQ(Trace().back(), "switch.EnableSwitcherCamera DealerCam");
    base->LeaveBase();
    EXPECT_FALSE(base->playerInBase);
}

TEST_F(BaseManagerTest, TheTabOfASpot) {
    EXPECT_EQ(BaseManager::TabIndex("Garage"), 0);
    EXPECT_EQ(BaseManager::TabIndex("Dealer"), 1);
    EXPECT_EQ(BaseManager::TabIndex("Job"), 2);
    // The comparison is case-sensitive, and a name that matches no spot gives -1, which callers
    // must not use as an index.
    EXPECT_EQ(BaseManager::TabIndex("job"), -1);
}

TEST_F(BaseManagerTest, LeavingTheBaseRestoresDrivingWithTheFieldOfViewOfTheOrientation) {
    struct Case {
        int orientation;
        float fieldOfView;
    };
    // Only the stored value 2 widens the view to 60. Both 1 and 0 give 40, so a preference of 0 is
    // treated like 1 here.
    for (const Case c : {Case{1, 40.0f}, Case{2, 60.0f}, Case{0, 40.0f}}) {
        SCOPED_TRACE(c.orientation);
        Prefs::SetOrientation(c.orientation);
        base->GoToTarget("Dealer");
        // The steps of entering are removed, so the list below holds nothing but what LeaveBase
        // does.
        Trace().clear();
        base->LeaveBase();
        EXPECT_EQ(camera->fieldOfView, c.fieldOfView);
        // The camera mode comes first and the displays are refreshed last, after respawn, input
        // and audio are back on. A change in this order fails the test even if the end state is
        // the same.
        const std::vector<std::string> steps = {
            "camera.SetMode TouchOrbit", "truck.respawnOn",          "input.show", "truck.audioOn",
            "elements.Update",           "progress.UpdateIndicators"};
        EXPECT_EQ(Trace(), steps);
        EXPECT_FALSE(base->playerInBase);
        EXPECT_FALSE(truck->autoRespawnDisabled);
    }
}

TEST_F(BaseManagerTest, LeavingTheBaseInARoomPublishesReady) {
    // The room object is present in both halves, so it is the inRoom flag, and not the existence
    // of a room, that decides whether anything is published.
    auto room = MakeRole<RunRoom>("Room");
    room->inRoom = false;
    base->LeaveBase();
    EXPECT_TRUE(room->playerWrites.empty()) << "alone";
    room->inRoom = true;
    base->LeaveBase();
    // The size is asserted before the element is read, since indexing an empty vector is
    // undefined. One entry also shows that the first call, made outside a room, left nothing
    // behind.
    ASSERT_EQ(room->playerWrites.size(), 1u);
    EXPECT_EQ(room->playerWrites[0], std::make_pair(std::string("Ready"), true));
}

TEST_F(BaseManagerTest, TheSpotsOpenTheBaseMenuOnTheirTab) {
    auto windowsObject = GameObject::Create("UI");
    windowsObject->SetActive(false);
    auto windows = windowsObject->AddComponent<UIWindowManager>();
    auto menuObject = GameObject::Create("Base Menu");
    menuObject->SetActive(false);
    auto menu = menuObject->AddComponent<BaseMenuWindow>();
    menu->windowName = "Base";
    // The tabs are pushed in the order that TabIndex counts: garage 0, dealer 1, job 2. Going to
    // "Job" must therefore activate windows[2]; another order here would open the wrong tab.
    for (const char* tab : {"GarageTab", "DealerTab", "JobTab"}) {
        auto tabObject = GameObject::Create(tab);
        tabObject->transform()->SetParent(menuObject->transform(), false);
        menu->windows.push_back(tabObject->AddComponent<UIWindow>());
    }
    // The menu is registered while the window manager is still inactive, so the list is filled
    // before the manager is activated.
    windows->windows.push_back(menu);
    windowsObject->SetActive(true);

    base->GoToTarget("Job");
    EXPECT_TRUE(menuObject->activeSelf()) << "the base window is open";
    EXPECT_EQ(base->_baseWindowSelectGroup, menu);
    EXPECT_TRUE(menu->windows[2]->gameObject()->activeSelf());
    EXPECT_FALSE(menu->windows[0]->gameObject()->activeSelf());
    base->LeaveBase();
    EXPECT_FALSE(menuObject->activeSelf()) << "closed when the run starts";
}

// The start routine: the first chunk's base sector spawner tells when the base sector is placed.
class BaseSectorTest : public BaseManagerTest {
protected:
    void SetUp() override {
        BaseManagerTest::SetUp();
        // The road is added once the base is already active. The start routine has to pick it up
        // in later frames, and it does not need the road at activation.
        road = MakeRole<RunRoad>("Road");
    }
    // Builds a chunk with one child sector of the given name and publishes it as the road's first
    // chunk. The child is attached before firstChunk is set, so whoever sees the chunk can already
    // search it. The spawner is returned so that a test can place the sector itself.
    Ref<RunSectorSpawner> MakeChunk(const std::string& sectorName) {
        auto chunk = GameObject::Create("Chunk0");
        auto sector = GameObject::Create(sectorName);
        sector->transform()->SetParent(chunk->transform(), false);
        road->firstChunk = chunk;
        return sector->AddComponent<RunSectorSpawner>();
    }
    Ref<RunRoad> road;
};

TEST_F(BaseSectorTest, TheStartWaitsFrameByFrameForTheFirstChunk) {
    int raised = 0;
    base->OnBaseSectorLoaded = [&raised] { ++raised; };
    // Four frames pass without a chunk. The routine must survive them and still react when the
    // chunk turns up afterwards.
    for (int i = 0; i < 4; ++i) Frame();
    const Ref<RunSectorSpawner> spawner = MakeChunk(BaseManager::DefaultBaseSectorName);
    Frame();
    ASSERT_EQ(spawner->listeners.size(), 1u) << "listened once the chunk is there";
    // Finding the spawner isn't enough: the flag changes when the spawner reports that the sector
    // is placed.
    EXPECT_FALSE(base->baseSectorInstantiated);
    spawner->Place();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(base->baseSectorInstantiated);
}

TEST_F(BaseSectorTest, ASectorAlreadyPlacedIsRemembered) {
    const Ref<RunSectorSpawner> spawner = MakeChunk(BaseManager::DefaultBaseSectorName);
    // Here the placing is over before anyone listens, so no event will come. The routine has to
    // read the loaded state, or it would wait forever.
    spawner->loaded = true;
    Frame();
    Frame();
    EXPECT_TRUE(base->baseSectorInstantiated);
}

TEST_F(BaseSectorTest, AChunkWithoutTheSectorLogsOneError) {
    LogRecorder log;
    MakeChunk("SomethingElse");
    // Five frames but one error: once the chunk is there without the expected sector, the routine
    // reports it and doesn't repeat the search with a new message each frame.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.AnyContains(BaseManager::DefaultBaseSectorName));
    EXPECT_FALSE(base->baseSectorInstantiated);
}

}  // namespace
}  // namespace Orvex
