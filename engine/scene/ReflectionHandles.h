#pragma once
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ReflectionCodec.h"
#include "engine/scene/TypeRegistry.h"

#include <string>
#include <type_traits>

class GameObject;

// Handles to engine objects. Stored as
//   {"$ref": "Root/Child"}                               a game object by its path in the tree
//   {"$ref": "Root/Child", "$component": "Orvex.Wheel"}  a component on it (optional "$index": n
//                                                        among several of that type)
//   {"$id": "7"}                                         an object carrying that "id" in the file
//   {"$asset": "Trucks/Truck01"}                         an asset by resource path or catalogue GUID
//   null                                                 an empty handle
//   {"$live": [slot, generation]}                        only inside Instantiate's own copy: an
//                                                        object outside the copied tree
// Only the tree being loaded (the context's resolver) can turn these into objects; without one
// a stored reference is an error and the handle stays empty. T may be an interface (a role): the
// reference then names a component implementing it.
template <class T>
struct ValueTraits<Ref<T>> {
    static bool Matches(Object& object) {
        if constexpr (std::is_same_v<T, Object>) {
            return true;
        } else {
            return dynamic_cast<T*>(&object) != nullptr;
        }
    }
    static ReferenceRequest Request() {
        const TypeInfo* info = TypeRegistry::Global().Find(typeid(T));
        return ReferenceRequest{typeid(T), info ? info->FullName() : std::string(),
                                std::is_same_v<T, GameObject>, &Matches};
    }
    static ValueKind Kind() { return ValueKind::Reference; }
    static std::string Name() {
        const TypeInfo* info = TypeRegistry::Global().Find(typeid(T));
        return "Ref<" + (info ? info->FullName() : std::string("Object")) + ">";
    }
    static Json Write(Ref<T>& value, JsonWriteContext& context) {
        Object* target = value.GetObject();
        if (!target || !context.references) return nullptr;
        return context.references->Write(*target);
    }
    static bool Read(Ref<T>& value, const Json& json, JsonReadContext& context) {
        if (json.is_null()) {
            value.Reset();
            return true;
        }
        if (!json.is_object()) {
            context.Fail("expected a reference, found " + DescribeJson(json));
            return false;
        }
        if (!context.references) {
            context.Fail("references cannot be resolved here");
            return false;
        }
        Object* found = nullptr;
        if (!context.references->Resolve(json, Request(), context, found)) return false;
        if (!found) {
            value.Reset();
            return true;
        }
        if (!Matches(*found)) {
            context.Fail("the referenced object is not a " + Name());
            return false;
        }
        value = Ref<T>::FromSlot(found->HandleIndex(), found->HandleGeneration());
        return true;
    }
};
