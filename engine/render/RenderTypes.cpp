#include "engine/render/RenderTypes.h"

#include <fstream>
#include <iterator>

#include "engine/assets/Resources.h"
#include "engine/render/Animation.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Cubemap.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/Transform.h"

void RegisterRenderEnumsAndRecords(TypeRegistry& registry);  // RenderTypeRecords.cpp

namespace {
void RegisterAssets(TypeRegistry& registry) {
    registry.Class<Shader>("Shader");
    registry.Class<Material>("Material");
    registry.Class<Texture>("Texture");
    registry.Class<Texture2D>("Texture2D").Base<Texture>();
    registry.Class<RenderTexture>("RenderTexture").Base<Texture>();
    registry.Class<Cubemap>("Cubemap").Base<Texture>();
    registry.Class<Sprite>("Sprite");
    registry.Class<Mesh>("Mesh");
    registry.Class<AnimationClip>("AnimationClip");
}

void RegisterRenderers(TypeRegistry& registry) {
    registry.Class<Renderer>("Renderer")
        .Base<Behaviour>()
        .Property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::SetSharedMaterials)
        .Field("shadowCastingMode", &Renderer::shadowCastingMode)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("reflectionProbeUsage", &Renderer::reflectionProbeUsage)
        .Field("probeAnchor", &Renderer::probeAnchor)
        .Field("lightProbeUsage", &Renderer::lightProbeUsage)
        .Field("sortingOrder", &Renderer::sortingOrder)
        .Field("sortingLayerName", &Renderer::sortingLayerName);
    registry.Class<MeshFilter>("MeshFilter").Base<Component>().Field("sharedMesh", &MeshFilter::sharedMesh);
    registry.Class<MeshRenderer>("MeshRenderer").Base<Renderer>();
    registry.Class<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Base<Renderer>()
        .Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
        .Field("bones", &SkinnedMeshRenderer::bones)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone)
        .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
    registry.Class<LineRenderer>("LineRenderer")
        .Base<Renderer>()
        .Property("positions", &LineRenderer::GetPositions, &LineRenderer::SetPositions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier);
    registry.Class<TrailRenderer>("TrailRenderer")
        .Base<Renderer>()
        .Field("time", &TrailRenderer::time)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("widthMultiplier", &TrailRenderer::widthMultiplier)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor);
    registry.Class<SpriteRenderer>("SpriteRenderer")
        .Base<Renderer>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
    registry.Class<ParticleSystemRenderer>("ParticleSystemRenderer")
        .Base<Renderer>()
        .Field("renderMode", &ParticleSystemRenderer::renderMode)
        .Field("trailMaterial", &ParticleSystemRenderer::trailMaterial)
        .Field("lengthScale", &ParticleSystemRenderer::lengthScale)
        .Field("maxParticleSize", &ParticleSystemRenderer::maxParticleSize);
}

void RegisterCamerasAndLights(TypeRegistry& registry) {
    registry.Class<Camera>("Camera")
        .Base<Behaviour>()
        .Property("fieldOfView", &Camera::fieldOfView, &Camera::SetFieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("targetTexture", &Camera::targetTexture)
        .Field("rect", &Camera::rect)
        .Field("usePhysicalProperties", &Camera::usePhysicalProperties)
        .Field("sensorSize", &Camera::sensorSize)
        .Property("focalLength", &Camera::focalLength, &Camera::SetFocalLength)
        .Field("allowHDR", &Camera::allowHDR)
        .Field("renderPostProcessing", &Camera::renderPostProcessing)
        .Field("rendererIndex", &Camera::rendererIndex)
        .Method("Render", &Camera::Render);
    registry.Class<Light>("Light")
        .Base<Behaviour>()
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("cullingMask", &Light::cullingMask);
    registry.Class<LensFlare>("LensFlare")
        .Base<Behaviour>()
        .Field("brightness", &LensFlare::brightness)
        .Field("fadeSpeed", &LensFlare::fadeSpeed)
        .Field("color", &LensFlare::color);
    registry.Class<ReflectionProbe>("ReflectionProbe")
        .Base<Behaviour>()
        .Field("intensity", &ReflectionProbe::intensity)
        .Field("mode", &ReflectionProbe::mode)
        .Field("refreshMode", &ReflectionProbe::refreshMode)
        .Field("size", &ReflectionProbe::size)
        .Field("center", &ReflectionProbe::center)
        .Field("resolution", &ReflectionProbe::resolution)
        .Field("boxProjection", &ReflectionProbe::boxProjection)
        .Field("importance", &ReflectionProbe::importance)
        .Method("RenderProbe", &ReflectionProbe::RenderProbe);
    registry.Class<LODGroup>("LODGroup").Base<Behaviour>().Field("size", &LODGroup::size);
    registry.Class<PostProcessVolume>("PostProcessVolume")
        .Base<Behaviour>()
        .Field("isGlobal", &PostProcessVolume::isGlobal)
        .Field("weight", &PostProcessVolume::weight)
        .Field("priority", &PostProcessVolume::priority)
        .Field("bloom", &PostProcessVolume::bloom);
}

void RegisterPlayers(TypeRegistry& registry) {
    registry.Class<ParticleSystem>("ParticleSystem")
        .Base<Behaviour>()
        .Field("main", &ParticleSystem::main)
        .Field("emission", &ParticleSystem::emission)
        .Field("shape", &ParticleSystem::shape)
        .Field("velocityOverLifetime", &ParticleSystem::velocityOverLifetime)
        .Field("noise", &ParticleSystem::noise)
        .Field("trails", &ParticleSystem::trails)
        .Field("collision", &ParticleSystem::collision)
        .Method("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play))
        .Method("Clear", &ParticleSystem::Clear);
    registry.Class<Animation>("Animation")
        .Base<Behaviour>()
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
    registry.Class<Animator>("Animator")
        .Base<Behaviour>()
        .Field("speed", &Animator::speed)
        .Field("applyRootMotion", &Animator::applyRootMotion);
}
}  // namespace

void RegisterRenderTypes(TypeRegistry& registry) {
    registry.Use(RegisterSceneTypes);
    RegisterRenderEnumsAndRecords(registry);
    RegisterAssets(registry);
    RegisterRenderers(registry);
    RegisterCamerasAndLights(registry);
    RegisterPlayers(registry);
}

void RegisterRenderAssetLoaders() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Resources::RegisterLoader<Texture2D>(
        {".png", ".jpg", ".jpeg"},
        [](const std::filesystem::path& file, const std::string& path) -> std::unique_ptr<Texture2D> {
            std::error_code error;
            const auto size = std::filesystem::file_size(file, error);
            if (error || size > Texture2D::MaxImageFileBytes) {
                Log::Error("Texture2D", path + ": cannot be read or is larger than 64 MB");
                return nullptr;
            }
            std::ifstream in(file, std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            auto texture = std::make_unique<Texture2D>();
            if (!texture->LoadImage(bytes)) return nullptr;
            texture->SetName(std::filesystem::path(path).filename().string());
            return texture;
        });
}
