/*
 * Moves the bar's image by a share of the remaining distance each frame and loops it.
 */
#include "foundation/LoadBarAnimate.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"

namespace Orvex {

void LoadBarAnimate::OnEnable() {
    bar = GetComponent<Image>();
    pos = StartX;
}

void LoadBarAnimate::Update() {
    // With a fixed step of 0.02 the share is 0.01, so the first move is 10, from -400 to -390. The
    // clamp prevents overshooting the target.
    pos += (TargetX - pos) * std::clamp(Time::fixedDeltaTime() * 0.5f, 0.0f, 1.0f);
    if (bar) {
        if (const Ref<RectTransform> rect = bar->rectTransform()) rect->SetAnchoredPosition({pos, 0.0f});
    }
    if (pos > RestartAfterX) pos = StartX;
}

void LoadBarAnimate::Reflect(TypeBuilder<LoadBarAnimate>& type) {
    type.Base<Behaviour>().Field("bar", &LoadBarAnimate::bar).Field("pos", &LoadBarAnimate::pos);
}

}  // namespace Orvex
