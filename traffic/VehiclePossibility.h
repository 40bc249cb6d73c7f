#pragma once
#include <vector>

template <class T>
class TypeBuilder;

namespace Orvex {

// The pool's weight table of one category: entry k is one asset of the category, at position
// indices[k] of the builder's list, with its weight and (vehicles only) the copies the pool holds.
struct VehiclePossibility {
    std::vector<int> indices;
    std::vector<float> possibilities;
    std::vector<int> spawned;
    static void Reflect(TypeBuilder<VehiclePossibility>& type);
};

}  // namespace Orvex
