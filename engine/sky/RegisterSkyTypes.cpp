/*
 * Runs the scene and render registrations ahead of the three sky components; scene data refers to
 * the quoted names, so renaming a class must leave them unchanged.
 */
#include "engine/sky/RegisterSkyTypes.h"

#include "engine/render/RenderTypes.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistryBuilder.h"
#include "engine/sky/RainEffect.h"
#include "engine/sky/SkyDome.h"
#include "engine/sky/SkyTime.h"

void ProceduralSky::RegisterSkyTypes(TypeRegistry& registry) {
    registry.Use(RegisterSceneTypes);
    registry.Use(RegisterRenderTypes);
    registry.Register<SkyTime>("ProceduralSky.SkyTime");
    registry.Register<SkyDome>("ProceduralSky.SkyDome");
    registry.Register<RainEffect>("ProceduralSky.RainEffect");
}
