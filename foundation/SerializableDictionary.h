#pragma once
#include "engine/scene/Reflection.h"
#include "foundation/HashDictionary.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace Orvex {

// One stored entry of a SerializableDictionary.
template <class TKey, class TValue>
struct SerializedDictionaryKVPProps {
    TKey Key{};
    TValue Value{};
    int index = 0;                 // position in the list as of the last store
    bool isKeyDuplicated = false;  // repeats the key of an earlier entry; set when loading

    SerializedDictionaryKVPProps() = default;
    SerializedDictionaryKVPProps(TKey key, TValue value) : Key(std::move(key)), Value(std::move(value)) {}
    SerializedDictionaryKVPProps(const std::pair<const TKey, TValue>& pair)
        : Key(pair.first), Value(pair.second) {}
    operator std::pair<TKey, TValue>() const { return {Key, Value}; }

    static void Reflect(TypeBuilder<SerializedDictionaryKVPProps>& type) {
        type.Field("Key", &SerializedDictionaryKVPProps::Key)
            .Field("Value", &SerializedDictionaryKVPProps::Value)
            .Field("index", &SerializedDictionaryKVPProps::index)
            .Field("isKeyDuplicated", &SerializedDictionaryKVPProps::isKeyDuplicated);
    }
};

// A hash dictionary stored with the scene data as a list of key-value entries ("dictionaryList"),
// so that a table edited in the data may hold several entries with the same key without losing any.
// - After load: the first entry of a key wins; later ones stay in the list, flagged isKeyDuplicated,
//   and are not in the dictionary. Entries with a null key (an empty handle) are dropped.
// - Before store: entries take the dictionary's current values (the first entry of each key), keys
//   added since are appended, entries of removed keys go (duplicates included), and every entry's
//   index becomes its position.
// The engine's storage calls the two hooks (OnBeforeStore, OnAfterLoad); nothing else should.
// Usable as a field of any registered component or record, and nested as a value.
template <class TKey, class TValue>
class SerializableDictionary : public HashDictionary<TKey, TValue> {
public:
    using Entry = SerializedDictionaryKVPProps<TKey, TValue>;

    void OnBeforeStore() {
        // Step 1: current values into the first entry of each key; new keys appended.
        std::unordered_map<TKey, std::size_t> firstEntry;
        for (std::size_t i = 0; i < dictionaryList.size(); ++i) firstEntry.emplace(dictionaryList[i].Key, i);
        for (const auto& [key, value] : *this) {
            if (const auto it = firstEntry.find(key); it != firstEntry.end()) {
                dictionaryList[it->second].Value = value;
            } else {
                firstEntry.emplace(key, dictionaryList.size());
                dictionaryList.emplace_back(key, value);
            }
        }
        // Step 2: entries whose key left the dictionary go; repeats of a present key stay.
        std::erase_if(dictionaryList, [this](const Entry& entry) { return !this->ContainsKey(entry.Key); });
        // Step 3: positions.
        for (std::size_t i = 0; i < dictionaryList.size(); ++i) dictionaryList[i].index = static_cast<int>(i);
    }

    void OnAfterLoad() {
        this->Clear();
        std::erase_if(dictionaryList,
                      [](const Entry& entry) { return NullableKey<TKey>::IsNull(entry.Key); });
        for (Entry& entry : dictionaryList) {
            entry.isKeyDuplicated = this->ContainsKey(entry.Key);
            if (!entry.isKeyDuplicated) this->Set(entry.Key, entry.Value);
        }
    }

    // The stored entries as of the last store or load.
    const std::vector<Entry>& StoredEntries() const { return dictionaryList; }

    // Stored fields for the registry (works for classes derived from this one too).
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("dictionaryList", &SerializableDictionary::dictionaryList);
    }

private:
    std::vector<Entry> dictionaryList;
};

}  // namespace Orvex
