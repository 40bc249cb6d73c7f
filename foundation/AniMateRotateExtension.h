#pragma once
#include <string>

#include "foundation/AniMateExtension.h"
#include "foundation/ExtensionTransformData.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// A tween extension turning its target's world rotation between two sets of Euler angles.
class AniMateRotateExtension : public AniMateExtension {
public:
    ExtensionTransformData rotationsData;

    std::string Name() const override { return "AniMateRotateExtension"; }
    void Execute() override;

    static void Reflect(TypeBuilder<AniMateRotateExtension>& type);
};

}  // namespace Orvex
