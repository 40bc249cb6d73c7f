#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Orvex::MP {

// A hash map keyed by text that is looked up by string_view without building a std::string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

}  // namespace Orvex::MP
