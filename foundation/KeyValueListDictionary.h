#pragma once
#include "engine/scene/Reflection.h"
#include "foundation/HashDictionary.h"

#include <vector>

namespace Orvex {

// A hash dictionary stored with the scene data as two parallel lists, "keyData" and "valueData".
// Abstract: users declare concrete kinds (struct PlayerData : KeyValueListDictionary<std::string, int> {}).
// - Before store: both lists are rewritten from the pairs in enumeration order.
// - After load: keyData[i] -> valueData[i] for every position both lists have; a later repeat of a
//   key overwrites the earlier value, the surplus of the longer list is ignored, and entries with a
//   null key (an empty handle) are skipped.
// The engine's storage calls the two hooks (OnBeforeStore, OnAfterLoad); nothing else should.
template <class TKey, class TValue>
class KeyValueListDictionary : public HashDictionary<TKey, TValue> {
public:
    void OnBeforeStore() {
        keyData.clear();
        valueData.clear();
        for (const auto& [key, value] : *this) {
            keyData.push_back(key);
            valueData.push_back(value);
        }
    }

    void OnAfterLoad() {
        this->Clear();
        for (std::size_t i = 0; i < keyData.size() && i < valueData.size(); ++i) {
            if (NullableKey<TKey>::IsNull(keyData[i])) continue;
            this->Set(keyData[i], valueData[i]);
        }
    }

    const std::vector<TKey>& StoredKeys() const { return keyData; }
    const std::vector<TValue>& StoredValues() const { return valueData; }

    // Stored fields for the registry; a concrete kind inherits this, so it needs no Reflect of its own.
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("keyData", &KeyValueListDictionary::keyData)
            .Field("valueData", &KeyValueListDictionary::valueData);
    }

protected:
    KeyValueListDictionary() = default;

private:
    std::vector<TKey> keyData;
    std::vector<TValue> valueData;
};

}  // namespace Orvex
