#pragma once
#include <string>

namespace Orvex {

// One exported two-dimensional texture; readers decode data by its content.
struct ModTexture {
    std::string id;
    std::string name;
    std::string data;    // Base64 of the encoded image file
    std::string format;  // "png" or "jpg"
};

}  // namespace Orvex
