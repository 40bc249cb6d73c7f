#pragma once

namespace Orvex {

// What the reward layer uses of the spin wheel; the garage's wheel implements it.
class SpinWheelRole {
public:
    virtual ~SpinWheelRole() = default;
    // The extra spin an advert earns.
    virtual void SpinAfterWatchAdvert() = 0;
};

}  // namespace Orvex
