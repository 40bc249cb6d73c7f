#pragma once
#include <string>

namespace Orvex {

// One exported mesh; the three arrays are packed-array texts (see PackedArray).
struct ModMesh {
    int id = 0;             // run-time identity number, unique only while one export runs
    std::string vertices;   // ArrayType::Vector3, three floats per vertex
    std::string triangles;  // ArrayType::Int32, one index per entry
    std::string uv;         // ArrayType::Vector2, first texture-coordinate set
};

}  // namespace Orvex
