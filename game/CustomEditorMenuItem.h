#pragma once
#include <string>

template <class T>
class TypeBuilder;

namespace Orvex {

// A named text record of the authoring tools; nothing reads it while the game runs.
struct CustomEditorMenuItem {
    std::string name;
    std::string data;

    static void Reflect(TypeBuilder<CustomEditorMenuItem>& type);
};

}  // namespace Orvex
