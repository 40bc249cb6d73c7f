#pragma once

namespace Orvex {

// What the settings appliers write to the world builder; the world implements it. Found in the
// loaded scenes by type.
class WorldDetailRole {
public:
    virtual ~WorldDetailRole() = default;
    // Detail (vegetation) level: Low 0, Medium 1, High 2.
    virtual void SetDetailQuality(int quality) = 0;
    // Whether the world's lamps are real-time lights.
    virtual void SetEnableRealLights(bool on) = 0;
};

}  // namespace Orvex
