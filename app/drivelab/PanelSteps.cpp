#include "app/drivelab/PanelSteps.h"

#include <optional>

#include "driving/ControlsWindow.h"
#include "driving/UIButtons.h"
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
    void* object = type->CastTo(type->FromComponent(component), *owner);
    JsonReadContext context;
    if (!method->Argument()) {
        if (!method->Invoke(object, context)) return Fail(operation + ": " + context.ErrorText());
        return Result<void>::Success();
    }
    if (i >= words.size()) return Fail(operation + " takes an argument");
    if (!method->InvokeText(object, words[i++], context)) return Fail(operation + ": " + context.ErrorText());
    return Result<void>::Success();
}

}  // namespace

bool PanelSteps::Handles(const std::string& step) {
    return step == "panel" || step == "controls" || step == "click" || step == "press" || step == "release";
}

Result<void> PanelSteps::Run(const std::string& step, const std::vector<std::string>& words, std::size_t& i,
                             const std::function<void()>& frame) {
    if (i >= words.size())
        return Fail("step \"" + step + "\" takes " +
                    (step == "panel" || step == "controls" ? "an operation" : "a scene path"));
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
    if (!rect) return Fail("step \"" + step + "\": no widget at " + name);
    static PointerSimulator pointer(0, false, false);
    if (step == "click") {
        pointer.Press(PointerSimulator::CentreOf(*rect.Get()));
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
