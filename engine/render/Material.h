#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector4.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderValues.h"
#include "engine/scene/Object.h"

class Texture;

// A shader with values for its properties, shared by every renderer that uses it.
//
// - Values are set by property name or by id (Shader::PropertyToID; ids are faster in loops).
// - A read of a property that the material does not set gives the shader's declared default, or
//   zero (black, no texture) when the shader does not declare it either.
// - `HasProperty` is true when the shader declares the property or the material sets a value.
// - The copy constructor copies shader, name, values, keywords and render queue.
// - Reading `renderer.material()` gives a per-renderer copy (see Renderer).
class Material final : public Object {
public:
    Material() = default;
    explicit Material(Ref<Shader> shader);
    Material(const Material& source);
    Material& operator=(const Material&) = delete;

    // Kept by RuntimeAssets; the handle lives until released or Engine::Reset.
    static Ref<Material> Create(Ref<Shader> shader, std::string name = {});
    static Ref<Material> CreateCopy(const Ref<Material>& source);

    Ref<Shader> shader() const { return shaderRef; }
    // Keeps the values; a render queue set on the material is kept as well.
    void SetShader(Ref<Shader> newShader) { shaderRef = newShader; }
    // The material's own queue, else its shader's (2000 without a shader).
    int renderQueue() const;
    // -1 goes back to the shader's queue.
    void SetRenderQueue(int queue) { renderQueueOverride = queue; }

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

    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
    int GetInt(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const { return Color(GetVector(id)); }
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    Matrix4x4 GetMatrix(std::string_view name) const { return GetMatrix(Shader::PropertyToID(name)); }
    Matrix4x4 GetMatrix(int id) const;
    Ref<Texture> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    Ref<Texture> GetTexture(int id) const;

    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    bool HasProperty(int id) const;

    // "_Color" and "_MainTex".
    Color color() const { return GetColor(ColorId()); }
    void SetColor(Color value) { values.SetColor(ColorId(), value); }
    Ref<Texture> mainTexture() const { return GetTexture(MainTexId()); }
    void SetMainTexture(Ref<Texture> value) { values.SetTexture(MainTexId(), value); }

    // The names of the shader's texture properties, in declaration order.
    std::vector<std::string> GetTexturePropertyNames() const;

    void EnableKeyword(std::string_view keyword) { keywords.emplace(keyword); }
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const { return keywords.count(keyword) != 0; }
    std::vector<std::string> shaderKeywords() const { return {keywords.begin(), keywords.end()}; }

    // Copies the values and keywords of another material (not its shader or name).
    void CopyPropertiesFromMaterial(const Material& source);

    // The values the material sets itself, in id order (for backends and exporters).
    const ShaderValues& Values() const { return values; }

    static int ColorId();
    static int MainTexId();

private:
    const ShaderProperty* Declared(int id) const;

    Ref<Shader> shaderRef;
    ShaderValues values;
    std::set<std::string, std::less<>> keywords;
    int renderQueueOverride = -1;
};
