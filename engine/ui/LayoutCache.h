#pragma once
#include <vector>

class Component;
class GameObject;
class ILayoutController;
class ILayoutElement;
class RectTransform;

// The layout interfaces found on one object. Finding them costs a cross-cast per component,
// which dominates a rebuild and every mark, so each object's scan is kept until its list of
// components changes (Transform::HierarchyStamp); which of them count (active and enabled) and
// whether one ignores layout are read afresh on each call.
struct LayoutComponents {
    std::vector<ILayoutElement*> elements;  // enabled ones
    std::vector<ILayoutController*> selfControllers;
    std::vector<ILayoutController*> groupControllers;  // groups and other controllers
    bool hasGroup = false;
    bool hasController = false;
    bool ignoresLayout = false;
    RectTransform* rect = nullptr;  // the object's transform when it is a rect, for this call only
};

namespace LayoutCache {
// The interfaces on the object that are active and enabled now. The reference stays valid while
// the object lives; its lists change only when a call finds the object's components changed or one
// of them enabled or disabled (main thread, as the objects are).
const LayoutComponents& Of(const GameObject& object);
// Of(object).hasController, without building the lists.
bool HasController(const GameObject& object);
// Forgets every scan (tests and engine resets; a stale scan is never used in any case).
void Clear();
}  // namespace LayoutCache
