/*
 * Feeds whole command lines to Backend::ApplyCommand and compares the reply text, then looks at
 * what the command changed: stored values, the player's energy, scene objects, the control mode or
 * the active scene. The ConsoleScene fixture supplies the player, the truck and the manager, and
 * each test adds the objects its command looks for. Commands that act through physics or scene
 * loading are followed by Frame() before their effect is read. Failures are covered by taking away
 * the truck id, the current truck and the player in turn, or by asking for an event whose type is
 * not registered.
 */
#include <memory>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistryBuilder.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/Prefs.h"
#include "game/DevConsoleBackend.h"
#include "tests/foundation/RecordingPreferenceStore.h"
#include "tests/game/ConsoleFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

using Backend = DevConsoleBackend;

// Stands in for the garage's police stop: records what enters its trigger.
class FixturePoliceStop : public Behaviour {
public:
    // Names in the order of entry. The event test compares the whole list, so a second entry or
    // another object's entry would fail it too.
    std::vector<std::string> entered;
    bool sawTriggerWhenCreated = false;
    // Looks at the box during creation, because an event may read its collider in Awake. The flag
    // stays false if the box is added, or made a trigger, after this component.
    void Awake() override {
        const Ref<Physics::BoxCollider> box = GetComponent<Physics::BoxCollider>();
        sawTriggerWhenCreated = box && box->isTrigger();
    }
    void OnTriggerEnter(Ref<Physics::Collider> other) override {
        if (other) entered.push_back(other->gameObject()->name());
    }
};

class DevConsoleCommandsTest : public ConsoleScene {
protected:
    // The truck as the driving layer makes it: a kinematic body with a box collider.
    void GiveTheTruckABody(Vector3 position) {
        // The position comes first, so the body and the collider are added where the truck already
        // stands.
        truck->transform()->SetPosition(position);
        truck->gameObject()->AddComponent<Physics::Rigidbody>()->SetIsKinematic(true);
        truck->gameObject()->AddComponent<Physics::BoxCollider>()->SetSize(Vector3(2, 2, 6));
    }
};

// The recording store replaces the real one before the command, so its write list counts what the
// command does. Adding the cards one by one with a save each would show up as a million writes
// instead of one.
TEST_F(DevConsoleCommandsTest, ALargeCardAmountIsOneStoreWrite) {
    auto store = std::make_shared<RecordingPreferenceStore>();
    PlayerPrefs::SetStore(store);
    EXPECT_EQ(Backend::ApplyCommand("add card repair 1000000", true), "Added 1000000x Repair Kit card\n");
    EXPECT_EQ(store->writes.size(), 1u);
    EXPECT_EQ(player->GetCardAmount("repair"), 1000000);
    EXPECT_EQ(EncryptedPrefs::GetInt(Player::CardKey("repair")), 1000000) << "the stored count";
}

// With the maximum at 3, taking 3 away leaves 0, adding 2 gives 2, and adding 10 would give 12 but
// is cut to 3. The legend truck's 5 shows that the amount goes to the current truck alone.
TEST_F(DevConsoleCommandsTest, EnergyGoesToTheCurrentTruckWithinItsMaximum) {
    player->RemoveEnergy("hauler", 3);
    EXPECT_EQ(Backend::ApplyCommand("add energy 2", true), "Added 2x energy\n");
    EXPECT_EQ(player->GetCurrentEnergy("hauler"), 2);
    Backend::ApplyCommand("add energy 10", false);
    EXPECT_EQ(player->GetCurrentEnergy("hauler"), 3) << "kept at the truck's maximum";
    EXPECT_EQ(player->GetCurrentEnergy("rt_legend"), 5) << "other trucks untouched";
}

// Requirements are removed step by step: first the truck's id, then the current truck, then the
// player itself. The energy and the trigger position noted at the start must still hold after the
// refused commands.
TEST_F(DevConsoleCommandsTest, ACommandThatNeedsSomethingAbsentRepliesInRedAndChangesNothing) {
    auto trigger = GameObject::Create("GameEndTrigger");
    trigger->transform()->SetPosition(Vector3(1, 2, 3));
    const int energy = player->GetCurrentEnergy("hauler");
    // The truck is still there but has no key to store energy under. The energy is read back later
    // with the literal "hauler", so clearing the id does not disturb that check.
    truck->id = "";
    EXPECT_EQ(Backend::ApplyCommand("add energy", true),
              "<color=red>The current truck has no vehicle id!</color>\n");
    manager->currentPlayer = {};
    for (const char* line : {"add energy 1", "event police", "finish"})
        EXPECT_EQ(Backend::ApplyCommand(line, false), "<color=red>There is no current truck!</color>\n")
            << line;
    EXPECT_EQ(player->GetCurrentEnergy("hauler"), energy);
    EXPECT_EQ(trigger->transform()->position(), Vector3(1, 2, 3));
    EXPECT_FALSE(GameObject::Find("RoadsidePoliceStop"));
    // Destroyed immediately rather than at the end of a frame, so the very next command already
    // finds no player.
    Object::DestroyImmediate(player->gameObject());
    EXPECT_EQ(Backend::ApplyCommand("add money 5", false),
              "<color=red>There is no player profile!</color>\n");
}

TEST_F(DevConsoleCommandsTest, FinishMovesTheEndTriggerToTheTruck) {
    auto trigger = GameObject::Create("GameEndTrigger");
    truck->transform()->SetPosition(Vector3(120, 3, -40));
    EXPECT_EQ(Backend::ApplyCommand("finish", true), "Game finished!\n");
    EXPECT_EQ(trigger->transform()->position(), Vector3(120, 3, -40));
}

TEST_F(DevConsoleCommandsTest, AnEventIsATriggerAroundTheTruckThatEntersAtOnce) {
    if (!TypeRegistry::Global().Find("Orvex.RoadsidePoliceStop"))
        TypeRegistry::Global().Class<FixturePoliceStop>("Orvex.RoadsidePoliceStop").Base<Behaviour>();
    // The layer needs its name before the command runs, because the event is expected on layer 9
    // below.
    LayerMask::SetLayerName(9, "Medium Objects");
    GiveTheTruckABody(Vector3(30, 0, 12));
    // The truck spends a frame in place before the event exists. The event therefore appears
    // around a body that is already there, which is the case where an entry could be missed.
    Frame();
    EXPECT_EQ(Backend::ApplyCommand("event police", true), "<color=green>Command Executed</color>\n");
    const Ref<GameObject> event = GameObject::Find("RoadsidePoliceStop");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->layer(), 9);
    EXPECT_EQ(event->transform()->position(), Vector3(30, 0, 12));
    const auto box = event->GetComponent<Physics::BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isTrigger());
    const auto stop = event->GetComponent<FixturePoliceStop>();
    if (!stop) GTEST_SKIP() << "the game's own police stop is registered; its behaviour is tested with it";
    EXPECT_TRUE(stop->sawTriggerWhenCreated) << "the trigger is there before the event reads it";
    // Gives the physics step a chance to report the overlap. The truck does not move in between,
    // so the entry comes from appearing inside the box.
    Frame();
    EXPECT_EQ(stop->entered, (std::vector<std::string>{"Truck"})) << "the truck was inside from the start";
}

// Names that are registered are passed over, as the refusal can be checked only for events the
// registry lacks.
TEST_F(DevConsoleCommandsTest, AnEventTheGameDoesNotHaveCreatesNothing) {
    for (const char* name : {"Orvex.RoadsideRefugee", "Orvex.RoadsideHitchhiker", "Orvex.RoadsideDistress"}) {
        if (TypeRegistry::Global().Find(name)) continue;
        // The prefix "Orvex.Roadside" is 14 characters long, so "Orvex.RoadsideRefugee" leaves
        // "Refugee". The command is then "event refugee", while the reply names "RoadsideRefugee".
        const std::string word = std::string(name).substr(14);
        std::string lower = Backend::ToLowerInvariant(word);
        EXPECT_EQ(Backend::ApplyCommand("event " + lower, true),
                  "<color=red>Roadside" + word + " is not in this game!</color>\n");
        EXPECT_FALSE(GameObject::Find("Roadside" + word));
    }
}

TEST_F(DevConsoleCommandsTest, ControlsStoreTheModeUpdateTheWindowAndTheInput) {
    auto windows = GameObject::Create("UIManager");
    // Kept inactive while the window is built beneath it, so the window manager wakes with
    // "Controls" already in place and named.
    windows->SetActive(false);
    windows->AddComponent<UIWindowManager>();
    auto window =
        GameObject::Create("Controls", windows->transform())->AddComponent<RecordingControlsWindow>();
    window->windowName = "Controls";
    windows->SetActive(true);
    const auto input = GameObject::Create("Input")->AddComponent<RecordingInput>();
    manager->input = input;
    struct Case {
        const char* word;
        Enums::Control mode;
    };
    // The mixed and upper case words check that the mode is matched regardless of case.
    const Case cases[] = {{"buttons", Enums::Control::Buttons},
                          {"Steering-Wheel", Enums::Control::SteeringWheel},
                          {"tilt", Enums::Control::Tilt},
                          {"JOYSTICK", Enums::Control::Joystick}};
    int updates = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(Backend::ApplyCommand(std::string("controls ") + c.word, true),
                  "Controls successfully changed\n");
        EXPECT_EQ(Prefs::Control(), static_cast<int>(c.mode)) << c.word;
        // The count rises by exactly one per command, so a missed update and a doubled one both
        // fail.
        EXPECT_EQ(window->updates, ++updates) << c.word;
        EXPECT_EQ(input->modes.back(), c.mode) << c.word;
    }
    // With window and input gone the mode must still be stored. The loop ended on the joystick, so
    // the tilt read back can come only from this last command.
    Object::DestroyImmediate(windows);
    Object::DestroyImmediate(input->gameObject());
    EXPECT_EQ(Backend::ApplyCommand("controls tilt", false), "Controls successfully changed\n");
    EXPECT_EQ(Prefs::Control(), static_cast<int>(Enums::Control::Tilt)) << "stored without a window";
}

TEST_F(DevConsoleCommandsTest, SceneReloadLoadsTheActiveSceneAgain) {
    // Builds one marker for each load of "Run" and refuses other names, so a reload under a wrong
    // name would leave no marker.
    SceneManager::SetSceneSource([](const std::string& name, Scene) {
        if (name != "Run") return false;
        GameObject::Create("Marker");
        return true;
    });
    SceneManager::LoadScene("Run");
    Frame();
    // This reference is held across the reload. It tests false once its object is destroyed, which
    // tells the old marker from the new one of the same name.
    const Ref<GameObject> first = GameObject::Find("Marker");
    ASSERT_TRUE(first);
    EXPECT_EQ(Backend::ApplyCommand("scene RELOAD", true), "<color=green>Command Executed</color>\n");
    Frame();
    EXPECT_FALSE(first) << "the old scene's objects are gone";
    EXPECT_TRUE(GameObject::Find("Marker")) << "and the scene is built again";
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Run");
    // Removes the test's scene source, so later tests do not get its marker scene.
    SceneManager::SetSceneSource(nullptr);
}

}  // namespace
}  // namespace Orvex
