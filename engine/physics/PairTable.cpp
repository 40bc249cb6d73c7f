/*
 * Remembers which colliders touch and turns the contacts of a step into enter, stay and exit
 * events. The caller reports contacts through Touch, then calls Sweep with the same step number.
 * The index maps a pair's key to a position in records, so any removal from records must be
 * followed by Reindex.
 */
#include "engine/physics/PairTable.h"

#include <algorithm>
#include <utility>

namespace Physics {

PairTable::Key PairTable::MakeKey(const Ref<Collider>& a, const Ref<Collider>& b) {
    const std::uint64_t ka = KeyOf(a), kb = KeyOf(b);
    // The smaller key goes first, so (a, b) and (b, a) find the same record.
    return ka < kb ? Key{ka, kb} : Key{kb, ka};
}

// The reference holds only until the next change to records, since appending may move them. A
// found record keeps its original a and b, which may be the reverse of the arguments.
PairRecord& PairTable::Touch(Ref<Collider> a, Ref<Collider> b, std::uint64_t step) {
    const Key key = MakeKey(a, b);
    const auto found = index.find(key);
    if (found != index.end()) {
        PairRecord& record = records[found->second];
        // The first touch of a new step drops the old points; further touches in that step add to
        // them.
        if (record.seenStep != step) record.points.clear();
        record.seenStep = step;
        return record;
    }
    index.emplace(key, records.size());
    PairRecord& record = records.emplace_back();
    record.a = a;
    record.b = b;
    record.seenStep = step;
    return record;
}

void PairTable::Sweep(std::uint64_t step, std::vector<PairEvent>& events,
                      bool (*resting)(const PairRecord&)) {
    bool removed = false;
    for (PairRecord& record : records) {
        if (record.seenStep == step) {
            // The handles stay in the record; the contact points move to the event.
            events.push_back({record.entered ? PairPhase::Stay : PairPhase::Enter, std::move(record)});
            // Set after the move, so the record inside an Enter event still has entered false.
            record.entered = true;
        } else if (resting != nullptr && record.entered && resting(record)) {
            continue;
        } else {
            events.push_back({PairPhase::Exit, std::move(record)});
            record.a.Reset();  // marks the record for removal below
            removed = true;
        }
    }
    if (!removed) return;
    std::erase_if(records, [](const PairRecord& r) { return r.a.SlotIndex() == RefDetail::NoSlot; });
    Reindex();
}

std::vector<PairRecord> PairTable::RemoveWith(const Ref<Collider>& collider) {
    std::vector<PairRecord> taken;
    for (PairRecord& record : records)
        if (record.a == collider || record.b == collider) taken.push_back(std::move(record));
    if (taken.empty()) return taken;
    // Matches both the emptied handles of a moved record and handles that kept their value, so it
    // does not depend on what a move leaves behind.
    std::erase_if(records, [&](const PairRecord& r) {
        return r.a.SlotIndex() == RefDetail::NoSlot || r.a == collider || r.b == collider;
    });
    Reindex();
    return taken;
}

void PairTable::Clear() {
    records.clear();
    index.clear();
}

void PairTable::Reindex() {
    index.clear();
    for (std::size_t i = 0; i < records.size(); ++i) index.emplace(MakeKey(records[i].a, records[i].b), i);
}

}  // namespace Physics
