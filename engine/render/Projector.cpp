/*
 * Registers the projector's settings by name with the type builder, on top of those of its
 * Behaviour base; the projection itself is not done here, as this code holds no drawing.
 */
#include "engine/render/Projector.h"

#include "engine/render/Material.h"
#include "engine/scene/Reflection.h"

void Projector::Reflect(TypeBuilder<Projector>& type) {
    type.Base<Behaviour>()
        .Field("nearClipPlane", &Projector::nearClipPlane)
        .Field("farClipPlane", &Projector::farClipPlane)
        .Field("fieldOfView", &Projector::fieldOfView)
        .Field("aspectRatio", &Projector::aspectRatio)
        .Field("orthographic", &Projector::orthographic)
        .Field("orthographicSize", &Projector::orthographicSize)
        .Field("material", &Projector::material)
        .Field("ignoreLayers", &Projector::ignoreLayers);
}
