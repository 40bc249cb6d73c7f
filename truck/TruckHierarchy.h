#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Ref.h"

class GameObject;
class Transform;

namespace Orvex {

// The path operations the assembly runs on a truck model: every variant is a child found by a
// relative path; a missing child makes the operation do nothing.
class TruckHierarchy {
public:
    // The low-detail twin of a path: ".LOD" after every segment ("Cabin/R" -> "Cabin.LOD/R.LOD").
    static std::string LodPath(std::string_view path);
    // Segments joined by "/", empty ones left out.
    static std::string Join(std::string_view a, std::string_view b);
    static std::string Join(std::string_view a, std::string_view b, std::string_view c);

    static Ref<GameObject> Object(const Ref<Transform>& root, std::string_view path);
    // Sets the child's active flag; false when there is no such child.
    static bool SetActive(const Ref<Transform>& root, std::string_view path, bool active);
    // Destroys the child at once, so the later steps of the same assembly no longer find it.
    static bool Destroy(const Ref<Transform>& root, std::string_view path);
    static void DeactivateChildren(const Ref<Transform>& parent);
    // Moves the child under `newParent`, keeping its world placement.
    static bool MoveTo(const Ref<Transform>& root, std::string_view path, const Ref<Transform>& newParent);
    // The first object named `name` below `root` (pre-order, itself excluded), inactive ones included.
    static Ref<Transform> FindDeep(const Ref<Transform>& root, std::string_view name);
    // Sets the layer of every object of the tree.
    static void SetLayerRecursively(const Ref<Transform>& root, int layer);
};

}  // namespace Orvex
