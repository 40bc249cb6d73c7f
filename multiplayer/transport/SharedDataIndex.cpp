#include "multiplayer/transport/SharedDataIndex.h"

namespace Orvex::MP {

bool SharedDataIndex::Set(std::string_view name, std::int32_t index) {
    const auto known = positions.find(name);
    if (known == positions.end()) {
        if (entries.size() >= MaxNames) return false;
        const std::size_t at = entries.size();
        entries.emplace_back(std::string(name), index);
        positions.emplace(std::string(name), at);
        first.try_emplace(index, at);  // a later name never comes first
        return true;
    }
    const std::size_t at = known->second;
    const std::int32_t previous = entries[at].second;
    if (previous == index) return true;
    entries[at].second = index;
    if (const auto holder = first.find(index); holder == first.end() || holder->second > at)
        first[index] = at;
    // The old index's first name may now be a later one, or none.
    if (const auto old = first.find(previous); old != first.end() && old->second == at) {
        first.erase(old);
        for (std::size_t i = at + 1; i < entries.size(); ++i) {
            if (entries[i].second == previous) {
                first.emplace(previous, i);
                break;
            }
        }
    }
    return true;
}

std::optional<std::int32_t> SharedDataIndex::Find(std::string_view name) const {
    const auto known = positions.find(name);
    if (known == positions.end()) return std::nullopt;
    return entries[known->second].second;
}

const std::string* SharedDataIndex::NameOf(std::int32_t index) const {
    const auto holder = first.find(index);
    return holder == first.end() ? nullptr : &entries[holder->second].first;
}

void SharedDataIndex::Clear() {
    entries.clear();
    positions.clear();
    first.clear();
}

}  // namespace Orvex::MP
