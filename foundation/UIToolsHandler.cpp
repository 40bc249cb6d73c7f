/*
 * Repairs a row or column layout with a coroutine that runs on a shared helper object, made on the
 * first request. The group stays off across the wait, is then measured and placed by direct calls,
 * and is switched on last.
 */
#include "foundation/UIToolsHandler.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"

namespace Orvex {

namespace {
Ref<UIToolsHandler>& Cached() {
    static Ref<UIToolsHandler> instance;
    return instance;
}
}  // namespace

Ref<UIToolsHandler> UIToolsHandler::Handler() {
    Ref<UIToolsHandler>& instance = Cached();
    if (!instance) instance = GameObject::Create("UIToolsHandler")->AddComponent<UIToolsHandler>();
    return instance;
}

void UIToolsHandler::FixLayout(Ref<HorizontalOrVerticalLayoutGroup> layoutGroup) {
    if (!layoutGroup) return;
    const Ref<UIToolsHandler> handler = Handler();
    // Started on the handler rather than on the group, since the routine disables the group and
    // may outlive it.
    handler->StartCoroutine(handler->FixLayoutRoutine(layoutGroup));
}

Coroutine UIToolsHandler::FixLayoutRoutine(Ref<HorizontalOrVerticalLayoutGroup> layoutGroup) {
    layoutGroup->SetEnabled(false);
    co_await WaitForFixedUpdate{};
    // The group may have been destroyed during the wait; its handle then reads as empty and there
    // is nothing left to repair.
    if (!layoutGroup) co_return;
    LayoutRebuilder::ForceRebuildLayoutImmediate(layoutGroup->rectTransform());
    // The rebuild skips the switched-off group: measure its current children before placing them.
    layoutGroup->CalculateLayoutInputHorizontal();
    layoutGroup->CalculateLayoutInputVertical();
    // The cast succeeds only for a row, so a column takes the vertical call.
    if (RefCast<HorizontalLayoutGroup>(layoutGroup))
        layoutGroup->SetLayoutHorizontal();
    else
        layoutGroup->SetLayoutVertical();
    layoutGroup->SetEnabled(true);
}

void UIToolsHandler::Reflect(TypeBuilder<UIToolsHandler>& type) {
    type.Base<Behaviour>();
}

}  // namespace Orvex
