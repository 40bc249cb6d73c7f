#pragma once
#include <filesystem>

#include "engine/scene/Ref.h"

class Model;

// Model files as assets: Resources::Load<Model>("Models/Props/Tree") reads
// "<assets>/Resources/Models/Props/Tree.glb" (or ".gltf"), and scene data names a model's parts
// and whole models (see engine/scene/SceneData.h):
//   {"$asset": "Models/Props/Tree", "node": "Trunk/Bark"}   the mesh of a node, by its path
//   {"$asset": "Models/Props/Tree", "mesh": "Leaves"}       a mesh by name (or by index)
//   {"$model": "Models/Props/Tree"}                         the whole node tree, as a child
// A file that is not a readable model logs one error naming the file and the reason, and gives no
// model (nothing of it is created).
class ModelAsset {
public:
    // Lets Resources load ".glb" and ".gltf" files and scene data name models; safe to call again.
    static void RegisterLoader();
    // Reads a model from any file (tools), kept by RuntimeAssets; scene data finds it by its path
    // while it lives. Empty after logging the file and the reason.
    static Ref<Model> LoadFile(const std::filesystem::path& file);
};
