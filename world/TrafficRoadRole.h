#pragma once
#include "engine/scene/Ref.h"

namespace Splines {
class SplineRenderer;
}

namespace Orvex {

// A traffic road of a chunk as the world sees it; traffic implements it.
class TrafficRoadRole {
public:
    // Driving direction of the road: Undefined 0, StartToEnd 1, EndToStart 2.
    static constexpr int Undefined = 0;
    static constexpr int StartToEnd = 1;
    static constexpr int EndToStart = 2;

    virtual ~TrafficRoadRole() = default;
    virtual int roadOrientation() const = 0;
    // The navigation line drawn along the road; empty when it has none.
    virtual Ref<Splines::SplineRenderer> navigation() const = 0;
};

}  // namespace Orvex
