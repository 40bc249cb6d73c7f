#pragma once

class TypeRegistry;

namespace ProceduralSky {

// Registers the sky's components for scene data ("ProceduralSky.SkyDome", ...).
void RegisterSkyTypes(TypeRegistry& registry);

}  // namespace ProceduralSky
