#pragma once
#include <string>
#include <vector>

template <class T>
class TypeBuilder;

namespace Orvex {

// A component type to export, by its full name, with the names of the members to store and the
// code module name written in place of the game's own in stored member type names.
struct SerializationData {
    std::string className;
    bool overrideAssemblyName = false;  // read only when stored type names are set back
    std::string assemblyOverride;
    std::vector<std::string> variableNames;

    static void Reflect(TypeBuilder<SerializationData>& type);
};

}  // namespace Orvex
