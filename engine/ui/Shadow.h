#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

// A copy of the graphic on its object drawn behind it, offset by effectDistance.
class Shadow : public Behaviour {
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance{1.0f, -1.0f};
    bool useGraphicAlpha = true;

    // The offsets of the copies drawn behind the graphic.
    virtual int CopyCount() const { return 1; }
    virtual Vector2 CopyOffset(int index) const;

    static void Reflect(TypeBuilder<Shadow>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};
