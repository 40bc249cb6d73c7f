/*
 * Turns object references into JSON and back for trees that are saved and loaded. The resolver is
 * filled with the paths and ids of the tree's objects; Resolve then tries an asset, a live handle
 * and finally an object of the tree, on which PickComponent chooses the object itself or one of
 * its components. The writer maps game objects to their stored reference and adds the component
 * type and number where the target is a component. Registration has to come before the lookups on
 * both sides, because both read maps that the Add methods fill. The two sides must also number
 * components in the same way.
 */
#include "engine/scene/SceneDataReferences.h"

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionScalars.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/TypeRegistry.h"

// ---- SceneDataResolver ------------------------------------------------------------------------

void SceneDataResolver::AddPath(const std::string& path, GameObject& object) {
    byPath.emplace(path, &object);
}

bool SceneDataResolver::AddId(const std::string& id, GameObject& object) {
    return byId.emplace(id, &object).second;
}

// An "$id" takes precedence: when it is present but unknown, the lookup fails without trying a
// "$ref" beside it.
GameObject* SceneDataResolver::FindObject(const Json& stored, JsonReadContext& context) {
    if (const auto id = stored.find("$id"); id != stored.end()) {
        // An id that is not a string is treated like an unknown one, so both cases end in the same
        // message.
        const auto found = id->is_string() ? byId.find(id->get<std::string>()) : byId.end();
        if (found == byId.end()) {
            context.Fail("no object with the id " + DescribeJson(*id));
            return nullptr;
        }
        return found->second;
    }
    const auto path = stored.find("$ref");
    if (path == stored.end() || !path->is_string()) {
        context.Fail("expected \"$ref\", \"$id\" or \"$asset\" in a reference");
        return nullptr;
    }
    const auto found = byPath.find(path->get<std::string>());
    if (found == byPath.end()) {
        context.Fail("no object at the path \"" + path->get<std::string>() + "\"");
        return nullptr;
    }
    return found->second;
}

bool SceneDataResolver::PickComponent(GameObject& object, const Json& stored, const ReferenceRequest& request,
                                      JsonReadContext& context, Object*& found) {
    const auto componentName = stored.find("$component");
    if (componentName == stored.end()) {
        // Without "$component" the request decides. The game object itself is tried first, so a
        // request that any Object satisfies gets the object and not its first component.
        if (request.wantsGameObject || request.type == typeid(Object) ||
            (request.matches && request.matches(object))) {
            found = &object;
            return true;
        }
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component* component = object.GetComponentAt(i).Get();
            // The first match in component order wins, and a request without a matches function
            // finds nothing here.
            if (component && request.matches && request.matches(*component)) {
                found = component;
                return true;
            }
        }
        context.Fail("\"" + object.name() + "\" has no " +
                     (request.typeName.empty() ? "such component" : request.typeName));
        return false;
    }
    const TypeInfo* type =
        componentName->is_string() ? TypeRegistry::Global().Find(componentName->get<std::string>()) : nullptr;
    if (!type || !type->IsComponent()) {
        context.Fail("unknown component type " + DescribeJson(*componentName));
        return false;
    }
    // A missing "$index" means the first component of the type.
    std::int64_t index = 0;
    if (const auto stored_index = stored.find("$index"); stored_index != stored.end()) {
        const auto number = ReflectionText::JsonInt64(*stored_index);
        if (!number || *number < 0) {
            context.Fail("\"$index\" must be a whole number from 0");
            return false;
        }
        index = *number;
    }
    // Components whose registered type is exactly the named one, counted in component order.
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* component = object.GetComponentAt(i).Get();
        // Comparing registered types leaves out components of derived types, and Write counts in
        // the same way. With components A, B, A and "$index" 1, the first A raises seen to 1, B is
        // skipped, and the second A is found.
        if (!component || TypeRegistry::Global().TypeOf(*component) != type) continue;
        if (seen++ == index) {
            found = component;
            return true;
        }
    }
    context.Fail("\"" + object.name() + "\" has no " + type->FullName() +
                 (index > 0 ? " number " + std::to_string(index) : std::string()));
    return false;
}

bool SceneDataResolver::Resolve(const Json& stored, const ReferenceRequest& request, JsonReadContext& context,
                                Object*& found) {
    // A true result can still leave found null, as an outdated live reference does; false means
    // that a failure was reported to the context.
    found = nullptr;
    if (const auto asset = stored.find("$asset"); asset != stored.end()) {
        if (!asset->is_string()) {
            context.Fail("an asset id is a text");
            return false;
        }
        // The id then names a model file, and "node" or "mesh" selects something inside it.
        if (stored.contains("node") || stored.contains("mesh"))
            return ResolveModelPart(stored, asset->get<std::string>(), request, context, found);
        Object* loaded =
            SceneData::Assets() ? SceneData::Assets()(asset->get<std::string>(), request) : nullptr;
        // The loaded asset is checked against the request again, so one of the wrong type fails
        // just like a missing one.
        if (!loaded || (request.matches && !request.matches(*loaded))) {
            context.Fail("no asset \"" + asset->get<std::string>() + "\"" +
                         (request.typeName.empty() ? std::string() : " of type " + request.typeName));
            return false;
        }
        found = loaded;
        return true;
    }
    if (const auto live = stored.find("$live"); live != stored.end()) {
        if (!allowLive || !live->is_array() || live->size() != 2) {
            context.Fail("live references are only valid inside the running game");
            return false;
        }
        const auto slot = ReflectionText::JsonUInt64((*live)[0]);
        const auto generation = ReflectionText::JsonUInt64((*live)[1]);
        // The range check comes before the casts to 32 bits. Without it a stored slot of
        // 4294967301 would wrap round to slot 5 and could name another object.
        if (!slot || !generation || *slot > UINT32_MAX || *generation > UINT32_MAX) {
            context.Fail("malformed live reference");
            return false;
        }
        // An outside object destroyed since reads as an empty handle, as the original's did.
        found = Ref<Object>::FromSlot(std::uint32_t(*slot), std::uint32_t(*generation)).Get();
        if (found && request.matches && !request.matches(*found)) found = nullptr;
        return true;
    }
    GameObject* object = FindObject(stored, context);
    if (!object) return false;
    return PickComponent(*object, stored, request, context, found);
}

bool SceneDataResolver::ResolveModelPart(const Json& stored, const std::string& id,
                                         const ReferenceRequest& request, JsonReadContext& context,
                                         Object*& found) {
    const auto& part = SceneData::Models().part;
    // This text is reported when no hook for model parts is installed. The hook receives the same
    // variable, and a part of the wrong type replaces the text below.
    std::string why = "model files are not readable here";
    Object* loaded = part ? part(id, stored, request, why) : nullptr;
    if (loaded && request.matches && !request.matches(*loaded)) {
        why = "the model part is not " +
              (request.typeName.empty() ? std::string("of this type") : request.typeName);
        loaded = nullptr;
    }
    if (!loaded) {
        context.Fail(why);
        return false;
    }
    // Set after the checks, so a reference that failed does not mark the tree as using models.
    usedModels = true;
    found = loaded;
    return true;
}

// ---- SceneDataWriter --------------------------------------------------------------------------

void SceneDataWriter::AddPath(const GameObject& object, std::string path) {
    // Assignment replaces an earlier entry, so the last AddPath or AddId for an object decides how
    // it is written.
    references[&object] = Json{{"$ref", std::move(path)}};
}

void SceneDataWriter::AddId(const GameObject& object, std::string id) {
    references[&object] = Json{{"$id", std::move(id)}};
}

// Objects of the tree come first, then assets, then model parts, then live handles. A component is
// looked up through its owner, whose reference is copied and extended, so the stored entry stays
// unchanged for other targets.
Json SceneDataWriter::Write(const Object& target) {
    const auto* component = dynamic_cast<const Component*>(&target);
    const GameObject* object = component ? component->Owner() : dynamic_cast<const GameObject*>(&target);
    if (object) {
        if (const auto found = references.find(object); found != references.end()) {
            Json reference = found->second;
            if (component) {
                const TypeInfo* type = TypeRegistry::Global().TypeOf(*component);
                if (type) {
                    reference["$component"] = type->FullName();
                    int index = 0;
                    // Counts the components of the same type that stand before this one. For A, B,
                    // A the last one gets 1, while the first gets 0 and is written without
                    // "$index", which the resolver reads as 0.
                    for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
                        const Component* other = object->GetComponentAt(i).Get();
                        if (other == component) break;
                        if (other && TypeRegistry::Global().TypeOf(*other) == type) ++index;
                    }
                    if (index > 0) reference["$index"] = index;
                }
            }
            return reference;
        }
    }
    if (SceneData::AssetIds()) {
        if (auto id = SceneData::AssetIds()(target)) return Json{{"$asset", std::move(*id)}};
    }
    if (SceneData::Models().identify) {
        if (auto part = SceneData::Models().identify(target)) return std::move(*part);
    }
    // Slot first, generation second: Resolve reads the pair back in this order, and only when it
    // was built with allowLive.
    if (writeLive) return Json{{"$live", {target.HandleIndex(), target.HandleGeneration()}}};
    return nullptr;  // an object outside the saved tree: files cannot point at it
}
