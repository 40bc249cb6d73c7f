#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/LayoutInterfaces.h"

namespace LayoutUtility {
namespace {

bool Counts(Component* component) {
    auto* behaviour = dynamic_cast<Behaviour*>(component);
    return behaviour == nullptr || behaviour->isActiveAndEnabled();
}

template <class Getter>
float LayoutProperty(const RectTransform& rect, Getter getter, float fallback) {
    const GameObject* object = rect.Owner();
    if (object == nullptr) return fallback;
    float value = fallback;
    int bestPriority = INT_MIN;
    for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
        Component* component = object->GetComponentAt(i).Get();
        const auto* element = dynamic_cast<const ILayoutElement*>(component);
        if (element == nullptr || !Counts(component)) continue;
        const int priority = element->layoutPriority();
        if (priority < bestPriority) continue;
        const float property = getter(*element);
        if (property < 0.0f) continue;
        if (priority > bestPriority) {
            value = property;
            bestPriority = priority;
        } else if (property > value) {
            value = property;
        }
    }
    return value;
}

}  // namespace

float GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                     : LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float GetPreferredSize(const RectTransform& rect, int axis) {
    const float preferred =
        axis == 0 ? LayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                  : LayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    return std::max(GetMinSize(rect, axis), preferred);
}

float GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

bool IgnoresLayout(const GameObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* component = object.GetComponentAt(i).Get();
        const auto* ignorer = dynamic_cast<const ILayoutIgnorer*>(component);
        if (ignorer != nullptr && Counts(component) && ignorer->ignoreLayout()) return true;
    }
    return false;
}

}  // namespace LayoutUtility
