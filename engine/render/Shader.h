#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector4.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/ShaderValues.h"
#include "engine/scene/Object.h"

class Texture;

// A shader known by name, with its ordered property declarations and default render queue.
//
// - Shaders come from the catalogue "<assets>/config/shaders.json" (read on first use) or from
//   `Register`; `Find` of any other name gives an empty handle.
// - Property ids are process-wide: the same name always gives the same id.
// - Global values are seen by every material that does not set the property itself; Engine::Reset
//   clears them.
class Shader final : public Object {
public:
    struct Definition {
        std::string name;
        int renderQueue = 2000;
        std::vector<ShaderProperty> properties;  // ids are filled in by Register
    };

    static Ref<Shader> Find(std::string_view name);
    // Adds a shader or replaces the declarations of one of the same name (its handles stay valid).
    static Ref<Shader> Register(Definition definition);
    // Reads a catalogue file; returns false after logging why (nothing is registered then).
    static bool LoadCatalogue(const std::filesystem::path& file);
    static bool LoadCatalogueText(std::string_view json, std::string_view source);

    static int PropertyToID(std::string_view name);
    // The name of an id from PropertyToID; empty for others.
    static const std::string& PropertyName(int id);

    int renderQueue() const { return definition.renderQueue; }
    bool isSupported() const { return true; }

    // Declared properties, in declaration order.
    int GetPropertyCount() const { return int(definition.properties.size()); }
    const std::vector<ShaderProperty>& Properties() const { return definition.properties; }
    // -1 when the shader declares no such property.
    int FindPropertyIndex(std::string_view propertyName) const;
    const ShaderProperty* FindProperty(int id) const;
    // Index-based reads; an index out of range logs and gives an empty name / Float / None.
    const std::string& GetPropertyName(int index) const;
    int GetPropertyNameId(int index) const;
    ShaderPropertyType GetPropertyType(int index) const;
    TextureDimension GetPropertyTextureDimension(int index) const;

    // Global values by name or id.
    static void SetGlobalFloat(std::string_view name, float value) {
        SetGlobalFloat(PropertyToID(name), value);
    }
    static void SetGlobalFloat(int id, float value);
    static void SetGlobalInt(std::string_view name, int value) { SetGlobalInt(PropertyToID(name), value); }
    static void SetGlobalInt(int id, int value);
    static void SetGlobalColor(std::string_view name, Color value) {
        SetGlobalColor(PropertyToID(name), value);
    }
    static void SetGlobalColor(int id, Color value);
    static void SetGlobalVector(std::string_view name, Vector4 value) {
        SetGlobalVector(PropertyToID(name), value);
    }
    static void SetGlobalVector(int id, Vector4 value);
    static void SetGlobalMatrix(std::string_view name, const Matrix4x4& value) {
        SetGlobalMatrix(PropertyToID(name), value);
    }
    static void SetGlobalMatrix(int id, const Matrix4x4& value);
    static void SetGlobalTexture(std::string_view name, Ref<Texture> value) {
        SetGlobalTexture(PropertyToID(name), value);
    }
    static void SetGlobalTexture(int id, Ref<Texture> value);
    // Unset globals read as 0, black, zero vector, identity matrix, no texture.
    static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
    static float GetGlobalFloat(int id);
    static int GetGlobalInt(std::string_view name) { return GetGlobalInt(PropertyToID(name)); }
    static int GetGlobalInt(int id);
    static Color GetGlobalColor(std::string_view name) { return GetGlobalColor(PropertyToID(name)); }
    static Color GetGlobalColor(int id);
    static Vector4 GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
    static Vector4 GetGlobalVector(int id);
    static Matrix4x4 GetGlobalMatrix(std::string_view name) { return GetGlobalMatrix(PropertyToID(name)); }
    static Matrix4x4 GetGlobalMatrix(int id);
    static Ref<Texture> GetGlobalTexture(std::string_view name) {
        return GetGlobalTexture(PropertyToID(name));
    }
    static Ref<Texture> GetGlobalTexture(int id);
    static const ShaderValues& Globals();

    // Global keywords.
    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);

    Shader() = default;

private:
    Definition definition;
};
