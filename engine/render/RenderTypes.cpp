/*
 * Fills a type registry with the render layer's assets, components and records, and separately
 * sets up the loaders that turn asset files into objects. Type registration starts with the scene
 * layer and the enums, then goes through records, assets, renderers, cameras with lights and
 * probes, and players. Loader registration works once per process, guarded by a static flag. The
 * texture loader checks the file's size, reads it whole, decodes it and names the result, and
 * returns null when the size check or the decoding fails.
 */
#include "engine/render/RenderTypes.h"

#include <fstream>
#include <iterator>

#include "engine/assets/Resources.h"
#include "engine/render/Animation.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRenderOptions.h"
#include "engine/render/Cubemap.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleModules.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PerLayerCameraCulling.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Projector.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistryBuilder.h"

void RegisterRenderEnums(TypeRegistry& registry);  // RenderTypeEnums.cpp

void RegisterRenderTypes(TypeRegistry& registry) {
    // Scene types come first because render types build on them: Renderer::Reflect, for one, names
    // the scene layer's Behaviour as its base.
    registry.Use(RegisterSceneTypes);
    RegisterRenderEnums(registry);
    // Particle system modules and post-processing settings: records held by the components below.
    registry.Register<MinMaxCurve>("ParticleSystem.MinMaxCurve");
    registry.Register<MinMaxGradient>("ParticleSystem.MinMaxGradient");
    registry.Register<ParticleMainModule>("ParticleSystem.MainModule");
    registry.Register<ParticleEmissionModule>("ParticleSystem.EmissionModule");
    registry.Register<ParticleShapeModule>("ParticleSystem.ShapeModule");
    registry.Register<ParticleVelocityOverLifetimeModule>("ParticleSystem.VelocityOverLifetimeModule");
    registry.Register<ParticleNoiseModule>("ParticleSystem.NoiseModule");
    registry.Register<ParticleTrailModule>("ParticleSystem.TrailModule");
    registry.Register<ParticleCollisionModule>("ParticleSystem.CollisionModule");
    registry.Register<Bloom>("Bloom");
    registry.Register<ColorAdjustments>("ColorAdjustments");
    // Assets.
    registry.Class<Shader>("Shader");
    // Types added through `Class` with nothing chained after it get a name here and no fields.
    // Those added through `Register` also pass only a name at this point.
    registry.Class<Material>("Material");
    registry.Class<Texture>("Texture");
    registry.Register<Texture2D>("Texture2D");
    registry.Register<RenderTexture>("RenderTexture");
    registry.Register<Cubemap>("Cubemap");
    registry.Class<Sprite>("Sprite");
    registry.Class<Mesh>("Mesh");
    registry.Class<AnimationClip>("AnimationClip");
    // Renderers.
    registry.Register<Renderer>("Renderer");
    registry.Register<MeshFilter>("MeshFilter");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<TrailRenderer>("TrailRenderer");
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<ParticleSystemRenderer>("ParticleSystemRenderer");
    // Cameras, lights and probes.
    registry.Register<Camera>("Camera");
    registry.Register<CameraRenderOptions>("CameraRenderOptions");
    registry.Register<PerLayerCameraCulling>("PerLayerCameraCulling");
    registry.Register<Light>("Light");
    registry.Register<LensFlare>("LensFlare");
    registry.Register<Projector>("Projector");
    registry.Register<ReflectionProbe>("ReflectionProbe");
    registry.Register<LODGroup>("LODGroup");
    registry.Register<PostProcessVolume>("PostProcessVolume");
    // Players.
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<Animation>("Animation");
    registry.Register<Animator>("Animator");
}

void RegisterRenderAssetLoaders() {
    static bool registered = false;
    if (registered) return;
    // The flag is set before the loaders are added, so a nested call made during registration
    // would return at once instead of adding them twice.
    registered = true;
    MaterialAsset::RegisterLoader();
    Resources::RegisterLoader<Texture2D>(
        {".png", ".jpg", ".jpeg"},
        [](const std::filesystem::path& file, const std::string& path) -> std::unique_ptr<Texture2D> {
            std::error_code error;
            // The error_code overload reports a missing or unreadable file through `error` instead
            // of throwing. Checking the size before reading keeps an oversized file out of memory;
            // a file of exactly the maximum size is still accepted. The log text spells the limit
            // out, so it has to change together with the constant.
            const auto size = std::filesystem::file_size(file, error);
            if (error || size > Texture2D::MaxImageFileBytes) {
                Log::Error("Texture2D", path + ": cannot be read or is larger than 64 MB");
                return nullptr;
            }
            std::ifstream in(file, std::ios::binary);
            // The extra parentheses around the first iterator keep this line from being parsed as
            // a function declaration. If the file cannot be opened, the iterators meet at once,
            // `bytes` is empty and LoadImage decides the outcome.
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            auto texture = std::make_unique<Texture2D>();
            if (!texture->LoadImage(bytes)) return nullptr;
            // The name comes from the asset path, not from the file on disk, and keeps its
            // extension: "ui/icon.png" gives "icon.png".
            texture->SetName(std::filesystem::path(path).filename().string());
            return texture;
        });
}
