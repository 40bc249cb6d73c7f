#pragma once
#include "engine/core/Log.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

namespace Orvex {

// Keys that can be null: handles (empty or destroyed), shared and raw pointers. Other key types
// never are; a type of its own can specialise this.
template <class K>
struct NullableKey {
    static bool IsNull(const K&) { return false; }
};
template <class T>
struct NullableKey<std::shared_ptr<T>> {
    static bool IsNull(const std::shared_ptr<T>& key) { return key == nullptr; }
};
template <class T>
struct NullableKey<T*> {
    static bool IsNull(T* key) { return key == nullptr; }
};
template <class K>
requires requires(const K& key) {
    key.SlotIndex();
    { key == nullptr } -> std::convertible_to<bool>;
}
struct NullableKey<K> {
    static bool IsNull(const K& key) { return key == nullptr; }
};

// A hash dictionary that enumerates in insertion order (so stored tables come out the same on every
// run). Keys are compared with std::equal_to and hashed with std::hash.
// - Add refuses a key that is present; Set inserts or replaces.
// - Lookups are checked: Find gives null and TryGetValue false for a missing key; the indexer logs
//   "The given key was not present in the dictionary." and gives a default value.
// Iterators and element pointers stay valid until their element is removed.
template <class TKey, class TValue>
class HashDictionary {
public:
    using key_type = TKey;
    using mapped_type = TValue;
    using value_type = std::pair<const TKey, TValue>;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;

    HashDictionary() = default;
    HashDictionary(const HashDictionary& other) { CopyFrom(other); }
    HashDictionary& operator=(const HashDictionary& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    HashDictionary(HashDictionary&&) noexcept = default;
    HashDictionary& operator=(HashDictionary&&) noexcept = default;
    virtual ~HashDictionary() = default;

    std::size_t Count() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }

    // Adds the pair; false (after logging) when the key is present already.
    bool Add(const TKey& key, TValue value) {
        if (index.find(key) != index.end()) {
            Log::Error("Dictionary", "An item with the same key has already been added.");
            return false;
        }
        Append(key, std::move(value));
        return true;
    }
    // Inserts the pair or replaces the value under the key.
    void Set(const TKey& key, TValue value) {
        if (TValue* existing = Find(key)) {
            *existing = std::move(value);
        } else {
            Append(key, std::move(value));
        }
    }

    TValue* Find(const TKey& key) {
        const auto it = index.find(key);
        return it == index.end() ? nullptr : &it->second->second;
    }
    const TValue* Find(const TKey& key) const {
        const auto it = index.find(key);
        return it == index.end() ? nullptr : &it->second->second;
    }
    bool TryGetValue(const TKey& key, TValue& value) const {
        const TValue* found = Find(key);
        if (found) value = *found;
        return found != nullptr;
    }
    bool ContainsKey(const TKey& key) const { return index.find(key) != index.end(); }

    // The value under the key; for a missing key, a logged error and a default value.
    const TValue& operator[](const TKey& key) const {
        if (const TValue* found = Find(key)) return *found;
        Log::Error("Dictionary", "The given key was not present in the dictionary.");
        static const TValue missing{};
        return missing;
    }

    bool Remove(const TKey& key) {
        const auto it = index.find(key);
        if (it == index.end()) return false;
        entries.erase(it->second);
        index.erase(it);
        return true;
    }
    void Clear() {
        index.clear();
        entries.clear();
    }

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }

private:
    void Append(const TKey& key, TValue value) {
        entries.emplace_back(key, std::move(value));
        index.emplace(key, std::prev(entries.end()));
    }
    void CopyFrom(const HashDictionary& other) {
        Clear();
        for (const auto& [key, value] : other.entries) Append(key, value);
    }

    std::list<value_type> entries;
    std::unordered_map<TKey, iterator> index;
};

}  // namespace Orvex
