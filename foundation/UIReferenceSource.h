#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "foundation/SerializableDictionary.h"

namespace Orvex {

// A per-view reference table: single objects and object lists by key, for one layout. Filled by
// the authoring tool (gathered from the window on the parent, fixed up after a paste from the
// other layout's source).
class UIReferenceSource : public Behaviour {
public:
    SerializableDictionary<std::string, Ref<Object>> _referenceData;
    SerializableDictionary<std::string, std::vector<Ref<Object>>> _listReferenceData;

    UIReferenceSource() { SetFrameSteps(FrameSteps::None); }

    // The object under `id` as a T (another class reads as empty), or empty when absent.
    template <class T>
    Ref<T> Get(const std::string& id) const {
        const Ref<Object>* found = _referenceData.Find(id);
        return found ? RefCast<T>(*found) : Ref<T>();
    }
    template <class T>
    std::optional<std::vector<Ref<T>>> GetList(const std::string& id) const {
        const std::vector<Ref<Object>>* found = _listReferenceData.Find(id);
        if (found == nullptr) return std::nullopt;
        std::vector<Ref<T>> list;
        for (const Ref<Object>& element : *found) list.push_back(RefCast<T>(element));
        return list;
    }

    static void Reflect(TypeBuilder<UIReferenceSource>& type);
};

}  // namespace Orvex
