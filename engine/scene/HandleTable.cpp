/*
 * Hands out slots in the shared `RefDetail::slots` vector and takes them back through a free list.
 * A slot's generation moves on when its object leaves, so Adopt only copies the current value. The
 * slot check in Invalidate keeps an index from entering the free list twice.
 */
#include "engine/scene/HandleTable.h"

#include <cstdint>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/internal/CoroutineScheduler.h"

namespace {
std::vector<std::uint32_t> freeSlots;
}  // namespace

void HandleTable::Adopt(Object& object) {
    auto& slots = RefDetail::slots;
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = std::uint32_t(slots.size());
        slots.emplace_back();
    }
    slots[index].object = &object;
    object.slotIndex = index;
    object.slotGeneration = slots[index].generation;
}

void HandleTable::Invalidate(Object& object) {
    auto& slots = RefDetail::slots;
    const std::uint32_t index = object.slotIndex;
    if (index >= slots.size() || slots[index].object != &object) return;
    // Runs before the slot is cleared, while handles to the object still resolve.
    CoroutineScheduler::StopTiedTo(object);  // routines of this object run by another behaviour
    slots[index].object = nullptr;
    // A generation of 0xFFFFFFFF wraps to 0, which is skipped, so 1 follows.
    if (++slots[index].generation == 0) slots[index].generation = 1;
    freeSlots.push_back(index);
    object.slotIndex = RefDetail::NoSlot;
}

std::size_t HandleTable::LiveCount() {
    std::size_t count = 0;
    for (const auto& slot : RefDetail::slots) count += slot.object != nullptr ? 1 : 0;
    return count;
}
