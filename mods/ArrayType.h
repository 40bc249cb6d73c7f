#pragma once
#include <cstdint>

namespace Orvex {

// Byte 0 of a packed array. Readers ignore it: the words per element come from where the array stands.
enum class ArrayType : std::uint8_t {
    Float = 0,       // material vectors and every converter value (colours, vectors, rotations)
    Int32 = 1,       // mesh triangles
    Bool = 2,        // never written
    String = 3,      // never written
    Vector2 = 4,     // mesh texture coordinates
    Vector3 = 5,     // mesh vertices
    Quaternion = 6,  // never written
    Color = 7,       // never written
};

}  // namespace Orvex
