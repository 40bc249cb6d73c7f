#pragma once
#include <string_view>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Texture2D;

namespace Orvex {

// The ambient-occlusion textures of the Scania 2016 cabins, applied to a skinned body.
class ScaniaAO : public Behaviour {
public:
    Ref<Texture2D> Rao;
    Ref<Texture2D> Sao;

    // With the skin shader on the truck's colour material, "_AO" of the colour and parts materials
    // becomes `Rao` for model "R" and `Sao` otherwise.
    void SetAO(std::string_view model);

    static void Reflect(TypeBuilder<ScaniaAO>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
