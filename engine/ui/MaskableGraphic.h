#pragma once
#include "engine/ui/Graphic.h"

// A graphic that masks above it clip (drawing and pointer hits).
class MaskableGraphic : public Graphic {
public:
    bool maskable = true;
};
