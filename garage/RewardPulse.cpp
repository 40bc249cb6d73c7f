/*
 * Scales an icon up and back down in a coroutine until the icon is gone or the caller's test ends
 * it.
 */
#include "garage/RewardPulse.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"

namespace Orvex {

Coroutine RewardPulse::Run(Behaviour& host, Ref<Image> icon, Vector3 maxScale,
                           std::function<bool()> finished) {
    (void)host;  // ties the routine to its host
    while (icon) {
        // Progress runs on measured game time, so the 0.03 s steps need not land exactly.
        const double growStart = Time::timeAsDouble();
        for (float progress = 0.0f; progress < 1.0f;) {
            // With maxScale 1.3, 0.25 s of growth gives progress 0.25 and scale 1.075; a late step
            // is clamped to 1.
            progress = std::clamp(float(Time::timeAsDouble() - growStart) / GrowSeconds, 0.0f, 1.0f);
            if (!icon) co_return;
            icon->transform()->SetLocalScale(Vector3::Lerp(Vector3::one, maxScale, progress));
            if (progress < 1.0f) co_await WaitForSeconds(StepSeconds);
        }
        const double shrinkStart = Time::timeAsDouble();
        for (float progress = 0.0f; progress < 1.0f;) {
            co_await WaitForSeconds(StepSeconds);
            // The icon can go away during a wait, so it is tested again before each use.
            if (!icon) co_return;
            progress = std::clamp(float(Time::timeAsDouble() - shrinkStart) / ShrinkSeconds, 0.0f, 1.0f);
            icon->transform()->SetLocalScale(Vector3::Lerp(maxScale, Vector3::one, progress));
        }
        // Tested only after a full shrink, so the icon is left at scale 1. An empty `finished`
        // means a single pulse.
        if (!finished || finished()) co_return;
        co_await WaitForSeconds(StepSeconds);
    }
}

}  // namespace Orvex
