// The named axes and buttons of Input.
#include <cmath>
#include <utility>

#include "engine/input/Input.h"
#include "engine/input/InputState.h"

namespace {

// Axes and buttons read the keys as other readers than the keyboard's holder see them.
bool Held(const InputState& state, KeyCode key) {
    // None marks an unused slot of an axis and is ruled out before the bitset is indexed.
    return key != KeyCode::None && state.held[static_cast<int>(key)] && KeyVisible(state, key);
}

// Takes the down or the up bits, so one test serves both GetButtonDown and GetButtonUp.
bool Went(const InputState& state, const std::bitset<KeyCodeCount>& bits, KeyCode key) {
    return key != KeyCode::None && bits[static_cast<int>(key)] && KeyVisible(state, key);
}

// Opposite keys cancel to 0, and holding a key together with its alternative still counts as 1,
// not 2.
float KeyTarget(const InputState& state, const InputAxis& axis) {
    const float positive = Held(state, axis.positive) || Held(state, axis.altPositive) ? 1.0f : 0.0f;
    const float negative = Held(state, axis.negative) || Held(state, axis.altNegative) ? 1.0f : 0.0f;
    return positive - negative;
}

// With a dead zone of 0.19, a raw 0.6 gives (0.6 - 0.19) / 0.81, about 0.51, and a raw -1 gives
// -1. A dead zone of 0 passes the value through unchanged.
float JoystickValue(const InputState& state, const InputAxis& axis) {
    if (axis.axis < 0 || axis.axis >= Input::JoystickAxisCount) return 0.0f;
    const float raw = state.joystick[axis.axis];
    const float magnitude = std::fabs(raw);
    if (magnitude < axis.dead) return 0.0f;
    // Rescale past the dead zone so the stick still reaches 1 at full deflection.
    const float scaled = axis.dead < 1.0f ? (magnitude - axis.dead) / (1.0f - axis.dead) : 0.0f;
    return raw < 0.0f ? -scaled : scaled;
}

// Works on this frame's movement, so the result is not limited to -1..1: 12 pixels at a
// sensitivity of 0.1 read 1.2. Callers should not multiply it by the frame time again.
float MouseValue(const InputState& state, const InputAxis& axis) {
    switch (axis.axis) {
        case 0:
            return state.mouseDelta.x * axis.sensitivity;
        case 1:
            return state.mouseDelta.y * axis.sensitivity;
        case 2:
            return state.scroll.y * axis.sensitivity;
        default:
            return 0.0f;
    }
}

// Value of one entry; raw for keys means -1, 0 or 1.
float EntryValue(const InputState& state, size_t index, bool raw) {
    const InputAxis& axis = state.axes[index];
    float value = 0.0f;
    switch (axis.source) {
        case InputAxis::Source::Keys:
            // Only key entries differ between raw and smoothed; mouse and joystick entries read
            // the same either way.
            value = raw ? KeyTarget(state, axis) : state.axisValues[index];
            break;
        case InputAxis::Source::Mouse:
            value = MouseValue(state, axis);
            break;
        case InputAxis::Source::Joystick:
            value = JoystickValue(state, axis);
            break;
    }
    // Inverted on reading, so axisValues holds the value before inversion.
    return axis.invert ? -value : value;
}

// The entry value of largest magnitude among the entries with this name; nothing when none.
std::optional<float> NamedValue(std::string_view name, bool raw) {
    const InputState& state = TheInputState();
    std::optional<float> best;
    for (size_t i = 0; i < state.axes.size(); ++i) {
        if (state.axes[i].name != name) continue;
        const float value = EntryValue(state, i, raw);
        if (!best || std::fabs(value) > std::fabs(*best)) best = value;
    }
    return best;
}

// Tries the four key slots of each entry with this name and stops at the first match. A name that
// exists but has no keys bound, such as a mouse axis, reads false without a log.
template <typename Test>
bool AnyButton(std::string_view name, Test test) {
    const InputState& state = TheInputState();
    bool found = false;
    for (const InputAxis& axis : state.axes) {
        if (axis.name != name) continue;
        found = true;
        if (test(axis.positive) || test(axis.altPositive) || test(axis.negative) || test(axis.altNegative))
            return true;
    }
    if (!found) ReportUnknownInputName("button", name);
    return false;
}

}  // namespace

// Moves each key entry's stored value towards its target; entries of other sources keep an unused
// slot so that both vectors share one index.
void UpdateInputAxes(InputState& state, float deltaSeconds) {
    state.axisValues.resize(state.axes.size(), 0.0f);
    for (size_t i = 0; i < state.axes.size(); ++i) {
        const InputAxis& axis = state.axes[i];
        if (axis.source != InputAxis::Source::Keys) continue;
        float& value = state.axisValues[i];
        const float target = KeyTarget(state, axis);
        if (target != 0.0f) {
            // From 0.5 towards -1 with a step of 0.3, snapping gives -0.3 in this frame; without
            // it the value would only fall to 0.2.
            if (axis.snap && value * target < 0.0f) value = 0.0f;
            // At sensitivity 3 and 0.02 s per frame the step is 0.06, so reaching 1 from rest
            // takes 17 frames.
            value = Mathf::MoveTowards(value, target, axis.sensitivity * deltaSeconds);
        } else {
            // Also taken while opposite keys are held together, since their target is 0.
            value = Mathf::MoveTowards(value, 0.0f, axis.gravity * deltaSeconds);
        }
    }
}

float Input::GetAxis(std::string_view name) {
    const auto value = NamedValue(name, false);
    if (!value) ReportUnknownInputName("axis", name);
    return value.value_or(0.0f);
}

float Input::GetAxisRaw(std::string_view name) {
    const auto value = NamedValue(name, true);
    if (!value) ReportUnknownInputName("axis", name);
    return value.value_or(0.0f);
}

// Leaves the empty result to the caller, so probing for an optional axis writes no log.
std::optional<float> Input::TryGetAxisRaw(std::string_view name) {
    return NamedValue(name, true);
}

// Matches entries of any source, so names of buttons count as well.
bool Input::HasAxis(std::string_view name) {
    for (const InputAxis& axis : TheInputState().axes) {
        if (axis.name == name) return true;
    }
    return false;
}

bool Input::GetButton(std::string_view name) {
    const InputState& state = TheInputState();
    return AnyButton(name, [&](KeyCode key) { return Held(state, key); });
}

// Judged per key: pressing a second key bound to the button reads down again while the first is
// still held.
bool Input::GetButtonDown(std::string_view name) {
    const InputState& state = TheInputState();
    return AnyButton(name, [&](KeyCode key) { return Went(state, state.down, key); });
}

bool Input::GetButtonUp(std::string_view name) {
    const InputState& state = TheInputState();
    return AnyButton(name, [&](KeyCode key) { return Went(state, state.up, key); });
}

const std::vector<InputAxis>& Input::Axes() {
    return TheInputState().axes;
}

// The values are resized along with the table because EntryValue indexes them unchecked, possibly
// before the next frame. Zeroing them keeps an old axis's motion from leaking into a new entry.
void Input::SetAxes(std::vector<InputAxis> axes) {
    InputState& state = TheInputState();
    state.axes = std::move(axes);
    state.axisValues.assign(state.axes.size(), 0.0f);
}
