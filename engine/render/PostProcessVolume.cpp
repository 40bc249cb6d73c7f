#include "engine/render/PostProcessVolume.h"

#include "engine/scene/Reflection.h"

void Bloom::Reflect(TypeBuilder<Bloom>& type) {
    type.Field("active", &Bloom::active)
        .Field("intensity", &Bloom::intensity)
        .Field("scatter", &Bloom::scatter)
        .Field("threshold", &Bloom::threshold)
        .Field("tint", &Bloom::tint);
}

void PostProcessVolume::Reflect(TypeBuilder<PostProcessVolume>& type) {
    type.Base<Behaviour>()
        .Field("isGlobal", &PostProcessVolume::isGlobal)
        .Field("weight", &PostProcessVolume::weight)
        .Field("priority", &PostProcessVolume::priority)
        .Field("bloom", &PostProcessVolume::bloom);
}
