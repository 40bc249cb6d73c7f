/*
 * Turns touch controls, tilt, keys and a gamepad into throttle, brake and steer and hands them to
 * the player's truck every frame. Enabled runs when the player spawns and caches the truck's parts
 * and the saved settings; until it has found a truck, Update does nothing. Update then reads the
 * devices, lets the chosen control scheme change the three fields, merges the gamepad over them
 * and writes the result out. Friction, retarder, sound, handbrake and brake-light steps follow and
 * work from those fields. The fields carry over between frames, because ramps and steering move on
 * from their last value.
 */
#include "driving/VehicleInput.h"

#include <algorithm>
#include <cmath>

#include "driving/ControlsWindow.h"
#include "driving/UIButtons.h"
#include "driving/VehicleInputRoleLink.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/device/Application.h"
#include "engine/device/SystemInfo.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/vehicle/BiasedRatio.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "foundation/Prefs.h"
#include "foundation/UIWindowManager.h"
#include "game/GameManager.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {

namespace Bus = VehiclePhysics::Bus;
using VehicleType = VehicleController::VehicleType;

// One move-toward step of `rate` per second over this frame.
float Toward(float value, float target, float rate) {
    // Scaling by the frame time makes the speed independent of the frame rate: at rate 2 a value
    // needs half a second from 0 to 1.
    return Mathf::MoveTowards(value, target, rate * Time::deltaTime());
}
// A pedal takes 0.1 s to go from 0 to 1 or back, at 10 per second.
float Ramp(float value, bool pressed) {
    return Toward(value, pressed ? 1.0f : 0.0f, 10.0f);
}
float Set(bool pressed) {
    return pressed ? 1.0f : 0.0f;
}

constexpr float PadDeadZone = 0.05f;

}  // namespace

void VehicleInput::Awake() {
    if (!GetComponent<VehicleInputRoleLink>()) gameObject()->AddComponent<VehicleInputRoleLink>();
    // The id is kept because OnDestroy needs it to remove the listener, whose lambda captures this
    // object.
    if (const Ref<GameManager> manager = GameManager::Instance())
        spawnListener = manager->onPlayerSpawn.AddListener(this, [this] { Enabled(); });
}

void VehicleInput::OnDestroy() {
    if (const Ref<GameManager> manager = GameManager::Instance())
        manager->onPlayerSpawn.RemoveListener(spawnListener);
}

// Looked up anew on each call, so a changed current player is followed at once. The result can be
// empty, and callers check for that.
Ref<VehicleController> VehicleInput::Truck() const {
    const Ref<GameManager> manager = GameManager::Instance();
    return manager ? RefCast<VehicleController>(manager->currentPlayer) : Ref<VehicleController>();
}

void VehicleInput::Enabled() {
    const Ref<VehicleController> truck = Truck();
    if (!truck) {
        _isSet = false;
        return;
    }
    _isSet = true;
    // Must come before the throttle and brake mode is set below, so that the mode goes to the new
    // truck's input and not to the previous one's.
    UpdateInstances();
    // The clamp keeps a stored value outside 0 to 3 from becoming an unknown scheme; a stored 7 is
    // taken as 3.
    control = Enums::Control(std::clamp(Prefs::Control(), 0, 3));
    if (standardInput) standardInput->SetThrottleAndBrakeMode(VehiclePhysics::ThrottleAndBrakeMode::Separate);
    _uiButtons = GetComponent<UIButtons>();
    // Starts the accelerometer filter from a real reading, so that the first tilt values do not
    // climb slowly from an old one.
    _acceleration = Input::Acceleration();
    // Also true outside the editor on any platform that is not mobile, which is what makes the
    // keyboard work there.
    _isEditor = Application::IsEditor() || !Application::IsMobilePlatform();
    if (const Ref<GameObject> pressed =
            GameObject::Find("UI/Controller/Right/Progressive/ThrottleSlider/Pressed"))
        _throttleSliderPressed = pressed->GetComponent<Image>();
    if (const Ref<GameObject> pressed =
            GameObject::Find("UI/Controller/Right/Progressive/BrakeSlider/Pressed"))
        _brakeSliderPressed = pressed->GetComponent<Image>();
    if (const Ref<GameObject> slider =
            GameObject::Find("UI/Controller/Right/Progressive/ThrottleSlider/Slider"))
        _throttleSlider = slider->GetComponent<Slider>();
    if (const Ref<GameObject> slider = GameObject::Find("UI/Controller/Right/Progressive/BrakeSlider/Slider"))
        _brakeSlider = slider->GetComponent<Slider>();
    SetSensitivity(Prefs::Sensitivity());
    UpdateAxis();
    _wheelTurningAudio = truck->vehicleAudio ? truck->vehicleAudio->wheels.wheelTurning : Ref<AudioSource>();
}

void VehicleInput::UpdateInstances() {
    const Ref<VehicleController> truck = Truck();
    if (!truck) return;
    vehicleController = truck->vehicleController;
    standardInput = truck->standardInput;
    vehicleToolkit = truck->vehicleToolkit;
}

void VehicleInput::SetSensitivity(float sensitivity) {
    _sensitivity = sensitivity;
    const Ref<VehicleController> truck = Truck();
    // Only trucks take their steering rates and tilt range from the sensitivity; for other
    // vehicles just the value itself is stored.
    if (!truck || truck->vehicleType != VehicleType::TRUCK) return;
    steerMoveRate = buttonCurve.Evaluate(sensitivity);
    // A sensitivity of 0.5 gives a centre rate of 0.7 and full lock at 30 degrees of tilt. At 1 it
    // is 1.0 (1.4 clamped) and 10 degrees, at 0 it is 0.1 and 50 degrees.
    steerCenterRate = std::clamp(1.4f * sensitivity, 0.1f, 1.0f);
    maxTiltAngle = 50.0f - 40.0f * sensitivity;
}

void VehicleInput::UpdateAxis() {
    const auto resolve = [](const char* axis, const char* fallback, std::string& name, bool& inverted,
                            bool& present) {
        name = Prefs::GetGamePadAxis(axis);
        // Without a saved binding the default axis is used. Whether the axis exists is tested only
        // here, so a changed binding takes effect when UpdateAxis runs again.
        if (name.empty()) name = fallback;
        inverted = Prefs::GetGamePadAxisInverted(axis);
        present = Input::TryGetAxisRaw(name).has_value();
    };
    resolve("Throttle", "GamePad10", _gamePadThrottleAxis, _gpThrottleInvert, _gamePadThrottleSet);
    resolve("Brake", "GamePad9", _gamePadBrakeAxis, _gpBrakeInvert, _gamePadBrakeSet);
    resolve("Steer", "GamePad3", _gamePadSteerAxis, _gpSteerInvert, _gamePadSteerSet);
}

void VehicleInput::Update() {
    const Ref<VehicleController> truck = Truck();
    // Nothing is written to the truck while one of these holds, so its last inputs stay. That is
    // why SetControlsVisibility clears them itself when it hides the controls.
    if (!_isSet || hasErrors || !truck || disableControls || walkMode) return;
    const bool isTruck = truck->vehicleType == VehicleType::TRUCK;
    const bool isCar = truck->vehicleType == VehicleType::CAR;
    ReadDevelopmentKeys();
    // Has to run before the scheme step, since AutoThrottle checks padBrake, while ApplyGamePad
    // has to run after it to merge with the scheme's result.
    ReadGamePad();
    RunSchemeStep(Prefs::Orientation(), isTruck, isCar);
    ApplyGamePad();
    // Read after the scheme step, so the steering release rate uses the speed of the frame before.
    if (vehicleToolkit) _speed = vehicleToolkit->speedInKph();
    if (standardInput) {
        (void)standardInput->SetExternalThrottle(throttle);
        (void)standardInput->SetExternalBrake(brake);
        (void)standardInput->SetExternalSteer(steer);
    }
    if (isTruck) TruckUpdate();
    StepTurningSound();
    // Must stay after the inputs are written above, because it overwrites the throttle just sent.
    StepHandbrakeCut();
    StepBrakeLights();
    if (isProgressive) StepSliders();
}

void VehicleInput::ReadDevelopmentKeys() {
    if (!_isEditor) {
        // Cleared because the scheme step combines these flags with the on-screen buttons.
        _t = _b = _l = _r = false;
        return;
    }
    _l = Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow);
    _r = Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow);
    _t = Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow);
    _b = Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow);
}

// A connected controller's resolved axes, each read once; a value within the dead zone takes no part.
void VehicleInput::ReadGamePad() {
    // Emptied before the check for a connected pad, so that unplugging one leaves no old value
    // behind.
    padThrottle.reset();
    padBrake.reset();
    padSteer.reset();
    if (Input::GetJoystickNames().empty()) return;
    const auto read = [](bool present, const std::string& axis, bool inverted) -> std::optional<float> {
        if (!present) return std::nullopt;
        const std::optional<float> raw = Input::TryGetAxisRaw(axis);
        if (!raw) return std::nullopt;
        const float value = inverted ? -*raw : *raw;
        // A reading of 0.04 gives nothing and leaves the other controls in charge; an inverted
        // -0.8 gives 0.8.
        if (std::fabs(value) <= PadDeadZone) return std::nullopt;
        return value;
    };
    padThrottle = read(_gamePadThrottleSet, _gamePadThrottleAxis, _gpThrottleInvert);
    padBrake = read(_gamePadBrakeSet, _gamePadBrakeAxis, _gpBrakeInvert);
    padSteer = read(_gamePadSteerSet, _gamePadSteerAxis, _gpSteerInvert);
}

void VehicleInput::ApplyGamePad() {
    // The stronger of pad and scheme wins for the pedals: a ramp at 0.3 and a pad at 0.6 give 0.6.
    // Steering is replaced outright, since two directions cannot be compared by size.
    if (padThrottle) throttle = std::max(throttle, std::clamp(*padThrottle, 0.0f, 1.0f));
    if (padBrake) brake = std::max(brake, std::clamp(*padBrake, 0.0f, 1.0f));
    if (padSteer) steer = std::clamp(*padSteer, -1.0f, 1.0f);
}

// Full throttle while a gear is engaged and nothing brakes: the brake pedal, the brake key or a
// pad brake (otherwise the brake key would give full throttle and brake together).
float VehicleInput::AutoThrottle(bool brakeHeld) const {
    const bool braking = brakeHeld || padBrake.has_value();
    // Without a toolkit the gear counts as 0, and the throttle stays at 0.
    const int gear = vehicleToolkit ? vehicleToolkit->engagedGear() : 0;
    return !braking && !stopVehicleRoutine && gear != 0 ? 1.0f : 0.0f;
}

void VehicleInput::RunSchemeStep(int orientation, bool isTruck, bool isCar) {
    // Only trucks and cars, in orientation 1 (portrait) or 2, are handled; otherwise the three
    // fields keep their values.
    if ((!isTruck && !isCar) || (orientation != 1 && orientation != 2)) return;
    const bool portrait = orientation == 1;
    const bool throttleHeld = ThrottlePressed || _t;
    const bool brakeHeld = BrakePressed || _b;
    const bool left = SteerLeftPressed || _l;
    const bool right = SteerRightPressed || _r;
    switch (control) {
        case Enums::Control::Buttons:
            if (isTruck) {
                // In portrait with the button scheme the throttle is automatic and the player only
                // brakes and steers. Truck pedals ramp, whereas a car's jump straight to 0 or 1.
                throttle = portrait ? AutoThrottle(brakeHeld) : Ramp(throttle, throttleHeld);
                brake = Ramp(brake, brakeHeld);
                SteerTruck(right, left);
            } else {
                throttle = portrait ? AutoThrottle(brakeHeld) : Set(throttleHeld && !stopVehicleRoutine);
                brake = Set(brakeHeld);
                // The car function takes left before right, the truck function right before left;
                // swapping them would reverse the steering.
                steer = ProcessCarSteeringValue(steer, left, right);
            }
            break;
        case Enums::Control::SteeringWheel:
            throttle = isTruck ? Ramp(throttle, throttleHeld) : Set(throttleHeld);
            brake = isTruck ? Ramp(brake, brakeHeld) : Set(brakeHeld);
            // The wheel's angle is the steering value itself, with no rate limit on top.
            steer = wheelAngle;
            break;
        case Enums::Control::Tilt:
            if (isTruck || !portrait) {
                throttle = Ramp(throttle, throttleHeld);
                brake = Ramp(brake, brakeHeld);
            } else {
                throttle = Set(ThrottlePressed);
                brake = Set(BrakePressed);
            }
            SteerWithTilt();
            break;
        case Enums::Control::Joystick:
            if (!portrait) break;
            if (isTruck) {
                throttle = Ramp(throttle, throttleHeld);
                brake = Ramp(brake, brakeHeld);
            } else {
                throttle = Set(ThrottlePressed);
                brake = Set(BrakePressed);
            }
            SteerWithJoystick(isTruck);
            break;
    }
}

void VehicleInput::SteerTruck(bool right, bool left) {
    steer = ProcessTruckSteeringValue(steer, right, left, steerMoveRate, steerCenterRate);
}

void VehicleInput::SteerWithJoystick(bool isTruck) {
    // The stick's deflection sets both the speed and the limit for trucks. At h = 0.5 with a move
    // rate of 2 the steering moves at 5 per second and stops at 0.5, although its target is 1. For
    // cars the deflection sets only the limit.
    const float h = JoystickHorizontal;
    _absJoystickHorizontal = std::fabs(h);
    if (isTruck)
        steer = ProcessTruckSteeringValue(steer, h > 0.0f, h < 0.0f,
                                          _absJoystickHorizontal * steerMoveRate * 5.0f, steerCenterRate);
    else
        steer = ProcessCarSteeringValue(steer, h<0.0f, h> 0.0f);
    // Skipped at 0, where limits of 0 would snap the steering to the centre and bypass the gradual
    // release.
    if (h != 0.0f) steer = std::clamp(steer, -_absJoystickHorizontal, _absJoystickHorizontal);
}

void VehicleInput::SteerWithTilt() {
    Gyroscope& gyro = Input::Gyro();
    if (!gyro.enabled) gyro.enabled = true;
    Input::SetCompensateSensors(true);
    _angle = ComputeTiltAngle(GetAcceleration());
    // With a range of 30 degrees, 15 degrees gives 0.5, and anything beyond 30 stays at 1.
    _steerInput = std::clamp(_angle / maxTiltAngle, -1.0f, 1.0f);
    // The null zone and the curve work on the size alone and the sign is put back at the end, so
    // both sides steer alike.
    const float x = NullZone(std::fabs(_steerInput));
    const float shaped = VehiclePhysics::BiasedRatio(x, steeringNonLinearBias);
    steer = _steerInput < 0.0f ? -shaped : shaped;
}

float VehicleInput::ProcessTruckSteeringValue(float value, bool positivePressed, bool negativePressed,
                                              float moveRate, float centerRate) {
    float target = 0.0f;
    float rate = 0.0f;
    if (positivePressed || negativePressed) {
        // With both directions pressed the target is the current value, so the steering holds
        // still.
        target = positivePressed && negativePressed ? value : (positivePressed ? 1.0f : -1.0f);
        const bool towardPositive = target - value >= 0.0f;
        const bool valuePositive = value >= 0.0f;
        // Steering back across the centre is faster than steering further out. At -0.4 with right
        // pressed, a move rate of 2 and a centre rate of 0.7 give 2.7 per second until 0 is
        // reached, then 2.
        rate = towardPositive == valuePositive ? moveRate : moveRate + centerRate;
    } else {
        // With nothing pressed the steering returns to 0 at a rate that depends on speed. The
        // curve is read at 0.5 for 75 km/h, and at 1 for 150 km/h and above; reversing counts by
        // its size.
        rate = releaseCurve.Evaluate(std::min(std::fabs(_speed), 150.0f) / 150.0f) * steerReleaseRate;
    }
    _steeringTarget = target;
    _steeringRate = rate;
    return Toward(value, target, rate);
}

float VehicleInput::ProcessCarSteeringValue(float value, bool leftPressed, bool rightPressed) const {
    float target = 0.0f;
    if (leftPressed && rightPressed) {
        target = value;
    } else if (leftPressed) {
        // Opposite steering is dropped at once instead of being unwound: at 0.6 with left pressed,
        // the value restarts from 0 and heads for -1. At 3.33 per second full lock then takes
        // about 0.3 s.
        if (value > 0.0f) value = 0.0f;
        target = -1.0f;
    } else if (rightPressed) {
        if (value < 0.0f) value = 0.0f;
        target = 1.0f;
    }
    return Toward(value, target, carSteeringSpeed);
}

Vector3 VehicleInput::GetAcceleration() {
    if (SystemInfo::SupportsGyroscope()) return Input::Gyro().gravity;
    if (SystemInfo::SupportsAccelerometer()) {
        // A low-pass filter that smooths the shaking of the hand. With a pass of 7 at 60 frames
        // per second, each frame takes in about 12 percent of the difference; the clamp stops a
        // long frame from overshooting the reading.
        const float k = std::clamp(accelerometerFilterPass * Time::deltaTime(), 0.0f, 1.0f);
        const Vector3 reading = Input::Acceleration();
        _acceleration = _acceleration + (reading - _acceleration) * k;
        return _acceleration;
    }
    // Without a sensor this stands for a device held upright, which gives an angle of 0 and
    // straight steering.
    return {0.0f, -1.0f, 0.0f};
}

float VehicleInput::ComputeTiltAngle(Vector3 g) {
    // The tilt is the angle between gravity and its projection onto the plane where x is 0. For
    // (0.5, -0.866, 0) the projection is (0, -0.866, 0) and the angle 30 degrees, with the sign
    // taken from x.
    const Vector3 p{0.0f, g.y, g.z};
    const float d = std::sqrt(g.SqrMagnitude() * p.SqrMagnitude());
    const float angle =
        d < 1e-15f ? 0.0f : std::acos(std::clamp(Vector3::Dot(g, p) / d, -1.0f, 1.0f)) * 57.29578f;
    return g.x >= 0.0f ? angle : -angle;
}

float VehicleInput::NullZone(float ratio) const {
    // The formula below would divide by zero here. With a zone of 0.1, a ratio of 0.05 gives 0,
    // 0.55 gives 0.5 and 1 still gives 1.
    if (steeringNullZone == 1.0f) return 0.0f;
    return std::clamp((ratio - steeringNullZone) / (1.0f - steeringNullZone), 0.0f, 1.0f);
}

void VehicleInput::TruckUpdate() {
    const Ref<VehicleController> truck = Truck();
    VehiclePhysics::Vehicle* vehicle = vehicleController.Get();
    if (!truck || !vehicle) return;
    const int gear = vehicleToolkit ? vehicleToolkit->engagedGear() : 0;
    // Friction is written only when the throttle changes between pressed and released, using the
    // gear at that moment; _isFrictionSet remembers which side was written last.
    if (throttle > 0.0f && !_isFrictionSet) {
        (void)vehicle->engine().SetFrictionTorque(gear < 0 || Prefs::GearMode() ? 1200.0f : truck->friction);
        _isFrictionSet = true;
    } else if (throttle == 0.0f && _isFrictionSet) {
        _isFrictionSet = false;
        (void)vehicle->engine().SetFrictionTorque(gear != 0 ? 100.0f : truck->friction);
    }
    // The trailer brake reaches the handbrake through the driving layer, the handbrake's one writer.
    if (retarderInput != 0) {
        // The chosen level goes out only with the throttle at 0 and cruise control off, so that
        // the retarder does not work against the drive.
        const bool cruising = vehicle->speedControl().cruiseControl();
        vehicle->bus().Set(Bus::InputChannel, Bus::Input::Retarder,
                           throttle == 0.0f && !cruising ? retarderInput : 0);
    }
}

void VehicleInput::StepTurningSound() {
    AudioSource* sound = _wheelTurningAudio.Get();
    // _prevSteer moves only when the threshold is passed, so slow steering adds up: with steps of
    // 0.002 the third one, at 0.006, counts as movement.
    if (_speed < 3.0f && std::fabs(steer - _prevSteer) > 0.005f) {
        _prevSteer = steer;
        if (sound && !sound->isPlaying()) {
            sound->SetTime(_wheelTurningTime);
            sound->Play();
        }
    } else if (sound && sound->isPlaying()) {
        // The position is saved before stopping, so that the next turn continues the sound instead
        // of starting it over.
        _wheelTurningTime = sound->time();
        sound->Stop();
    }
}

// The handbrake cuts the engine's drive; the throttle field keeps its value.
void VehicleInput::StepHandbrakeCut() {
    const Ref<VehicleController> truck = Truck();
    if (handbrake == 1.0f && truck && truck->gear != 0 && truck->engineWorking == 1 && standardInput)
        (void)standardInput->SetExternalThrottle(0.0f);
}

void VehicleInput::StepBrakeLights() {
    // The lights are told only when the state changes, not on every frame.
    if (brake > 0.0f && !_brakeSet) {
        _brakeSet = true;
        if (_uiButtons) _uiButtons->SetBrakeLights(true);
    } else if (brake == 0.0f && _brakeSet) {
        _brakeSet = false;
        if (_uiButtons) _uiButtons->SetBrakeLights(false);
    }
    brakeTime = brake > 0.0f ? brakeTime + Time::deltaTime() : 0.0f;
}

// Fades the fill left behind by a released pedal: a full throttle bar empties in about 0.5 s, a
// brake bar in about 0.33 s. Below 0.01 it is left alone.
void VehicleInput::StepSliders() {
    if (!ThrottlePressed && _throttleSliderPressed && _throttleSliderPressed->fillAmount() > 0.01f)
        _throttleSliderPressed->SetFillAmount(Toward(_throttleSliderPressed->fillAmount(), 0.0f, 2.0f));
    if (!BrakePressed && _brakeSliderPressed && _brakeSliderPressed->fillAmount() > 0.01f)
        _brakeSliderPressed->SetFillAmount(Toward(_brakeSliderPressed->fillAmount(), 0.0f, 3.0f));
}

void VehicleInput::SetThrottle(float value) {
    if (_throttleSetZero) return;
    ThrottlePressed = true;
    throttlePedalValue = progressiveCurve.Evaluate(value);
    if (_throttleSliderPressed) _throttleSliderPressed->SetFillAmount(value);
    // Setting the slider back to 0 calls this listener again. The flag makes that inner call
    // return at once; otherwise it would overwrite the pedal value and the fill with those for 0.
    _throttleSetZero = true;
    if (_throttleSlider) _throttleSlider->SetValue(0.0f);
    _throttleSetZero = false;
}

void VehicleInput::SetBrake(float value) {
    if (_brakeSetZero) return;
    BrakePressed = true;
    brakePedalValue = progressiveCurve.Evaluate(value);
    if (_brakeSliderPressed) _brakeSliderPressed->SetFillAmount(value);
    // Guards the brake slider's reset against the same inner call as in SetThrottle.
    _brakeSetZero = true;
    if (_brakeSlider) _brakeSlider->SetValue(0.0f);
    _brakeSetZero = false;
}

void VehicleInput::SliderUp(const std::string& name) {
    // Any name other than Throttle releases the brake.
    if (name == "Throttle")
        ThrottlePressed = false;
    else
        BrakePressed = false;
}

void VehicleInput::SetControlsVisibility(bool state) {
    if (!_controlsWindow)
        if (const Ref<UIWindowManager> windows = UIWindowManager::Instance())
            _controlsWindow = windows->GetWindow<ControlsWindow>();
    if (_controlsWindow) _controlsWindow->SetEnabled(state);
    // This stops Update from the next frame on, so the released pedals, centred steering and full
    // handbrake have to be sent here once. When the controls are shown again, Update takes over.
    disableControls = !state;
    if (state) return;
    throttle = brake = steer = 0.0f;
    if (!standardInput) return;
    (void)standardInput->SetExternalThrottle(0.0f);
    (void)standardInput->SetExternalBrake(0.0f);
    (void)standardInput->SetExternalSteer(0.0f);
    (void)standardInput->SetExternalHandbrake(1.0f);
}

// The gear name is taken by value because the routine outlives the call that started it, and a
// reference could dangle after the first wait.
Coroutine VehicleInput::NaturallyStopVehicle(std::string targetGear, std::function<void()> onComplete) {
    for (;;) {
        const float v = vehicleToolkit ? vehicleToolkit->speedInKph() : 0.0f;
        // Only rolling forwards with R or backwards with D calls for braking. At 20 km/h with R it
        // brakes until the speed is 0 or below; any other gear name, or no toolkit, goes straight
        // to the gear change.
        const bool against = (v > 0.0f && targetGear == "R") || (v < 0.0f && targetGear == "D");
        if (!against) break;
        if (standardInput) {
            (void)standardInput->SetExternalThrottle(0.0f);
            (void)standardInput->SetExternalBrake(1.0f);
        }
        // The fields are set as well as the inputs, because Update moves on from them and writes
        // them to the same inputs.
        throttle = 0.0f;
        brake = 1.0f;
        co_await NextFrame{};
    }
    const Ref<GameManager> manager = GameManager::Instance();
    Ref<UIButtons> buttons = manager ? RefCast<UIButtons>(manager->buttons) : Ref<UIButtons>();
    if (!buttons) buttons = _uiButtons;
    if (buttons) buttons->GearChangeMode(targetGear);
    if (onComplete) onComplete();
    // Cleared last, because AutoThrottle gives no throttle while this handle is set, and so the
    // automatic throttle waits for the gear change.
    stopVehicleRoutine = {};
}

// Registers the settings and the listeners under their names; per-frame state such as _speed and
// the pad readings is left out.
void VehicleInput::Reflect(TypeBuilder<VehicleInput>& type) {
    type.Base<Behaviour>()
        .Field("_uiButtons", &VehicleInput::_uiButtons)
        .Field("_controlsWindow", &VehicleInput::_controlsWindow)
        .Field("disableControls", &VehicleInput::disableControls)
        .Field("throttle", &VehicleInput::throttle)
        .Field("brake", &VehicleInput::brake)
        .Field("steer", &VehicleInput::steer)
        .Field("handbrake", &VehicleInput::handbrake)
        .Field("wheelAngle", &VehicleInput::wheelAngle)
        .Field("trailerBrake", &VehicleInput::trailerBrake)
        .Field("isProgressive", &VehicleInput::isProgressive)
        .Field("walkMode", &VehicleInput::walkMode)
        .Field("hasErrors", &VehicleInput::hasErrors)
        .Field("retarderInput", &VehicleInput::retarderInput)
        .Field("steeringMode", &VehicleInput::steeringMode)
        .Field("carSteeringSpeed", &VehicleInput::carSteeringSpeed)
        .Field("steerMoveRate", &VehicleInput::steerMoveRate)
        .Field("steerReleaseRate", &VehicleInput::steerReleaseRate)
        .Field("steerCenterRate", &VehicleInput::steerCenterRate)
        .Field("accelerometerFilterPass", &VehicleInput::accelerometerFilterPass)
        .Field("buttonCurve", &VehicleInput::buttonCurve)
        .Field("releaseCurve", &VehicleInput::releaseCurve)
        .Field("progressiveCurve", &VehicleInput::progressiveCurve)
        .Field("control", &VehicleInput::control)
        .Field("maxTiltAngle", &VehicleInput::maxTiltAngle)
        .Field("steeringNonLinearBias", &VehicleInput::steeringNonLinearBias)
        .Field("steeringNullZone", &VehicleInput::steeringNullZone)
        .Field("brakeTime", &VehicleInput::brakeTime)
        .Method("SetThrottle", &VehicleInput::SetThrottle)
        .Method("SetBrake", &VehicleInput::SetBrake)
        .Method("SliderUp", &VehicleInput::SliderUp)
        .Method("SetControlsVisibility", &VehicleInput::SetControlsVisibility)
        .Method("SetSensitivity", &VehicleInput::SetSensitivity)
        .Method("UpdateAxis", &VehicleInput::UpdateAxis)
        .Method("Enabled", &VehicleInput::Enabled);
}

}  // namespace Orvex
