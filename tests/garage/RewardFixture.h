/*
 * Supports tests whose outcome depends on the date. SetUp empties the data folder, points the time
 * query at loopback and calls Restart; a test then picks its date with SetUtc, assembles a scene
 * from the RewardScenes pieces, passes it to Load and advances it with Frame, Run or Settle.
 * Objects are addressed by a path that starts with the root's name. Restart may be called again
 * within a test to check what survives in the folder, and the date then has to be set anew.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/core/DateTime.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/LocalNotifications.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "engine/ui/PointerSimulator.h"
#include "foundation/Snackbar.h"
#include "foundation/TimeManager.h"
#include "foundation/Utils.h"
#include "garage/GarageTypes.h"
#include "tests/support/DaytimeServer.h"
#include "tests/support/LogRecorder.h"

// A fresh engine and data folder per test, a Daytime stand-in that puts TimeManager on any UTC
// date, and helpers for the small calendar and wheel scenes built below.
class RewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Global().Use(Orvex::RegisterGarageTypes);
        folder = std::filesystem::temp_directory_path() /
                 ("truckgame-garage-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Keeps the time query on this machine. The port is missing here because SetUtc sets it
        // for each server it starts.
        Settings::SetOverride("timeSource.host", "127.0.0.1");
        Settings::SetOverride("services.consent.answer", "decline");  // no consent form over the menu
        Settings::SetOverride("timeSource.connectTimeoutSeconds", "2");
        Settings::SetOverride("timeSource.readTimeoutSeconds", "0.5");
        Settings::SetOverride("services.reachability", "");
        Restart();
    }
    void TearDown() override {
        Engine::Reset();
        Orvex::Utils::Initialize();
        PlayerPrefs::Reopen();
        Settings::ClearOverrides();
        std::filesystem::remove_all(folder);
    }

    // A new process on the same data folder: fresh engine, store reopened, clock on the device.
    void Restart() {
        // The reset comes first, as the steps after it prepare the new engine, and the folder is
        // set before Reopen, which reads the store from it. Settings overrides are kept, so a port
        // set by SetUtc still applies.
        Engine::Reset();
        Orvex::Utils::Initialize();
        AssetSystem::Install();
        Folders::SetPersistentData(folder);
        PlayerPrefs::Reopen();
    }

    // Moves TimeManager to `utc` through the stand-in and returns once the answer is in.
    void SetUtc(DateTime utc) {
        // Writes the line a Daytime server sends, with a two-digit year: 9 March 2024 at noon
        // becomes "24-03-09 12:00:00". The leading number is the same for every date, so the date
        // has to be read from the text after it.
        server = std::make_unique<DaytimeServer>("\n60305 " + utc.ToString("yy-MM-dd HH:mm:ss") +
                                                 " 00 0 0 123.4 UTC(NIST) * \n");
        // The new server is constructed before the old one is released, so its port can differ at
        // each call and has to be set again before the query.
        Settings::SetOverride("timeSource.port", std::to_string(server->Port()));
        // Empty means no answer yet. An answer of false also ends the loop and then fails the
        // assertion, so an uncorrected clock is not mistaken for success.
        std::optional<bool> done;
        Orvex::TimeManager::GetUtcTimeAsync([&](bool corrected) { done = corrected; });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < giveUp) {
            // The answer is taken in while frames run, so the loop has to tick. Steps of a
            // millisecond keep engine time short, whereas the limit of ten seconds is real time.
            Engine::Tick(0.001f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed assertion leaves this helper only and the calling test runs on, as with Load
        // and Click.
        ASSERT_EQ(done, std::optional<bool>(true)) << "the Daytime stand-in did not answer";
    }

    static void Frame(float seconds = 1.0f / 60.0f) { Engine::Tick(seconds); }
    static void Run(float seconds, float step = 0.25f) {
        // Time is rounded up to whole steps: Run(1.0f) makes 4 ticks, while Run(1.1f) makes 5 and
        // advances 1.25 s. The step must be above zero or the loop does not end.
        for (float t = 0.0f; t < seconds; t += step) Engine::Tick(step);
    }
    // Frames until the scene's queries of the stand-in (made when the systems start) are answered.
    static void Settle() {
        // Spends at least 60 ms of real time for the sockets but only 0.03 s of engine time, so
        // timers in the scene hardly move.
        for (int i = 0; i < 30; ++i) {
            Engine::Tick(0.001f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    static void Load(const Json& scene) {
        const SceneDataResult result = SceneData::LoadScene(scene, "fixture.json");
        ASSERT_TRUE(result.Ok()) << result.ErrorText();
    }
    // By path from a root, inactive objects included.
    static Ref<GameObject> FindAny(const std::string& path) {
        // "Menu/Panel/Close" splits at the first slash into the root "/Menu" and the child path
        // "Panel/Close". Without a slash, the whole text names the root and the root itself is
        // returned.
        const auto slash = path.find('/');
        const Ref<GameObject> root = GameObject::Find("/" + path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        const Ref<Transform> child = root->transform()->Find(path.substr(slash + 1));
        return child ? child->gameObject() : Ref<GameObject>();
    }
    template <class T>
    static Ref<T> Find(const std::string& path) {
        const Ref<GameObject> object = FindAny(path);
        // A missing object and a missing component both give an empty reference, so the caller
        // cannot tell which it was.
        return object ? object->GetComponent<T>() : Ref<T>();
    }
    void Click(const std::string& path) {
        // The click needs a RectTransform to aim at, so an object without one fails here just as a
        // wrong path does.
        const Ref<RectTransform> rect = Find<RectTransform>(path);
        ASSERT_TRUE(rect) << path;
        finger.ClickOn(*rect);
    }
    static void PressBack() {
        // Press and release each get a frame of their own, so the scene sees both, and the key is
        // up again for the next call.
        Input::FeedKey(KeyCode::Escape, true);
        Frame();
        Input::FeedKey(KeyCode::Escape, false);
        Frame();
    }
    static bool Active(const std::string& path) {
        const Ref<GameObject> object = FindAny(path);
        // A path that leads nowhere also gives false, so check that an object exists before
        // relying on it being inactive.
        return object && object->activeInHierarchy();
    }
    // Returns a copy of the first entry with this id, or nothing when none is scheduled, so the
    // result stays valid if the schedule changes afterwards.
    static std::optional<LocalNotification> Scheduled(int id) {
        for (const LocalNotification& n : LocalNotifications::Scheduled())
            if (n.id == id) return n;
        return std::nullopt;
    }

    std::filesystem::path folder;
    std::unique_ptr<DaytimeServer> server;
    PointerSimulator finger{0, true, true};
    // Built with the fixture and so before SetUp runs.
    LogRecorder log;
};

// Scene parts shared by the calendar and wheel fixtures.
namespace RewardScenes {

// Only position and size are written, so anchors and pivot keep the values the component starts
// with.
inline Json Box(float x, float y, float w, float h) {
    return {{"type", "RectTransform"},
            {"fields", {{"anchoredPosition", {{"x", x}, {"y", y}}}, {"sizeDelta", {{"x", w}, {"y", h}}}}}};
}
// Link("Menu") refers to the object itself, and Link("Menu", "Button") to that component on it.
// The second key is left out when no component is named.
inline Json Link(const std::string& path, const std::string& component = "") {
    Json ref = {{"$ref", path}};
    if (!component.empty()) ref["$component"] = component;
    return ref;
}
// `components` is a list even for a single component, and `active` is written only when false, as
// nodes are active without it.
inline Json Node(const std::string& name, Json components, Json children = Json::array(),
                 bool active = true) {
    Json node = {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
    if (!active) node["active"] = false;
    return node;
}
// Makes an 80 by 80 button with an Image. `onClick` takes a list of entries made by Call; if it is
// empty the field is not written at all.
inline Json ButtonNode(const std::string& name, float x, float y, Json children = Json::array(),
                       Json onClick = Json::array()) {
    Json button = {{"type", "Button"}};
    if (!onClick.empty()) button["fields"] = {{"onClick", onClick}};
    return Node(name, {Box(x, y, 80, 80), {{"type", "Image"}}, button}, std::move(children));
}
// One listener entry for a button: when it is clicked, the named method of that component on the
// target object is to run.
inline Json Call(const std::string& target, const std::string& component, const std::string& method) {
    return {{"target", Link(target, component)}, {"method", method}};
}
// The managers every reward scene needs: events, back key, notifications.
inline Json Managers() {
    // The braces nest three deep: the component list, one component object, and its key and value.
    // Append these roots to a scene's own, since Link and the find helpers count paths from the
    // root.
    return Json::array({Node("EventSystem", {{{"type", "EventSystem"}}}),
                        Node("Back", {{{"type", "Orvex.BackButtonHistoryManager"}}}),
                        Node("Notifications", {{{"type", "Orvex.NotificationManager"}}})});
}

}  // namespace RewardScenes
