#pragma once
#include <memory>

#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class CanvasGroup;
class Image;
class Transform;

namespace Orvex {

class AniMate;

// The reward-received panel's timeline: when the panel shows, it fades in over 0.25 s while the
// icon grows from `iconStartScale` to `iconEndScale`, then the icon sways (ping-pong) toward
// `iconUpPosition`; after `panelOpenDuration` the panel fades out and hides itself. Hiding it
// stops the tweens and puts the icon back.
class DailyRewardReceivedAnim : public Behaviour {
public:
    static constexpr float FadeSeconds = 0.25f;

    Ref<CanvasGroup> canvasGroup;
    Ref<Image> icon;
    float panelOpenDuration = 5.0f;
    Vector3 iconStartScale{0.5f, 0.5f, 0.5f};
    Vector3 iconEndScale{1.0f, 1.0f, 1.0f};
    float scaleDuration = 0.5f;
    Ref<Transform> iconDefaultPosition;
    Ref<Transform> iconUpPosition;
    float shakeDuration = 1.0f;

    static void Reflect(TypeBuilder<DailyRewardReceivedAnim>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnEnable() override;
    void OnDisable() override;

private:
    Coroutine CloseLater();

    std::shared_ptr<AniMate> fadeTween;
    std::shared_ptr<AniMate> scaleTween;
    std::shared_ptr<AniMate> shakeTween;
};

}  // namespace Orvex
