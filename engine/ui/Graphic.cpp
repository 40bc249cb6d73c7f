/*
 * Finds a graphic's canvas, mixes its drawn colour and decides whether a screen point hits it. The
 * canvas search and the hit test both climb the parent chain from the graphic's own object. The
 * cross-fade calls write only tint and rendererAlpha, which DrawnColor multiplies into color, so
 * the colour set on the graphic survives a transition.
 */
#include "engine/ui/Graphic.h"

#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransformUtility.h"

Ref<RectTransform> Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Ref<Canvas> Graphic::canvas() const {
    for (Transform* t = Owner() != nullptr ? Owner()->TransformPtr() : nullptr; t != nullptr;
         t = t->parent().Get()) {
        // A disabled canvas is passed over and the climb goes on to the parents.
        for (const Ref<Canvas>& c : t->gameObject()->GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) return c;
    }
    return {};
}

void Graphic::CrossFadeColor(Color target, float, bool, bool useAlpha) {
    // Without useAlpha the present tint alpha stays: a tint alpha of 0.5 and a target of (1, 0, 0,
    // 1) give (1, 0, 0, 0.5).
    tint = useAlpha ? target : Color(target.r, target.g, target.b, tint.a);
}

void Graphic::CrossFadeAlpha(float alpha, float, bool) {
    rendererAlpha = alpha;
}

Color Graphic::DrawnColor() const {
    const float groupAlpha = Owner() != nullptr ? CanvasGroup::EffectiveAlpha(*Owner()) : 1.0f;
    // Alphas multiply: color 0.8, tint 0.5, rendererAlpha 1 and groups 0.5 give 0.2.
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b,
            color.a * tint.a * rendererAlpha * groupAlpha};
}

bool Graphic::Raycast(Vector2 screenPoint, const Ref<Camera>& eventCamera) const {
    if (!raycastTarget || !isActiveAndEnabled()) return false;
    const Ref<RectTransform> rect = rectTransform();
    if (!rect || !RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera))
        return false;
    bool groupsDecided = false;  // an alpha group that ignores its parents ends the group checks
    for (Transform* t = Owner()->TransformPtr(); t != nullptr; t = t->parent().Get()) {
        GameObject& object = *t->gameObject().Get();
        bool stopAfterThis = false;
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component* component = object.GetComponentAt(i).Get();
            if (component == nullptr) continue;
            // Only a flag is set, so the other components on the canvas object are still checked,
            // whatever their order.
            if (auto* c = dynamic_cast<Canvas*>(component); c != nullptr && c->isActiveAndEnabled()) {
                // Masks and groups above a canvas that sorts on its own do not reach it.
                if (c->overrideSorting) stopAfterThis = true;
            }
            // A disabled group neither blocks the hit nor ends the group checks.
            if (auto* group = dynamic_cast<CanvasGroup*>(component); group != nullptr && !groupsDecided) {
                if (!group->enabled()) continue;
                if (!group->blocksRaycasts) return false;
                if (group->ignoreParentGroups) groupsDecided = true;
                continue;
            }
            // Filters are asked even once the groups are decided, so a mask above a group that
            // ignores its parents can still reject the point.
            if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(component); filter != nullptr) {
                if (auto* behaviour = dynamic_cast<Behaviour*>(component);
                    behaviour != nullptr && !behaviour->isActiveAndEnabled()) {
                    continue;
                }
                if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
            }
        }
        if (stopAfterThis) break;
    }
    return true;
}

void Graphic::SetLayoutDirty() {
    if (const GameObject* object = Owner()) LayoutRebuilder::MarkLayoutForRebuild(*object);
}

void Graphic::Reflect(TypeBuilder<Graphic>& type) {
    type.Base<Behaviour>()
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::material)
        .Method("SetNativeSize", &Graphic::SetNativeSize);
}
