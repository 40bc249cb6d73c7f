#include <cmath>
#include <limits>

#include "WidgetFixture.h"
#include "engine/core/Invariant.h"
#include "engine/core/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "foundation/OrientationHandler.h"
#include "foundation/OrientationPopup.h"
#include "foundation/SteeringWheelRole.h"
#include "foundation/UIManager.h"
#include "foundation/UIResponsiveWindow.h"
#include "foundation/VehicleCameraRole.h"

using namespace Orvex;

namespace {

// Shared by the recorders and the event handlers, so entries from different sources keep the order
// in which they happened. It outlives a single test and has to be cleared in SetUp.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}
// Engine time with three decimals, for example "0.500". Times are compared as text, so expected
// and recorded ones must both come through this format.
std::string Now() {
    return Invariant::Format("{0:0.000}", Time::time());
}

// A responsive window that notes which orientation the manager holds when it is told of a change.
class RecordingWindow : public UIResponsiveWindow {
public:
    static void Reflect(TypeBuilder<RecordingWindow>& type) { type.Base<UIResponsiveWindow>(); }

protected:
    // The entry shows that the manager already holds the new orientation when it tells its
    // windows: "Open reads 2" means landscape was in place by then.
    void OnOrientationChanged() override {
        Trace().push_back(windowName + " reads " +
                          std::to_string(int(UIManager::Instance()->currentOrientation)));
    }
};

class RecordingWheel : public Behaviour, public SteeringWheelRole {
public:
    void SetSensitivity() override { Trace().push_back("wheel at " + Now()); }
};

// The mouse speeds 4 and 2 are the base from which the touch speeds are worked out. Being
// different, they also show whether horizontal and vertical have been swapped.
class RecordingCamera : public Behaviour, public VehicleCameraRole {
public:
    float MouseOrbitHorizontalSpeed() const override { return 4.0f; }
    float MouseOrbitVerticalSpeed() const override { return 2.0f; }
    void SetTouchOrbitSpeeds(float horizontal, float vertical) override {
        Trace().push_back(Invariant::Format("touch orbit {0} {1} at {2}", horizontal, vertical, Now()));
    }
};

void RegisterTestTypes(TypeRegistry& registry) {
    registry.Use(RegisterWidgetTypes);  // the window's base classes first
    // Only the window needs a registered name, because the scene data refers to it as
    // "Test.RecordingWindow". The wheel and the camera are added from code by their C++ type.
    registry.Register<RecordingWindow>("Test.RecordingWindow");
}

// A manager with an open and a closed responsive window (both with two views) and the handler.
const char* const WindowsScene = R"({"objects": [
 {"name": "UI", "components": [
   {"type": "UIManager", "fields": {"currentOrientation": "Portrait", "windows": [
     {"$ref": "UI/Open", "$component": "Test.RecordingWindow"},
     {"$ref": "UI/Closed", "$component": "Test.RecordingWindow"}]}},
   {"type": "OrientationHandler"}],
  "children": [
   {"name": "Open", "components": [{"type": "Test.RecordingWindow", "fields": {"windowName": "Open",
      "views": [{"$ref": "UI/Open/P", "$component": "UIWindowView"}, {"$ref": "UI/Open/L", "$component": "UIWindowView"}]}}],
    "children": [
     {"name": "P", "components": [{"type": "UIWindowView", "fields": {"orientation": "Portrait"}}]},
     {"name": "L", "active": false, "components": [{"type": "UIWindowView", "fields": {"orientation": "Landscape"}}]}]},
   {"name": "Closed", "active": false, "components": [{"type": "Test.RecordingWindow", "fields": {"windowName": "Closed",
      "views": [{"$ref": "UI/Closed/P", "$component": "UIWindowView"}, {"$ref": "UI/Closed/L", "$component": "UIWindowView"}]}}],
    "children": [
     {"name": "P", "components": [{"type": "UIWindowView", "fields": {"orientation": "Portrait"}}]},
     {"name": "L", "active": false, "components": [{"type": "UIWindowView", "fields": {"orientation": "Landscape"}}]}]}]}
]})";

class OrientationTest : public WidgetTest {
protected:
    void SetUp() override {
        // The type has to be known before any scene that names it is loaded.
        TypeRegistry::Global().Use(RegisterTestTypes);
        WidgetTest::SetUp();
        Trace().clear();
    }
    // The scene once the handler's own start-up apply (stored portrait) has run out; the screen
    // and the native-size record are fresh again, so a test sees only what it asks for.
    void LoadStarted() {
        Load(WindowsScene);
        // Longer than the routine's half-second wait, so the start-up resolution change cannot
        // land in the middle of a test.
        RunFor(0.6f);
        // The routine keeps an existing record of the native size, so the one made at start-up
        // must go. Otherwise a test that reports another screen size would still get results based
        // on the old one.
        PlayerPrefs::DeleteKey("width");
        PlayerPrefs::DeleteKey("height");
        Screen::Reset();
        Trace().clear();
    }
    void LoadIn(const char* sceneName) {
        // The name is set before loading because the handler treats the "World" scene differently:
        // only there do the touch orbit speeds change.
        SceneManager::SetActiveScene(SceneManager::CreateScene(sceneName));
        LoadStarted();
        manager = UIManager::Instance();
        handler = OrientationHandler::Instance();
        ASSERT_TRUE(manager && handler);
        // Subscribed after the start-up apply has run out, so its events do not reach the trace.
        manager->OnOrientationChange += [] { Trace().push_back("OnOrientationChange at " + Now()); };
        manager->AfterOrientationChange += [this] {
            Trace().push_back("AfterOrientationChange " + std::to_string(int(manager->currentOrientation)) +
                              " at " + Now());
        };
    }
    // The driving controls of the world scene, where the resolution routine looks for them.
    static void AddDrivingControls() {
        const Ref<GameObject> ui = GameObject::Find("UI");
        const Ref<GameObject> controller = GameObject::Create("Controller", ui->transform());
        const Ref<GameObject> left = GameObject::Create("Left", controller->transform());
        const Ref<GameObject> steering = GameObject::Create("SteeringWheel", left->transform());
        GameObject::Create("Wheel", steering->transform())->AddComponent<RecordingWheel>();
        GameObject::Create("Camera")->AddComponent<RecordingCamera>();
    }
    static std::string Resolution() {
        return std::to_string(Screen::Width()) + " x " + std::to_string(Screen::Height());
    }

    // Both stay null until a test loads its scene, through LoadIn or by its own assignment.
    Ref<UIManager> manager;
    Ref<OrientationHandler> handler;
};

}  // namespace

TEST_F(OrientationTest, TheResolutionIsAFractionOfTheRecordedNativeSidesCutTowardZero) {
    struct Case {
        const char* why;
        int screenWidth, screenHeight;  // the screen when the routine first runs
        int storedWidth;                // 0: nothing recorded yet
        UIWindowOrientation orientation;
        float resolution;
        const char* expected;
        int recordedWidth, recordedHeight;
    };
    // Landscape puts the longer native side first, portrait the shorter, whichever way the device
    // was held when the sides were recorded. At 0.75, 2340 and 1080 become 1755 and 810. At 0.33
    // the products 772.2 and 356.4 lose their fractions. The last row scales the stored 720 by
    // 1280 by 0.5 and ignores the reported screen.
    const Case cases[] = {
        {"landscape from a portrait phone", 1080, 2340, 0, UIWindowOrientation::Landscape, 0.75f,
         "1755 x 810", 1080, 2340},
        {"portrait from a portrait phone", 1080, 2340, 0, UIWindowOrientation::Portrait, 0.75f, "810 x 1755",
         1080, 2340},
        {"held in landscape at the first run", 2340, 1080, 0, UIWindowOrientation::Portrait, 0.75f,
         "810 x 1755", 2340, 1080},
        {"full resolution", 1080, 2340, 0, UIWindowOrientation::Portrait, 1.0f, "1080 x 2340", 1080, 2340},
        {"products are cut toward zero", 1080, 2340, 0, UIWindowOrientation::Portrait, 0.33f, "356 x 772",
         1080, 2340},
        // 0.7 x 2340 and 0.9 x 1080 fall just below a whole number in double precision but round
        // up to it as 32-bit floats.
        {"products are 32-bit floats (0.7)", 1080, 2340, 0, UIWindowOrientation::Landscape, 0.7f,
         "1638 x 756", 1080, 2340},
        {"products are 32-bit floats (0.9)", 1080, 2340, 0, UIWindowOrientation::Landscape, 0.9f,
         "2106 x 972", 1080, 2340},
        {"an earlier record is kept", 1080, 2340, 720, UIWindowOrientation::Landscape, 0.5f, "640 x 360", 720,
         1280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetUp();
        LoadStarted();
        handler = OrientationHandler::Instance();
        // Reported after LoadStarted, whose screen reset would otherwise undo it.
        Screen::ReportSize(c.screenWidth, c.screenHeight, 440.0f);
        if (c.storedWidth != 0) {
            PlayerPrefs::SetInt("width", c.storedWidth);
            PlayerPrefs::SetInt("height", 1280);
        }
        Prefs::SetResolution(c.resolution);
        // This only tells the routine which side comes first. The screen itself does not turn, so
        // the landscape rows still record 1080 by 2340.
        handler->SetCurrentOrientation(c.orientation);
        handler->SetResolution(false);
        // The two runs end at 0.45 s and 0.55 s, one on each side of the half-second wait.
        RunFor(0.45f);
        EXPECT_EQ(Resolution(), std::to_string(c.screenWidth) + " x " + std::to_string(c.screenHeight))
            << "set before half a second passed";
        RunFor(0.1f);
        EXPECT_EQ(Resolution(), c.expected);
        EXPECT_TRUE(Screen::FullScreen());
        EXPECT_EQ(PlayerPrefs::GetInt("width"), c.recordedWidth);
        EXPECT_EQ(PlayerPrefs::GetInt("height"), c.recordedHeight);
        TearDown();
    }
}

// The settings window's switch to landscape in the world scene, frame by frame.
TEST_F(OrientationTest, SwitchingToLandscapeUpdatesWindowsScreenThenResolutionAndControls) {
    LoadIn("World");
    AddDrivingControls();
    Frame();
    // Stored first, because both UpdateOrientation calls below take the orientation from the
    // preferences.
    Prefs::SetOrientation(2);
    const std::string start = Now();

    manager->UpdateOrientation();
    handler->UpdateOrientation();
    // All three entries carry no delay: the windows are told inside the manager's call, in list
    // order and including the closed one, and the event follows them.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Open reads 2", "Closed reads 2",
                                                 "OnOrientationChange at " + start}));
    EXPECT_FALSE(Active("UI/Open/P"));
    EXPECT_TRUE(Active("UI/Open/L"));
    EXPECT_TRUE(Active("UI/Closed/L")) << "closed windows switch their views too";
    // The request is for automatic rotation with only the two landscape directions allowed, so the
    // player can flip the device without falling back to portrait.
    EXPECT_EQ(Screen::RequestedOrientation(), ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(Screen::AutorotateToLandscapeLeft() && Screen::AutorotateToLandscapeRight());
    EXPECT_FALSE(Screen::AutorotateToPortrait() || Screen::AutorotateToPortraitUpsideDown());
    EXPECT_EQ(handler->CurrentOrientation(), UIWindowOrientation::Landscape);

    // Cleared before the frame, so that the next check shows what the frame alone added: the
    // second event, raised later than the first.
    Trace().clear();
    Frame();
    const std::string endOfFrame = Now();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"AfterOrientationChange 2 at " + endOfFrame}));
    EXPECT_EQ(Resolution(), "2340 x 1080") << "the screen turned, the resolution is not set yet";

    Trace().clear();
    RunFor(0.5f);
    ASSERT_EQ(Trace().size(), 2u);
    EXPECT_EQ(Resolution(), "1755 x 810");
    // The handler has turned the screen before the routine records its size, so the width on
    // record is the long side. The table test above does not turn it and records 1080.
    EXPECT_EQ(PlayerPrefs::GetInt("width"), 2340) << "the native size as the turned screen reported it";
    // Cuts off the "wheel at " prefix and reads the rest as seconds. The wheel is served before
    // the camera, so its entry comes first.
    const float routineTime = std::stof(Trace()[0].substr(std::string("wheel at ").size()));
    // The wait can end only on a frame, so the accepted span runs from half a second to one frame
    // of 1/60 s beyond it, about 0.500 to 0.517 s, with a little slack for float error.
    EXPECT_GE(routineTime, std::stof(endOfFrame) + 0.5f - 1e-4f);
    EXPECT_LT(routineTime, std::stof(endOfFrame) + 0.5f + 1.0f / 60.0f + 1e-4f);
    // Mouse speeds 4 and 2 times 1.5 give 6 and 3 at the default resolution 0.75, in the same
    // frame as the wheel.
    EXPECT_EQ(Trace()[1], "touch orbit 6 3 at " + Invariant::Format("{0:0.000}", routineTime)) << "k = 1.5";
}

TEST_F(OrientationTest, TouchOrbitSpeedsFollowTheResolutionOnlyInTheWorldScene) {
    struct Case {
        const char* scene;
        float resolution;
        const char* expected;  // empty: not touched
    };
    const Case cases[] = {
        {"World", 1.0f, "touch orbit 4 2"}, {"World", 0.5f, "touch orbit 8 4"}, {"Start", 0.5f, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.resolution));
        SetUp();
        LoadIn(c.scene);
        AddDrivingControls();
        Prefs::SetResolution(c.resolution);
        handler->UpdateOrientation();
        RunFor(0.6f);
        std::vector<std::string> orbit;
        for (const std::string& line : Trace()) {
            // rfind with position 0 matches only at the start of the line, which drops the wheel
            // and event entries. The time is cut off too, so "touch orbit 8 4 at 1.200" becomes
            // "touch orbit 8 4".
            if (line.rfind("touch orbit", 0) == 0) orbit.push_back(line.substr(0, line.find(" at ")));
        }
        EXPECT_EQ(orbit, *c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{});
        TearDown();
    }
}

TEST_F(OrientationTest, TwoQuickResolutionRequestsEachSetItHalfASecondAfterTheirStart) {
    LoadIn("Start");
    Prefs::SetResolution(0.5f);
    handler->SetCurrentOrientation(UIWindowOrientation::Portrait);
    handler->SetResolution(false);
    // The requests start at 0 s and 0.25 s, so their waits end at about 0.5 s and 0.75 s. The
    // checks at 0.55 s and 0.8 s each follow one of them.
    RunFor(0.25f);
    handler->SetResolution(false);
    RunFor(0.3f);
    EXPECT_EQ(Resolution(), "540 x 1170");
    // A size neither routine would set, so that the second routine's work can be told from the
    // first's. If a new request cancelled or merged with the earlier one, one of the two checks
    // would fail.
    Screen::SetResolution(100, 100, false);
    RunFor(0.25f);
    EXPECT_EQ(Resolution(), "540 x 1170") << "the second routine set it again";
}

TEST_F(OrientationTest,
       AtSceneStartTheStoredOrientationTurnsTheScreenAndTheManagerTakesItAtTheEndOfTheFrame) {
    Prefs::SetOrientation(2);  // stored by an earlier run
    SceneManager::SetActiveScene(SceneManager::CreateScene("Start"));
    Load(WindowsScene);
    manager = UIManager::Instance();
    // Subscribed between load and first frame, because the event is raised at the end of that
    // frame.
    manager->AfterOrientationChange += [this] {
        Trace().push_back("AfterOrientationChange " + std::to_string(int(manager->currentOrientation)) +
                          " at " + Now());
    };
    EXPECT_EQ(manager->currentOrientation, UIWindowOrientation::Portrait) << "as the scene data has it";
    Frame();
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(manager->currentOrientation, UIWindowOrientation::Landscape);
    EXPECT_TRUE(Active("UI/Open/P")) << "views switch only when a window is next enabled";
    // The only entry is the event: no window has been told of a change, which is why the portrait
    // view above is still active.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"AfterOrientationChange 2 at " + Now()}));
    RunFor(0.5f);
    EXPECT_EQ(Resolution(), "1755 x 810");
}

TEST_F(OrientationTest, BadStoredValuesReadAsDefaultsWithOneError) {
    struct Case {
        int orientation;
        float resolution;
        ScreenOrientation screen;
        bool autoPortrait;
        const char* expected;
        int errors;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Orientation 0 is a valid stored value and logs nothing, but it allows no rotation. 7 is out
    // of range and reads as portrait. Resolutions of zero, NaN and below zero all read as 0.75,
    // giving 810 x 1755 from a 1080 x 2340 screen.
    const Case cases[] = {
        {0, 0.75f, ScreenOrientation::Portrait, false, "810 x 1755", 0},  // no direction allowed
        {7, 0.75f, ScreenOrientation::Portrait, true, "810 x 1755", 1},
        {1, 0.0f, ScreenOrientation::Portrait, true, "810 x 1755", 1},
        {1, nan, ScreenOrientation::Portrait, true, "810 x 1755", 1},
        {1, -2.0f, ScreenOrientation::Portrait, true, "810 x 1755", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation) + ", resolution " +
                     std::to_string(c.resolution));
        SetUp();
        LoadIn("Start");
        Prefs::SetOrientation(c.orientation);
        Prefs::SetResolution(c.resolution);
        // Messages from loading and from storing the values are dropped, so the count covers the
        // update and the routine it starts.
        log.errors.clear();
        handler->UpdateOrientation();
        EXPECT_EQ(Screen::Orientation(), c.screen);
        EXPECT_EQ(Screen::AutorotateToPortrait(), c.autoPortrait);
        EXPECT_FALSE(Screen::AutorotateToLandscapeLeft());
        RunFor(0.6f);
        EXPECT_EQ(Resolution(), c.expected);
        EXPECT_EQ(int(log.errors.size()), c.errors);
        TearDown();
    }
}

TEST_F(OrientationTest, StoredOrientationZeroShowsNoViewsAndSevenReadsAsPortrait) {
    LoadIn("Start");
    // Undefined matches neither view's orientation, so both are switched off. The step from 0 to 7
    // then also shows that a view comes back from this state.
    Prefs::SetOrientation(0);
    manager->UpdateOrientation();
    EXPECT_EQ(manager->currentOrientation, UIWindowOrientation::Undefined);
    EXPECT_FALSE(Active("UI/Open/P") || Active("UI/Open/L"));
    Prefs::SetOrientation(7);
    manager->UpdateOrientation();
    EXPECT_EQ(manager->currentOrientation, UIWindowOrientation::Portrait);
    EXPECT_TRUE(Active("UI/Open/P"));
    EXPECT_TRUE(log.AnyContains("stored orientation 7"));
}

TEST_F(OrientationTest, ADeactivatedHandlerSetsNoResolution) {
    LoadIn("Start");
    handler->SetResolution(false);
    // One frame passes so that the routine is already waiting when its object is switched off. The
    // 0.6 s that follow would be enough for it to finish, yet the native size stays.
    Frame();
    handler->gameObject()->SetActive(false);
    RunFor(0.6f);
    EXPECT_EQ(Resolution(), "1080 x 2340");
}
