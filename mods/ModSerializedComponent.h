#pragma once
#include "mods/ModSerializedVariable.h"

#include <string>
#include <vector>

namespace Orvex {

// One configured component of an exported object, with its configured members in the type's order.
struct ModSerializedComponent {
    std::string componentType;  // full type name with namespace
    std::string id;             // the component's id within its object
    std::vector<ModSerializedVariable> variables;
};

}  // namespace Orvex
