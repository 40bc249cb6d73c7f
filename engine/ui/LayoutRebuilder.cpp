#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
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
    LayoutCache::BeginRebuild();
    Calculate(rect, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    Control(rect, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    Calculate(rect, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    Control(rect, [](ILayoutController& c) { c.SetLayoutVertical(); });
    LayoutCache::EndRebuild();
}

int Depth(const Transform& t) {
    int depth = 0;
    for (Transform* p = t.parent().Get(); p != nullptr; p = p->parent().Get()) ++depth;
    return depth;
}

}  // namespace

void MarkLayoutForRebuild(Ref<RectTransform> rect) {
    RectTransform* root = rect.Get();
    if (root == nullptr || root->Owner() == nullptr) return;
    while (true) {
        auto* parent = dynamic_cast<RectTransform*>(root->parent().Get());
        if (parent == nullptr || parent->Owner() == nullptr || !LayoutCache::Of(*parent->Owner()).hasGroup)
            break;
        root = parent;
    }
    if (root == rect.Get() && !LayoutCache::Of(*root->Owner()).hasController) return;
    auto& pending = Pending();
    const Ref<RectTransform> handle(root);
    if (std::find(pending.begin(), pending.end(), handle) == pending.end()) pending.push_back(handle);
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

bool HasPending() {
    return !Pending().empty();
}

}  // namespace LayoutRebuilder
