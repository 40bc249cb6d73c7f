#pragma once
// Scene data: scenes and templates as JSON object trees, built into engine objects and saved back.
//
// Schema. A scene document holds its root objects in order:
//   {"objects": [ <object>, ... ]}
// A template document is one object (the root of the copy):
//   <object> = {
//     "name": "Truck",                 text; default "GameObject"
//     "tag": "Player",                 optional, a registered tag; default "Untagged"
//     "layer": 8 | "UI",               optional, number 0..31 or layer name; default 0
//     "active": false,                 optional; default true
//     "id": "cab",                     optional, unique in the file; target of {"$id": "cab"}
//     "components": [                  in order; "Transform" (or "RectTransform") is the object's own
//       {"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 1, "z": 0}}},
//       {"type": "Orvex.TruckHorn", "fields": {
//          "volume": 0.8,                                          numbers, bools, texts, enums by name
//          "cab": {"$ref": "Truck/Cab"},                           a game object by path in the tree
//          "wheel": {"$ref": "Truck/Axle", "$component": "Orvex.Wheel", "$index": 1},
//          "clip": {"$asset": "Audio/Horn"},                       a resource path or catalogue GUID
//          "mesh": {"$asset": "Models/Trucks/TruckA", "node": "Cabin/Normal"},   a model node's mesh
//          "wheel": {"$asset": "Models/Trucks/TruckA", "mesh": "Wheel"},         a model mesh by name
//          "onHonk": [{"target": {"$ref": "Truck/Cab", "$component": "Orvex.Lights"},
//                      "method": "Flash", "argument": 2}]}}      persistent event listeners
//     ],
//     "children": [ <object>, ... ]
//   }
// A child may instead be a whole model file: {"$model": "Models/Props/Tree"} with the usual
// "name" (default: the model's name), header fields, components (its Transform places it) and
// children. It is built as an object whose children are the model's root nodes, as if they were
// written here, followed by its own children. A model node's path from the model's roots is its
// path below that object. A MeshRenderer left without materials on an object whose MeshFilter
// holds a model's mesh takes that mesh's materials, one per sub-mesh.
// Paths start at a root object's name and name each child ("Truck/Cab/Seat"); the first object
// with that path wins. Saving writes an "id" for objects whose path is not unique and refers to
// them by "$id". Field values follow the registry's conversions (engine/scene/Reflection.h).
//
// Loading builds objects first, then sets every component's fields (so references may point
// forward), then runs the after-load hooks, and only then the lifecycle (awake, enable) of the
// whole tree. A missing type, field or reference is reported with its place in the file
// ("Start.json:/objects/0/components/2/fields/speed: ...") and logged; the rest still loads.
// A tree from outside input (origin Mod or Network) is all or nothing instead: it is built apart
// from its parent and kept only when no part of it was refused; otherwise nothing of it remains
// (no object, no step run) and the result has no roots.

#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionContext.h"
#include "engine/scene/Scene.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Transform;

// What a load built and what went wrong on the way.
struct SceneDataResult {
    std::vector<Ref<GameObject>> roots;
    std::vector<ReadError> errors;

    bool Ok() const { return errors.empty(); }
    // "source:path: message" lines.
    std::string ErrorText(std::string_view source = {}) const;
};

// Options of one load or save (defaults suit scene files).
struct SceneDataOptions {
    InputOrigin origin = InputOrigin::Game;
    // In-process copies (Instantiate) keep references to objects outside the copied tree as
    // live handles ({"$live": [slot, generation]}); files never carry them.
    bool liveReferences = false;
    // Runs on the root after fields are set and before the lifecycle (Instantiate names and places
    // the copy here).
    std::function<void(GameObject& root)> beforeLifecycle;
};

class SceneData {
public:
    // Builds the root objects of a scene document into the scene that receives new objects.
    static SceneDataResult LoadScene(const Json& document, std::string_view source);
    // Builds a template document (one object tree) under `parent` (none: a root).
    static SceneDataResult LoadTree(const Json& root, std::string_view source, Ref<Transform> parent = {},
                                    const SceneDataOptions& options = {});

    // Saves a scene's root objects, or one tree, in the form the loaders read.
    static Json SaveScene(Scene scene);
    static Json SaveTree(GameObject& root, const SceneDataOptions& options = {});

    // Reads and parses a JSON file of at most maxBytes; nothing (after logging) otherwise.
    static std::optional<Json> ReadFile(const std::filesystem::path& file, std::size_t maxBytes = 64u << 20);

    // Assets referenced by {"$asset": id}: the asset layer installs these.
    using AssetResolver = std::function<Object*(const std::string& id, const ReferenceRequest& request)>;
    using AssetIdentifier = std::function<std::optional<std::string>(const Object& object)>;
    static void SetAssetHooks(AssetResolver resolver, AssetIdentifier identifier);
    static const AssetResolver& Assets();
    static const AssetIdentifier& AssetIds();

    // Model files, installed by the render layer.
    struct ModelHooks {
        // The part of a model a reference names ({"$asset": id, "node": path} or
        // {"$asset": id, "mesh": name or index}); null with `why` set when there is none.
        std::function<Object*(const std::string& id, const Json& reference, const ReferenceRequest& request,
                              std::string& why)>
            part;
        // The stored reference of a model's part; nothing for other objects.
        std::function<std::optional<Json>(const Object& object)> identify;
        // The node tree of a model as one object record; null with `why` set when there is none.
        // The record stays valid for the rest of the load.
        std::function<const Json*(const std::string& id, std::string& why)> tree;
        // Runs on each object of a load that used a model, once every field is set.
        std::function<void(GameObject& object)> finish;
    };
    static void SetModelHooks(ModelHooks hooks);
    static const ModelHooks& Models();
};
