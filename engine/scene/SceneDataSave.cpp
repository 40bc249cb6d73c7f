/*
 * Saves a scene or a single object tree as nested JSON records. TreeSaver works in three steps
 * that must run in this order: Index walks the tree and counts paths, AssignReferences gives the
 * writer a path or an id for the objects found, and Write produces the records. Fields that refer
 * to other objects go through the writer held in the context, so the references have to be
 * complete before the first record is written.
 */
#include "engine/scene/SceneData.h"

#include "engine/core/Log.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneDataReferences.h"
#include "engine/scene/Tags.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"

#include <unordered_map>
#include <unordered_set>

namespace {

// Children come in transform order; null children and those without an owner are left out. Index
// and Write both use this list, so they visit the same objects as long as the tree does not change
// in between.
std::vector<GameObject*> ChildrenOf(GameObject& object) {
    std::vector<GameObject*> children;
    Transform* transform = object.TransformPtr();
    if (!transform) return children;
    for (int i = 0; i < transform->childCount(); ++i) {
        if (Transform* child = transform->GetChild(i).Get()) {
            if (GameObject* owner = child->Owner()) children.push_back(owner);
        }
    }
    return children;
}

// Writes a tree: first every object's stored reference (path, or id where paths collide), then
// the objects with their components and fields.
class TreeSaver {
public:
    explicit TreeSaver(const SceneDataOptions& options) : writer(options.liveReferences) {
        // The context points into this very object, so a copied or moved TreeSaver would still
        // write through the writer of the old one.
        context.references = &writer;
        context.shortestFloats = !options.liveReferences;
    }

    void Index(GameObject& object, const std::string& parentPath) {
        // A child "Lamp" of the root "House" gets the path "House/Lamp".
        const std::string path = parentPath.empty() ? object.name() : parentPath + "/" + object.name();
        order.push_back(&object);
        paths[&object] = path;
        ++pathCounts[path];
        for (GameObject* child : ChildrenOf(object)) Index(*child, path);
    }

    // Needs the final counts, hence a separate pass after all Index calls. Two objects with the
    // path "House/Door" both have a count of 2 and become ids "1" and "2" in walking order.
    void AssignReferences() {
        int nextId = 1;
        for (GameObject* object : order) {
            const std::string& path = paths[object];
            // A name with "/" cannot be followed by a path either.
            const bool unique = pathCounts[path] == 1 && object->name().find('/') == std::string::npos;
            if (unique) {
                writer.AddPath(*object, path);
            } else {
                // The id is kept here as well as in the writer, because Write puts it into the
                // object's own record, where references to it can be matched.
                ids[object] = std::to_string(nextId++);
                writer.AddId(*object, ids[object]);
            }
        }
    }

    // Tag, layer, active state and children are left out at their default values, while
    // "components" is written even when empty.
    Json Write(GameObject& object) {
        Json record = Json::object();
        record["name"] = object.name();
        if (object.tag() != "Untagged") record["tag"] = object.tag();
        if (object.layer() != 0) record["layer"] = object.layer();
        if (!object.activeSelf()) record["active"] = false;
        if (const auto id = ids.find(&object); id != ids.end()) record["id"] = id->second;
        Json components = Json::array();
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component* component = object.GetComponentAt(i).Get();
            if (!component) continue;
            const TypeInfo* type = TypeRegistry::Global().TypeOf(*component);
            if (!type) {
                Log::Warning("SceneData",
                             "\"" + object.name() + "\": a component of an unregistered type is not saved");
                continue;
            }
            void* typed = type->FromComponent(*component);
            // Runs before WriteMembers, so changes it makes to the component are part of the saved
            // fields.
            type->BeforeStore(typed);
            components.push_back(
                Json{{"type", type->FullName()}, {"fields", type->WriteMembers(typed, context)}});
        }
        record["components"] = std::move(components);
        Json children = Json::array();
        for (GameObject* child : ChildrenOf(object)) children.push_back(Write(*child));
        if (!children.empty()) record["children"] = std::move(children);
        return record;
    }

private:
    SceneDataWriter writer;
    JsonWriteContext context;
    std::vector<GameObject*> order;
    std::unordered_map<const GameObject*, std::string> paths;
    std::unordered_map<std::string, int> pathCounts;
    std::unordered_map<const GameObject*, std::string> ids;
};

}  // namespace

Json SceneData::SaveScene(Scene scene) {
    TreeSaver saver(SceneDataOptions{});
    const auto roots = scene.GetRootGameObjects();
    // All roots are indexed before any is written. This lets the first root refer to objects under
    // the last one, and paths shared between roots are noticed too.
    for (const auto& root : roots) {
        if (GameObject* object = root.Get()) saver.Index(*object, "");
    }
    saver.AssignReferences();
    Json objects = Json::array();
    for (const auto& root : roots) {
        if (GameObject* object = root.Get()) objects.push_back(saver.Write(*object));
    }
    return Json{{"objects", std::move(objects)}};
}

Json SceneData::SaveTree(GameObject& root, const SceneDataOptions& options) {
    TreeSaver saver(options);
    saver.Index(root, "");
    saver.AssignReferences();
    return saver.Write(root);
}
