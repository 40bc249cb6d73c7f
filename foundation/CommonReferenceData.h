#pragma once
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "foundation/OrientationDependedReference.h"
#include "foundation/SerializableDictionary.h"
#include "foundation/UIWindowOrientation.h"

namespace Orvex {

// A responsive window's table of widgets by key ("money_text"), one object per layout; the
// layout read is the one the game's window manager shows. Filled in the scene data.
//
// - Get and GetList are checked: an object of another class reads as empty; an absent key gives
//   nothing; neither logs.
// - SetList is the one run-time change; it logs when the key is absent.
class CommonReferenceData : public Behaviour {
public:
    template <class T = Object>
    using OrientationDependedReference = Orvex::OrientationDependedReference<T>;
    using OrientationDependedListReference = Orvex::OrientationDependedListReference;

    UIWindowOrientation _lastOrientation = UIWindowOrientation::Undefined;
    SerializableDictionary<std::string, OrientationDependedReference<>> references;
    SerializableDictionary<std::string, OrientationDependedListReference> listReferences;

    CommonReferenceData() { SetFrameSteps(FrameSteps::None); }

    // The current layout's object under `id` as a T, or empty.
    template <class T>
    Ref<T> Get(const std::string& id) const {
        const OrientationDependedReference<>* entry = references.Find(id);
        if (entry == nullptr) return {};
        return Checked<T>(CurrentLayoutIsLandscape() ? entry->landscapeReference : entry->portraitReference);
    }
    // A new list of the current layout's objects under `id`, each as a T (others read empty);
    // nothing when the key is absent.
    template <class T>
    std::optional<std::vector<Ref<T>>> GetList(const std::string& id) const {
        const OrientationDependedListReference* entry = listReferences.Find(id);
        if (entry == nullptr) return std::nullopt;
        const auto& side = CurrentLayoutIsLandscape() ? entry->landscapeReference : entry->portraitReference;
        std::vector<Ref<T>> list;
        list.reserve(side.size());
        for (const Ref<Object>& element : side) list.push_back(Checked<T>(element));
        return list;
    }
    // Stores `value` as the current layout's list (Landscape, or Portrait) or as both.
    template <class T>
    void SetList(const std::string& id, const std::vector<Ref<T>>& value, bool setAllOrientations) {
        std::vector<Ref<Object>> objects(value.begin(), value.end());
        SetObjectList(id, objects, setAllOrientations);
    }
    void SetObjectList(const std::string& id, const std::vector<Ref<Object>>& value, bool setAllOrientations);

    static void Reflect(TypeBuilder<CommonReferenceData>& type);

private:
    // The object as a T, or empty; the exact class is tested first, as it is the usual case and
    // far cheaper than a cast through the hierarchy.
    template <class T>
    static Ref<T> Checked(const Ref<Object>& reference) {
        Object* object = reference.Get();
        if (object == nullptr) return {};
        if (typeid(*object) == typeid(T)) return Ref<T>(static_cast<T*>(object));
        return Ref<T>(dynamic_cast<T*>(object));
    }
};

}  // namespace Orvex
