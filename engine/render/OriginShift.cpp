/*
 * Passes one offset, unfiltered, to the particle systems, trails and lines it finds; a local-space
 * particle system is called too, but shifts just its last position.
 */
#include "engine/render/OriginShift.h"

#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Find.h"

void ShiftRenderingOrigin(Vector3 offset) {
    for (const Ref<ParticleSystem>& system : FindObjectsOfType<ParticleSystem>(true))
        system->ShiftOrigin(offset);
    for (const Ref<TrailRenderer>& trail : FindObjectsOfType<TrailRenderer>(true)) trail->ShiftOrigin(offset);
    for (const Ref<LineRenderer>& line : FindObjectsOfType<LineRenderer>(true)) line->ShiftOrigin(offset);
}
