#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Ordered lists (a transform's children, a scene's roots) with removal in O(1): a removed entry
// leaves a null hole at its slot, and the next reader compacts the holes away in one pass, keeping
// the order of the rest. Each item carries its slot as a hint (`slotOf(item)`); a stale hint (an
// item added by code that does not number it) costs one renumbering pass, never a wrong removal.
// Compacting moves only the entries after the first hole, so a removal followed by a read costs
// what erasing from a vector would (nothing for the last entry).
// Not for engine users: readers see a dense list only through the compacting accessors.
namespace SiblingSlots {

// The holes of one list.
struct Holes {
    std::size_t count = 0;
    std::size_t first = 0;  // the lowest slot with a hole, when count > 0
};

template <class T, class SlotOf>
void Renumber(std::vector<T*>& list, SlotOf&& slotOf, std::size_t from = 0) {
    for (std::size_t i = from; i < list.size(); ++i)
        if (list[i] != nullptr) slotOf(*list[i]) = std::int32_t(i);
}

template <class T, class SlotOf>
bool HasValidSlot(const std::vector<T*>& list, T& item, SlotOf&& slotOf) {
    const std::int32_t slot = slotOf(item);
    return slot >= 0 && std::size_t(slot) < list.size() && list[std::size_t(slot)] == &item;
}

template <class T, class SlotOf>
void Append(std::vector<T*>& list, T& item, SlotOf&& slotOf) {
    slotOf(item) = std::int32_t(list.size());
    list.push_back(&item);
}

// Leaves a hole where the item was; false when it is not in the list.
template <class T, class SlotOf>
bool Remove(std::vector<T*>& list, Holes& holes, T& item, SlotOf&& slotOf) {
    if (!HasValidSlot(list, item, slotOf)) {
        Renumber(list, slotOf);
        if (!HasValidSlot(list, item, slotOf)) return false;
    }
    const std::size_t slot = std::size_t(slotOf(item));
    list[slot] = nullptr;
    slotOf(item) = -1;
    holes.first = holes.count == 0 ? slot : std::min(holes.first, slot);
    ++holes.count;
    return true;
}

template <class T, class SlotOf>
void Compact(std::vector<T*>& list, Holes& holes, SlotOf&& slotOf) {
    if (holes.count == 0) return;
    const auto from = list.begin() + std::ptrdiff_t(holes.first);
    list.erase(std::remove(from, list.end(), nullptr), list.end());
    Renumber(list, slotOf, holes.first);
    holes = {};
}

}  // namespace SiblingSlots
