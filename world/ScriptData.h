#pragma once
#include <string>
#include <vector>

#include "foundation/Utils.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// Authoring: a component the world-building tool adds to a tagged object, with its field values.
struct ScriptData {
    std::string script;  // the component's class name
    std::vector<Utils::ScriptPropertyData> properties;

    static void Reflect(TypeBuilder<ScriptData>& type);
};

}  // namespace Orvex
