/*
 * Holds a set of shader values keyed by property id, with setters and getters shaped like those of
 * Material. Names are turned into ids through Shader::PropertyToID, so a value set by name can be
 * read by id and the other way round. Unlike a material, a block has no shader to ask for
 * defaults, so its getters use fixed fallbacks.
 */
#pragma once
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector4.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderValues.h"

class Texture;

// Values that one renderer draws with on top of its materials, without changing them (so many
// renderers keep sharing one material). A plain value: `Renderer::SetPropertyBlock` copies it.
class MaterialPropertyBlock {
public:
    // Looks the id up on each call; code that sets the same property often can keep the id and use
    // the other overload.
    void SetFloat(std::string_view name, float value) { values.SetFloat(Shader::PropertyToID(name), value); }
    void SetFloat(int id, float value) { values.SetFloat(id, value); }
    void SetInt(std::string_view name, int value) { values.SetInt(Shader::PropertyToID(name), value); }
    void SetInt(int id, int value) { values.SetInt(id, value); }
    void SetColor(std::string_view name, Color value) { values.SetColor(Shader::PropertyToID(name), value); }
    void SetColor(int id, Color value) { values.SetColor(id, value); }
    void SetVector(std::string_view name, Vector4 value) {
        values.SetVector(Shader::PropertyToID(name), value);
    }
    void SetVector(int id, Vector4 value) { values.SetVector(id, value); }
    void SetMatrix(std::string_view name, const Matrix4x4& value) {
        values.SetMatrix(Shader::PropertyToID(name), value);
    }
    void SetMatrix(int id, const Matrix4x4& value) { values.SetMatrix(id, value); }
    void SetTexture(std::string_view name, Ref<Texture> value) {
        values.SetTexture(Shader::PropertyToID(name), value);
    }
    void SetTexture(int id, Ref<Texture> value) { values.SetTexture(id, value); }

    // Unset values read as 0, black, zero vector, identity matrix, no texture.
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    // An unset value and one set to 0 read alike; HasProperty tells them apart.
    float GetFloat(int id) const { return values.GetFloat(id).value_or(0.0f); }
    int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
    int GetInt(int id) const { return values.GetInt(id).value_or(0); }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    // Colours are read through the vector values, so a vector set under the same id also reads as
    // a colour.
    Color GetColor(int id) const { return Color(values.GetVector(id).value_or(Vector4())); }
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const { return values.GetVector(id).value_or(Vector4()); }
    // Falls back to identity, so an unset matrix transforms nothing.
    Matrix4x4 GetMatrix(int id) const { return values.GetMatrix(id).value_or(Matrix4x4::identity); }
    Ref<Texture> GetTexture(int id) const { return values.GetTexture(id).value_or(Ref<Texture>()); }

    bool HasProperty(std::string_view name) const { return values.Has(Shader::PropertyToID(name)); }
    bool HasProperty(int id) const { return values.Has(id); }
    bool isEmpty() const { return values.IsEmpty(); }
    // Lets one block be filled again for the next renderer, since each renderer keeps its own
    // copy.
    void Clear() { values.Clear(); }

    // A reference into this block: it shows later changes and must not outlive the block.
    const ShaderValues& Values() const { return values; }

private:
    // The block's only state, so copying the block copies just this.
    ShaderValues values;
};
