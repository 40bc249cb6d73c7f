#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/LayoutCache.h"
#include "engine/ui/LayoutInterfaces.h"

namespace LayoutRebuilder {
namespace {

std::vector<Ref<RectTransform>>& Pending() {
    static std::vector<Ref<RectTransform>> pending;
    return pending;
}

// Inside a marking batch each rect's layout root is found once: marking every group of a chain
// then costs the chain's length, not its square. The pointers live for the batch only, during
// which nothing is destroyed or reparented.
struct MarkingBatch {
    int depth = 0;
    std::unordered_map<const RectTransform*, RectTransform*> rootOf;
    std::vector<const RectTransform*> path;
};
MarkingBatch& Batch() {
    static MarkingBatch batch;
    return batch;
}

// The outermost rect reached from `rect` through parents that hold a layout group.
RectTransform* LayoutRootOf(RectTransform& rect) {
    MarkingBatch& batch = Batch();
    batch.path.clear();
    RectTransform* root = &rect;
    while (true) {
        if (batch.depth > 0) {
            if (const auto known = batch.rootOf.find(root); known != batch.rootOf.end()) {
                root = known->second;
                break;
            }
            batch.path.push_back(root);
        }
        const Transform* parent = root->parent().Get();
        const GameObject* parentObject = parent != nullptr ? parent->Owner() : nullptr;
        if (parentObject == nullptr) break;
        const LayoutComponents& above = LayoutCache::Of(*parentObject);
        if (above.rect == nullptr || !above.hasGroup) break;
        root = above.rect;
    }
    for (const RectTransform* visited : batch.path) batch.rootOf[visited] = root;
    return root;
}

// Children first, then the object; children are reached only through layout groups.
template <class Call>
void Calculate(RectTransform& rect, Call&& call) {
    const GameObject& object = *rect.Owner();
    if (!object.activeInHierarchy()) return;
    const LayoutComponents& components = LayoutCache::Of(object);
    if (components.hasGroup) {
        for (int i = 0; i < rect.childCount(); ++i) {
            if (auto* child = dynamic_cast<RectTransform*>(rect.GetChild(i).Get())) Calculate(*child, call);
        }
    }
    for (ILayoutElement* element : LayoutCache::Of(object).elements) call(*element);
}

// The object's self controllers, then its groups, then the children's.
template <class Call>
void Control(RectTransform& rect, Call&& call) {
    const GameObject& object = *rect.Owner();
    if (!object.activeInHierarchy()) return;
    const LayoutComponents& components = LayoutCache::Of(object);
    if (!components.hasController) return;
    for (ILayoutController* controller : components.selfControllers) call(*controller);
    for (ILayoutController* controller : components.groupControllers) call(*controller);
    for (int i = 0; i < rect.childCount(); ++i) {
        if (auto* child = dynamic_cast<RectTransform*>(rect.GetChild(i).Get())) Control(*child, call);
    }
}

void Rebuild(RectTransform& rect) {
    Calculate(rect, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    Control(rect, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    Calculate(rect, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    Control(rect, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

int Depth(const Transform& t) {
    int depth = 0;
    for (Transform* p = t.parent().Get(); p != nullptr; p = p->parent().Get()) ++depth;
    return depth;
}

void QueueRoot(RectTransform& root) {
    auto& pending = Pending();
    const Ref<RectTransform> handle(&root);
    // The children of one layout are marked one after another: the last mark is checked first.
    if (!pending.empty() && pending.back() == handle) return;
    if (std::find(pending.begin(), pending.end(), handle) == pending.end()) pending.push_back(handle);
}

}  // namespace

void MarkLayoutForRebuild(Ref<RectTransform> rect) {
    RectTransform* start = rect.Get();
    if (start == nullptr || start->Owner() == nullptr) return;
    RectTransform* root = LayoutRootOf(*start);
    if (root == start && !LayoutCache::HasController(*root->Owner())) return;
    QueueRoot(*root);
}

void MarkLayoutForRebuild(const GameObject& object) {
    // An exact RectTransform is told by its type alone, without the cast's search.
    Transform* transform = object.TransformPtr();
    if (transform == nullptr) return;
    RectTransform* start = typeid(*transform) == typeid(RectTransform)
                               ? static_cast<RectTransform*>(transform)
                               : dynamic_cast<RectTransform*>(transform);
    if (start == nullptr) return;
    RectTransform* root = LayoutRootOf(*start);
    if (root == start && !LayoutCache::HasController(object)) return;
    QueueRoot(*root);
}

void ForceRebuildLayoutImmediate(Ref<RectTransform> rect) {
    if (RectTransform* r = rect.Get(); r != nullptr && r->Owner() != nullptr) Rebuild(*r);
}

void RebuildPending() {
    std::vector<Ref<RectTransform>> batch;
    batch.swap(Pending());
    std::erase_if(batch, [](const Ref<RectTransform>& r) { return !r; });
    // Outer layouts first: their sizes feed the inner ones.
    std::stable_sort(batch.begin(), batch.end(),
                     [](const Ref<RectTransform>& a, const Ref<RectTransform>& b) {
                         return Depth(*a.Get()) < Depth(*b.Get());
                     });
    for (const Ref<RectTransform>& rect : batch) {
        if (RectTransform* r = rect.Get()) Rebuild(*r);
    }
}

void BeginMarkingBatch() {
    ++Batch().depth;
}

void EndMarkingBatch() {
    MarkingBatch& batch = Batch();
    if (batch.depth > 0 && --batch.depth == 0) batch.rootOf.clear();
}

bool HasPending() {
    return !Pending().empty();
}

}  // namespace LayoutRebuilder
