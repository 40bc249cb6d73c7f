/*
 * Runs coroutines owned by Behaviours as slots in a shared table and resumes them from three
 * lists: frame, fixed and end of frame. Start and StartChild take a slot and run the routine at
 * once to its first suspension. ResumeSlot then destroys a stopped routine, finishes an ended one,
 * or enlists it under the wait in its promise. Each phase call works through its list, skipping
 * stale entries. Handles and entries carry a generation, so they stop matching once a slot is
 * freed. The tables are globals without locks, so calls must not overlap across threads.
 */
#include "engine/scene/internal/CoroutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Behaviour.h"

namespace {
constexpr std::uint32_t NoSlot = 0xFFFFFFFFu;

// A slot is free when active is false, otherwise suspended or running. A running routine cannot be
// destroyed on the spot, so stopping it sets stopRequested and ResumeSlot frees it later. The
// generation survives reuse: a handle to slot 3, generation 1 no longer matches once slot 3 is at
// generation 2.
struct Record {
    Coroutine::Handle handle;
    Behaviour* owner = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t sequence = 0;     // bumped at every suspension; stale list entries are skipped
    std::uint32_t parent = NoSlot;  // the routine awaiting this one as its child
    bool active = false;
    bool running = false;
    bool stopRequested = false;
    std::vector<CoroutineHandle> waiters;  // routines awaiting this one's handle
    Ref<Object> tie;                       // another object the routine is a member of, if any
};

// One suspended routine in a phase list.
struct Entry {
    std::uint32_t slot;
    std::uint32_t generation;
    std::uint32_t sequence;
};

// Allocate can grow this vector, and any resumed routine may start another, so code that resumes a
// routine indexes by slot again afterwards instead of keeping a Record reference.
std::vector<Record> records;
std::vector<std::uint32_t> freeSlots;
std::vector<Entry> frameList;
std::vector<Entry> fixedList;
std::vector<Entry> endList;
// Routine slots by the handle slot of the object they are tied to (other than their owner).
std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> tiedRoutines;

// The map entry may already be gone, because StopTiedTo and Clear remove it before or without
// untying each routine. The lookup precedes Reset because it needs the slot index of the tie.
void Untie(std::uint32_t slot) {
    Record& r = records[slot];
    if (r.tie.SlotIndex() == RefDetail::NoSlot) return;
    const auto found = tiedRoutines.find(r.tie.SlotIndex());
    r.tie.Reset();
    if (found == tiedRoutines.end()) return;
    std::erase(found->second, slot);
    if (found->second.empty()) tiedRoutines.erase(found);
}

// The generation rejects a slot that was freed since the entry was made, the sequence one that was
// resumed and suspended again. Both are needed: resuming keeps the generation.
bool Valid(const Entry& e) {
    if (e.slot >= records.size()) return false;
    const Record& r = records[e.slot];
    return r.active && !r.running && !r.stopRequested && r.generation == e.generation &&
           r.sequence == e.sequence;
}

// Returns null for a routine that has ended or has been asked to stop, even if its frame still
// exists. The pointer is good only until `records` grows.
Record* Find(CoroutineHandle h) {
    if (h.Slot() >= records.size()) return nullptr;
    Record& r = records[h.Slot()];
    if (!r.active || r.stopRequested || r.generation != h.Generation()) return nullptr;
    return &r;
}

void DetachFromOwner(std::uint32_t slot) {
    Behaviour* owner = records[slot].owner;
    if (owner == nullptr) return;
    auto& list = CoroutineScheduler::RoutinesOf(*owner);
    list.erase(std::remove(list.begin(), list.end(), slot), list.end());
    records[slot].owner = nullptr;
}

// Frees the frame and the slot. Destroying the frame runs the routine's local destructors,
// which may start or stop other routines, so no reference into `records` is held across it.
void DestroySlot(std::uint32_t slot) {
    // The slot is reset and back in freeSlots before the frame is destroyed, so a routine started
    // by a local destructor may already occupy it. That is why the handle is copied out first.
    // Waiters are dropped here, not woken; Finish moves them out beforehand.
    Coroutine::Handle handle = records[slot].handle;
    Untie(slot);
    records[slot].handle = {};
    records[slot].active = false;
    records[slot].stopRequested = false;
    records[slot].running = false;
    records[slot].parent = NoSlot;
    records[slot].waiters.clear();
    ++records[slot].generation;
    freeSlots.push_back(slot);
    if (handle) handle.destroy();
}

void ResumeSlot(std::uint32_t slot);

// Resumes the routines that awaited `finished` (as a child or by handle); they go on in the same
// phase as the routine they waited for.
void WakeWaiters(CoroutineHandle finished, std::uint32_t parent, std::vector<CoroutineHandle> waiters) {
    // The parent goes first, ahead of routines waiting by handle. Its current generation is used
    // because the record stores only the slot.
    if (parent != NoSlot)
        waiters.insert(waiters.begin(), CoroutineHandle(parent, records[parent].generation));
    for (CoroutineHandle w : waiters) {
        Record* r = Find(w);
        // A running parent is still inside StartChild, which sees the ended child itself and lets
        // the parent go on.
        if (r == nullptr || r->running) continue;
        const RoutineWait& wait = r->handle.promise().wait;
        // A waiter resumed earlier in this loop may have changed what this one waits for, so only
        // those still waiting for `finished` are resumed.
        if (wait.kind != WaitKind::Routine || !(wait.target == finished)) continue;
        ResumeSlot(w.Slot());
    }
}

void Enlist(std::uint32_t slot) {
    Record& r = records[slot];
    // Makes earlier entries of this routine stale. A routine woken by WakeWaiters leaves its old
    // entry in the frame list, and this keeps that entry from resuming it a second time.
    ++r.sequence;
    const Entry entry{slot, r.generation, r.sequence};
    switch (r.handle.promise().wait.kind) {
        case WaitKind::EndOfFrame:
            endList.push_back(entry);
            break;
        case WaitKind::FixedUpdate:
            fixedList.push_back(entry);
            break;
        case WaitKind::Routine: {
            // Woken at once when the target ends; the frame list entry catches a stopped target.
            Record* target = Find(r.handle.promise().wait.target);
            // A child already reaches its parent through the parent field, so adding the parent to
            // the waiters as well would list it twice.
            if (target != nullptr && target->parent != slot) target->waiters.push_back({slot, r.generation});
            frameList.push_back(entry);
            break;
        }
        default:
            frameList.push_back(entry);
            break;
    }
}

void Finish(std::uint32_t slot) {
    // Everything needed for waking is taken before DestroySlot, which raises the generation and
    // clears the parent and waiters. Waiters run last, when the slot is already free and the
    // finished handle reads as ended.
    const CoroutineHandle finished(slot, records[slot].generation);
    const std::uint32_t parent = records[slot].parent;
    std::vector<CoroutineHandle> waiters = std::move(records[slot].waiters);
    DetachFromOwner(slot);
    DestroySlot(slot);
    WakeWaiters(finished, parent, std::move(waiters));
}

void ResumeSlot(std::uint32_t slot) {
    records[slot].running = true;
    // Enlist and StopSlot act on whatever wait is set, so the old one must not outlast the
    // resumption.
    records[slot].handle.promise().wait = {};
    records[slot].handle.resume();
    records[slot].running = false;
    // A stop request comes before done(): a routine stopped during its own run is destroyed
    // without waking its waiters, which then go on through the frame list.
    if (records[slot].stopRequested) {
        DestroySlot(slot);
    } else if (records[slot].handle.done()) {
        Finish(slot);
    } else {
        Enlist(slot);
    }
}

std::uint32_t Allocate(Behaviour& owner, Coroutine::Handle handle, std::uint32_t parent) {
    std::uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = std::uint32_t(records.size());
        records.emplace_back();
    }
    Record& r = records[slot];
    r.handle = handle;
    r.owner = &owner;
    r.parent = parent;
    r.active = true;
    handle.promise().slot = slot;
    CoroutineScheduler::RoutinesOf(owner).push_back(slot);
    // A routine of its own owner stops with the owner's routines; only others need the tie.
    const Ref<Object>& tie = handle.promise().tie;
    if (handle.promise().tied && tie != Ref<Object>(&owner)) {
        r.tie = tie;
        tiedRoutines[tie.SlotIndex()].push_back(slot);
    }
    return slot;
}

// A routine tied to an object that is already gone never runs; its frame is destroyed.
bool TieGone(Coroutine::Handle handle) {
    const auto& promise = handle.promise();
    if (!promise.tied || promise.tie) return false;
    Log::Error("Coroutine", "a routine of a destroyed object cannot start");
    handle.destroy();
    return true;
}

// Pass detach as false only when the caller has already emptied the owner's routine list, as
// StopAll does; otherwise the slot would stay listed there.
void StopSlot(std::uint32_t slot, bool detach) {
    if (slot >= records.size() || !records[slot].active || records[slot].stopRequested) return;
    if (detach) DetachFromOwner(slot);
    records[slot].owner = nullptr;
    // A child awaited by this routine goes with it.
    const RoutineWait& wait = records[slot].handle.promise().wait;
    // The parent check separates a child started by this routine from a routine merely awaited by
    // handle, which keeps running. The child handle is copied because the wait lives in the frame
    // that may be destroyed below.
    const bool hasChild = wait.kind == WaitKind::Routine && wait.target.Slot() < records.size() &&
                          records[wait.target.Slot()].parent == slot;
    const CoroutineHandle child = hasChild ? wait.target : CoroutineHandle();
    if (records[slot].running) {
        records[slot].stopRequested = true;
        // DestroySlot raises it once more, so a running routine at generation 4 goes to 5 on the
        // request and 6 when freed.
        ++records[slot].generation;  // its handle reads empty from now on
    } else {
        DestroySlot(slot);
    }
    if (hasChild && Find(child) != nullptr) StopSlot(child.Slot(), true);
}

bool Ready(const RoutineWait& wait, int frame) {
    const Time::State& clock = Time::Mutable();
    switch (wait.kind) {
        case WaitKind::NextFrame:
            return frame > wait.frame;
        case WaitKind::Seconds:
            return frame > wait.frame && clock.time >= wait.until;
        case WaitKind::SecondsRealtime:
            return frame > wait.frame && clock.realtime >= wait.until;
        case WaitKind::Until:
            return frame > wait.frame && (!wait.predicate || wait.predicate());
        case WaitKind::While:
            return frame > wait.frame && (!wait.predicate || !wait.predicate());
        case WaitKind::Routine:
            // Also true for a target that was stopped or had ended before the await, so such a
            // waiter resumes in a frame pass instead of hanging.
            return Find(wait.target) == nullptr;
        default:
            return true;
    }
}

void RunList(std::vector<Entry>& list, bool test) {
    std::vector<Entry> current;
    // Entries added while this pass runs go into the emptied list and wait for the next pass, so a
    // routine that suspends again into the same phase cannot loop here forever.
    current.swap(list);
    const int frame = Time::Mutable().frameCount;
    for (const Entry& e : current) {
        if (!Valid(e)) continue;
        bool ready = true;
        if (test) {
            // A predicate may start or stop routines: copy the wait, re-check the entry after.
            const RoutineWait wait = records[e.slot].handle.promise().wait;
            try {
                ready = Ready(wait, frame);
            } catch (const std::exception& ex) {
                Log::Error("Coroutine", std::string("wait condition threw, routine stopped: ") + ex.what());
                StopSlot(e.slot, true);
                continue;
            }
            if (!Valid(e)) continue;
        }
        if (ready) {
            ResumeSlot(e.slot);
        } else {
            // The entry goes back unchanged; its sequence still matches because the routine was
            // not resumed.
            list.push_back(e);
        }
    }
}
}  // namespace

std::vector<std::uint32_t>& CoroutineScheduler::RoutinesOf(Behaviour& owner) {
    return owner.routines;
}

CoroutineHandle CoroutineScheduler::Start(Behaviour& owner, Coroutine routine) {
    Coroutine::Handle handle = routine.Release();
    if (!handle || TieGone(handle)) return {};
    const std::uint32_t slot = Allocate(owner, handle, NoSlot);
    const CoroutineHandle result(slot, records[slot].generation);
    ResumeSlot(slot);
    // The first segment may already have ended or stopped the routine, in which case the caller
    // gets an empty handle.
    return Find(result) != nullptr ? result : CoroutineHandle();
}

// Returns true if the parent has to stay suspended and false if it can go on at once, as with an
// empty child.
bool CoroutineScheduler::StartChild(Coroutine::Handle parent, Coroutine child) {
    const std::uint32_t parentSlot = parent.promise().slot;
    Coroutine::Handle handle = child.Release();
    if (!handle) return false;
    if (parentSlot >= records.size() || !records[parentSlot].active) {
        Log::Error("Coroutine", "a routine awaited another outside the scheduler; it stays suspended");
        handle.destroy();
        return true;
    }
    Record& p = records[parentSlot];
    if (p.stopRequested || p.owner == nullptr) {
        handle.destroy();
        return true;  // stay suspended: the scheduler destroys the stopped parent
    }
    if (TieGone(handle)) return false;  // as if the child ended at once
    const std::uint32_t slot = Allocate(*p.owner, handle, parentSlot);
    const CoroutineHandle childHandle(slot, records[slot].generation);
    // Set before the child runs, so that StopSlot on the parent during the child's first segment
    // finds the child and stops it too.
    parent.promise().wait = RoutineWait{WaitKind::Routine, Time::Mutable().frameCount, 0.0, {}, childHandle};
    ResumeSlot(slot);
    // Looked up by index again, since Allocate or the child's run may have moved the records and
    // left `p` dangling.
    if (records[parentSlot].stopRequested) return true;
    if (Find(childHandle) != nullptr) return true;
    parent.promise().wait = {};
    return false;  // the child ended in its first segment: go on at once
}

void CoroutineScheduler::AwaitRoutine(Coroutine::Handle waiter, CoroutineHandle target) {
    CoroutineWaits::Suspend(waiter,
                            RoutineWait{WaitKind::Routine, Time::Mutable().frameCount, 0.0, {}, target});
}

void CoroutineScheduler::Stop(CoroutineHandle routine) {
    if (Find(routine) != nullptr) StopSlot(routine.Slot(), true);
}

void CoroutineScheduler::StopAll(Behaviour& owner) {
    // The list is moved out because destructors run by StopSlot may change the owner's list during
    // the loop. A child stopped along with its parent has lost its owner by its own turn, so the
    // owner check skips it.
    std::vector<std::uint32_t> slots = std::move(owner.routines);
    owner.routines.clear();
    for (std::uint32_t slot : slots) {
        if (slot < records.size() && records[slot].owner == &owner) StopSlot(slot, false);
    }
}

void CoroutineScheduler::StopTiedTo(const Object& object) {
    if (tiedRoutines.empty()) return;
    const Ref<Object> gone = Ref<Object>::FromSlot(object.HandleIndex(), object.HandleGeneration());
    // Destroying a stopped routine's locals may start another routine of the object: repeat.
    for (auto found = tiedRoutines.find(gone.SlotIndex()); found != tiedRoutines.end();
         found = tiedRoutines.find(gone.SlotIndex())) {
        // Moved out and erased first, since StopSlot reaches Untie, which would otherwise edit the
        // list being walked. The full tie comparison below guards against slots reused meanwhile.
        const std::vector<std::uint32_t> slots = std::move(found->second);
        tiedRoutines.erase(found);
        for (std::uint32_t slot : slots)
            if (slot < records.size() && records[slot].active && records[slot].tie == gone)
                StopSlot(slot, true);
    }
}

bool CoroutineScheduler::IsRunning(CoroutineHandle routine) {
    return Find(routine) != nullptr;
}

Behaviour* CoroutineScheduler::OwnerOf(CoroutineHandle routine) {
    Record* r = Find(routine);
    return r != nullptr ? r->owner : nullptr;
}

void CoroutineScheduler::RunFramePhase() {
    RunList(frameList, true);
}
void CoroutineScheduler::RunFixedPhase() {
    RunList(fixedList, false);
}
void CoroutineScheduler::RunEndOfFramePhase() {
    RunList(endList, false);
}

// Running routines are only marked and give up their slot when control returns to ResumeSlot. The
// others are destroyed here, without waking waiters.
void CoroutineScheduler::Clear() {
    for (std::uint32_t slot = 0; slot < records.size(); ++slot) {
        if (!records[slot].active) continue;
        if (records[slot].owner != nullptr) RoutinesOf(*records[slot].owner).clear();
        records[slot].owner = nullptr;
        if (records[slot].running) {
            records[slot].stopRequested = true;
            ++records[slot].generation;
        } else {
            DestroySlot(slot);
        }
    }
    frameList.clear();
    fixedList.clear();
    endList.clear();
    tiedRoutines.clear();
}

std::size_t CoroutineScheduler::ActiveCount() {
    std::size_t count = 0;
    // A running routine that was asked to stop still holds its slot but is not counted.
    for (const Record& r : records) count += (r.active && !r.stopRequested) ? 1 : 0;
    return count;
}
