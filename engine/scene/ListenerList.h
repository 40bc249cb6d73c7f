#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Ordered callables that may be added and removed while they are being called: a raise calls the
// entries present when it began that are still present when their turn comes. Shared by Event and
// Action.
template <class Entry>
class ListenerList {
public:
    std::uint64_t Add(Entry entry) {
        entry.id = ++lastId;
        entries.push_back(std::make_shared<Entry>(std::move(entry)));
        return lastId;
    }
    // Removes the first entry matching pred; true when one was removed.
    template <class Pred>
    bool RemoveFirst(Pred&& pred) {
        for (auto& e : entries) {
            if (e->id != 0 && pred(*e)) {
                Kill(*e);
                return true;
            }
        }
        return false;
    }
    // Marks first and compacts once afterwards: compacting inside the loop would move the entries
    // under the iteration.
    template <class Pred>
    void RemoveAll(Pred&& pred) {
        for (auto& e : entries) {
            if (e->id != 0 && pred(*e)) {
                e->id = 0;
                dirty = true;
            }
        }
        if (raising == 0 && dirty) Compact();
    }
    // Removes an entry met during a raise (or at any time).
    void Drop(Entry& entry) {
        if (entry.id != 0) Kill(entry);
    }
    bool RemoveId(std::uint64_t id) {
        return id != 0 && RemoveFirst([id](const Entry& e) { return e.id == id; });
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& e : entries) n += e->id != 0 ? 1 : 0;
        return n;
    }
    // Calls visit(entry) for each live entry present when the raise began.
    // The raise ends (and the list compacts) even when visit throws.
    template <class Visit>
    void Raise(Visit&& visit) {
        const RaiseScope scope(*this);
        const std::size_t end = entries.size();
        for (std::size_t i = 0; i < end; ++i) {
            // Hold the entry: the listener may remove itself (or clear the list) while it runs.
            const std::shared_ptr<Entry> current = entries[i];
            if (current->id == 0) continue;
            visit(*current);
        }
    }
    // Live entries in order.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (const auto& e : entries)
            if (e->id != 0) visit(*e);
    }

private:
    struct RaiseScope {
        explicit RaiseScope(ListenerList& list) : list(list) { ++list.raising; }
        ~RaiseScope() {
            if (--list.raising == 0 && list.dirty) list.Compact();
        }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;
        ListenerList& list;
    };
    void Kill(Entry& e) {
        e.id = 0;
        dirty = true;
        if (raising == 0) Compact();
    }
    void Compact() {
        std::erase_if(entries, [](const std::shared_ptr<Entry>& e) { return e->id == 0; });
        dirty = false;
    }
    std::vector<std::shared_ptr<Entry>> entries;
    std::uint64_t lastId = 0;
    int raising = 0;
    bool dirty = false;
};
