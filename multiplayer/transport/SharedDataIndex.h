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
    const std::string* NameOf(std::int32_t index) const {
        const std::optional<std::size_t> at = PositionOf(index);
        return at ? &entries[*at].first : nullptr;
    }
    // The same as the name's place in the table: places stay until the table is cleared.
    std::optional<std::size_t> PositionOf(std::int32_t index) const {
        if (index >= 0 && index < DenseLimit) {
            const auto i = static_cast<std::size_t>(index);
            if (i < dense.size() && dense[i] != 0) return dense[i] - 1;
            return std::nullopt;
        }
        const auto holder = first.find(index);
        return holder == first.end() ? std::nullopt : std::optional<std::size_t>(holder->second);
    }
    const std::string& NameAt(std::size_t position) const { return entries[position].first; }

    std::size_t Size() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }
    void Clear();
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    static constexpr std::int32_t DenseLimit = 1 << 16;  // small indexes, the common case, by place
    void SetFirst(std::int32_t index, std::size_t position);
    void DropFirst(std::int32_t index);

    std::vector<std::pair<std::string, std::int32_t>> entries;
    NameMap<std::size_t> positions;                       // name to its entry
    std::vector<std::uint32_t> dense;                     // index to its first name's entry + 1; 0: none
    std::unordered_map<std::int32_t, std::size_t> first;  // the other indexes
};

}  // namespace Orvex::MP
