#include "engine/render/MeshFilter.h"

#include "engine/render/Mesh.h"
#include "engine/scene/Reflection.h"

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& type) {
    // Mod files may add mesh holders; their mesh comes from the file's mesh records, not a member.
    type.Base<Component>().Field("sharedMesh", &MeshFilter::sharedMesh).Allow(Allow::Mods);
}
