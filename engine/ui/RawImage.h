#pragma once
#include "engine/core/Rect.h"
#include "engine/ui/MaskableGraphic.h"

template <class T>
class TypeBuilder;

class Texture2D;

// A texture drawn in the rectangle, showing the part given by uvRect.
class RawImage : public MaskableGraphic {
public:
    Ref<Texture2D> texture;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    static void Reflect(TypeBuilder<RawImage>& type);
};
