/*
 * Drives the cab panel of a test truck by calling its button methods and checks what arrives at
 * the truck controller, the sky, the lamps, the sounds, the shader globals and the on-screen
 * layout. SpawnPanel has to run first in a test: it spawns the truck, gives the manager a
 * recording sky and adds one headlight and a cab interior. The test then adds the further objects
 * it needs, presses a button and reads the result from the object at the far end. Steps that take
 * time, such as window travel, the horn's answer and the sliding buttons, advance through Frames,
 * where 60 frames make one second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/ControlsWindow.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/Differential.h"
#include "engine/vehicle/Vehicle.h"
#include "foundation/BackButtonHistoryManager.h"
#include "foundation/Prefs.h"
#include "game/SkyRole.h"
#include "tests/driving/InputFixture.h"
#include "tests/driving/TrafficFakes.h"
#include "truck/BarLightAnimation.h"
#include "truck/CabPanelRole.h"
#include "truck/Interior.h"
#include "truck/SkyLightsRole.h"
#include "truck/TrailerController.h"

namespace Orvex {
namespace {

// A sky that records what the light switch and the cab light ask of it.
class RecordingSky : public Behaviour, public SkyRole, public SkyLightsRole {
public:
    // The answer is fixed, so the light steps in these tests do not depend on a time of day.
    bool isDay() const override { return true; }
    // Keeps the latest arguments and a call count, so a test can check both what was asked and how
    // often.
    void SetHeadlightIntensity(bool isLowBeam, bool isInterior) override {
        lastLowBeam = isLowBeam;
        lastInterior = isInterior;
        ++intensityCalls;
    }
    // Counts the call and leaves the shader globals alone. The cab light test relies on this: a
    // global that keeps its old value shows that the panel did not write it either.
    void SetHeadLightValues() override { ++valueCalls; }
    bool lastLowBeam = false, lastInterior = false;
    int intensityCalls = 0, valueCalls = 0;
};

// The panel's second half over the test truck: its lamps, sounds, cab and the panel's objects.
class CabPanelTest : public InputTest {
protected:
    // Spawn comes first because the lines after it hang objects on the truck, the manager and the
    // controller. The spot light sits on a child of "Headlight", so a test can look at the lamp
    // and its parent together through activeInHierarchy.
    void SpawnPanel() {
        Spawn();
        sky = GameObject::Create("Sky")->AddComponent<RecordingSky>();
        // The panel and the truck have to meet this recorder instead of a real sky, otherwise the
        // counters the tests read would stay at 0.
        manager->skyValues = sky;
        Ref<GameObject> headlight = GameObject::Create("Headlight", Path("Lights"));
        spot = GameObject::Create("Light", headlight->transform())->AddComponent<Light>();
        controller->interior = GameObject::Create("Interior", truck->transform())->AddComponent<Interior>();
    }
    // A child path under the truck, made on demand.
    Ref<Transform> Path(const std::string& name) {
        // An existing child is reused, so asking twice for "Lights" gives the same transform and
        // no duplicate.
        if (const Ref<Transform> found = truck->transform()->Find(name)) return found;
        return GameObject::Create(name, truck->transform())->transform();
    }
    // The source has a 1 s clip and does not play on awake, so isPlaying() being true later means
    // the code under test started it.
    Ref<AudioSource> Source(const std::string& name) {
        Ref<AudioSource> source = GameObject::Create(name, truck->transform())->AddComponent<AudioSource>();
        source->clip = AudioClip::Create(name, 1.0f);
        source->playOnAwake = false;
        return source;
    }
    // The returned rect serves as the parent of further rects, which is how the extra buttons test
    // builds its small tree.
    Ref<RectTransform> Rect(const std::string& name, const Ref<Transform>& parent, Vector2 at) {
        Ref<GameObject> object = GameObject::Create(name, parent);
        Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        rect->SetAnchoredPosition(at);
        return rect;
    }

    // Both references stay empty until SpawnPanel has run.
    Ref<RecordingSky> sky;
    Ref<Light> spot;
};

TEST_F(CabPanelTest, HeadlightsCycleThroughTheTruckAndFlashHoldsHighBeam) {
    SpawnPanel();
    const int clicks = buttons->clicks;
    // The switch walks from 0 through 1 and 2 back to 0. Switching off leaves the range as it was,
    // so the third row still expects the 120 of mode 2 although the lamp is dark.
    const struct {
        int mode;
        bool on;
        float range;
    } cycle[] = {{1, true, 90.0f}, {2, true, 120.0f}, {0, false, 120.0f}};
    for (const auto& step : cycle) {
        buttons->Headlights();
        EXPECT_EQ(buttons->lightStatus, step.mode);
        EXPECT_EQ(sky->isHeadLightOn, step.on);
        EXPECT_EQ(spot->gameObject()->activeInHierarchy(), step.on);
        EXPECT_FLOAT_EQ(spot->range, step.range);
    }
    EXPECT_EQ(buttons->clicks, clicks + 3) << "the truck's light switch clicks the panel";
    EXPECT_EQ(sky->intensityCalls, 2) << "only when the lights come on";

    // The flash starts from low beam so that its return can be seen: the mode goes 1, 2, 1. From
    // high beam the status would read 2 throughout.
    buttons->Headlights();  // low beam
    ASSERT_EQ(buttons->lightStatus, 1);
    Ref<ControlsWindow> window = input->gameObject()->AddComponent<ControlsWindow>();
    window->FlashLights(true);
    EXPECT_EQ(buttons->lightStatus, 2);
    // The two flags live for different times. The window's flag stays up while the flash is held,
    // and the panel's is already down when FlashLights returns, so the panel's flag cannot tell
    // whether a flash is being held.
    EXPECT_TRUE(window->flashingLights);
    EXPECT_FALSE(buttons->flashingLights) << "true only during the switch";
    window->FlashLights(false);
    EXPECT_EQ(buttons->lightStatus, 1) << "back to the mode before the flash";

    // Goes from low beam straight to off, without passing through high beam as a further press of
    // the switch would.
    buttons->TurnOffLights();
    EXPECT_EQ(buttons->lightStatus, 0);
    EXPECT_FALSE(sky->isHeadLightOn);
}

TEST_F(CabPanelTest, HeadlightStrengthInsideAndOutsideTheCab) {
    SpawnPanel();
    // The cab view doubles the intensity in both modes, 100 to 200 on high beam and 50 to 100 on
    // low beam. The range depends on the mode alone.
    const struct {
        int mode;
        bool interior;
        float intensity, range;
    } cases[] = {
        {2, true, 200.0f, 120.0f}, {2, false, 100.0f, 120.0f}, {1, true, 100.0f, 90.0f},
        {1, false, 50.0f, 90.0f},  {0, true, 7.0f, 5.0f},  // off: nothing changes
    };
    for (const auto& c : cases) {
        // 7 and 5 match no value of a lit mode, so a row that finds them again proves the light
        // was not touched. They are set again for each row because the row before may have changed
        // them.
        spot->intensity = 7.0f;
        spot->range = 5.0f;
        // The mode is written directly, without the light switch, so SetInterior alone has to
        // bring the lamp to the expected strength.
        buttons->lightStatus = std::uint8_t(c.mode);
        buttons->SetInterior(c.interior);
        EXPECT_EQ(buttons->isInterior, c.interior);
        EXPECT_FLOAT_EQ(spot->intensity, c.intensity) << c.mode << c.interior;
        EXPECT_FLOAT_EQ(spot->range, c.range) << c.mode << c.interior;
    }
    // The light switch passes the cab view to the sky.
    buttons->SetInterior(true);
    controller->SetHeadlightsMode(1);
    EXPECT_TRUE(sky->lastLowBeam);
    EXPECT_TRUE(sky->lastInterior);
}

// The trailer hands its lamps to the panel through the role; the panel's brake and indicator
// steps must see them (no second copy of the fields on the panel).
TEST_F(CabPanelTest, TrailerLampsHandedThroughTheRoleFollowTheBrake) {
    SpawnPanel();
    Ref<GameObject> trailerRear = GameObject::Create("TrailerRear");
    // The lamp starts dark, so finding it active later can only be the work of the brake step.
    trailerRear->SetActive(false);
    // The lamp is assigned through the base reference and used through the panel. A field of the
    // same name declared again on the panel would hide this one, and the lamp would stay dark.
    CabPanelRole& role = *buttons.Get();
    role.trailerBrakeProjector = trailerRear;
    Ref<GameObject> trailerObject = GameObject::Create("Trailer");
    trailerObject->SetActive(false);
    // The trailer object stays inactive during the test. The lamp is a separate object and not its
    // child, so activeSelf() shows just what the panel did to the lamp.
    controller->trailerController = trailerObject->AddComponent<TrailerController>();
    buttons->SetBrakeLights(true);
    EXPECT_TRUE(trailerRear->activeSelf());
    buttons->SetBrakeLights(false);
    EXPECT_FALSE(trailerRear->activeSelf());
}

// Only the player's own bar lamps switch; other trucks and the traffic keep theirs.
TEST_F(CabPanelTest, BeaconsSwitchTheOwnTrucksBarLightsOnly) {
    SpawnPanel();
    // The two bars differ in their place in the scene: this one is a child of the truck, the other
    // has no parent. That difference decides which of them the beacon button may switch.
    Ref<BarLightAnimation> own =
        GameObject::Create("Bar", truck->transform())->AddComponent<BarLightAnimation>();
    Ref<BarLightAnimation> other = GameObject::Create("OtherBar")->AddComponent<BarLightAnimation>();
    // Both start off, so the first press separates them: the truck's own bar goes on and the other
    // must keep its false.
    own->SetOn(false);
    other->SetOn(false);
    buttons->BeaconLights();
    EXPECT_TRUE(buttons->isBeaconOn);
    EXPECT_TRUE(own->isOn);
    EXPECT_FALSE(other->isOn);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_IsBeaconOn"), 1.0f);
    buttons->BeaconLights();
    EXPECT_FALSE(own->isOn);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_IsBeaconOn"), 0.0f);
}

TEST_F(CabPanelTest, CabLightTellsTheSkyAndResetsTheGlobalsWhenOff) {
    SpawnPanel();
    // 0.7 is neither the 0 written on switching off nor a plain 1, so an unwanted write on
    // switching on would show.
    Shader::SetGlobalFloat("_InteriorLight", 0.7f);
    Shader::SetGlobalFloat("_DriverEmissive", 0.7f);
    buttons->InteriorLight();
    EXPECT_TRUE(buttons->interiorLightOn);
    EXPECT_TRUE(sky->interiorLightOn);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_InteriorLight"), 0.7f) << "the sky sets the level";
    buttons->InteriorLight();
    EXPECT_FALSE(sky->interiorLightOn);
    EXPECT_FLOAT_EQ(sky->interiorLightIntensity, 1.0f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_InteriorLight"), 0.0f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_DriverEmissive"), 0.0f);
    // The sky is told once per press, for off as well as for on.
    EXPECT_EQ(sky->valueCalls, 2);
}

// The toggle warns the vehicles ahead on each press; one answer at most is pending.
TEST_F(CabPanelTest, HornToggleWarnsAheadAndSchedulesOneAnswer) {
    SpawnPanel();
    Ref<AudioSource> horn = Source("Horn");
    // The clips last 1 s. Looping keeps the horn sounding for as long as the toggle is on.
    horn->loop = true;
    Ref<AudioSource> hornEnd = Source("HornEnd");
    controller->vehicleAudio->extras.horn = horn;
    controller->vehicleAudio->extras.hornEnd = hornEnd;
    controller->vehicleAudio->hasHornEnd = true;
    Ref<CountingVehicle> ahead = GameObject::Create("Ahead")->AddComponent<CountingVehicle>();
    Ref<AheadOfPlayer> marker = truck->AddComponent<AheadOfPlayer>();
    // One vehicle stands in the warned list and is also the responder, so its two counters cover
    // both halves: warnings for being hooted at, horns for hooting back.
    marker->ahead = {ahead};
    marker->responder = ahead;
    controller->playerInTraffic = marker;
    GameObject::Create("Traffic")->AddComponent<AlwaysAnswers>();

    buttons->Horn();
    EXPECT_TRUE(buttons->isHornPressing);
    EXPECT_TRUE(horn->enabled() && horn->isPlaying());
    EXPECT_EQ(ahead->warnings, 1);
    // This press turns the horn off: the looped source is disabled and the end sound plays. It
    // adds no warning, as the count is 1 after the first press and 2 after the third.
    buttons->Horn();
    EXPECT_FALSE(buttons->isHornPressing);
    EXPECT_FALSE(horn->enabled());
    EXPECT_TRUE(hornEnd->isPlaying());
    buttons->Horn();  // again while the first answer is pending
    EXPECT_EQ(ahead->warnings, 2);
    // 40 frames are about 0.67 s, enough for the pending answer to arrive. A second scheduled
    // answer would raise the count above 1.
    for (int i = 0; i < 40; ++i) Frames(1);
    EXPECT_EQ(ahead->horns, 1) << "one answer for two presses";
    // The horn is still on from the third press, so the first of these two presses turns it off
    // and the second turns it on and warns again.
    buttons->Horn();
    buttons->Horn();
    for (int i = 0; i < 40; ++i) Frames(1);
    EXPECT_EQ(ahead->horns, 2) << "a press after the answer may be answered again";
}

TEST_F(CabPanelTest, WipersCycleWithTheirSpeedText) {
    SpawnPanel();
    Ref<GameObject> button = GameObject::Create("Wipers");
    buttons->wipers.image = button->AddComponent<Image>();
    // The label is a child of the button's image object, and the panel is given the image alone,
    // so it has to reach the text from there.
    Ref<Text> text = GameObject::Create("Text", button->transform())->AddComponent<Text>();
    // Five presses show the wrap: after 3 comes 0 with an empty label, and the next press starts
    // again at 1. Panel and truck must agree on the speed after each press.
    for (const auto& [speed, label] :
         std::vector<std::pair<int, std::string>>{{1, "1"}, {2, "2"}, {3, "3"}, {0, ""}, {1, "1"}}) {
        buttons->Wipers();
        EXPECT_EQ(buttons->wiperSpeed, speed);
        EXPECT_EQ(controller->wiperSpeed, speed);
        EXPECT_EQ(text->text(), label);
    }
}

// 2.5 s for a full travel; both buttons on a fully open window close it; the window glass follows
// the position between the cab's closed and open heights.
TEST_F(CabPanelTest, SideWindowsMoveWhileHeld) {
    SpawnPanel();
    controller->interior->windowSidePosition = Vector2(1.0f, 0.2f);  // closed y, open y
    controller->sideWindows = Path("Windows");
    Ref<AudioSource> opening = Source("WindowOpen");
    Ref<AudioSource> closing = Source("WindowClose");
    // Looping matters for the checks below: a 1 s clip played once would have ended before the
    // look at 1.25 s.
    opening->loop = closing->loop = true;
    controller->vehicleAudio->extras.windowOpen = opening;
    controller->vehicleAudio->extras.windowClose = closing;

    // The position runs from 1, closed, to 0, open. After 1.25 s of the 2.5 s travel it is 0.5,
    // and the glass stands at 0.2 + 0.5 * (1.0 - 0.2) = 0.6.
    buttons->SetWindowsDownPressed(true);
    Frames(75);  // 1.25 s
    EXPECT_NEAR(buttons->sideWindowPosition, 0.5f, 0.01f);
    EXPECT_NEAR(controller->windowPosition, buttons->sideWindowPosition, 1e-6f);
    EXPECT_NEAR(controller->sideWindows->localPosition().y, 0.6f, 0.01f);
    EXPECT_TRUE(opening->isPlaying());
    // 80 frames are 1.33 s, a little more than the 1.25 s still to go, so the position must stop
    // at exactly 0 and not run below it.
    Frames(80);
    EXPECT_FLOAT_EQ(buttons->sideWindowPosition, 0.0f);
    EXPECT_FALSE(opening->isPlaying()) << "fully open: the motor stops";
    EXPECT_NEAR(controller->sideWindows->localPosition().y, 0.2f, 1e-5f);

    buttons->SetWindowsUpPressed(true);  // both held on an open window: it closes
    // Half a second of 2.5 s moves the window by 0.2. The check asks for more than 0.15 to leave
    // room for a few frames.
    Frames(30);
    EXPECT_GT(buttons->sideWindowPosition, 0.15f);
    EXPECT_TRUE(closing->isPlaying());
    buttons->SetWindowsUpPressed(false);
    EXPECT_FALSE(closing->isPlaying()) << "releasing stops the sound";
    // The down button is still held here, but no frame runs before it is released, so the position
    // read now is the one that must last.
    const float held = buttons->sideWindowPosition;
    buttons->SetWindowsDownPressed(false);
    Frames(30);
    EXPECT_FLOAT_EQ(buttons->sideWindowPosition, held) << "nothing held: nothing moves";
}

// The children of "Right/Other" gather at the show button, slide to their places, and slide back
// 10 s later (or 1 s after an operation that asks for it); a press during a slide does nothing.
TEST_F(CabPanelTest, ExtraButtonsSlideInAndHideThemselves) {
    SpawnPanel();
    const Ref<Transform> self = input->transform();
    Ref<RectTransform> right = Rect("Right", self, {});
    Ref<RectTransform> other = Rect("Other", right, {});
    // The anchored position set here is the button's resting place, to which it must return at the
    // end of the slide.
    Ref<RectTransform> lift = Rect("Lift", other, {100.0f, 300.0f});
    Ref<GameObject> liftText = GameObject::Create("Text", lift);
    Ref<RectTransform> show = Rect("ShowButtons", right, {50.0f, 20.0f});
    Ref<GameObject> marker = GameObject::Create("On", show);
    // Hidden is the panel's closed state, so the first press opens it.
    other->gameObject()->SetActive(false);

    buttons->ShowHideOtherButtons();
    EXPECT_TRUE(buttons->isOtherButtonsVisible);
    EXPECT_TRUE(other->gameObject()->activeSelf());
    EXPECT_FALSE(marker->activeSelf());
    // Read before a frame runs, so this is the gathering point itself. Its x of 35 is also where
    // the show button ends up once the panel is open.
    const Vector2 gathered = lift->anchoredPosition();
    EXPECT_FLOAT_EQ(gathered.x, 35.0f);
    EXPECT_FLOAT_EQ(gathered.y, 146.0f);
    // Two frames leave the slide unfinished, which is what the next press needs in order to be
    // ignored.
    Frames(2);
    buttons->ShowHideOtherButtons();  // mid-slide: ignored
    EXPECT_TRUE(buttons->isOtherButtonsVisible);
    Frames(60);
    EXPECT_FLOAT_EQ(buttons->otherButtonsAnimLerp, 1.0f);
    EXPECT_TRUE(buttons->lastOtherButtonsState);
    EXPECT_NEAR(lift->anchoredPosition().x, 100.0f, 1.0f);
    EXPECT_NEAR(lift->anchoredPosition().y, 300.0f, 1.0f);
    EXPECT_NEAR(show->anchoredPosition().x, 35.0f, 1.0f);
    EXPECT_TRUE(buttons->isTextVisible && liftText->activeSelf());

    // These 600 frames follow the 62 since the opening press, so the 10 s wait and the slide back
    // both fit in.
    Frames(60 * 10);
    EXPECT_FALSE(buttons->isOtherButtonsVisible) << "hidden by itself after 10 s";
    EXPECT_FALSE(other->gameObject()->activeSelf());
    EXPECT_FALSE(liftText->activeSelf());
    EXPECT_NEAR(show->anchoredPosition().x, 50.0f, 1.0f);

    // The differential lock hides the panel after 1 s and leaves the marker on the show button.
    buttons->ShowHideOtherButtons();
    Frames(60);
    buttons->DifferentialLock();
    EXPECT_TRUE(buttons->isOtherButtonsVisible);
    // The 1 s delay takes 60 frames, and two more give the hiding time to begin. Without the lock
    // the panel would have stayed open for the rest of its 10 s.
    Frames(62);
    EXPECT_FALSE(buttons->isOtherButtonsVisible);
    EXPECT_TRUE(marker->activeSelf()) << "the lock is on";
}

TEST_F(CabPanelTest, LockPowerModeAndRespawnReachTheTruck) {
    SpawnPanel();
    buttons->DifferentialLock();
    EXPECT_TRUE(controller->differentialLocked);
    // The lock is checked on the controller's flag and on the vehicle's differential, because the
    // flag alone would not change how the wheels are driven. No frame runs between press and
    // check.
    EXPECT_EQ(vehicle->differential().type(), VehiclePhysics::DifferentialType::Locked);
    buttons->DifferentialLock();
    EXPECT_FALSE(controller->differentialLocked);
    EXPECT_EQ(vehicle->differential().type(), VehiclePhysics::DifferentialType::Open);

    buttons->PowerMode();
    EXPECT_TRUE(buttons->isPowerModeOn);
    EXPECT_TRUE(controller->powerMode);
    buttons->PowerMode();
    EXPECT_FALSE(controller->powerMode);
}

// A refused start plays the failed-start clip; the handbrake hisses after its silent first use.
TEST_F(CabPanelTest, FailedStartAndAirBrakeSounds) {
    SpawnPanel();
    Ref<AudioSource> startStop = Source("StartStop");
    Ref<AudioClip> bad = AudioClip::Create("StartBad", 1.0f);
    controller->vehicleAudio->engine.engineStartStop = startStop;
    controller->vehicleAudio->engine.engineStartBad = bad;
    // With starting refused, the panel swaps the clip on the start/stop source and plays it, so
    // the test compares the clip as well as the playing state.
    buttons->canStartEngine = false;
    buttons->StartStop();
    EXPECT_EQ(startStop->clip, bad);
    EXPECT_TRUE(startStop->isPlaying());

    Ref<AudioSource> air = Source("BrakeAir");
    Ref<AudioClip> hiss = AudioClip::Create("Hiss", 1.0f);
    // Source() has given this source a clip, which is removed so that finding the hiss later
    // proves the panel put it there. With a single entry in the list the choice of clip is
    // certain.
    air->clip = {};
    controller->vehicleAudio->extras.brakeAir = air;
    controller->vehicleAudio->extras.brakeAirClips = {hiss};
    buttons->Handbrake();
    EXPECT_FALSE(air->isPlaying()) << "the first handbrake is silent";
    EXPECT_TRUE(controller->interior->handbrakePressed);
    buttons->Handbrake();
    EXPECT_EQ(air->clip, hiss);
    EXPECT_TRUE(air->isPlaying());
    EXPECT_FALSE(controller->interior->handbrakePressed);
}

TEST_F(CabPanelTest, OpacityTintsTheControlsAndDimsTheStepButtons) {
    SpawnPanel();
    const Ref<Transform> self = input->transform();
    // Walks the path one name at a time, reusing a child that exists and creating one that does
    // not, then adds an Image to the last object. "Right/Button/Throttle" is cut at 5 and 12; the
    // third search finds no slash and ends the loop. The later "Right/CruiseControl" path shares
    // the same "Right" object.
    const auto image = [](const std::string& path, const Ref<Transform>& root) {
        Ref<Transform> at = root;
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t cut = path.find('/', start);
            const std::string name =
                path.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
            const Ref<Transform> found = at->Find(name);
            at = found ? found : GameObject::Create(name, at)->transform();
            if (cut == std::string::npos) break;
            start = cut + 1;
        }
        return at->gameObject()->AddComponent<Image>();
    };
    Ref<Image> pedal = image("Right/Button/Throttle", self);
    Ref<Image> wheel = image("Left/SteeringWheel/Wheel/Image", self);
    Ref<Image> step = image("Right/CruiseControl/Increase/Increase", self);
    // The preference has to be stored before SetButtonsVisibility, which turns it into colours. An
    // opacity of 0.6 gives the ordinary controls 0.6 and the step button half of it, 0.3.
    Prefs::SetControllerOpacity(0.6f);
    buttons->SetButtonsVisibility();
    EXPECT_FLOAT_EQ(pedal->color.a, 0.6f);
    EXPECT_FLOAT_EQ(wheel->color.a, 0.6f);
    EXPECT_FLOAT_EQ(step->color.a, 0.3f);
    EXPECT_FLOAT_EQ(buttons->normal.a, 0.6f);
    EXPECT_FLOAT_EQ(buttons->alpha.a, 0.3f);
}

// "towTruck" makes the back button hide the tow-truck panel (once: the action resets itself to the
// default, which does nothing).
TEST_F(CabPanelTest, TowTruckBackActionHidesItsPanel) {
    SpawnPanel();
    Ref<BackButtonHistoryManager> back = GameObject::Create("Back")->AddComponent<BackButtonHistoryManager>();
    // The panel is placed under the "UI" object that already stands in the scene; without that
    // object there would be no transform to attach to.
    Ref<GameObject> other = GameObject::Create("Other", GameObject::Find("UI")->transform());
    Ref<GameObject> towTruck = GameObject::Create("TowTruck", other->transform());
    // The default action runs first and must leave the panel visible, so the later hiding can be
    // credited to "towTruck" alone.
    buttons->SetBackAction("default");
    Frames(2);
    back->onApplicationBack.Invoke();
    EXPECT_TRUE(towTruck->activeSelf()) << "the default action does nothing";
    buttons->SetBackAction("towTruck");
    Frames(2);
    back->onApplicationBack.Invoke();
    EXPECT_FALSE(towTruck->activeSelf());
}

}  // namespace
}  // namespace Orvex
