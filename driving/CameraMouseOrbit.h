#pragma once

template <class T>
class TypeBuilder;

namespace Orvex {

// The base speeds from which the orientation handler derives the orbit modes' touch speeds.
struct CameraMouseOrbit {
    float horizontalSpeed = 5.0f;
    float verticalSpeed = 2.5f;

    static void Reflect(TypeBuilder<CameraMouseOrbit>& type);
};

}  // namespace Orvex
