#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "game/Enums.h"
#include "game/VehicleInputRole.h"
#include "game/VehicleInputSettingsRole.h"

template <class T>
class TypeBuilder;
class AudioSource;
class Image;
class Slider;

namespace VehiclePhysics {
class StandardInput;
class Vehicle;
class VehicleToolkit;
}  // namespace VehiclePhysics

namespace Orvex {

class ControlsWindow;
class UIButtons;
class VehicleController;

// The player's driving input on "UI/Controller": turns the on-screen pedals, steering buttons,
// joystick, wheel, the device's tilt, the development keys and a connected gamepad into throttle,
// brake and steer, and writes them into the player truck's standard input every frame. For trucks
// it also sets the engine's friction when the throttle is released and the retarder level. The
// truck's driving layer owns the handbrake input: it reads the parking and trailer brakes here.
// The settings and driving-layer roles, whose member names clash with these fields, are carried by
// the VehicleInputRoleLink beside it (added at creation when the scene has none).
class VehicleInput : public Behaviour, public VehicleInputRole {
public:
    using SteeringMode = VehicleInputSettingsRole::SteeringMode;

    Ref<VehiclePhysics::Vehicle> vehicleController;
    Ref<VehiclePhysics::StandardInput> standardInput;
    Ref<VehiclePhysics::VehicleToolkit> vehicleToolkit;
    Ref<UIButtons> _uiButtons;
    Ref<ControlsWindow> _controlsWindow;
    Ref<AudioSource> _wheelTurningAudio;
    bool disableControls = false;
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    float handbrake = 0.0f;
    float wheelAngle = 0.0f;
    bool trailerBrake = false;
    bool isProgressive = false;
    bool walkMode = false;
    bool hasErrors = false;
    int retarderInput = 0;
    SteeringMode steeringMode = SteeringMode::SteeringWheel;
    float carSteeringSpeed = 3.33f;
    float steerMoveRate = 2.0f;
    float steerReleaseRate = 0.7f;
    float steerCenterRate = 3.5f;
    float accelerometerFilterPass = 7.0f;
    float _sensitivity = 0.5f;
    float _prevSteer = 0.0f;
    float _angle = 0.0f;
    float _steerInput = 0.0f;
    float _steeringTarget = 0.0f;
    float _steeringRate = 0.0f;
    float _wheelTurningTime = 0.0f;
    float _speed = 0.0f;  // km/h, negative reversing; read after the scheme step
    float _absJoystickHorizontal = 0.0f;
    AnimationCurve buttonCurve;
    AnimationCurve releaseCurve;
    AnimationCurve progressiveCurve;
    Enums::Control control = Enums::Control::Buttons;
    float maxTiltAngle = 30.0f;
    float steeringNonLinearBias = 0.5f;
    float steeringNullZone = 0.1f;
    Vector3 _acceleration;
    Ref<Image> _throttleSliderPressed;
    Ref<Image> _brakeSliderPressed;
    Ref<Slider> _throttleSlider;
    Ref<Slider> _brakeSlider;
    bool _throttleSetZero = false;
    bool _brakeSetZero = false;
    bool _gpThrottleInvert = false;
    bool _gpBrakeInvert = false;
    bool _gpSteerInvert = false;
    bool _gamePadThrottleSet = false;
    bool _gamePadBrakeSet = false;
    bool _gamePadSteerSet = false;
    bool _isFrictionSet = false;
    bool _t = false, _b = false, _l = false, _r = false;
    bool _brakeSet = false;
    bool _isEditor = false;
    bool _isSet = false;
    CoroutineHandle stopVehicleRoutine;  // reads empty once the routine ended, however it ended
    std::string _gamePadThrottleAxis;
    std::string _gamePadBrakeAxis;
    std::string _gamePadSteerAxis;
    float throttlePedalValue = 0.0f;  // progressiveCurve of the throttle slider, kept only
    float brakePedalValue = 0.0f;     // progressiveCurve of the brake slider, kept only
    float brakeTime = 0.0f;           // seconds the brake has been held; the truck audio zeroes it

    bool ThrottlePressed = false;
    bool BrakePressed = false;
    bool SteerLeftPressed = false;
    bool SteerRightPressed = false;
    float JoystickHorizontal = 0.0f;

    // Activation for the spawned player truck (subscribed to the game manager's spawn event).
    void Enabled();
    void UpdateInstances();
    void UpdateAxis();
    // Hides or shows the controls window; hiding releases every driving input.
    void SetControlsVisibility(bool state) override;
    // Brakes until the vehicle no longer moves against targetGear ("D" or "R"), then selects it
    // on the cab panel. Run it on this component and keep its handle in stopVehicleRoutine.
    Coroutine NaturallyStopVehicle(std::string targetGear, std::function<void()> onComplete);
    // The progressive pedal sliders' value-changed and released listeners.
    void SetThrottle(float value);
    void SetBrake(float value);
    void SliderUp(const std::string& name);

    // Steering shapes, each one move-toward step of the frame time.
    float ProcessTruckSteeringValue(float value, bool positivePressed, bool negativePressed, float moveRate,
                                    float centerRate);
    float ProcessCarSteeringValue(float value, bool leftPressed, bool rightPressed) const;
    Vector3 GetAcceleration();
    static float ComputeTiltAngle(Vector3 gravity);
    float NullZone(float ratio) const;

    void SetControl(Enums::Control mode) override { control = mode; }
    void SetSensitivity(float sensitivity);
    // The parking brake the driving layer applies: the handbrake field, or 1 while hidden.
    float ParkingBrake() const { return disableControls ? 1.0f : handbrake; }

    static void Reflect(TypeBuilder<VehicleInput>& type);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ReadDevelopmentKeys();
    void RunSchemeStep(int orientation, bool isTruck, bool isCar);
    void SteerTruck(bool right, bool left);
    void SteerWithJoystick(bool isTruck);
    void SteerWithTilt();
    float AutoThrottle(bool brakeHeld) const;
    void ReadGamePad();
    void ApplyGamePad();
    void TruckUpdate();
    void StepTurningSound();
    void StepHandbrakeCut();
    void StepBrakeLights();
    void StepSliders();
    Ref<VehicleController> Truck() const;

    std::optional<float> padThrottle, padBrake, padSteer;  // this frame's pad values beyond the dead zone
    std::uint64_t spawnListener = 0;
};

}  // namespace Orvex
