#pragma once

namespace VehiclePhysics {

// A curve from [0, 1] onto [0, 1] shaped by a bias in (0, 1): 0.5 is the straight line, a bias
// above 0.5 rises early, below 0.5 late. Inputs outside [0, 1] are clamped; a NaN reads 0.
float BiasedRatio(float ratio, float bias);

}  // namespace VehiclePhysics
