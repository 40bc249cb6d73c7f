#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Texture2D;

namespace Orvex {

// The ambient-occlusion texture of the RT-Legend's body, applied to a skinned body.
class RTLegendAO : public Behaviour {
public:
    Ref<Texture2D> ao;

    // With the skin shader on the truck's colour material, "_AO" of its three body materials.
    void SetAO();

    static void Reflect(TypeBuilder<RTLegendAO>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
