/*
 * Resolves what a draw needs from a material into plain values. Resolve sends each property
 * through Lookup, which tries the property blocks, the material and the globals; colours and
 * numbers can then fall back to the shader's declaration. For shaders whose names start with
 * "Orvex/" it also runs the rule table, folding many named floats into a few looks, and adds
 * reflectivity and rotation for the truck ones.
 */
#include "engine/platform/MaterialInputs.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"

namespace {
struct Ids {
    int color = Shader::PropertyToID("_Color");
    int mainTex = Shader::PropertyToID("_MainTex");
    int mainTexST = Shader::PropertyToID("_MainTex_ST");
    int emission = Shader::PropertyToID("_EmissionColor");
    int metallic = Shader::PropertyToID("_Metallic");
    int cubemapIntensity = Shader::PropertyToID("_CubemapIntensity");
    int rotation = Shader::PropertyToID("_Rotation");
};
// Built on the first call rather than at namespace scope, so loading the program doesn't run
// PropertyToID.
const Ids& PropertyIds() {
    static const Ids ids;
    return ids;
}

// Which of the game's shaders (by name prefix) turns which named float into which look, at what
// scale; the largest value of a look wins.
enum class Look { Glow, Mud, Dust, Wet };
struct LookRule {
    std::string_view shaderPrefix;
    std::string_view property;
    Look look;
    float scale;
};
// Prefixes nest: a shader named "Orvex/Light..." matches the seven "Orvex/" rules and its own two.
// The scales bring an intensity of 2 to 1 (times 0.5) and a dust of 1.5 to 1 (divided by 1.5).
constexpr LookRule LookRules[] = {
    {"Orvex/", "ParkIntensity", Look::Glow, 0.5f},
    {"Orvex/", "LowBeamIntensity", Look::Glow, 0.5f},
    {"Orvex/", "HighBeamIntensity", Look::Glow, 0.5f},
    {"Orvex/", "BrakeIntensity", Look::Glow, 0.5f},
    {"Orvex/", "ReverseIntensity", Look::Glow, 0.5f},
    {"Orvex/", "LeftIndicatorIntensity", Look::Glow, 0.5f},
    {"Orvex/", "RightIndicatorIntensity", Look::Glow, 0.5f},
    {"Orvex/Light", "_Intensity", Look::Glow, 0.5f},
    {"Orvex/Light", "_BarLights", Look::Glow, 1.0f},
    {"Orvex/Truck", "_Dirtiness", Look::Mud, 1.0f},
    {"Orvex/Truck", "_Dustiness", Look::Dust, 1.0f / 1.5f},
    // The coupled trailer publishes its dirt as globals (one trailer at a time); dust grows to 1.5.
    {"Orvex/Trailer", "_TrailerDirtiness", Look::Mud, 1.0f},
    {"Orvex/Trailer", "_TrailerDustiness", Look::Dust, 1.0f / 1.5f},
    {"Orvex/Road", "_Wetness", Look::Wet, 1.0f},
    {"Orvex/Road", "_RainIntensity", Look::Wet, 1.0f},
};

// ids[i] belongs to LookRules[i]; Resolve walks both with one index, so their order must stay the
// same.
struct LookIds {
    int ids[std::size(LookRules)];
    LookIds() {
        for (std::size_t i = 0; i < std::size(LookRules); ++i)
            ids[i] = Shader::PropertyToID(LookRules[i].property);
    }
};
const LookIds& LookPropertyIds() {
    static const LookIds ids;
    return ids;
}

// The first set value among the blocks, the material and the globals.
template <class Read>
auto Lookup(const Material& material, const MaterialPropertyBlock* rendererBlock,
            const MaterialPropertyBlock* slotBlock, Read read) -> decltype(read(material.Values())) {
    // The narrowest scope is asked first, and either block may be null. The test is whether a
    // value is set, so a float of 0 in a block still hides the material's.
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
    const auto number = [&](int id) -> std::optional<float> {
        if (auto f = Lookup(material, rendererBlock, slotBlock,
                            [id](const ShaderValues& v) { return v.GetFloat(id); }))
            return f;
        // Reached only after the globals, so a global value beats the shader's declared default.
        // An undeclared name without a value yields nothing, and the caller skips it or picks its
        // own default.
        if (declared(id)) return material.GetFloat(id);
        return std::nullopt;
    };
    if (const auto c = vector(ids.color))
        in.color = Color(*c);
    else if (declared(ids.color))
        in.color = material.GetColor(ids.color);
    // Tiling, like the texture below, has no step to the shader's declaration: when the lookup
    // finds nothing, the struct's default stays.
    if (const auto st = vector(ids.mainTexST)) in.mainTextureST = *st;
    if (const auto e = vector(ids.emission))
        in.emission = Color(*e);
    else if (declared(ids.emission))
        in.emission = material.GetColor(ids.emission);
    if (const auto t = Lookup(material, rendererBlock, slotBlock,
                              [&ids](const ShaderValues& v) { return v.GetTexture(ids.mainTex); }))
        in.mainTexture = *t;
    if (shader == nullptr) return in;
    const std::string_view name = shader->name();
    if (!name.starts_with("Orvex/")) return in;
    const LookIds& lookIds = LookPropertyIds();
    for (std::size_t i = 0; i < std::size(LookRules); ++i) {
        const LookRule& rule = LookRules[i];
        if (!name.starts_with(rule.shaderPrefix)) continue;
        const auto value = number(lookIds.ids[i]);
        if (!value) continue;
        // Negative values count as 0; there is no upper limit here, so an intensity of 3 gives a
        // glow of 1.5.
        const float v = std::max(0.0f, *value * rule.scale);
        float& target = rule.look == Look::Glow   ? in.glow
                        : rule.look == Look::Mud  ? in.mud
                        : rule.look == Look::Dust ? in.dust
                                                  : in.wetness;
        // Looks start at 0 and only grow, so rule order doesn't matter: wetness 0.3 with rain 0.8
        // gives 0.8, not 1.1.
        target = std::max(target, v);
    }
    if (name.starts_with("Orvex/Truck")) {
        // A truck without a metallic value reflects nothing, while a missing cubemap intensity
        // leaves metallic as it is: 0.4 times 1 gives 0.4.
        const float metallic = number(ids.metallic).value_or(0.0f);
        const float cubemap = number(ids.cubemapIntensity).value_or(1.0f);
        in.reflectivity = std::clamp(metallic * cubemap, 0.0f, 1.0f);
        if (const auto m = Lookup(material, rendererBlock, slotBlock,
                                  [&ids](const ShaderValues& v) { return v.GetMatrix(ids.rotation); }))
            in.rotation = *m;
    }
    return in;
}
