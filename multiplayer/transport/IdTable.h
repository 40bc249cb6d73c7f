#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Orvex::MP {

// A map from 32-bit ids to values whose small ids, the common case on the wire, are found by index.
// Values live in map nodes, so pointers to them stay valid until the entry's table is cleared.
template <class V>
class IdTable {
public:
    static constexpr std::int32_t DenseLimit = 1 << 16;

    V* Find(std::int32_t id) {
        if (id >= 0 && id < DenseLimit) {
            return static_cast<std::size_t>(id) < dense.size() ? dense[static_cast<std::size_t>(id)]
                                                               : nullptr;
        }
        const auto it = entries.find(id);
        return it == entries.end() ? nullptr : &it->second;
    }
    const V* Find(std::int32_t id) const { return const_cast<IdTable*>(this)->Find(id); }
    bool Contains(std::int32_t id) const { return Find(id) != nullptr; }

    // Inserts or replaces the value of an id.
    V& Set(std::int32_t id, V value) {
        auto [it, inserted] = entries.insert_or_assign(id, std::move(value));
        if (inserted && id >= 0 && id < DenseLimit) {
            if (dense.size() <= static_cast<std::size_t>(id))
                dense.resize(static_cast<std::size_t>(id) + 1, nullptr);
            dense[static_cast<std::size_t>(id)] = &it->second;
        }
        return it->second;
    }

    void Clear() {
        entries.clear();
        dense.clear();
    }
    std::size_t Size() const { return entries.size(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    std::unordered_map<std::int32_t, V> entries;
    std::vector<V*> dense;
};

}  // namespace Orvex::MP
