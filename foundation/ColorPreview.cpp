/*
 * Mirrors a picker's colour onto a graphic, subscribing in Start and unsubscribing in OnDestroy.
 */
#include "foundation/ColorPreview.h"

#include "engine/scene/Reflection.h"
#include "engine/ui/Graphic.h"
#include "foundation/ColorPicker.h"

namespace Orvex {

void ColorPreview::Start() {
    if (!colorPicker) return;
    // Copied by hand first, since the event reports later changes only.
    ColorChanged(colorPicker->color());
    listener = colorPicker->onColorChanged.AddListener(this, [this](Color color) { ColorChanged(color); });
}

void ColorPreview::OnDestroy() {
    // An id of 0 means not subscribed, as when the object is destroyed before Start.
    if (colorPicker && listener != 0) colorPicker->onColorChanged.RemoveListener(listener);
    listener = 0;
}

void ColorPreview::ColorChanged(Color color) {
    if (previewGraphic) previewGraphic->color = color;
}

void ColorPreview::Reflect(TypeBuilder<ColorPreview>& type) {
    type.Base<Behaviour>()
        .Field("previewGraphic", &ColorPreview::previewGraphic)
        .Field("colorPicker", &ColorPreview::colorPicker);
}

}  // namespace Orvex
