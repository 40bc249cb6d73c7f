#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class ShadowQuality : std::uint8_t { Disable, HardOnly, All };
enum class ShadowResolution : std::uint8_t { Low, Medium, High, VeryHigh };

// The quality level's values (shadows, textures, detail, frame pacing) and the render pipeline's
// (render scale, cascades, opaque texture, post-processing bloom). Engine::Reset restores defaults.
struct QualitySettingsState {
    int qualityLevel = 2;
    ShadowQuality shadows = ShadowQuality::All;
    ShadowResolution shadowResolution = ShadowResolution::Medium;
    float shadowDistance = 40.0f;
    int shadowCascades = 2;
    // 0 full resolution, 1 half, 2 quarter...
    int globalTextureMipmapLimit = 0;
    float lodBias = 1.0f;
    int maximumLODLevel = 0;
    int vSyncCount = 1;
    // Frames per second the loop aims for (-1: the platform default).
    int targetFrameRate = -1;
    int antiAliasing = 0;
    int pixelLightCount = 4;
    bool softParticles = false;
    bool realtimeReflectionProbes = true;
    bool billboardsFaceCameraPosition = true;
};

// The render pipeline asset's values.
struct RenderPipelineState {
    float renderScale = 1.0f;
    bool supportsCameraOpaqueTexture = false;
    bool supportsCameraDepthTexture = false;
    bool supportsHDR = true;
    int msaaSampleCount = 1;
    float shadowDistance = 50.0f;
    int shadowCascadeCount = 1;
    bool supportsMainLightShadows = true;
    bool supportsAdditionalLightShadows = false;
    int mainLightShadowmapResolution = 2048;
    int defaultRendererIndex = 0;
};

class QualitySettings {
public:
    static QualitySettingsState& Values();
    static RenderPipelineState& Pipeline();
    static const std::vector<std::string>& names();
    // Sets the level index (clamped to the named levels).
    static void SetQualityLevel(int level);
};
