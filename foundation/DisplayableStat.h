#pragma once
#include <string>

#include "foundation/Stat.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// A stat row with how it is shown: listed or not, its label and the text after its value.
struct DisplayableStat : Stat {
    bool showInStats = false;
    std::string displayName;
    std::string suffix;

    static void Reflect(TypeBuilder<DisplayableStat>& type);
};

}  // namespace Orvex
