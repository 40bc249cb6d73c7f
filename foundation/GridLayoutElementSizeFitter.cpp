/*
 * Sizes a grid's square cells from its own width and the number of children that take part in
 * layout. FitChildren does the whole job in one pass: it counts, computes, writes the cell size,
 * marks the group dirty and then raises the event. The enable routine repeats that pass over
 * several frames, with forced rebuilds of the surrounding layout in between, because the width it
 * reads can change as that layout settles.
 */
#include "foundation/GridLayoutElementSizeFitter.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace Orvex {

Ref<GridLayoutGroup> GridLayoutElementSizeFitter::Grid() {
    if (!grid) grid = GetComponent<GridLayoutGroup>();
    return grid;
}

// Restarts the public counter at zero on each call, so repeated calls do not add up. Activity is
// tested in the hierarchy, so the count is zero while this object itself is inactive.
int GridLayoutElementSizeFitter::CountChildren() {
    const Ref<Transform> own = transform();
    _childCountToCalculate = 0;
    for (int i = 0; i < own->childCount(); ++i) {
        const Ref<GameObject> child = own->GetChild(i)->gameObject();
        if (child->activeInHierarchy() && !LayoutUtility::IgnoresLayout(*child)) ++_childCountToCalculate;
    }
    return _childCountToCalculate;
}

void GridLayoutElementSizeFitter::FitChildren() {
    const Ref<GridLayoutGroup> group = Grid();
    const Ref<RectTransform> own = GetComponent<RectTransform>();
    const int count = CountChildren();
    // The zero count must stop here, as the cell size below divides by it.
    if (!group || !own || count == 0) return;
    const float n = static_cast<float>(count);
    // With width 320, paddings 10 and 10, spacing 5 and 4 children: (320 - 20 - 15) / 4 = 71.25.
    const float cell = (own->rect().width - static_cast<float>(group->padding.left) -
                        static_cast<float>(group->padding.right) - group->spacing.x * (n - 1.0f)) /
                       n;
    group->cellSize = {cell, cell};
    group->SetDirty();
    onFitChildren.Invoke();
}

void GridLayoutElementSizeFitter::OnEnable() {
    if (fitOnEnable) StartCoroutine(FitOnEnable());
}

Coroutine GridLayoutElementSizeFitter::FitOnEnable() {
    // The parent's second child is switched off and on again for one frame; never this object
    // itself, whose routine would stop with it and leave it switched off.
    const Ref<Transform> parent = transform()->parent();
    Ref<GameObject> toggled;
    if (parent && parent->childCount() >= 2) {
        toggled = parent->GetChild(1)->gameObject();
        if (toggled == gameObject()) toggled = {};
    }
    FitChildren();
    if (toggled) toggled->SetActive(false);
    co_await NextFrame{};
    if (toggled) toggled->SetActive(true);
    FitChildren();
    // The parent is looked up again because frames have passed since the first lookup. The nearer
    // layout is rebuilt before the one above it.
    if (const Ref<Transform> above = transform()->parent()) {
        LayoutRebuilder::ForceRebuildLayoutImmediate(RefCast<RectTransform>(above));
        if (const Ref<Transform> aboveThat = above->parent())
            LayoutRebuilder::ForceRebuildLayoutImmediate(RefCast<RectTransform>(aboveThat));
    }
    // Two further passes on later frames pick up any width change left by the rebuilds; listeners
    // can therefore hear onFitChildren up to four times per enabling.
    co_await NextFrame{};
    FitChildren();
    co_await NextFrame{};
    FitChildren();
}

void GridLayoutElementSizeFitter::Reflect(TypeBuilder<GridLayoutElementSizeFitter>& type) {
    type.Base<Behaviour>()
        .Field("onFitChildren", &GridLayoutElementSizeFitter::onFitChildren)
        .Field("fitOnEnable", &GridLayoutElementSizeFitter::fitOnEnable)
        .Method("FitChildren", &GridLayoutElementSizeFitter::FitChildren)
        .Method("CountChildren", &GridLayoutElementSizeFitter::CountChildren);
}

}  // namespace Orvex
