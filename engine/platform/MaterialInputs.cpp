#include "engine/platform/MaterialInputs.h"

#include <optional>

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"

namespace {
struct Ids {
    int color = Shader::PropertyToID("_Color");
    int mainTex = Shader::PropertyToID("_MainTex");
    int mainTexST = Shader::PropertyToID("_MainTex_ST");
    int emission = Shader::PropertyToID("_EmissionColor");
};
const Ids& PropertyIds() {
    static const Ids ids;
    return ids;
}

// The first set value among the blocks, the material and the globals.
template <class Read>
auto Lookup(const Material& material, const MaterialPropertyBlock* rendererBlock,
            const MaterialPropertyBlock* slotBlock, Read read) -> decltype(read(material.Values())) {
    if (slotBlock != nullptr)
        if (auto v = read(slotBlock->Values())) return v;
    if (rendererBlock != nullptr)
        if (auto v = read(rendererBlock->Values())) return v;
    if (auto v = read(material.Values())) return v;
    return read(Shader::Globals());
}
}  // namespace

MaterialInputs MaterialInputs::Resolve(const Material& material, const MaterialPropertyBlock* rendererBlock,
                                       const MaterialPropertyBlock* slotBlock) {
    const Ids& ids = PropertyIds();
    const Shader* shader = material.shader().Get();
    auto declared = [shader](int id) { return shader != nullptr && shader->FindProperty(id) != nullptr; };
    MaterialInputs in;
    const auto vector = [&](int id) {
        return Lookup(material, rendererBlock, slotBlock,
                      [id](const ShaderValues& v) { return v.GetVector(id); });
    };
    if (const auto c = vector(ids.color))
        in.color = Color(*c);
    else if (declared(ids.color))
        in.color = material.GetColor(ids.color);
    if (const auto st = vector(ids.mainTexST)) in.mainTextureST = *st;
    if (const auto e = vector(ids.emission))
        in.emission = Color(*e);
    else if (declared(ids.emission))
        in.emission = material.GetColor(ids.emission);
    if (const auto t = Lookup(material, rendererBlock, slotBlock,
                              [&ids](const ShaderValues& v) { return v.GetTexture(ids.mainTex); }))
        in.mainTexture = *t;
    return in;
}
