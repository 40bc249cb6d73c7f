/*
 * Handles manual gear stepping and the gamepad bindings that can trigger it. GearChangeManual
 * works out a target gear, with ManualStepDown and ManualStepUp skipping over neighbouring gears
 * of equal ratio, and sends it to the controller and the vehicle's input bus. UpdateAxis turns the
 * stored bindings into cached keys and axis names, and StepGamePad reads those each time it runs.
 * Forward gears count from 1, neutral is 0 and reverse gears are negative, while the ratio lists
 * are indexed from 0.
 */
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "driving/UIButtons.h"
#include "driving/VehicleInput.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "foundation/Prefs.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {
namespace Bus = VehiclePhysics::Bus;

std::string Lower(std::string text) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

void UIButtons::SetManualButtonUsable(const char* path, bool usable) {
    if (const Ref<Transform> found = transform()->Find(path))
        if (const Ref<Button> button = found->GetComponent<Button>()) button->SetInteractable(usable);
}

// Down from forward gear g: below the group of g's ratio; a lowest group of one gear, or a target
// under the start gear, leads to reverse through t = d + 1.
int UIButtons::ManualStepDown(int g, int s) const {
    const std::vector<float>& ratios = vehicle->gearbox().forwardGearRatios();
    const int count = int(ratios.size());
    // A g beyond the list leaves r at 0; unless a ratio is itself 0, no group is then found. The
    // exact float comparison works because r is copied from the same list.
    const float r = g >= 1 && g - 1 < count ? ratios[std::size_t(g - 1)] : 0.0f;
    int highest = -1;
    for (int i = count - 1; i >= 0; --i)
        if (ratios[std::size_t(i)] == r) {
            highest = i;
            break;
        }
    int d = 0;
    if (highest == 0) {
        d = -2;
    } else if (highest > 0) {
        int j = highest;
        while (j >= 0 && ratios[std::size_t(j)] == r) --j;
        // j now sits on the top gear of the next lower group. With ratios 10, 10, 5, 5 and start
        // gear 1, gear 4 gives j = 1 and t = 2, so gear 3 of the same group is skipped.
        d = std::max(j, 0);
    }
    // With s = 2 and four different ratios, gear 2 gives d = 0, which is below 1. d becomes -1 and
    // t becomes 0, which the return turns into -1 so that the step does not end in neutral.
    if (d < s - 1) d = 1 - s;
    const int t = d + 1;
    return t == 0 ? -1 : t;
}

// Up from g: above the group of g's ratio; inside a top group (one gear or several equal ones) the
// gear stays; from neutral or below the start gear it goes to the start gear.
int UIButtons::ManualStepUp(int g, int s) const {
    const std::vector<float>& ratios = vehicle->gearbox().forwardGearRatios();
    const int count = int(ratios.size());
    const float r = g >= 1 && g - 1 < count ? ratios[std::size_t(g - 1)] : 0.0f;
    int lowest = -1;
    for (int i = 0; i < count; ++i)
        if (ratios[std::size_t(i)] == r) {
            lowest = i;
            break;
        }
    int u = 0;
    if (lowest >= 0) {
        int j = lowest;
        while (j < count && ratios[std::size_t(j)] == r) ++j;
        // With ratios 10, 10, 5, 5 and start gear 1, gear 1 gives j = 2 and so gear 3. From gear 3
        // no higher group is left, u is 2 and the result is gear 3 again.
        u = j < count ? j : g - 1;
    }
    return std::max(u, s - 1) + 1;
}

void UIButtons::GearChangeManual(int step) {
    // A step during a running gear change is dropped, not queued.
    if (!controller || !vehicle || controller->isGearChanging) return;
    Click();
    const int g = controller->gear;
    const int s = controller->currentStartGear;
    const int forward = int(vehicle->gearbox().forwardGearRatios().size());
    int t = 0;
    if (step == 0) {
        SetManualButtonUsable("Right/GearManual/Up", true);
        SetManualButtonUsable("Right/GearManual/Down", true);
        if (!isNeutral) {
            StopReverseBeeper();
            ChangeGear(false, true);
        }
        isNeutral = true;
        isReverse = false;
    } else if (step == -1) {
        SetManualButtonUsable("Right/GearManual/Up", true);
        // From neutral this gives -1, and from -1 it gives -2; the ratio groups matter only for
        // forward gears.
        t = g < 1 ? g - 1 : ManualStepDown(g, s);
        if (t < 0) {
            // Called on entering reverse, not when moving between reverse gears.
            if (!isReverse || isNeutral) ChangeGear(true, false);
            isReverse = true;
            isNeutral = false;
        }
    } else if (step == 1) {
        SetManualButtonUsable("Right/GearManual/Down", true);
        // From -1 the step skips neutral and goes straight to the start gear; from -3 it goes to
        // -2.
        t = g == -1 ? s : (g < -1 ? g + 1 : ManualStepUp(g, s));
        if (t >= 1) {
            if (isReverse || isNeutral) {
                StopReverseBeeper();
                ChangeGear(false, false);
            }
            isReverse = isNeutral = false;
        }
        if (t == s && controller->speedInKph() > 20.0f) {
            const float v = controller->vehicleToolkit ? controller->vehicleToolkit->speedInKph() : 0.0f;
            // Arriving at the start gear while rolling faster than 20 km/h picks a gear by speed
            // instead. With 12 forward gears, 35 km/h is half of 70 and gives gear 6; from 70 km/h
            // on it is the top gear.
            t = int(std::clamp(v, 0.0f, 70.0f) / 70.0f * float(forward));
            t = std::min(std::max(t, s - 1), forward);
        }
    }
    controller->nextGear = t;
    vehicle->bus().Set(Bus::InputChannel, Bus::Input::ManualGear, t);
    // Up is disabled on reaching the top gear from a forward gear, and Down at the last reverse
    // gear. A step the other way enables the button again near the start of its branch.
    if (g >= 1 && t == forward) SetManualButtonUsable("Right/GearManual/Up", false);
    if (-t == int(vehicle->gearbox().reverseGearRatios().size()))
        SetManualButtonUsable("Right/GearManual/Down", false);
}

void UIButtons::GearUpGamePad() {
    if (Prefs::GearMode()) {
        // GearChangeManual plays its own click, so this returns before the one below.
        GearChangeManual(1);
        return;
    }
    Click();
    DriveAtSpeed();
    StopReverseBeeper();
}

void UIButtons::GearDownGamePad() {
    if (Prefs::GearMode()) {
        GearChangeManual(-1);
        return;
    }
    Click();
    ChangeGear(true, false);
}

// StepGamePad works from the fields filled here, so a changed binding takes effect only after this
// runs again. An empty stored value falls back to the default.
void UIButtons::UpdateAxis() {
    const auto binding = [](const char* name, const char* fallback) {
        std::string value = Prefs::GetGamePadAxis(name);
        return value.empty() ? std::string(fallback) : value;
    };
    gpGearChange = binding("GearChange", "GamePad7");
    gpIndicator = binding("Indicator", "GamePad6");
    gpHeadlight = binding("Headlight", "joystick 1 button 1");
    gpCruiseControl = binding("CruiseControl", "joystick 1 button 5");
    gpRetarder = binding("Retarder", "joystick 1 button 4");
    gpStartStop = binding("StartStop", "joystick 1 button 3");
    gpWiper = binding("Wiper", "joystick 1 button 2");
    gpPark = binding("Park", "joystick 1 button 7");
    gpGearInvert = Prefs::GetGamePadAxisInverted("GearChange");
    gpIndicatorInvert = Prefs::GetGamePadAxisInverted("Indicator");
    const auto usable = [](const std::string& value) {
        // Accepts a name containing "button" in any letter case, so an axis name such as GamePad7
        // does not count as a key.
        return value != "NotSet" && Lower(value).find("button") != std::string::npos;
    };
    gpHeadlightCheck = usable(gpHeadlight);
    gpCruiseControlCheck = usable(gpCruiseControl);
    gpRetarderCheck = gpRetarder != "NotSet";
    gpStartStopCheck = usable(gpStartStop);
    gpWiperCheck = usable(gpWiper);
    gpParkCheck = usable(gpPark);
    // The key of each binding, found once: the frame step only reads the key states.
    gpHeadlightKey = KeyCodeFromName(gpHeadlight);
    gpCruiseControlKey = KeyCodeFromName(gpCruiseControl);
    gpRetarderKey = KeyCodeFromName(gpRetarder);
    gpStartStopKey = KeyCodeFromName(gpStartStop);
    gpWiperKey = KeyCodeFromName(gpWiper);
    gpParkKey = KeyCodeFromName(gpPark);
}

// Each push runs once: a button on the frame it goes down, an axis when it crosses +-0.5 away from
// the side it was last pushed to. Nothing runs while the player walks (the walker jumps with Y).
void UIButtons::StepGamePad() {
    const Ref<VehicleInput> input = GetComponent<VehicleInput>();
    if (input && input->walkMode) return;
    const auto pressed = [](bool usable, const std::optional<KeyCode>& key) {
        return usable && key && Input::GetKeyDown(*key);
    };
    if (pressed(gpHeadlightCheck, gpHeadlightKey)) Headlights();
    if (pressed(gpWiperCheck, gpWiperKey)) Wipers();
    if (pressed(gpStartStopCheck, gpStartStopKey)) StartStop();
    if (pressed(gpRetarderCheck, gpRetarderKey)) RedarderOnOff();
    if (pressed(gpCruiseControlCheck, gpCruiseControlKey)) CruiseControl();
    if (pressed(gpParkCheck, gpParkKey)) Handbrake();
    if (Input::GetJoystickNames().empty()) {  // no controller: both axes read 0
        // Clearing the latches makes an axis already held over when a controller appears count as
        // a new push.
        gearAxisLatch = indicatorAxisLatch = 0;
        return;
    }
    const auto side = [](const std::string& axis, bool inverted) {
        const std::optional<float> raw = Input::TryGetAxisRaw(axis);
        // An axis that cannot be read counts as centred.
        const float value = raw ? (inverted ? -*raw : *raw) : 0.0f;
        return value > 0.5f ? 1 : (value < -0.5f ? -1 : 0);
    };
    const int gearSide = side(gpGearChange, gpGearInvert);
    // Readings of 0.6, 0.7, 0.3 and 0.6 change gear twice: the second is still on the latched
    // side, and the third resets the latch to 0. A jump straight from one side to the other also
    // counts.
    if (gearSide != gearAxisLatch && gearSide != 0) gearSide > 0 ? GearUpGamePad() : GearDownGamePad();
    gearAxisLatch = gearSide;
    const int indicatorSide = side(gpIndicator, gpIndicatorInvert);
    // SignalClick toggles, so a second push to the same side switches that signal off.
    if (indicatorSide != indicatorAxisLatch && indicatorSide != 0)
        SignalClick(indicatorSide < 0 ? Enums::IndicatorState::Left : Enums::IndicatorState::Right);
    indicatorAxisLatch = indicatorSide;
}

}  // namespace Orvex
