/*
 * Lists for reflection the fields of Light and LensFlare, each on top of what Behaviour registers.
 * Each string is the name reflection gets, so it stays as it is when a C++ member is renamed.
 */
#include "engine/render/Light.h"

#include "engine/scene/Reflection.h"

void Light::Reflect(TypeBuilder<Light>& type) {
    type.Base<Behaviour>()
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("cullingMask", &Light::cullingMask);
}

void LensFlare::Reflect(TypeBuilder<LensFlare>& type) {
    type.Base<Behaviour>()
        .Field("brightness", &LensFlare::brightness)
        .Field("fadeSpeed", &LensFlare::fadeSpeed)
        .Field("color", &LensFlare::color);
}
