#include "engine/render/MeshFilter.h"

#include "engine/render/Mesh.h"
#include "engine/scene/Reflection.h"

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& type) {
    type.Base<Component>().Field("sharedMesh", &MeshFilter::sharedMesh);
}
