#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

template <class T>
class TypeBuilder;
class Slider;
class Text;

namespace Orvex {

// Shows a slider's value with exactly two decimals ("0.50", invariant culture) while enabled.
class CustomSlider : public Behaviour {
public:
    Ref<Slider> slider;
    Ref<Text> valueText;

    void UpdateValueText(float value);

    static void Reflect(TypeBuilder<CustomSlider>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Slider> listened;
    Event<float>::Id listener = 0;
};

}  // namespace Orvex
