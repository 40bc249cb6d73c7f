/*
 * Runs the panel's show-and-hide cycle on three tweens and one coroutine. OnEnable starts the
 * fade-in and the icon's growth and launches CloseLater; the end of the growth starts the sway,
 * and the end of the fade-out deactivates the object. OnDisable then stops what is still running
 * and restores the resting look, so the next showing starts from the same state.
 */
#include "garage/DailyRewardReceivedAnim.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "foundation/AniMate.h"
#include "foundation/AniMates.h"

namespace Orvex {

void DailyRewardReceivedAnim::OnEnable() {
    if (canvasGroup) {
        fadeTween = AniMates::CanvasGroupFade(canvasGroup, 0.0f, 1.0f, FadeSeconds);
        canvasGroup->blocksRaycasts = true;
        canvasGroup->interactable = true;
    }
    if (icon) {
        const Ref<Transform> iconTransform = icon->transform();
        scaleTween = AniMates::AniScale(iconTransform, iconStartScale, iconEndScale, scaleDuration);
        const Ref<DailyRewardReceivedAnim> self(this);
        // Runs later, when the panel or the icon may be gone, so both are tested first; without an
        // up position the icon simply keeps its end scale.
        scaleTween->OnComplete += [self, iconTransform] {
            if (!self || !iconTransform || !self->iconUpPosition) return;
            self->shakeTween = AniMates::AniFollow(iconTransform, self->iconUpPosition, self->shakeDuration,
                                                   0.0f, false, true);
            self->shakeTween->SetLoop(AniMate::LoopType::PingPong);
            self->shakeTween->Start();
        };
    }
    StartCoroutine(CloseLater());
}

Coroutine DailyRewardReceivedAnim::CloseLater() {
    // Counted from enabling, not from the end of the fade-in: with the defaults the sway starts at
    // 0.5 s, the fade-out at 5 s, and the object is hidden at 5.25 s.
    co_await WaitForSeconds(panelOpenDuration);
    if (!canvasGroup) {
        gameObject()->SetActive(false);
        co_return;
    }
    const Ref<DailyRewardReceivedAnim> self(this);
    fadeTween = AniMates::CanvasGroupFade(canvasGroup, 1.0f, 0.0f, FadeSeconds, 0.0f, false);
    // Added before Start, so the handler is in place however soon the fade completes.
    fadeTween->OnComplete += [self] {
        if (self) self->gameObject()->SetActive(false);
    };
    fadeTween->Start();
}

void DailyRewardReceivedAnim::OnDisable() {
    // The fade goes too: a fade-out left running would hide the panel when it is next shown.
    for (auto* tween : {&fadeTween, &scaleTween, &shakeTween}) {
        if (*tween) (*tween)->Stop();
        tween->reset();
    }
    if (canvasGroup) canvasGroup->alpha = 0.0f;
    if (icon) {
        // The sway can be stopped anywhere on its path, so the position is put back explicitly.
        if (iconDefaultPosition) icon->transform()->SetLocalPosition(iconDefaultPosition->localPosition());
        icon->transform()->SetLocalScale(iconStartScale);
    }
}

void DailyRewardReceivedAnim::Reflect(TypeBuilder<DailyRewardReceivedAnim>& type) {
    type.Base<Behaviour>()
        .Field("canvasGroup", &DailyRewardReceivedAnim::canvasGroup)
        .Field("icon", &DailyRewardReceivedAnim::icon)
        .Field("panelOpenDuration", &DailyRewardReceivedAnim::panelOpenDuration)
        .Field("iconStartScale", &DailyRewardReceivedAnim::iconStartScale)
        .Field("iconEndScale", &DailyRewardReceivedAnim::iconEndScale)
        .Field("scaleDuration", &DailyRewardReceivedAnim::scaleDuration)
        .Field("iconDefaultPosition", &DailyRewardReceivedAnim::iconDefaultPosition)
        .Field("iconUpPosition", &DailyRewardReceivedAnim::iconUpPosition)
        .Field("shakeDuration", &DailyRewardReceivedAnim::shakeDuration);
}

}  // namespace Orvex
