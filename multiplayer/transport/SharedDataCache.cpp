/*
 * Batches changed values in the order of their first change, using slots to get from an
 * index-table position to the entry.
 */
#include "multiplayer/transport/SharedDataCache.h"

namespace Orvex::MP {

void SharedDataCache::Set(std::size_t position, const std::string& name, NetValue value) {
    if (position < slots.size() && slots[position] != 0) {
        values[slots[position] - 1].second = std::move(value);
        return;
    }
    if (slots.size() <= position) slots.resize(position + 1, 0);
    slots[position] = static_cast<std::uint32_t>(values.size() + 1);
    positions.push_back(position);
    values.emplace_back(name, std::move(value));
}

void SharedDataCache::Clear() {
    // Resets just the slots in use, so the cost follows the batch and not the size of the index
    // table.
    for (const std::size_t position : positions) {
        if (position < slots.size()) slots[position] = 0;
    }
    positions.clear();
    values.clear();
    marks.clear();
}

}  // namespace Orvex::MP
