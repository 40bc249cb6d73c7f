/*
 * Gathers the graphics under a screen point and orders them topmost first. Raycasters enter a
 * shared registry when enabled and leave it when disabled. RaycastAll runs each active one, which
 * fills a Walk from its canvas and lets Visit descend the hierarchy, appending hits to the
 * caller's list. The sort at the end merges the hits of all canvases.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace {

std::vector<Ref<GraphicRaycaster>>& Registry() {
    static std::vector<Ref<GraphicRaycaster>> raycasters;
    return raycasters;
}

// State of one raycaster's descent, passed by reference so that depth keeps counting across the
// recursion. The other fields stay fixed, and results points to the caller's list.
struct Walk {
    Vector2 screenPoint;
    Ref<Camera> camera;
    bool ignoreReversed = true;
    int sortingOrder = 0;
    int modePriority = 0;
    int depth = 0;
    std::vector<RaycastResult>* results = nullptr;
};

// A graphic faces the viewer when its forward points along the view (screen space: +z).
bool FacesScreen(const Transform& t, const Ref<Camera>& camera) {
    // Without a camera the view is +z: an unrotated graphic gives 1 and a half turn about y gives
    // -1. A product of exactly 0, edge-on, counts as turned away.
    const Vector3 view = camera ? camera->transform()->forward() : Vector3::forward;
    return Vector3::Dot(t.rotation() * Vector3::forward, view) > 0.0f;
}

// Depth-first in child order, the order graphics are drawn in.
void Visit(Transform& t, bool isCanvasRoot, Walk& walk) {
    GameObject& object = *t.gameObject().Get();
    if (!object.activeInHierarchy()) return;
    // The starting object carries a raycaster and a canvas itself, so without isCanvasRoot the
    // walk would end at once.
    if (!isCanvasRoot && object.GetComponent<GraphicRaycaster>() && object.GetComponent<Canvas>()) return;
    for (const Ref<Graphic>& graphic : object.GetComponents<Graphic>()) {
        if (!graphic->isActiveAndEnabled()) continue;
        // The number is taken before the hit tests so that it follows draw order: if the first and
        // third of three graphics are hit, their depths are 0 and 2.
        const int depth = walk.depth++;
        if (walk.ignoreReversed && !FacesScreen(t, walk.camera)) continue;
        if (!graphic->Raycast(walk.screenPoint, walk.camera)) continue;
        RaycastResult hit;
        hit.gameObject = t.gameObject();
        hit.graphic = graphic;
        hit.sortingOrder = walk.sortingOrder;
        hit.renderModePriority = walk.modePriority;
        hit.depth = depth;
        hit.screenPosition = walk.screenPoint;
        hit.worldPosition = Vector3(walk.screenPoint.x, walk.screenPoint.y, t.position().z);
        hit.eventCamera = walk.camera;
        walk.results->push_back(hit);
    }
    for (int i = 0; i < t.childCount(); ++i) {
        if (Transform* child = t.GetChild(i).Get()) Visit(*child, false, walk);
    }
}

}  // namespace

Ref<Canvas> GraphicRaycaster::canvas() const {
    return GetComponent<Canvas>();
}

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) const {
    const Ref<Canvas> own = canvas();
    if (!own || !own->isActiveAndEnabled() || Owner() == nullptr) return;
    const Ref<Canvas> root = own->rootCanvas();
    Walk walk;
    walk.screenPoint = screenPoint;
    walk.camera = own->EventCamera();
    walk.ignoreReversed = ignoreReversedGraphics;
    walk.sortingOrder = own->EffectiveSortingOrder();
    // Overlay canvases get the higher priority, which RaycastAll compares before the sorting
    // order.
    walk.modePriority = root->renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
    walk.results = &results;
    Visit(*Owner()->TransformPtr(), true, walk);
}

// Returns the live registry, which enabling or disabling a raycaster changes, so a loop that may
// do either needs its own copy.
const std::vector<Ref<GraphicRaycaster>>& GraphicRaycaster::ActiveRaycasters() {
    auto& raycasters = Registry();
    std::erase_if(raycasters, [](const Ref<GraphicRaycaster>& r) { return !r; });
    return raycasters;
}

void GraphicRaycaster::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    results.clear();
    for (const Ref<GraphicRaycaster>& raycaster : ActiveRaycasters()) {
        if (raycaster->isActiveAndEnabled()) raycaster->Raycast(screenPoint, results);
    }
    // An overlay hit with order 0 comes before a non-overlay hit with order 10. Hits equal in all
    // three keys keep the order in which their raycasters were enabled.
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.renderModePriority != b.renderModePriority) return a.renderModePriority > b.renderModePriority;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
}

void GraphicRaycaster::OnEnable() {
    auto& raycasters = Registry();
    const Ref<GraphicRaycaster> self(this);
    // A second entry would report every hit of this raycaster twice.
    if (std::find(raycasters.begin(), raycasters.end(), self) == raycasters.end()) raycasters.push_back(self);
}

void GraphicRaycaster::OnDisable() {
    const Ref<GraphicRaycaster> self(this);
    std::erase_if(Registry(), [&](const Ref<GraphicRaycaster>& r) { return !r || r == self; });
}

void GraphicRaycaster::Reflect(TypeBuilder<GraphicRaycaster>& type) {
    type.Base<Behaviour>().Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}
