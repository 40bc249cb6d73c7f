#pragma once
// The touching pairs of colliders between steps, for enter/stay/exit. Internal to engine/physics.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collision.h"

namespace Physics {

enum class PairPhase { Enter, Stay, Exit };

// One pair with what the last step found (contacts are filled for collisions only, seen from `a`).
struct PairRecord {
    Ref<Collider> a;
    Ref<Collider> b;
    std::uint64_t seenStep = 0;
    bool entered = false;  // its enter has been sent
    std::vector<ContactPoint> points;
    Vector3 impulse;
};

// A pair's event of one step, detached from the table so listeners may change the table.
struct PairEvent {
    PairPhase phase;
    PairRecord record;
};

// Pairs in the order they first touched, so callbacks run in a stable order.
class PairTable {
public:
    // The pair's record for this step (found in either order, or appended).
    PairRecord& Touch(Ref<Collider> a, Ref<Collider> b, std::uint64_t step);
    // Appends this step's events (enters and stays of pairs seen in `step`, exits of the others,
    // which leave the table) to `events`. Pairs not seen for which `resting` is true stay in the
    // table without an event: both sides sleep, so Bullet did not look at them.
    void Sweep(std::uint64_t step, std::vector<PairEvent>& events,
               bool (*resting)(const PairRecord&) = nullptr);
    // Takes every pair with the collider out of the table and returns them.
    std::vector<PairRecord> RemoveWith(const Ref<Collider>& collider);
    // Calls visit(record) for every pair with the collider.
    template <class Visit>
    void ForEachWith(const Ref<Collider>& collider, Visit&& visit) const {
        for (const PairRecord& record : records)
            if (record.a == collider || record.b == collider) visit(record);
    }
    void Clear();
    std::size_t Size() const { return records.size(); }

private:
    static std::uint64_t KeyOf(const Ref<Collider>& c) {
        return (std::uint64_t(c.SlotIndex()) << 32) | c.SlotGeneration();
    }
    struct Key {
        std::uint64_t low, high;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return std::size_t(k.low * 0x9E3779B97F4A7C15ull ^ k.high);
        }
    };
    static Key MakeKey(const Ref<Collider>& a, const Ref<Collider>& b);
    void Reindex();

    std::vector<PairRecord> records;
    std::unordered_map<Key, std::size_t, KeyHash> index;
};

}  // namespace Physics
