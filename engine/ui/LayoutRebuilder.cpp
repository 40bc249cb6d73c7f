#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/LayoutInterfaces.h"

namespace LayoutRebuilder {
namespace {

std::vector<Ref<RectTransform>>& Pending() {
    static std::vector<Ref<RectTransform>> pending;
    return pending;
}

bool Counts(Component* component) {
    auto* behaviour = dynamic_cast<Behaviour*>(component);
    return behaviour == nullptr || behaviour->isActiveAndEnabled();
}

template <class Interface>
bool Has(const GameObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* component = object.GetComponentAt(i).Get();
        if (dynamic_cast<Interface*>(component) != nullptr && Counts(component)) return true;
    }
    return false;
}

// Children first, then the object; children are reached only through layout groups.
template <class Call>
void Calculate(RectTransform& rect, Call&& call) {
    GameObject& object = *rect.Owner();
    if (!object.activeInHierarchy()) return;
    if (Has<ILayoutGroup>(object)) {
        for (int i = 0; i < rect.childCount(); ++i) {
            if (auto* child = dynamic_cast<RectTransform*>(rect.GetChild(i).Get())) Calculate(*child, call);
        }
    }
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* component = object.GetComponentAt(i).Get();
        if (auto* element = dynamic_cast<ILayoutElement*>(component); element != nullptr && Counts(component))
            call(*element);
    }
}

// The object's self controllers, then its groups, then the children's.
template <class Call>
void Control(RectTransform& rect, Call&& call) {
    GameObject& object = *rect.Owner();
    if (!object.activeInHierarchy()) return;
    bool any = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component* component = object.GetComponentAt(i).Get();
            auto* controller = dynamic_cast<ILayoutController*>(component);
            if (controller == nullptr || !Counts(component)) continue;
            const bool self = dynamic_cast<ILayoutSelfController*>(component) != nullptr;
            if ((pass == 0) != self) continue;
            call(*controller);
            any = true;
        }
    }
    if (!any) return;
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

}  // namespace

void MarkLayoutForRebuild(Ref<RectTransform> rect) {
    RectTransform* root = rect.Get();
    if (root == nullptr || root->Owner() == nullptr) return;
    while (true) {
        auto* parent = dynamic_cast<RectTransform*>(root->parent().Get());
        if (parent == nullptr || parent->Owner() == nullptr || !Has<ILayoutGroup>(*parent->Owner())) break;
        root = parent;
    }
    if (root == rect.Get() && !Has<ILayoutController>(*root->Owner())) return;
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
