#pragma once
// The stored settings, one row each: property, key text, kind, default, scope, cache.
// - Kind: Int, Float, Text, Bool (stored as int 1/0, true only for 1), or IntReadsZero (written as an int,
//   always read as 0 without asking the store).
// - Scope: Global keys stand alone; Profile keys get "_" and Prefs::CurrentProfile() appended.
// - Cache: Cached rows keep their value in a process-wide slot after the first read or write and skip
//   writes of an unchanged value; Uncached rows go to the store every time.
// Prefs.h declares and Prefs.cpp defines one getter and one setter per row from this table.
#define ORVEX_PREFS_TABLE(ROW)                                                             \
    ROW(CurrentProfile, "CURRENT_PROFILE", Int, 0, Global, Cached)                         \
    ROW(TruckDamper, "TRUCK_DAMPER", Float, 0.3f, Profile, Cached)                         \
    ROW(RainDropsQuality, "RAINDROPS_QUALITY", Text, "High", Global, Cached)               \
    ROW(JobFuel, "JOB_FUEL", Float, 0.0f, Global, Cached)                                  \
    ROW(ThrottlePressRate, "THROTTLE_PRESS_RATE", Float, 0.4f, Profile, Cached)            \
    ROW(BrakePressRate, "BRAKE_PRESS_RATE", Float, 1.0f, Profile, Cached)                  \
    ROW(Sensitivity, "SENSITIVITY", Float, 0.5f, Profile, Cached)                          \
    ROW(NonLinearBias, "NON_LINEAR_BIAS", Float, 0.35f, Profile, Cached)                   \
    ROW(GearMode, "GEAR_MODE", Bool, false, Profile, Cached)                               \
    ROW(DriverHands, "DRIVER_HANDS", Bool, true, Profile, Cached)                          \
    ROW(WheelPosRot, "WHEEL_POS_ROT", Text, "0:0", Profile, Cached)                        \
    ROW(VirtualSideMirror, "VIRTUAL_SIDE_MIRROR", Bool, false, Profile, Cached)            \
    ROW(TruckStability, "TRUCK_STABILITY", Float, 0.5f, Profile, Cached)                   \
    ROW(TrailerStability, "TRAILER_STABILITY", Float, 0.5f, Profile, Cached)               \
    ROW(CabinDamper, "CABIN_DAMPER", Float, 0.4f, Profile, Cached)                         \
    ROW(CurrentVehicle, "CURRENT_VEHICLE", Int, 0, Profile, Cached)                        \
    ROW(CurrentVehicleDisplayName, "VEHICLE_DISPLAY_NAME", Text, "", Profile, Uncached)    \
    ROW(Control, "CONTROL", Int, 1, Profile, Uncached)                                     \
    ROW(Controller, "CONTROLLER", Int, 0, Profile, Uncached)                               \
    ROW(Orientation, "ORIENTATION", Int, 1, Profile, Uncached)                             \
    ROW(CameraModes, "CAMERA_MODE", Text, "", Profile, Uncached)                           \
    ROW(CameraAnimation, "CAMERA_ANIMATION", Bool, true, Profile, Uncached)                \
    ROW(Resolution, "RESOLUTION", Float, 0.75f, Global, Uncached)                          \
    ROW(GuageVisibility, "GUAGE_VISIBILITY", Int, 1, Profile, Uncached)                    \
    ROW(Balance, "BALANCE", Float, 10000.0f, Profile, Uncached)                            \
    ROW(ControllerOpacity, "CONTROLLER_OPACITY", Float, 0.8f, Profile, Uncached)           \
    ROW(SeatPosition, "SEAT_POSITION", Text, "0:0:0", Profile, Uncached)                   \
    ROW(SeatRotation, "SEAT_ROTATION", Text, "0:0:0", Profile, Uncached)                   \
    ROW(InteriorFov, "INTERIOR_FOV", Int, 40, Profile, Uncached)                           \
    ROW(InteriorDynamicSteer, "INTERIOR_DYNAMIC_STEER", Int, 1, Profile, Uncached)         \
    ROW(InteriorDynamicIndicator, "INTERIOR_DYNAMIC_INDICATOR", Int, 0, Profile, Uncached) \
    ROW(InteriorResetPosition, "INTERIOR_RESET_POSITION", Int, 1, Profile, Uncached)       \
    ROW(LimitFps, "LIMIT_FPS", Int, 30, Global, Uncached)                                  \
    ROW(QualityPreset, "QUALITY_PRESET", Text, "High", Global, Uncached)                   \
    ROW(RenderScale, "RENDER_SCALE", Float, 1.0f, Global, Uncached)                        \
    ROW(DynamicLights, "DYNAMIC_LIGHTS", Int, 1, Global, Uncached)                         \
    ROW(ShadowQuality, "SHADOW_QUALITY", Text, "High", Global, Uncached)                   \
    ROW(ShadowResolution, "SHADOW_RESOLUTION", Text, "High", Global, Uncached)             \
    ROW(CloudsQuality, "CLOUD_QUALITY", Text, "High", Global, Uncached)                    \
    ROW(PostProcessing, "POST_PROCESSING", Int, 1, Global, Uncached)                       \
    ROW(TextureQuality, "TEXTURE_QUALITY", Text, "High", Global, Uncached)                 \
    ROW(SSAO, "SSAO", IntReadsZero, 0, Global, Uncached)                                   \
    ROW(Movement, "MOVEMENT", Int, 0, Profile, Uncached)                                   \
    ROW(BloomIntensity, "BLOOM_INTENSITY", Float, 0.0f, Global, Uncached)                  \
    ROW(RealTimeRainReflection, "REALTIME_RAIN_REFLECTION", Bool, true, Global, Uncached)  \
    ROW(VegetationDensity, "VEGETATION_DENSITY", Text, "Medium", Global, Uncached)         \
    ROW(MasterVolume, "MASTER_VOLUME", Float, 1.0f, Profile, Uncached)                     \
    ROW(EngineVolume, "ENGINE_VOLUME", Float, 1.0f, Profile, Uncached)                     \
    ROW(TrailerVolume, "TRAILER_VOLUME", Float, 1.0f, Profile, Uncached)                   \
    ROW(MusicVolume, "MUSIC_VOLUME", Float, 0.7f, Profile, Uncached)                       \
    ROW(SfxVolume, "SFX_VOLUME", Float, 0.5f, Profile, Uncached)                           \
    ROW(EnvironmentVolume, "ENVIRONMENT_VOLUME", Float, 1.0f, Profile, Uncached)           \
    ROW(RadioVolume, "RADIO_VOLUME", Float, 0.5f, Global, Uncached)
