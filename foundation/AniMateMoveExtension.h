#pragma once
#include <string>

#include "foundation/AniMateExtension.h"
#include "foundation/ExtensionTransformData.h"

namespace Orvex {

// A tween extension moving its target's world position.
class AniMateMoveExtension : public AniMateExtension {
public:
    ExtensionTransformData positionsData;

    std::string Name() const override { return "AniMateMoveExtension"; }
    void Execute() override;
};

}  // namespace Orvex
