#pragma once
#include <string>

namespace Orvex {

// One shader value of an instance material.
// type "Texture2D": value is a ModTexture id; "Cubemap": a configured cubemap's name;
// "Single": a decimal number (ModNumberText); "Vector4": a packed array of four floats.
struct ModMaterialProperty {
    std::string type;
    std::string name;
    std::string value;
};

}  // namespace Orvex
