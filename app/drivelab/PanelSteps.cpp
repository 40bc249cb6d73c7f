/*
 * Turns text steps into actions on the driving screen: operations called by name through
 * reflection, simulated pointer presses, and joystick or gyroscope input. Run receives the word
 * list with an index and moves the index past the words it uses, so the caller can continue from
 * there. Each step that succeeds ends by running a frame, which lets the scene react before the
 * next step; a step that fails returns before any frame runs. Objects are looked up again for each
 * step, and only the simulated pointer is kept here between steps.
 */
#include "app/drivelab/PanelSteps.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "app/toolkit/JsonLines.h"
#include "driving/ControlsWindow.h"
#include "driving/UIButtons.h"
#include "engine/core/Invariant.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ReflectionContext.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/PointerSimulator.h"

namespace DriveLab {

namespace {

Result<void> Fail(const std::string& why) {
    return Result<void>::Failure(why);
}

// Calls `operation` on the component as a persistent listener would: no argument when the
// method takes none, else the next word converted to its argument.
Result<void> Call(Component& component, const std::string& operation, const std::vector<std::string>& words,
                  std::size_t& i) {
    const TypeInfo* type = TypeRegistry::Global().TypeOf(component);
    if (!type) return Fail("the component has no registered type");
    const TypeInfo* owner = nullptr;
    const MethodInfo* method = type->FindMethod(operation, &owner);
    if (!method) return Fail(type->FullName() + " has no operation \"" + operation + "\"");
    // The method may be declared by a base type and then expects a pointer to that base. With
    // several bases that address can differ from the component's own, so the object is cast to the
    // owner before the call.
    void* object = type->CastTo(type->FromComponent(component), *owner);
    JsonReadContext context;
    // No word is consumed here, so the word after the operation stays in place for the next step.
    if (!method->Argument()) {
        if (!method->Invoke(object, context)) return Fail(operation + ": " + context.ErrorText());
        return Result<void>::Success();
    }
    if (i >= words.size()) return Fail(operation + " takes an argument");
    // The index moves on even when the conversion fails.
    if (!method->InvokeText(object, words[i++], context)) return Fail(operation + ": " + context.ErrorText());
    return Result<void>::Success();
}

}  // namespace

bool PanelSteps::Handles(const std::string& step) {
    // Run treats a name it does not recognise as a release, so only names accepted here may be
    // passed to it. A new step has to be added in both places.
    return step == "panel" || step == "controls" || step == "click" || step == "press" || step == "release" ||
           step == "pad" || step == "pad-button" || step == "tilt";
}

void PanelSteps::Print(std::ostream& out) {
    const Ref<GameObject> controls = GameObject::Find("UI/Controller");
    const Ref<Orvex::UIButtons> panel =
        controls ? controls->GetComponent<Orvex::UIButtons>() : Ref<Orvex::UIButtons>();
    if (!panel) return;
    const TypeInfo* info = TypeRegistry::Global().TypeOf(*panel.Get());
    if (!info) return;
    void* object = info->FromComponent(*panel.Get());
    for (const MemberInfo& member : info->OwnMembers()) {
        JsonWriteContext context;
        JsonLines::Write(out, "panel." + member.Name(), member.Write(object, context));
    }
    out << "panel.clicks=" << panel->clicks << "\n";
}

namespace {

Result<void> PadStep(const std::string& step, const std::vector<std::string>& words, std::size_t& i) {
    // Reads the next word as a number. The result is empty for a missing word, for text that does
    // not parse and for infinity or NaN, so callers need only one check.
    const auto number = [&]() -> std::optional<float> {
        if (i >= words.size()) return std::nullopt;
        const std::optional<float> value = Invariant::ParseFloat(words[i++]);
        return value && std::isfinite(*value) ? value : std::nullopt;
    };
    // Handled ahead of the joystick setup, so a tilt step alone does not connect a pad.
    if (step == "tilt") {
        const std::string text = i < words.size() ? words[i++] : std::string();
        float x = 0.0f, y = 0.0f, z = 0.0f;
        char c1 = 0, c2 = 0;
        std::istringstream in(text);
        // The separators are read as characters and then checked: "0,-1,0" gives 0, -1 and 0,
        // while "0;-1;0" fails.
        if (!(in >> x >> c1 >> y >> c2 >> z) || c1 != ',' || c2 != ',')
            return Fail("step \"tilt\" takes X,Y,Z");
        Input::Gyro().gravity = Vector3(x, y, z);
        return Result<void>::Success();
    }
    // Set before the value is fed, so the joystick is already listed when its input arrives.
    Input::SetJoystickNames({"drivelab pad"});
    if (step == "pad") {
        // Read into separate variables to fix the order, axis first; as arguments of one call they
        // could be evaluated in either order.
        const std::optional<float> axis = number();
        const std::optional<float> value = number();
        if (!axis || !value || *axis < 0.0f || *axis != std::floor(*axis))
            return Fail("step \"pad\" takes AXIS VALUE");
        Input::FeedJoystickAxis(int(*axis), *value);
        return Result<void>::Success();
    }
    const std::optional<float> button = number();
    const std::string state = i < words.size() ? words[i++] : std::string();
    // Only whole numbers from 0 to 19 pass, so 2.5 and 20 are refused. Button 3 becomes
    // JoystickButton0 + 3.
    if (!button || *button < 0.0f || *button > 19.0f || *button != std::floor(*button) ||
        (state != "down" && state != "up"))
        return Fail("step \"pad-button\" takes N down|up");
    Input::FeedKey(KeyCode(int(KeyCode::JoystickButton0) + int(*button)), state == "down");
    return Result<void>::Success();
}

}  // namespace

Result<void> PanelSteps::Run(const std::string& step, const std::vector<std::string>& words, std::size_t& i,
                             const std::function<void()>& frame) {
    // This one check makes the first word safe to read for the panel and widget steps below.
    if (i >= words.size())
        return Fail("step \"" + step + "\" takes " +
                    (step == "panel" || step == "controls" ? "an operation" : "a scene path"));
    if (step == "pad" || step == "pad-button" || step == "tilt") {
        if (const Result<void> fed = PadStep(step, words, i); !fed) return fed;
        frame();
        return Result<void>::Success();
    }
    const std::string name = words[i++];
    if (step == "panel" || step == "controls") {
        const Ref<GameObject> controls = GameObject::Find("UI/Controller");
        const Ref<Component> target =
            !controls ? Ref<Component>()
                      : (step == "panel" ? Ref<Component>(controls->GetComponent<Orvex::UIButtons>())
                                         : Ref<Component>(controls->GetComponent<Orvex::ControlsWindow>()));
        if (!target)
            return Fail("step \"" + step + "\": no " + (step == "panel" ? "cab panel" : "controls window") +
                        " on UI/Controller");
        if (const Result<void> called = Call(*target.Get(), name, words, i); !called) return called;
        frame();
        return Result<void>::Success();
    }
    const Ref<GameObject> widget = GameObject::Find(name);
    const Ref<RectTransform> rect = widget ? widget->GetComponent<RectTransform>() : Ref<RectTransform>();
    // A release needs an existing widget too, although only press and click use its centre.
    if (!rect) return Fail("step \"" + step + "\": no widget at " + name);
    // Static, so that a press step and a later release step act on the same pointer, even from
    // different PanelSteps objects.
    static PointerSimulator pointer(0, false, false);
    if (step == "click") {
        pointer.Press(PointerSimulator::CentreOf(*rect.Get()));
        // This frame lets the scene see the widget held down before the release. With the closing
        // frame a click takes two frames, while press and release take one each.
        frame();
        pointer.Release();
    } else if (step == "press") {
        pointer.Press(PointerSimulator::CentreOf(*rect.Get()));
    } else {
        pointer.Release();
    }
    frame();
    return Result<void>::Success();
}

}  // namespace DriveLab
