#pragma once

namespace Orvex {

// A window whose canvas alpha follows the stored controller opacity (the windows named "Controls"
// and "Elements"); the driving folder's windows implement it.
class OpacityWindowRole {
public:
    virtual ~OpacityWindowRole() = default;
    virtual void UpdateOpacity() = 0;
};

}  // namespace Orvex
