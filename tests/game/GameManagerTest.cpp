#include "game/GameManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Random.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "foundation/Prefs.h"
#include "foundation/Snackbar.h"
#include "game/MusicManager.h"
#include "tests/game/GameFixtures.h"
#include "tests/game/RoleFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

class GameManagerTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        GameManager::SetLogSwitchOverridden(true);  // as the --log option does: these tests read the log
    }
    void TearDown() override {
        // Both switches are static and would carry over into the next test.
        GameManager::SetLogSwitchOverridden(false);
        Debug::SetEnabled(true);
        StoreTest::TearDown();
    }
    Ref<GameManager> MakeManager(Ref<SkyRole> sky = {}) {
        auto object = GameObject::Create("GameManager");
        // Kept inactive until the sky is assigned, so the manager already has it when activation
        // runs its first code.
        object->SetActive(false);
        auto manager = object->AddComponent<GameManager>();
        manager->skyValues = sky;
        object->SetActive(true);
        return manager;
    }
    template <class T>
    static Ref<T> Make(const char* name) {
        return GameObject::Create(name)->AddComponent<T>();
    }
};

TEST_F(GameManagerTest, TheStepRunsEvery30MillisecondsAndDropsTheExcess) {
    struct Case {
        std::vector<float> frames;
        int steps;
        const char* why;
    };
    // A step is due once 0.03 s have built up. If the 0.02 s left over from a 0.05 s frame were
    // kept, the next 0.02 s frame would reach 0.04 s and step again; the third case shows that it
    // does not.
    const Case cases[] = {
        {std::vector<float>(9, 0.01f), 3, "0.01 s frames: every third frame"},
        {{0.05f}, 1, "one long frame runs it once"},
        {{0.05f, 0.02f}, 1, "the 0.02 s excess is not carried over into the next frame"},
        {{0.02f, 0.02f}, 1, "0.04 s reaches it once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears the objects of the previous case, whose manager would otherwise go on stepping.
        Engine::Reset();
        auto sky = Make<RecordingSky>("Sky");
        auto world = Make<RecordingWorld>("World");
        auto manager = MakeManager(sky);
        // A frame of no length runs the start without adding to the timer. Night modes recorded up
        // to here are dropped, so the count below covers only the case's own frames.
        Frame(0.0f);  // start
        world->nightModes.clear();
        for (float dt : c.frames) Frame(dt);
        EXPECT_EQ(int(world->nightModes.size()), c.steps);
        // With a single frame, the last frame is also the one that stepped, so the timer can be
        // checked right after its restart.
        if (c.frames.size() == 1) {
            EXPECT_EQ(manager->updateTime, 0.0f) << "the accumulator restarts at 0";
        }
    }
}

TEST_F(GameManagerTest, NightIsWrittenToTheRoomOnlyWhenItChanges) {
    auto sky = Make<RecordingSky>("Sky");
    auto room = Make<RecordingRoom>("Room");
    auto traffic = Make<RecordingTraffic>("Traffic");
    room->data["IsNight"] = false;
    MakeManager(sky);
    // Each 0.05 s frame is long enough for one step, so the manager has five chances to write.
    for (int i = 0; i < 5; ++i) Frame(0.05f);
    EXPECT_TRUE(room->writes.empty()) << "daylight and IsNight already false";
    sky->day = false;
    for (int i = 0; i < 5; ++i) Frame(0.05f);
    // Five steps at night give one write: the first finds a change, the other four do not.
    ASSERT_EQ(room->writes.size(), 1u);
    EXPECT_EQ(room->writes[0], (std::pair<std::string, bool>{"IsNight", true}));
    EXPECT_TRUE(traffic->nightModes.back());

    // It is still night, but without a stored value there is nothing to match, so the step writes
    // again.
    room->data.clear();
    Frame(0.05f);
    EXPECT_EQ(room->writes.size(), 2u) << "a missing value is written";
    // Day has come and the value would change, so only the lost manager role can explain the
    // missing write.
    room->manager = false;
    sky->day = true;
    Frame(0.05f);
    EXPECT_EQ(room->writes.size(), 2u) << "only the session's game manager writes";
}

TEST_F(GameManagerTest, TheManagingTrucksSpeedIsCopiedFromTheNextStepAndAGoneTruckIsDropped) {
    auto traffic = Make<RecordingTraffic>("Traffic");
    auto truckObject = GameObject::Create("Truck");
    auto truck = truckObject->AddComponent<RecordingTruck>();
    // The marker that traffic knows and the driving layer that holds the speed sit on the same
    // object, which is how the manager gets from one to the other.
    auto marker = truckObject->AddComponent<RecordingTrafficPlayer>();
    truck->speed = 42.0f;
    traffic->managing = marker;
    auto manager = MakeManager();
    Frame(0.05f);
    EXPECT_EQ(marker->writes, 0) << "the first step only finds the driving layer";
    EXPECT_EQ(manager->playerControllers.size(), 1u);
    Frame(0.05f);
    EXPECT_EQ(marker->speed, 42.0f);

    truck->SetEnabled(false);
    Object::DestroyImmediate(truck);  // the driving layer goes, the marker stays
    Frame(0.05f);
    // The one write is from the second step. The third must notice that the remembered driving
    // layer is gone before it reads a speed from it.
    EXPECT_EQ(marker->writes, 1) << "nothing copied from a destroyed driving layer";
    // The entry is removed as well, so the dead reference is not met again in later steps.
    EXPECT_TRUE(manager->playerControllers.empty());
}

TEST_F(GameManagerTest, PausingTwiceAndResumingOnceLeavesTheGameRunning) {
    auto truck = Make<RecordingTruck>("Truck");
    auto traffic = Make<RecordingTraffic>("Traffic");
    auto music = Make<MusicManager>("Music");
    // The volumes are read back through the mixer, so each group needs its exposed parameter
    // before any volume is set.
    music->mixer = AudioMixer::Create("Mixer");
    for (const char* group : {"Master", "Sfx", "Music", "Vehicle", "Trailer", "Environment"})
        music->mixer->ExposeParameter(group, 0.0f);
    Prefs::SetEngineVolume(0.8f);
    Prefs::SetTrailerVolume(0.6f);
    auto manager = MakeManager();
    manager->currentPlayer = truck;
    // The live engine volume, 0.3, now differs from the stored 0.8. Getting 0.8 after the resume
    // shows that it is read from the settings and not remembered from before the pause.
    music->SetEngineVolume(0.3f);  // not what resuming gives back
    int pauses = 0, resumes = 0;
    manager->OnGamePause += [&] { ++pauses; };
    manager->OnGameResume += [&] { ++resumes; };

    manager->PauseAllSystems();
    // Pausing does not count its calls: the second one does nothing, so a single resume is enough,
    // and each event fires once.
    manager->PauseAllSystems();
    EXPECT_EQ(Physics::simulationMode(), Physics::SimulationMode::Script);
    // Muting sets 0.0001 rather than 0; the tolerance of 1e-6 is tight enough to tell the two
    // apart.
    EXPECT_NEAR(music->EngineVolume(), 0.0001f, 1e-6f);
    EXPECT_NEAR(music->TrailerVolume(), 0.0001f, 1e-6f);
    manager->ResumeAllSystems();
    manager->ResumeAllSystems();
    EXPECT_FALSE(manager->gamePaused);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(truck->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(traffic->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(Physics::simulationMode(), Physics::SimulationMode::Automatic);
    EXPECT_NEAR(music->EngineVolume(), 0.8f, 1e-5f) << "from the stored settings";
    EXPECT_NEAR(music->TrailerVolume(), 0.6f, 1e-5f);

    manager->PauseAllSystems();
    // The physics mode is global and outlives the manager. If a paused manager went without
    // resuming, the next scene would start with its physics stopped.
    Object::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(Physics::simulationMode(), Physics::SimulationMode::Automatic) << "destroying resumes";
}

TEST_F(GameManagerTest, AFailedRoomSearchShowsTheErrorOnceAndDoesNotConnect) {
    auto canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    auto room = Make<RecordingRoom>("Room");
    EncryptedPrefs::SetString("Multiplayer Session", "room-7");
    EncryptedPrefs::SetString("Multiplayer Password", "pw");
    MakeManager();
    Frame();
    // The stored session and password are both passed to the search, recorded here as "room-7/pw".
    EXPECT_EQ(room->finds, (std::vector<std::string>{"room-7/pw"}));
    EXPECT_TRUE(room->connects.empty());
    const Ref<GameObject> bar = Snackbar::BarObject();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetComponentInChildren<Text>(true)->text(), "SESSION-FIND-FAILED");
    EXPECT_TRUE(Snackbar::QueuedTexts().empty() || Snackbar::QueuedTexts().size() == 1);

    // The reset clears the scene but not the encrypted store, so the second manager looks for the
    // same room-7, this time with success.
    Engine::Reset();
    auto found = Make<RecordingRoom>("Room");
    found->findSucceeds = true;
    MakeManager();
    Frame();
    EXPECT_EQ(found->connects, (std::vector<std::string>{"room-7"}));
}

TEST_F(GameManagerTest, AStoredRoomWithoutMultiplayerWarnsOnceAndPlaysAlone) {
    LogRecorder log;
    // No room object is created in this test, so the stored session has nothing to connect
    // through.
    EncryptedPrefs::SetString("Multiplayer Session", "room-7");
    EncryptedPrefs::SetString("Multiplayer Password", "secret-password");
    MakeManager();
    Frame();
    EXPECT_EQ(log.warnings.size(), 1u);
    // The password must not turn up in any recorded message, not just in the warning.
    EXPECT_FALSE(log.AnyContains("secret-password"));
}

TEST_F(GameManagerTest, TheLogFollowsDeveloperModeUnlessTheLogOptionHoldsIt) {
    GameManager::SetLogSwitchOverridden(false);
    // Developer mode is off on this manager, so activating it switches the log off.
    MakeManager();
    EXPECT_FALSE(Debug::Enabled());
    auto object = GameObject::Create("Developer");
    object->SetActive(false);
    // Set before activation, because the log switch is applied then; no frame is run before the
    // check.
    object->AddComponent<GameManager>()->developerMode = true;
    object->SetActive(true);
    EXPECT_TRUE(Debug::Enabled());
    GameManager::SetLogSwitchOverridden(true);
    // Another manager without developer mode. It would switch the log off again if the option did
    // not hold it.
    MakeManager();
    EXPECT_TRUE(Debug::Enabled()) << "held on by the option";
}

TEST_F(GameManagerTest, TheChassisChildFollowsTheConfiguration) {
    struct Case {
        const char *brand, *model;
        int year;
        const char* expected;
    };
    // "RT-Legend" and "T-Range" are used as they are. The R730 depends on the year: 2016 gives the
    // brand, "Scania", while 2010 gives model and year, "R730-2010".
    const Case cases[] = {
        {"Scania", "RT-Legend", 2016, "RT-Legend"}, {"Scania", "R730", 2016, "Scania"},
        {"Scania", "R730", 2010, "R730-2010"},      {"Renault", "T-Range", 2019, "T-Range"},
        {"Volvo", "FH", 2012, "FH-2012"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::ChassisName(c.brand, c.model, c.year), c.expected) << c.brand;
}

TEST_F(GameManagerTest, AShakeEndsWithThePartsAtRestAndTheHeadRestored) {
    auto truck = Make<RecordingTruck>("Truck");
    truck->brand = "Scania";
    truck->model = "RT-Legend";
    // Walks down every part of the path but the last and creates the last one there. For
    // "Cabin/Container" the parent becomes Cabin and the new object is Container. The parents must
    // already exist, which is why Cabin and Chassis are created first.
    const auto child = [&](const char* path) {
        Ref<Transform> parent = truck->transform();
        std::string rest = path;
        for (std::size_t slash; (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1))
            parent = parent->Find(rest.substr(0, slash));
        auto made = GameObject::Create(rest, parent);
        return made->transform();
    };
    GameObject::Create("Cabin", truck->transform());
    GameObject::Create("Chassis", truck->transform());
    auto head = child("Cabin/Container");
    auto chassis = child("Chassis/RT-Legend");
    auto lights = child("Chassis/Lights");
    auto bars = child("Bars");
    // A rest pose other than zero tells restoring the head from merely resetting it.
    head->SetLocalEulerAngles(Vector3(0, 10, 0));
    auto manager = MakeManager();
    manager->currentPlayer = truck;
    Frame();
    // A fixed seed makes the shake the same on each run.
    Random::InitState(7);
    manager->Shake();
    Frame(0.1f);
    EXPECT_NE(chassis->localEulerAngles(), Vector3::zero) << "shaking";
    // The head is tilted at this moment. If the second call took that tilt as the rest pose, the
    // head would end up crooked.
    manager->Shake();  // a second press mid-shake
    // Forty frames of 0.05 s make 2 s, enough for the shake to have ended.
    for (int i = 0; i < 40; ++i) Frame(0.05f);
    // Compared by the angle between rotations, because the same rotation can be written with
    // different Euler angles.
    EXPECT_LT(Quaternion::Angle(head->localRotation(), Quaternion::Euler(0, 10, 0)), 0.01f)
        << "the first shake's rest pose";
    EXPECT_LT(Quaternion::Angle(chassis->localRotation(), Quaternion::identity), 0.01f);
    EXPECT_LT(Quaternion::Angle(lights->localRotation(), Quaternion::identity), 0.01f);
    // The bars rest at -90 degrees about x, not at zero like the chassis and lights.
    EXPECT_LT(Quaternion::Angle(bars->localRotation(), Quaternion::Euler(-90, 0, 0)), 0.01f);
}

TEST_F(GameManagerTest, ShakeDrawsTwoNumbersPerFrameInOrder) {
    auto truck = Make<RecordingTruck>("Truck");
    // The truck has only a cabin with its container, so this also shows that a shake runs without
    // chassis, lights or bars.
    GameObject::Create("Cabin", truck->transform());
    auto head = GameObject::Create("Container", truck->transform()->Find("Cabin"))->transform();
    auto manager = MakeManager();
    manager->currentPlayer = truck;
    Frame();
    Random::InitState(11);
    const float r1 = Random::Value(), r2 = Random::Value();
    // Seeding again rewinds the generator, so Shake draws the same two numbers just read into r1
    // and r2.
    Random::InitState(11);
    manager->Shake();  // first frame runs inside Shake, with this frame's time
    // Each draw from 0 to 1 is spread over -0.05 to 0.05: 0.75 gives 0.5 * 0.05 = 0.025. The first
    // draw turns the head about y and the second about x, so drawing them in the other order would
    // fail the check.
    const float a = (2 * r1 - 1) * 0.05f, b = (2 * r2 - 1) * 0.05f;
    EXPECT_LT(Quaternion::Angle(head->localRotation(), Quaternion::Euler(1.5f * b, 1.7f * a, 0)), 0.001f);
}

}  // namespace
}  // namespace Orvex
