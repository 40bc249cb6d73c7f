#pragma once

template <class T>
class TypeBuilder;

namespace Orvex::MP {

// The four-axis form; no synchronisation settings member uses it.
struct XYZWBooleans {
    bool X = true;
    bool Y = true;
    bool Z = true;
    bool W = true;
    static void Reflect(TypeBuilder<XYZWBooleans>& type);
};

}  // namespace Orvex::MP
