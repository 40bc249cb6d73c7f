#include "engine/render/LODGroup.h"

#include "engine/scene/Reflection.h"

void LODGroup::Reflect(TypeBuilder<LODGroup>& type) {
    type.Base<Behaviour>().Field("size", &LODGroup::size);
}
