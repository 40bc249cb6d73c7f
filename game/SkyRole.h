#pragma once

namespace Orvex {

// What the run core reads of the sky (time of day and weather); the world implements it.
class SkyRole {
public:
    virtual ~SkyRole() = default;
    virtual bool isDay() const = 0;
};

}  // namespace Orvex
