/*
 * Prepares tweens whose progress handler eases the raw progress and passes the result to a
 * caller's function, directly or as an interpolated value.
 */
#include "foundation/AniMates.h"

#include "engine/core/Mathf.h"

namespace Orvex {

std::shared_ptr<AniMate> AniMates::GetPreparedAnimate(std::shared_ptr<AniMate> aniMate, float duration,
                                                      float delay,
                                                      std::function<void(float)> functionToInvoke,
                                                      bool autoStart) {
    if (!aniMate) aniMate = AniMate::Create();
    // Clears a reused tween before the new handler is added, so earlier ones do not run beside it.
    aniMate->Dispose();
    // A shared pointer captured here would make the tween own itself and never be freed.
    AniMate* self = aniMate.get();  // the handler belongs to the tween, so it never outlives it
    aniMate->OnProgressing += [self, functionToInvoke = std::move(functionToInvoke)](float raw) {
        if (functionToInvoke) functionToInvoke(Utils::Easing(raw, self->ease));
    };
    aniMate->duration = duration;
    aniMate->delay = delay;
    if (autoStart) aniMate->Start();
    return aniMate;
}

std::shared_ptr<AniMate> AniMates::FloatLerp(std::function<void(float)> progressAction, float startValue,
                                             float endValue, float duration, float delay, bool autoStart) {
    return Prepare(
        duration, delay,
        [progressAction = std::move(progressAction), startValue, endValue](float p) {
            // With a range of 10 to 20, an overshooting p of 1.1 yields 20, not 21.
            if (progressAction) progressAction(Lerp(startValue, endValue, Mathf::Clamp01(p)));
        },
        autoStart);
}

std::shared_ptr<AniMate> AniMates::BezierQuad(std::function<void(Vector3)> progressAction,
                                              Vector3 startPosition, Vector3 controlPosition,
                                              Vector3 endPosition, float duration, float delay,
                                              bool autoStart) {
    return Prepare(
        duration, delay,
        [progressAction = std::move(progressAction), startPosition, controlPosition, endPosition](float p) {
            if (!progressAction) return;
            const float u = 1.0f - p;
            // The weights add up to 1: at p = 0.5 they are 0.25, 0.5 and 0.25, so the curve bends
            // toward the control point without generally reaching it.
            progressAction(u * u * startPosition + 2.0f * u * p * controlPosition + p * p * endPosition);
        },
        autoStart);
}

}  // namespace Orvex
