#pragma once
#include <string>

#include "foundation/AniMateExtension.h"
#include "foundation/ExtensionTransformData.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// A tween extension moving a user-interface rectangle's anchored position (x and y of its vectors); a target
// that is not a rectangle is left alone.
class AniMateAnchoredMoveExtension : public AniMateExtension {
public:
    ExtensionTransformData anchoredPositionData;

    std::string Name() const override { return "AniMateAnchoredMoveExtension"; }
    void Execute() override;

    static void Reflect(TypeBuilder<AniMateAnchoredMoveExtension>& type);
};

}  // namespace Orvex
