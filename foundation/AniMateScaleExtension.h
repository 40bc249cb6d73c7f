#pragma once
#include <string>

#include "foundation/AniMateExtension.h"
#include "foundation/ExtensionTransformData.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// A tween extension scaling its target (local scale).
class AniMateScaleExtension : public AniMateExtension {
public:
    ExtensionTransformData scalesData;

    std::string Name() const override { return "AniMateScaleExtension"; }
    void Execute() override;

    static void Reflect(TypeBuilder<AniMateScaleExtension>& type);
};

}  // namespace Orvex
