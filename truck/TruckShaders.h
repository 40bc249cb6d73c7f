#pragma once
#include "engine/scene/Ref.h"

class Material;

namespace Orvex {

// The names of the truck body shaders and the tests on them.
class TruckShaders {
public:
    static constexpr const char* Plain = "Orvex/Truck";
    static constexpr const char* WithSkin = "Orvex/TruckWithSkin";

    static bool HasSkinShader(const Ref<Material>& material);
};

}  // namespace Orvex
