/*
 * Turns raw device reports into a snapshot that stays steady while a frame runs. Key, touch, text,
 * pointer and scroll reports wait in the shared InputState until BeginFrame applies them, so
 * readers agree whatever order they run in. BeginFrame handles keys first and the named axes last,
 * because the axes are computed from the key bits. Readers then combine those bits with
 * KeyVisible, which hides keyboard keys while some holder owns the keyboard. The state is one
 * function-local static, and its first use also installs the frame and reset hooks.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputState.h"
#include "engine/runtime/Engine.h"

InputState& TheInputState() {
    static InputState state;
    // The first use of input hooks it to the frame loop, so nothing else has to remember to.
    static const bool attached = (Input::AttachToEngine(), true);
    (void)attached;
    return state;
}

// The kind is part of the remembered key, so "axis:Foo" and "button:Foo" are each logged once. The
// size test comes first: once 512 names are stored, new ones are neither stored nor logged.
void ReportUnknownInputName(std::string_view what, std::string_view name) {
    InputState& state = TheInputState();
    const std::string key = std::string(what) + ':' + std::string(name);
    // Bounded: names come from code and settings, but a stored binding could be anything.
    if (state.reportedNames.size() >= 512 || !state.reportedNames.insert(key).second) return;
    Log::Error("Input", std::string(what) + " \"" + std::string(name) + "\" is not set up");
}

// Indexes the bitset unchecked, so callers must pass a key that is in range. Codes from Mouse0
// upwards skip both tests, which keeps mouse and gamepad buttons readable while text is typed.
bool KeyVisible(const InputState& state, KeyCode key) {
    const int index = static_cast<int>(key);
    if (index >= static_cast<int>(KeyCode::Mouse0)) return true;
    return state.keyboardHolders.empty() && !state.typed[index];
}

namespace {

// Index 0 counts as no key. The bitsets are indexed without a check of their own, so the public
// readers and FeedKey rely on this test.
bool ValidKey(KeyCode key) {
    const int index = static_cast<int>(key);
    return index > 0 && index < KeyCodeCount;
}

std::optional<KeyCode> Named(std::string_view name) {
    const auto key = KeyCodeFromName(name);
    if (!key) ReportUnknownInputName("key", name);
    return key;
}

// Relies on the mouse codes being consecutive from Mouse0; check the button with ValidMouseButton
// first.
KeyCode MouseKey(int button) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}
bool ValidMouseButton(int button) {
    return button >= 0 && button < MouseButtonCount;
}

// The pointer goes stale when a touch is added to or erased from the vector, so ApplyTouches looks
// it up again for each event.
Touch* FindTouch(std::vector<Touch>& touches, int fingerId) {
    for (Touch& touch : touches) {
        if (touch.fingerId == fingerId) return &touch;
    }
    return nullptr;
}

// Replays the queued events in order and records only real changes, so a repeated down for a held
// key sets nothing. A key tapped between two frames ends with down and up both set and held clear,
// so the tap is not lost.
void ApplyKeys(InputState& state) {
    state.down.reset();
    state.up.reset();
    // A typed key stays hidden through the frame it is released in.
    state.typed &= state.held;
    const bool keyboardHeld = !state.keyboardHolders.empty();
    for (const auto& event : state.keyEvents) {
        const int index = static_cast<int>(event.key);
        if (event.down && !state.held[index]) {
            state.held[index] = true;
            state.down[index] = true;
            // Marked at the moment of the press, so the key stays hidden even if the holder
            // releases the keyboard while it is still down.
            if (keyboardHeld && index < static_cast<int>(KeyCode::Mouse0)) state.typed[index] = true;
        } else if (!event.down && state.held[index]) {
            state.held[index] = false;
            state.up[index] = true;
        }
    }
    state.keyEvents.clear();
}

// Replays touch events over last frame's list. If finger 1 goes down, moves and lifts between two
// frames, this frame shows Began at the moved position, the next shows Ended, and the one after
// drops the touch.
void ApplyTouches(InputState& state, float deltaSeconds) {
    // Touches that ended last frame are gone; the rest stand still until told otherwise.
    std::erase_if(state.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& touch : state.touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = Vector2::zero;
        touch.deltaTime = deltaSeconds;
    }
    std::vector<InputState::TouchEvent> later;
    for (const auto& event : state.touchEvents) {
        Touch* touch = FindTouch(state.touches, event.fingerId);
        using Kind = InputState::TouchEvent::Kind;
        switch (event.kind) {
            case Kind::Down:
                if (touch) break;  // already down
                // With multi-touch off, another finger is ignored while any touch is listed, even
                // one that ended in this frame. Its later Move and Up events find no touch and are
                // dropped too.
                if (!state.multiTouch && !state.touches.empty()) break;
                state.touches.push_back(Touch{event.fingerId, event.position, event.position, Vector2::zero,
                                              deltaSeconds, 1, TouchPhase::Began, 1.0f});
                break;
            case Kind::Move:
                if (!touch || touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled)
                    break;
                // Adds up several moves in one frame and must run before position is overwritten:
                // x going 10, 14, 20 gives 4 + 6 = 10.
                touch->deltaPosition += event.position - touch->position;
                touch->position = event.position;
                // Began outranks Moved, so a reader waiting for the start of a touch does not miss
                // it when the finger also moves in that frame.
                if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
                break;
            case Kind::Up:
            case Kind::Cancel:
                if (!touch) break;
                // A touch that began in this frame ends in the next one, so its beginning is seen.
                if (touch->phase == TouchPhase::Began) {
                    later.push_back(event);
                    break;
                }
                touch->phase = event.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                break;
        }
    }
    // Replaces the queue rather than clearing it: postponed ends stay at the front, ahead of
    // whatever is fed before the next frame.
    state.touchEvents = std::move(later);
}

}  // namespace

// The range check inside GetTypedKey has to run before KeyVisible, which indexes without one. The
// same order holds for the down and up variants.
bool Input::GetKey(KeyCode key) {
    return GetTypedKey(key) && KeyVisible(TheInputState(), key);
}
bool Input::GetKeyDown(KeyCode key) {
    return GetTypedKeyDown(key) && KeyVisible(TheInputState(), key);
}
bool Input::GetKeyUp(KeyCode key) {
    return GetTypedKeyUp(key) && KeyVisible(TheInputState(), key);
}

bool Input::GetTypedKey(KeyCode key) {
    return ValidKey(key) && TheInputState().held[static_cast<int>(key)];
}
bool Input::GetTypedKeyDown(KeyCode key) {
    return ValidKey(key) && TheInputState().down[static_cast<int>(key)];
}
bool Input::GetTypedKeyUp(KeyCode key) {
    return ValidKey(key) && TheInputState().up[static_cast<int>(key)];
}

// Each id is stored once, so a single ReleaseKeyboard undoes repeated holds. The effect on
// KeyVisible is immediate, not delayed to the next frame.
void Input::HoldKeyboard(int holderId) {
    std::vector<int>& holders = TheInputState().keyboardHolders;
    if (std::find(holders.begin(), holders.end(), holderId) == holders.end()) holders.push_back(holderId);
}
// Keys pressed before the hold and still down become visible again once the last holder leaves;
// those pressed during it stay hidden through their typed bit.
void Input::ReleaseKeyboard(int holderId) {
    std::erase(TheInputState().keyboardHolders, holderId);
}
bool Input::KeyboardHeld() {
    return !TheInputState().keyboardHolders.empty();
}

// An unknown name is reported by Named and yields an empty optional, which short-circuits to
// false. The down and up variants work alike.
bool Input::GetKey(std::string_view name) {
    const auto key = Named(name);
    return key && GetKey(*key);
}

bool Input::GetKeyDown(std::string_view name) {
    const auto key = Named(name);
    return key && GetKeyDown(*key);
}

bool Input::GetKeyUp(std::string_view name) {
    const auto key = Named(name);
    return key && GetKeyUp(*key);
}

namespace {
// The keys other readers than the keyboard's holder see in `bits`.
bool AnyVisible(const InputState& state, const std::bitset<KeyCodeCount>& bits) {
    // Starts at 1 to skip the index that ValidKey rejects.
    for (int i = 1; i < KeyCodeCount; ++i) {
        if (bits[i] && KeyVisible(state, static_cast<KeyCode>(i))) return true;
    }
    return false;
}
}  // namespace

bool Input::AnyKey() {
    const InputState& state = TheInputState();
    return AnyVisible(state, state.held);
}
bool Input::AnyKeyDown() {
    const InputState& state = TheInputState();
    return AnyVisible(state, state.down);
}
const std::string& Input::InputString() {
    return TheInputState().text;
}

bool Input::GetMouseButton(int button) {
    return ValidMouseButton(button) && GetKey(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return ValidMouseButton(button) && GetKeyDown(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return ValidMouseButton(button) && GetKeyUp(MouseKey(button));
}
Vector3 Input::MousePosition() {
    return TheInputState().mousePosition;
}
Vector2 Input::MouseScrollDelta() {
    return TheInputState().scroll;
}
bool Input::MousePresent() {
    return TheInputState().mousePresent;
}

int Input::TouchCount() {
    return static_cast<int>(TheInputState().touches.size());
}

// Returns a copy, which keeps its values when the next BeginFrame changes the list.
Touch Input::GetTouch(int index) {
    const auto& touches = TheInputState().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Log::Error("Input", "touch index " + std::to_string(index) + " out of range (" +
                                std::to_string(touches.size()) + " touches)");
        return Touch{};
    }
    return touches[static_cast<size_t>(index)];
}

// Refers to the live list, which BeginFrame edits in place; don't keep iterators or element
// pointers across frames.
const std::vector<Touch>& Input::Touches() {
    return TheInputState().touches;
}
bool Input::TouchSupported() {
    return TheInputState().touchSupported;
}
bool Input::MultiTouchEnabled() {
    return TheInputState().multiTouch;
}
void Input::SetMultiTouchEnabled(bool enabled) {
    TheInputState().multiTouch = enabled;
}

Vector3 Input::Acceleration() {
    return TheInputState().acceleration;
}
// Mutable so that the game can set enabled and updateInterval. BeginFrame keeps those two and
// overwrites the readings, so a change of enabled shows in the readings from the next frame on.
Gyroscope& Input::Gyro() {
    return TheInputState().gyro;
}
bool Input::CompensateSensors() {
    return TheInputState().compensateSensors;
}
void Input::SetCompensateSensors(bool compensate) {
    TheInputState().compensateSensors = compensate;
}

float Input::GetJoystickAxis(int axis) {
    return axis >= 0 && axis < JoystickAxisCount ? TheInputState().joystick[axis] : 0.0f;
}

const std::vector<std::string>& Input::GetJoystickNames() {
    return TheInputState().joystickNames;
}

// Invalid keys are dropped here, which lets ApplyKeys index its bitsets unchecked.
void Input::FeedKey(KeyCode key, bool down) {
    if (ValidKey(key)) TheInputState().keyEvents.push_back({key, down});
}

void Input::FeedMouseButton(int button, bool down) {
    if (ValidMouseButton(button)) FeedKey(MouseKey(button), down);
}

// The last position before the frame wins. The flag tells a move to (0, 0) apart from no move at
// all.
void Input::FeedMousePosition(Vector2 position) {
    InputState& state = TheInputState();
    state.pendingMouse = position;
    state.mouseMoved = true;
}

// Summed, so two reports of 1 and 2 read as 3 in the next frame.
void Input::FeedScroll(Vector2 delta) {
    TheInputState().pendingScroll += delta;
}

void Input::FeedText(std::string_view utf8) {
    std::string& pending = TheInputState().pendingText;
    // A piece is taken whole or dropped whole, so the limit cannot cut a UTF-8 sequence in half.
    // With 4090 bytes pending, 10 more are refused but 6 still fit.
    if (pending.size() + utf8.size() <= 4096) pending.append(utf8);  // a frame's typing, bounded
}

void Input::FeedTouchDown(int fingerId, Vector2 position) {
    TheInputState().touchEvents.push_back({InputState::TouchEvent::Kind::Down, fingerId, position});
}

void Input::FeedTouchMove(int fingerId, Vector2 position) {
    TheInputState().touchEvents.push_back({InputState::TouchEvent::Kind::Move, fingerId, position});
}

void Input::FeedTouchUp(int fingerId) {
    TheInputState().touchEvents.push_back({InputState::TouchEvent::Kind::Up, fingerId, {}});
}

void Input::FeedTouchCancel(int fingerId) {
    TheInputState().touchEvents.push_back({InputState::TouchEvent::Kind::Cancel, fingerId, {}});
}

void Input::FeedAcceleration(Vector3 acceleration) {
    TheInputState().acceleration = acceleration;
}

// Stored even while the gyroscope is off, so switching it on shows the last fed values at the next
// BeginFrame without waiting for a new report.
void Input::FeedGyroscope(Quaternion attitude, Vector3 gravity, Vector3 rotationRate,
                          Vector3 userAcceleration) {
    Gyroscope& readings = TheInputState().gyroReadings;
    readings.attitude = attitude;
    readings.gravity = gravity;
    readings.rotationRate = rotationRate;
    readings.userAcceleration = userAcceleration;
}

// An index out of range is ignored; a value of 1.2 is stored as 1.
void Input::FeedJoystickAxis(int axis, float value) {
    if (axis < 0 || axis >= JoystickAxisCount) return;
    TheInputState().joystick[axis] = Mathf::Clamp(value, -1.0f, 1.0f);
}

void Input::SetJoystickNames(std::vector<std::string> names) {
    TheInputState().joystickNames = std::move(names);
}

void Input::SetDevicesPresent(bool mouse, bool touch) {
    InputState& state = TheInputState();
    state.mousePresent = mouse;
    state.touchSupported = touch;
}

void Input::BeginFrame(float unscaledDeltaSeconds) {
    InputState& state = TheInputState();
    // Zero, negative, huge and NaN times all become 0, since NaN fails both comparisons. Smoothed
    // axes then stand still for that frame.
    const float dt = unscaledDeltaSeconds > 0.0f && unscaledDeltaSeconds < 1e6f ? unscaledDeltaSeconds : 0.0f;
    ApplyKeys(state);
    state.text = std::move(state.pendingText);
    // A moved-from string has unspecified contents, so it is cleared explicitly before new text is
    // appended.
    state.pendingText.clear();
    // Measured against the old position, so it must precede the update below. From x = 100,
    // reports of 105 and then 112 give a delta of 12.
    state.mouseDelta = state.mouseMoved ? state.pendingMouse - Vector2(state.mousePosition) : Vector2::zero;
    if (state.mouseMoved) state.mousePosition = state.pendingMouse;
    state.mouseMoved = false;
    state.scroll = state.pendingScroll;
    state.pendingScroll = Vector2::zero;
    ApplyTouches(state, dt);
    // The gyroscope shows readings only while switched on.
    const bool enabled = state.gyro.enabled;
    const float interval = state.gyro.updateInterval;
    state.gyro = enabled ? state.gyroReadings : Gyroscope{};
    state.gyro.enabled = enabled;
    state.gyro.updateInterval = interval;
    // Runs after ApplyKeys so that a key pressed in this frame already moves its axis.
    UpdateInputAxes(state, dt);
}

// Also drops queued events, keyboard holders and the list of reported names, so an unknown name is
// logged again. A key still pressed reads as up until a new down is fed.
void Input::Reset() {
    InputState& state = TheInputState();
    state = InputState{};
}

void Input::AttachToEngine() {
    // Kept outside InputState, so Reset does not clear it and the hooks are not registered twice.
    static bool attached = false;
    if (attached) return;
    attached = true;
    // Ignores the hook's own argument and uses unscaled time, so key smoothing doesn't follow the
    // game's time scale.
    Engine::AddHook(EngineHook::InputBeginFrame, [](float) { BeginFrame(Time::unscaledDeltaTime()); });
    Engine::AddHook(EngineHook::Reset, [](float) { Reset(); });
}
