#pragma once
#include <string_view>
#include <vector>

// Checks of the values scene data, mod files, peers and the game write into the vehicle's
// settings. Each refusal logs one error naming the setting ("Engine.maxRpm") and returns false;
// the caller then changes nothing.
namespace VehiclePhysics::Limits {

inline constexpr float MaxRpm = 30000.0f;
inline constexpr float MaxTorque = 1.0e6f;   // N m
inline constexpr float MaxInertia = 1.0e4f;  // kg m^2
inline constexpr float MaxRatio = 1000.0f;   // gear and drive ratios
inline constexpr float MaxSpeed = 1000.0f;   // m/s
inline constexpr float MaxSeconds = 60.0f;
inline constexpr float MaxLength = 1000.0f;  // metres
inline constexpr std::size_t MaxGears = 64;

// A finite number in [min, max].
bool InRange(float value, float min, float max, std::string_view setting);
// An integer in [min, max].
bool InRange(int value, int min, int max, std::string_view setting);
// Every ratio finite with magnitude at most MaxRatio, and at most MaxGears of them; `signRule`
// > 0 asks for ratios >= 0, < 0 for ratios <= 0, 0 for either sign.
bool Ratios(const std::vector<float>& ratios, int signRule, std::string_view setting);

}  // namespace VehiclePhysics::Limits
