#pragma once
#include <vector>

class Component;
class GameObject;
class ILayoutController;
class ILayoutElement;

// The layout interfaces found on one object. Finding them costs a cross-cast per component,
// which dominates a rebuild; during a rebuild each object is scanned once (the scans are valid
// for the rebuild only: layout steps do not add, remove, enable or disable components).
struct LayoutComponents {
    std::vector<ILayoutElement*> elements;  // enabled ones
    std::vector<ILayoutController*> selfControllers;
    std::vector<ILayoutController*> groupControllers;  // groups and other controllers
    bool hasGroup = false;
    bool hasController = false;
    bool ignoresLayout = false;
};

namespace LayoutCache {
// The interfaces on the object: cached while a rebuild runs, scanned fresh otherwise (into a
// buffer reused by the next call).
const LayoutComponents& Of(const GameObject& object);
// Opens and closes the rebuild during which scans are kept.
void BeginRebuild();
void EndRebuild();
}  // namespace LayoutCache
