/*
 * Resolves material reads in steps: the material's own value, then for floats, ints and vectors
 * the shader's declared default, then a fixed fallback. Declared looks the property up in the
 * current shader on each call, so SetShader changes the defaults at once. Create and CreateCopy
 * hand ownership to RuntimeAssets and return only a handle.
 */
#include "engine/render/Material.h"

#include <memory>

#include "engine/render/RuntimeAssets.h"

// Takes the shader's name; a null shader leaves the name as Object set it.
Material::Material(Ref<Shader> shader) : shaderRef(shader) {
    if (Shader* s = shader.Get()) SetName(s->name());
}

// Object is built afresh instead of copied, so the name has to be carried over explicitly.
Material::Material(const Material& source)
    : Object(),
      shaderRef(source.shaderRef),
      values(source.values),
      keywords(source.keywords),
      renderQueueOverride(source.renderQueueOverride) {
    SetName(source.name());
}

Ref<Material> Material::Create(Ref<Shader> shader, std::string name) {
    auto made = std::make_unique<Material>(shader);
    if (!name.empty()) made->SetName(std::move(name));
    return RuntimeAssets::Keep(std::move(made));
}

Ref<Material> Material::CreateCopy(const Ref<Material>& source) {
    const Material* from = source.Get();
    // A null source gives a plain material without a shader, not a null handle.
    return RuntimeAssets::Keep(from != nullptr ? std::make_unique<Material>(*from)
                                               : std::make_unique<Material>());
}

int Material::renderQueue() const {
    if (renderQueueOverride >= 0) return renderQueueOverride;
    const Shader* s = shaderRef.Get();
    return s != nullptr ? s->renderQueue() : 2000;
}

const ShaderProperty* Material::Declared(int id) const {
    const Shader* s = shaderRef.Get();
    return s != nullptr ? s->FindProperty(id) : nullptr;
}

namespace {
// Matches the exact stored type only, so a default of another type gives the fallback. GetFloat
// and GetInt therefore test for the other number type first.
template <class T>
T DefaultOf(const ShaderProperty* declared, T fallback) {
    if (declared == nullptr) return fallback;
    if (const T* v = std::get_if<T>(&declared->defaultValue)) return *v;
    return fallback;
}
}  // namespace

float Material::GetFloat(int id) const {
    if (auto v = values.GetFloat(id)) return *v;
    const ShaderProperty* declared = Declared(id);
    if (declared != nullptr)
        if (const int* i = std::get_if<int>(&declared->defaultValue)) return float(*i);
    return DefaultOf(declared, 0.0f);
}

int Material::GetInt(int id) const {
    if (auto v = values.GetInt(id)) return *v;
    const ShaderProperty* declared = Declared(id);
    // Truncates toward zero: a declared default of 2.9 reads as 2.
    if (declared != nullptr)
        if (const float* f = std::get_if<float>(&declared->defaultValue)) return int(*f);
    return DefaultOf(declared, 0);
}

Vector4 Material::GetVector(int id) const {
    if (auto v = values.GetVector(id)) return *v;
    return DefaultOf(Declared(id), Vector4());
}

// Does not consult the shader, so an unset matrix reads as identity.
Matrix4x4 Material::GetMatrix(int id) const {
    if (auto v = values.GetMatrix(id)) return *v;
    return Matrix4x4::identity;
}

Ref<Texture> Material::GetTexture(int id) const {
    if (auto v = values.GetTexture(id)) return *v;
    return Ref<Texture>();
}

bool Material::HasProperty(int id) const {
    return values.Has(id) || Declared(id) != nullptr;
}

std::vector<std::string> Material::GetTexturePropertyNames() const {
    std::vector<std::string> names;
    if (const Shader* s = shaderRef.Get())
        for (const ShaderProperty& p : s->Properties())
            if (p.type == ShaderPropertyType::Texture) names.push_back(p.name);
    return names;
}

void Material::DisableKeyword(std::string_view keyword) {
    // Finding by string_view works without building a string because the set's comparator is
    // transparent.
    if (const auto it = keywords.find(keyword); it != keywords.end()) keywords.erase(it);
}

void Material::CopyPropertiesFromMaterial(const Material& source) {
    if (&source == this) return;
    // The render queue override stays as it was on this material.
    values = source.values;
    keywords = source.keywords;
}

int Material::ColorId() {
    // Looked up on the first call and reused afterwards.
    static const int id = Shader::PropertyToID("_Color");
    return id;
}

int Material::MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}
