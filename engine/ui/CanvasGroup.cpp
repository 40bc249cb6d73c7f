/*
 * Folds the enabled groups on an object and its ancestors into one effective value. The three
 * Effective functions share the walk in VisitGroups and differ only in the callback, whose return
 * value decides whether the walk goes on. Nothing is cached, so each call reads the current
 * hierarchy.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace {

// Calls visit(group) for each enabled group from the object up, stopping after one that ignores
// its parents or when visit returns false.
template <class F>
void VisitGroups(const GameObject& object, F&& visit) {
    for (Transform* t = object.TransformPtr(); t != nullptr; t = t->parent().Get()) {
        bool stop = false;
        for (const Ref<CanvasGroup>& group : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!visit(*group)) return;
            // Acted on only after the inner loop, so other groups on the same object still count,
            // whatever their order.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    VisitGroups(object, [&](const CanvasGroup& group) {
        // A group at 0.5 under another at 0.5 gives 0.25.
        alpha *= group.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
    bool result = true;
    VisitGroups(object, [&](const CanvasGroup& group) {
        // Plain assignment is enough: the walk continues only while the result is true, so the
        // first false is final.
        result = group.interactable;
        return result;
    });
    return result;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
    bool result = true;
    VisitGroups(object, [&](const CanvasGroup& group) {
        result = group.blocksRaycasts;
        return result;
    });
    return result;
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& type) {
    type.Base<Behaviour>()
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
