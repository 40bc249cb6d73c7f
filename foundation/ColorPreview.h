#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

template <class T>
class TypeBuilder;
class Graphic;

namespace Orvex {

class ColorPicker;

// Shows a colour picker's colour on another graphic, from its start on, following every change.
class ColorPreview : public Behaviour {
public:
    Ref<Graphic> previewGraphic;
    Ref<ColorPicker> colorPicker;

    static void Reflect(TypeBuilder<ColorPreview>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void Start() override;
    void OnDestroy() override;

private:
    void ColorChanged(Color color);

    Event<Color>::Id listener = 0;
};

}  // namespace Orvex
