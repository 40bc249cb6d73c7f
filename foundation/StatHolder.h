#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class CanvasGroup;
class Image;
class RectTransform;
class Text;

namespace Orvex {

// The widget of one shown stat row: label, value, separator line and the row's alpha group.
class StatHolder : public Behaviour {
public:
    Ref<Text> header;
    Ref<Text> value;
    Ref<Image> line;
    Ref<CanvasGroup> canvasGroup;
    Ref<Behaviour> shinyEffect;  // the shine sweep on the row

    // The row's own rectangle, looked up on the first read and kept.
    Ref<RectTransform> rectTransform();

    static void Reflect(TypeBuilder<StatHolder>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }

private:
    Ref<RectTransform> _rectTransform;
};

}  // namespace Orvex
