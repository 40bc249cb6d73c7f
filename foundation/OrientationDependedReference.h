#pragma once
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// True when the game's window manager shows the landscape layout (every other orientation,
// Undefined included, reads the portrait side).
bool CurrentLayoutIsLandscape();

// One widget per layout. With T = Object it is a reference table's entry (any object); windows
// that hold a pair of one class in a field use the typed form and its CurrentReference.
template <class T = Object>
struct OrientationDependedReference {
    Ref<T> portraitReference;
    Ref<T> landscapeReference;

    Ref<T> CurrentReference() const {
        return CurrentLayoutIsLandscape() ? landscapeReference : portraitReference;
    }

    static void Reflect(TypeBuilder<OrientationDependedReference>& type) {
        type.Field("portraitReference", &OrientationDependedReference::portraitReference)
            .Field("landscapeReference", &OrientationDependedReference::landscapeReference);
    }
};

// One widget list per layout: a reference table's list entry.
struct OrientationDependedListReference {
    std::vector<Ref<Object>> portraitReference;
    std::vector<Ref<Object>> landscapeReference;

    static void Reflect(TypeBuilder<OrientationDependedListReference>& type);
};

}  // namespace Orvex
