#pragma once
#include <string>
#include <vector>

#include "world/TagData.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// Authoring: a named group of tag records.
struct TagDataGroup {
    std::string name;
    std::vector<TagData> tags;

    static void Reflect(TypeBuilder<TagDataGroup>& type);
};

}  // namespace Orvex
