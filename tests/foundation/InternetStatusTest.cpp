/*
 * Drives the connectivity watcher through simulated network states and compares the events it
 * raises with expected lists. The network state is a settings override, time passes in
 * quarter-second engine ticks, and listeners write the watcher's events as text lines into one
 * vector. A listener hears only what happens after it is attached, so the place of the Listen call
 * in a test decides whether the creation events are recorded. Engine and overrides outlive a
 * single test, so the fixture resets them around each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Settings.h"
#include "foundation/InternetStatus.h"
#include "foundation/Utils.h"

namespace {

using Orvex::InternetStatus;

class InternetStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Network("none");
    }
    void TearDown() override {
        Settings::ClearOverrides();
        Engine::Reset();
    }
    static void Network(const char* state) { Settings::SetOverride("services.reachability", state); }
    static void Run(float seconds) {
        // The small margin keeps a rounding error in the sum from adding a tick: Run(1.0f) makes
        // four ticks, Run(0.5f) two.
        for (float t = 0; t < seconds - 1e-4f; t += 0.25f) Engine::Tick(0.25f);
    }
    // Records every event of the watcher as a line.
    void Listen(const Ref<InternetStatus>& watcher) {
        watcher->onInternetStatusChange.AddListener([this](bool on, NetworkReachability kind) {
            events.push_back("change " + std::to_string(on) + " " + std::to_string(int(kind)));
        });
        watcher->onInternetStatusReachable.AddListener(
            [this](NetworkReachability kind) { events.push_back("reachable " + std::to_string(int(kind))); });
        watcher->onInternetStatusNotReachable.AddListener([this] { events.push_back("not reachable"); });
    }
    std::vector<std::string> events;
};

TEST_F(InternetStatusTest, CreationReportsTheStateAtOnce) {
    const Ref<GameObject> object = GameObject::Create("Watcher");
    // While inactive, the object holds back the creation step, so the listeners are in place
    // before the first report.
    object->SetActive(false);
    const Ref<InternetStatus> watcher = object->AddComponent<InternetStatus>();
    Listen(watcher);
    object->SetActive(true);  // creation step now
    EXPECT_EQ(events, (std::vector<std::string>{"change 0 0", "not reachable"}));
    EXPECT_FALSE(watcher->internetStatus);
    EXPECT_EQ(InternetStatus::Instance(), watcher) << "the scene's watcher is found";
}

TEST_F(InternetStatusTest, PollsRaiseOnlyOnAChangeOfTheConnectedState) {
    const Ref<InternetStatus> watcher = InternetStatus::Instance();
    ASSERT_TRUE(watcher);
    EXPECT_EQ(watcher->gameObject()->name(), "INTERNET STATUS");
    Listen(watcher);
    // The steps share one watcher and one clock, so their order matters. Polls fall at 0.25 s and
    // then once a second, which puts one poll into a 1 s step and two into the 2 s step.
    struct Step {
        const char* network;
        float seconds;
        std::vector<std::string> raised;
        bool status;
        NetworkReachability type;
        const char* why;
    };
    const Step steps[] = {
        {"none", 1.0f, {}, false, NetworkReachability::NotReachable, "the first poll repeats nothing"},
        {"local",
         1.0f,
         {"change 1 2", "reachable 2"},
         true,
         NetworkReachability::ReachableViaLocalAreaNetwork,
         "on line at the next poll"},
        {"carrier",
         2.0f,
         {},
         true,
         NetworkReachability::ReachableViaLocalAreaNetwork,
         "a change of kind while connected raises nothing and keeps the kind"},
        {"none", 1.0f, {"change 0 0", "not reachable"}, false, NetworkReachability::NotReachable, "off line"},
        {"carrier",
         1.0f,
         {"change 1 1", "reachable 1"},
         true,
         NetworkReachability::ReachableViaCarrierDataNetwork,
         "mobile data"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.why);
        events.clear();
        Network(step.network);
        Run(step.seconds);
        EXPECT_EQ(events, step.raised);
        EXPECT_EQ(watcher->internetStatus, step.status);
        EXPECT_EQ(watcher->internetType, step.type);
        EXPECT_EQ(Orvex::Utils::IsConnectedToInternet(), step.status);
    }
}

TEST_F(InternetStatusTest, ADropShorterThanAPollRaisesNothing) {
    Network("local");
    const Ref<InternetStatus> watcher = InternetStatus::Instance();
    Run(1.25f);  // polls at 0.25 s (start) and 1.25 s
    Listen(watcher);
    // The drop lasts from 1.25 s to 1.75 s and is over before the poll at 2.25 s, which again
    // finds the local network.
    Network("none");
    Run(0.5f);
    Network("local");
    Run(2.0f);
    EXPECT_TRUE(events.empty());
}

TEST_F(InternetStatusTest, ANewSceneGetsANewWatcher) {
    // The source accepts any scene name and adds nothing, so the second watcher cannot have come
    // from the new scene's data.
    SceneManager::SetSceneSource([](const std::string&, Scene) { return true; });
    const Ref<InternetStatus> first = InternetStatus::Instance();
    SceneManager::LoadScene("Next");
    Run(0.25f);
    EXPECT_FALSE(first) << "not kept across scene loads";
    const Ref<InternetStatus> second = InternetStatus::Instance();
    EXPECT_TRUE(second);
    EXPECT_NE(second, first);
}

}  // namespace
