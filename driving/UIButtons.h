#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "game/Enums.h"
#include "truck/CabPanelRole.h"

template <class T>
class TypeBuilder;
class AudioClip;
class AudioSource;
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
class Transform;

namespace VehiclePhysics {
class Vehicle;
}

namespace Orvex {

class VehicleController;

// The cab control panel on "UI/Controller": the operations the driving screen's buttons call on
// the player's truck: gears, driving aids, engine, lights and signals, horn, wipers, windows, the
// camera button and the sliding panel of extra buttons ("Right/Other"). The light mode, the cab
// view flag and the trailer's lamps are the role's members, which the truck and trailer write.
class UIButtons : public Behaviour, public CabPanelRole {
public:
    // A button's pictures: 0 default, 1 pressed, 2 second pressed; a picture not set changes nothing.
    struct ImageSprite {
        Ref<Image> image;
        Ref<Sprite> defaultSprite;
        Ref<Sprite> pressedSprite;
        Ref<Sprite> pressed2Sprite;
        void Set(int mode) const;
        static void Reflect(TypeBuilder<ImageSprite>& type);
    };
    // A button with a value display and increase and decrease buttons.
    struct ImageSpriteMovement {
        Ref<Image> image;
        Ref<GameObject> val;
        Ref<Text> text;
        Ref<Sprite> defaultSprite;
        Ref<Sprite> pressedSprite;
        Ref<Sprite> pressed2Sprite;
        Ref<Image> increase;
        Ref<Image> decrease;
        void Set(int mode) const;
        void Show(int value) const;  // the value display, hidden below 0
        static void Reflect(TypeBuilder<ImageSpriteMovement>& type);
    };

    Ref<Behaviour> cameraController;  // the game manager's, taken at activation
    Ref<VehiclePhysics::Vehicle> vehicle;
    Ref<VehicleController> controller;
    Ref<AudioSource> stick;  // the click sound of every control
    Ref<GameObject> brakeProjector;
    Ref<GameObject> indicatorLeftProjector;
    Ref<GameObject> indicatorRightProjector;
    ImageSprite diffLock;
    ImageSprite intLights;
    ImageSprite pwrMode;
    bool isGamePad = false;  // the stored controller is the gamepad
    bool isSet = false;
    Ref<Transform> guages;
    Ref<AudioClip> windowOpen;
    Ref<AudioClip> windowClose;
    float sideWindowPosition = 1.0f;  // 1 closed, 0 open
    bool _wdown = false;
    bool _wup = false;
    // The extra-buttons panel: the children of "Right/Other" slide out of the show button.
    bool isOtherButtonsVisible = false;
    bool lastOtherButtonsState = false;
    std::vector<Ref<RectTransform>> otherButtons;
    std::vector<Vector2> otherButtonsOrgPos;
    Vector2 otherButtonsStartPoint;
    Ref<RectTransform> showButtons;
    float otherButtonsAnimLerp = 1.0f;  // slide progress
    bool isTextVisible = false;
    bool signalTurnComplete = false;
    ImageSprite gear;
    bool isReverse = false;
    bool isNeutral = true;
    bool isBeaconOn = false;
    bool blinking = false;
    int _intensity = 0;
    bool isHornPressing = false;
    ImageSprite wipers;
    int wiperSpeed = 0;  // 0 to 3
    bool interiorLightOn = false;
    bool isDiffLocked = false;
    bool isPowerModeOn = false;
    Color alpha{1.0f, 1.0f, 1.0f, 0.5f};  // an unavailable step button
    Color normal{1.0f, 1.0f, 1.0f, 1.0f};
    ImageSprite handbrake;
    bool handbrakePressed = false;
    bool isFirstHandBrake = true;
    int ccSpeed = 0;  // km/h; 0 is off
    ImageSpriteMovement cruiseControl;
    ImageSpriteMovement retarder;
    int retarderLevel = 0;
    bool engineRunning = false;
    bool finishedStarting = true;  // no start or stop in progress
    bool canStartEngine = true;
    bool startAnim = false;
    std::string gpGearChange, gpIndicator, gpHeadlight, gpCruiseControl, gpRetarder, gpStartStop, gpWiper,
        gpPark;
    bool gpGearInvert = false;
    bool gpIndicatorInvert = false;
    bool gpHeadlightCheck = false, gpCruiseControlCheck = false, gpRetarderCheck = false,
         gpStartStopCheck = false, gpWiperCheck = false, gpParkCheck = false;
    int clicks = 0;  // click sounds played, for the tools' state read-out

    // The light mode (0 off, 1 low beam, 2 high beam) as scene data and tools name it.
    int LightStatus() const { return lightStatus; }
    void SetLightStatus(int mode) { lightStatus = std::uint8_t(mode < 0 || mode > 2 ? 0 : mode); }
    void PlayClick() override { Click(); }

    // Activation for the spawned player truck (subscribed to the game manager's spawn event).
    void Enabled();
    void UpdateInstances();

    // Gears: "D", "R" or anything else (neutral); the one-button cycle through neutral.
    void GearChangeMode(const std::string& mode);
    void GearChange();
    // Manual gearbox step: -1 down, +1 up, 0 neutral. Consecutive equal ratios form one group.
    void GearChangeManual(int step);
    void GearUpGamePad();
    void GearDownGamePad();

    // Gamepad bindings (resolved at activation) and the frame step that runs them.
    void UpdateAxis();
    void StepGamePad();

    // Driving aids.
    void CruiseControl();
    void CruiseControlIncrease();
    void CruiseControlDecrease();
    void CancelCC(bool warn);
    // The speed the speed control holds for a set speed in km/h, metres per second.
    float CruiseSpeed(int setSpeedKph) const;
    void Retarder(bool increase);
    void RedarderOnOff();
    void Handbrake();
    void ConnectTrailer();
    void DisconnectTrailer();
    // Engine start and stop: 1.5 s during which the button is unusable.
    void StartStop();
    void StartEngineAnimation();
    void DifferentialLock();
    void LiftAxle();
    void PowerMode();
    void RespawnVehicle();
    // "towTruck": the back button hides the tow-truck panel; anything else does nothing.
    void SetBackAction(const std::string& type);
    void ShowMessage(const std::string& message);
    // The stored controller opacity on every control.
    void SetButtonsVisibility();

    // Lights.
    void SetBrakeLights(bool on);
    void SignalClick(Enums::IndicatorState direction);
    void SetIndicatorLights(const std::string& intensityPropertyName, bool state, Ref<GameObject> projector,
                            Ref<GameObject> trailerProjector);
    void Headlights();
    void TurnOffLights();
    // The headlights' strength inside and outside the cab.
    void SetInterior(bool interior);
    void BeaconLights();
    void InteriorLight();

    // Horn toggle, wipers, the side-window buttons held, the camera button.
    void Horn();
    void Wipers();
    bool WindowsUpPressed() const { return _wup; }
    void SetWindowsUpPressed(bool held);
    bool WindowsDownPressed() const { return _wdown; }
    void SetWindowsDownPressed(bool held);
    void CameraClick();

    // The extra-buttons panel: slide in or out; hide 1 s after an operation asked for it.
    void ShowHideOtherButtons();
    void HideOtherButtons();

    static void Reflect(TypeBuilder<UIButtons>& type);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Click();
    void DriveAtSpeed();
    void StopReverseBeeper();
    void ChangeGear(bool reverse, bool neutral);
    void SetAutomaticGear(int value);
    void SetIndicatorDisplay(Enums::IndicatorState state);
    void SwitchIndicatorsOff();
    void StepSignalCancelling();
    Enums::IndicatorState CurrentIndicator() const;
    Coroutine Blink();
    void SetBlinkerSound(bool on);
    Coroutine HideOtherButtonsLater();
    Coroutine AutoHideOtherButtons();
    Coroutine AnswerHorn(float delaySeconds);
    void StepOtherButtons(float frameTime);
    void CaptureOtherButtons();
    void SetOtherTextsVisible(bool visible);
    void StepWindows(float frameTime);
    void PlayAirBrake();
    Coroutine ResetSprite(bool cruise);
    Coroutine EngineStarted();
    void FinishEngineStep();  // the cruise or the retarder button
    float Speed() const;
    void ShowCruise();
    void ApplyRetarder();

    void SetManualButtonUsable(const char* path, bool usable);
    int ManualStepDown(int g, int s) const;
    int ManualStepUp(int g, int s) const;

    std::optional<KeyCode> gpHeadlightKey, gpCruiseControlKey, gpRetarderKey, gpStartStopKey, gpWiperKey,
        gpParkKey;
    CoroutineHandle blinkRoutine;
    CoroutineHandle hideOtherCo;
    bool closingWithBoth = false;  // both window buttons held since the window was fully open
    CoroutineHandle alertResponseRoutine;
    int gearAxisLatch = 0;       // the side the gear axis was last pushed to, 0 inside +-0.5
    int indicatorAxisLatch = 0;  // the same for the indicator axis
    std::uint64_t spawnListener = 0;
};

}  // namespace Orvex
