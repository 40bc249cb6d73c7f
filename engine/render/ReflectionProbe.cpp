#include "engine/render/ReflectionProbe.h"

#include "engine/scene/Reflection.h"

void ReflectionProbe::Reflect(TypeBuilder<ReflectionProbe>& type) {
    type.Base<Behaviour>()
        .Field("intensity", &ReflectionProbe::intensity)
        .Field("mode", &ReflectionProbe::mode)
        .Field("refreshMode", &ReflectionProbe::refreshMode)
        .Field("size", &ReflectionProbe::size)
        .Field("center", &ReflectionProbe::center)
        .Field("resolution", &ReflectionProbe::resolution)
        .Field("boxProjection", &ReflectionProbe::boxProjection)
        .Field("importance", &ReflectionProbe::importance)
        .Method("RenderProbe", &ReflectionProbe::RenderProbe);
}
