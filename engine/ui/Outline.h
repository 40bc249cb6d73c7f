#pragma once
#include "engine/ui/Shadow.h"

template <class T>
class TypeBuilder;

// Four shadow copies, one towards each diagonal, that draw an outline around the graphic.
class Outline : public Shadow {
public:
    int CopyCount() const override { return 4; }
    Vector2 CopyOffset(int index) const override;

    static void Reflect(TypeBuilder<Outline>& type);
};
