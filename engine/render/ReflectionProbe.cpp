/*
 * Counts capture requests and passes them to one handler shared by all probes, which does the
 * actual rendering.
 */
#include "engine/render/ReflectionProbe.h"

#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace {
ReflectionProbe::RenderHandler& ProbeHandler() {
    static ReflectionProbe::RenderHandler handler;
    return handler;
}
}  // namespace

int ReflectionProbe::RenderProbe() {
    // Counted before the handler runs, so the handler already sees the new id, and the count rises
    // even when nothing is drawn.
    ++renderCount;
    if (ProbeHandler() && transform()) ProbeHandler()(*this);
    return renderCount;
}

// `center` is added as a world-space offset; the object's rotation and scale do not affect it.
Vector3 ReflectionProbe::capturePosition() const {
    return transform()->position() + center;
}

// Replaces the previous handler; an empty function returns probes to counting only.
void ReflectionProbe::SetRenderHandler(RenderHandler handler) {
    ProbeHandler() = std::move(handler);
}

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
