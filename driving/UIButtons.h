#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "game/Enums.h"
#include "truck/CabPanelRole.h"

template <class T>
class TypeBuilder;
class AudioSource;
class GameObject;
class Image;
class Sprite;
class Text;

namespace VehiclePhysics {
class Vehicle;
}

namespace Orvex {

class VehicleController;

// The cab control panel on "UI/Controller": the operations the driving screen's buttons call on
// the player's truck. So far the automatic and one-button gear selection, the brake lights and
// the turn signals with their blinking and automatic cancelling.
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

    Ref<VehiclePhysics::Vehicle> vehicle;
    Ref<VehicleController> controller;
    Ref<AudioSource> stick;  // the click sound of every control
    Ref<GameObject> brakeProjector;
    Ref<GameObject> indicatorLeftProjector;
    Ref<GameObject> indicatorRightProjector;
    Ref<GameObject> trailerBrakeProjector;
    Ref<GameObject> trailerIndicatorLeftProjector;
    Ref<GameObject> trailerIndicatorRightProjector;
    bool isSet = false;
    bool signalTurnComplete = false;
    ImageSprite gear;
    bool isReverse = false;
    bool isNeutral = true;
    bool isBeaconOn = false;
    int _lightStatus = 0;  // 0 off, 1 low beam, 2 high beam
    bool flashingLights = false;
    bool blinking = false;
    int _intensity = 0;
    bool isHornPressing = false;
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
    void DisconnectTrailer();
    // Engine start and stop: 1.5 s during which the button is unusable.
    void StartStop();
    void StartEngineAnimation();

    // Lights.
    void SetBrakeLights(bool on);
    void SignalClick(Enums::IndicatorState direction);
    void SetIndicatorLights(const std::string& intensityPropertyName, bool state, Ref<GameObject> projector,
                            Ref<GameObject> trailerProjector);

    static void Reflect(TypeBuilder<UIButtons>& type);

protected:
    void Awake() override;
    void OnEnable() override;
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
    Coroutine ResetSprite(bool cruise);
    Coroutine EngineStarted();
    void FinishEngineStep();  // the cruise or the retarder button
    float Speed() const;
    void ShowCruise();
    void ApplyRetarder();

    void SetManualButtonUsable(const char* path, bool usable);
    int ManualStepDown(int g, int s) const;
    int ManualStepUp(int g, int s) const;

    CoroutineHandle blinkRoutine;
    int gearAxisLatch = 0;       // the side the gear axis was last pushed to, 0 inside +-0.5
    int indicatorAxisLatch = 0;  // the same for the indicator axis
    std::uint64_t spawnListener = 0;
};

}  // namespace Orvex
