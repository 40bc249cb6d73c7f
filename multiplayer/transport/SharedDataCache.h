#pragma once
#include "multiplayer/transport/NameMap.h"
#include "multiplayer/transport/NetValue.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Orvex::MP {

// The changes of one store that a run carried and that are not delivered yet, with the names the
// run announced as new.
//
// - Keys keep the place of their first change; a second change of a key replaces its value there.
// - A delivery takes the whole batch (a copy the posted step owns) and leaves it empty.
struct SharedDataCache {
    std::vector<std::pair<std::string, NetValue>> values;
    std::unordered_set<std::string, NameHash, std::equal_to<>> marks;  // names announced as new

    // `position` is the name's place in its index table, which finds a cached key without hashing it.
    void Set(std::size_t position, const std::string& name, NetValue value);
    void Mark(std::string_view name) {
        if (!marks.contains(name)) marks.emplace(name);
    }
    bool IsNew(std::string_view name) const { return marks.contains(name); }
    bool Empty() const { return values.empty(); }
    void Clear();

private:
    std::vector<std::uint32_t> slots;    // place in the index table to the value's entry + 1; 0: none
    std::vector<std::size_t> positions;  // each value's place in the index table
};

}  // namespace Orvex::MP
