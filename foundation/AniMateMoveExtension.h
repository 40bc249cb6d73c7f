#pragma once
#include <string>

#include "foundation/AniMateExtension.h"
#include "foundation/ExtensionTransformData.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// A tween extension moving its target's world position.
class AniMateMoveExtension : public AniMateExtension {
public:
    ExtensionTransformData positionsData;

    std::string Name() const override { return "AniMateMoveExtension"; }
    void Execute() override;

    static void Reflect(TypeBuilder<AniMateMoveExtension>& type);
};

}  // namespace Orvex
