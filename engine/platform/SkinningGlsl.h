#pragma once
#include <string>

// The vertex programs' part that places a vertex by its bones: with `skinned` set, the shares of
// up to four of the item's bone matrices (three rows each, world space, as DrawList gives them)
// blended in place of the model matrix. Attributes 4 and 5 are MeshCache's bones and shares.
namespace SkinningGlsl {
inline constexpr const char* Declarations = R"(
layout(location = 4) in vec4 boneIndex;
layout(location = 5) in vec4 boneShare;
uniform int skinned;
uniform vec4 bones[3 * 65];
mat4 Bone(float index) {
    int i = 3 * int(index + 0.5);
    return transpose(mat4(bones[i], bones[i + 1], bones[i + 2], vec4(0.0, 0.0, 0.0, 1.0)));
}
mat4 Placement(mat4 model) {
    if (skinned == 0) return model;
    return Bone(boneIndex.x) * boneShare.x + Bone(boneIndex.y) * boneShare.y + Bone(boneIndex.z) * boneShare.z +
           Bone(boneIndex.w) * boneShare.w;
}
)";
// A vertex program of the version line, the skinning part and the rest.
inline std::string Program(const char* rest) {
    return std::string("#version 330 core\n") + Declarations + rest;
}
}  // namespace SkinningGlsl
