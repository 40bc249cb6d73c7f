#pragma once
#include <string>

template <class T>
class TypeBuilder;

namespace Orvex {

enum class MaterialPropertyType { Color = 0, Float = 1, Vector = 2, Texture = 3 };

// One named shader value of a template material (configuration only; nothing reads the list).
struct MaterialProperty {
    std::string materialPropertyName;
    MaterialPropertyType materialPropertyType = MaterialPropertyType::Color;

    static void Reflect(TypeBuilder<MaterialProperty>& type);
};

}  // namespace Orvex
