/*
 * Adds up frame time and, once CheckSeconds is reached, asks for connectivity once and gives
 * whichever icons are set the same tint.
 */
#include "garage/RewardPanelButtonIcons.h"

#include "engine/core/Time.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "foundation/Utils.h"

namespace Orvex {

void RewardPanelButtonIcons::Update() {
    updateTime += Time::deltaTime();
    if (updateTime < CheckSeconds) return;
    // The excess is dropped, not carried over: with frames of 0.02 s the test runs on every second
    // frame, 0.04 s apart.
    updateTime = 0.0f;
    const Color color = Utils::IsConnectedToInternet() ? interactibleColor : nonInteractibleColor;
    if (dailyRewardIcon) dailyRewardIcon->color = color;
    if (spinWheelIcon) spinWheelIcon->color = color;
}

void RewardPanelButtonIcons::Reflect(TypeBuilder<RewardPanelButtonIcons>& type) {
    type.Base<Behaviour>()
        .Field("dailyRewardIcon", &RewardPanelButtonIcons::dailyRewardIcon)
        .Field("spinWheelIcon", &RewardPanelButtonIcons::spinWheelIcon)
        .Field("interactibleColor", &RewardPanelButtonIcons::interactibleColor)
        .Field("nonInteractibleColor", &RewardPanelButtonIcons::nonInteractibleColor);
}

}  // namespace Orvex
