#pragma once
#include "engine/ui/Graphic.h"

template <class T>
class TypeBuilder;

// A graphic that masks above it clip (drawing and pointer hits).
class MaskableGraphic : public Graphic {
public:
    bool maskable = true;

    static void Reflect(TypeBuilder<MaskableGraphic>& type);
};
