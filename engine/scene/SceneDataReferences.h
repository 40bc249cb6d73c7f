#pragma once
#include "engine/scene/ReflectionContext.h"

#include <string>
#include <unordered_map>

class GameObject;

// Resolves the references of a tree being loaded: paths and ids of its objects, components on
// them, assets through the asset hooks and, for in-process copies, live handles.
class SceneDataResolver final : public ReferenceResolver {
public:
    explicit SceneDataResolver(bool allowLive) : allowLive(allowLive) {}

    // The first object registered under a path keeps it.
    void AddPath(const std::string& path, GameObject& object);
    // False when the id is taken.
    bool AddId(const std::string& id, GameObject& object);

    bool Resolve(const Json& stored, const ReferenceRequest& request, JsonReadContext& context,
                 Object*& found) override;

    // True once a reference named a part of a model, or the tree took in a whole model.
    bool UsedModels() const { return usedModels; }
    void NoteModelUsed() { usedModels = true; }

private:
    bool ResolveModelPart(const Json& stored, const std::string& id, const ReferenceRequest& request,
                          JsonReadContext& context, Object*& found);

    GameObject* FindObject(const Json& stored, JsonReadContext& context);
    bool PickComponent(GameObject& object, const Json& stored, const ReferenceRequest& request,
                       JsonReadContext& context, Object*& found);

    bool allowLive;
    bool usedModels = false;
    std::unordered_map<std::string, GameObject*> byPath;
    std::unordered_map<std::string, GameObject*> byId;
};

// Writes the references of a tree being saved.
class SceneDataWriter final : public ReferenceWriter {
public:
    explicit SceneDataWriter(bool writeLive) : writeLive(writeLive) {}

    // Registers an object of the tree under its stored path, or under an id when the path is
    // shared by several objects.
    void AddPath(const GameObject& object, std::string path);
    void AddId(const GameObject& object, std::string id);

    Json Write(const Object& target) override;

private:
    bool writeLive;
    std::unordered_map<const GameObject*, Json> references;
};
