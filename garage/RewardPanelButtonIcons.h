#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Image;

namespace Orvex {

// Greys the menu's daily-reward and spin-wheel icons while the device is off line (tested every
// 0.03 s of frame time).
class RewardPanelButtonIcons : public Behaviour {
public:
    static constexpr float CheckSeconds = 0.03f;

    Ref<Image> dailyRewardIcon;
    Ref<Image> spinWheelIcon;
    Color interactibleColor = Color::white;
    Color nonInteractibleColor{0.5f, 0.5f, 0.5f, 1.0f};

    static void Reflect(TypeBuilder<RewardPanelButtonIcons>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::Update); }
    void Update() override;

private:
    float updateTime = 0.0f;
};

}  // namespace Orvex
