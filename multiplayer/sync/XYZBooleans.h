#pragma once

template <class T>
class TypeBuilder;

namespace Orvex::MP {

// Per-axis switches of one transform channel; shared by reference between sets of synchronisation settings.
struct XYZBooleans {
    bool X = true;
    bool Y = true;
    bool Z = true;
    static void Reflect(TypeBuilder<XYZBooleans>& type);
};

}  // namespace Orvex::MP
