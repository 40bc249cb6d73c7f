#pragma once
#include "multiplayer/transport/NameMap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Orvex::MP {

// The server's variable index of each name of one shared-data store.
//
// - Names keep the place of their first addition; giving a known name a new index keeps its place.
// - The name of an index is the first name, in that order, that holds it (a table may have none).
// - The table is bounded: a new name beyond `MaxNames` is refused, the known ones still change.
class SharedDataIndex {
public:
    static constexpr std::size_t MaxNames = 4096;

    // False when the name is new and the table is full.
    bool Set(std::string_view name, std::int32_t index);
    std::optional<std::int32_t> Find(std::string_view name) const;
    // The first name holding `index`, or null; valid until the table changes.
    const std::string* NameOf(std::int32_t index) const;

    std::size_t Size() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }
    void Clear();
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    std::vector<std::pair<std::string, std::int32_t>> entries;
    NameMap<std::size_t> positions;                       // name to its entry
    std::unordered_map<std::int32_t, std::size_t> first;  // index to the entry of its first name
};

}  // namespace Orvex::MP
