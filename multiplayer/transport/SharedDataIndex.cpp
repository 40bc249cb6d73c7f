/*
 * Keeps names and indexes findable from both sides: the entries hold the names in order of first
 * addition, one map leads from a name to its entry, and the dense vector or the overflow map leads
 * from an index to the earliest entry holding it. Set changes the entry first and then repairs the
 * index side, so both agree when it returns.
 */
#include "multiplayer/transport/SharedDataIndex.h"

namespace Orvex::MP {

void SharedDataIndex::SetFirst(std::int32_t index, std::size_t position) {
    if (index >= 0 && index < DenseLimit) {
        const auto i = static_cast<std::size_t>(index);
        if (dense.size() <= i) dense.resize(i + 1, 0);
        // Stored one higher so that 0 can mean no name: position 0 is written as 1, and PositionOf
        // takes the 1 off again.
        dense[i] = static_cast<std::uint32_t>(position + 1);
    } else {
        first[index] = position;
    }
}

void SharedDataIndex::DropFirst(std::int32_t index) {
    if (index >= 0 && index < DenseLimit) {
        // Needs no bounds check: Set drops an index only after PositionOf has found it, so the
        // vector already reaches that far.
        dense[static_cast<std::size_t>(index)] = 0;
    } else {
        first.erase(index);
    }
}

bool SharedDataIndex::Set(std::string_view name, std::int32_t index) {
    const auto known = positions.find(name);
    if (known == positions.end()) {
        if (entries.size() >= MaxNames) return false;
        const std::size_t at = entries.size();
        entries.emplace_back(std::string(name), index);
        positions.emplace(std::string(name), at);
        if (!PositionOf(index)) SetFirst(index, at);  // a later name never comes first
        return true;
    }
    const std::size_t at = known->second;
    const std::int32_t previous = entries[at].second;
    if (previous == index) return true;
    entries[at].second = index;
    // With "a" at 5 and "b" at 7, setting "a" to 7 makes "a" the first name of 7, because place 0
    // comes before place 1; 5 is then dropped and looked for again from place 1 on.
    if (const auto holder = PositionOf(index); !holder || *holder > at) SetFirst(index, at);
    // The old index's first name may now be a later one, or none.
    if (PositionOf(previous) == at) {
        DropFirst(previous);
        for (std::size_t i = at + 1; i < entries.size(); ++i) {
            if (entries[i].second == previous) {
                SetFirst(previous, i);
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

void SharedDataIndex::Clear() {
    entries.clear();
    positions.clear();
    dense.clear();
    first.clear();
}

}  // namespace Orvex::MP
