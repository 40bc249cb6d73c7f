/*
 * Renderer choices for shadow casting and for probe use, each stored in one byte.
 */
#pragma once
#include <cstdint>

enum class ShadowCastingMode : std::uint8_t { Off, On, TwoSided, ShadowsOnly };
enum class ReflectionProbeUsage : std::uint8_t { Off, BlendProbes, BlendProbesAndSkybox, Simple };
enum class LightProbeUsage : std::uint8_t { Off, BlendProbes, UseProxyVolume, CustomProvided };
