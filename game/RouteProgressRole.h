#pragma once

namespace Orvex {

// The route-progress bar of the HUD; the driving folder implements it.
class RouteProgressRole {
public:
    virtual ~RouteProgressRole() = default;
    // Rebuilds the indicators of the route's bases and chunks.
    virtual void UpdateIndicators() = 0;
};

}  // namespace Orvex
