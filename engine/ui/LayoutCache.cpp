#include "engine/ui/LayoutCache.h"

#include <unordered_map>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"

namespace LayoutCache {
namespace {

struct State {
    int depth = 0;
    std::unordered_map<const GameObject*, LayoutComponents> entries;
    LayoutComponents scratch;
};

State& Get() {
    static State state;
    return state;
}

void Scan(const GameObject& object, LayoutComponents& out) {
    out.elements.clear();
    out.selfControllers.clear();
    out.groupControllers.clear();
    out.hasGroup = out.hasController = out.ignoresLayout = false;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* component = object.GetComponentAt(i).Get();
        auto* behaviour = dynamic_cast<Behaviour*>(component);
        if (behaviour == nullptr || !behaviour->isActiveAndEnabled()) continue;  // transforms have no layout
        if (auto* element = dynamic_cast<ILayoutElement*>(component)) out.elements.push_back(element);
        if (auto* controller = dynamic_cast<ILayoutController*>(component)) {
            out.hasController = true;
            if (dynamic_cast<ILayoutSelfController*>(component) != nullptr) {
                out.selfControllers.push_back(controller);
            } else {
                out.groupControllers.push_back(controller);
                if (dynamic_cast<ILayoutGroup*>(component) != nullptr) out.hasGroup = true;
            }
        }
        if (auto* ignorer = dynamic_cast<ILayoutIgnorer*>(component);
            ignorer != nullptr && ignorer->ignoreLayout())
            out.ignoresLayout = true;
    }
}

}  // namespace

const LayoutComponents& Of(const GameObject& object) {
    State& state = Get();
    if (state.depth == 0) {
        Scan(object, state.scratch);
        return state.scratch;
    }
    auto [it, inserted] = state.entries.try_emplace(&object);
    if (inserted) Scan(object, it->second);
    return it->second;
}

void BeginRebuild() {
    ++Get().depth;
}

void EndRebuild() {
    State& state = Get();
    if (--state.depth == 0) state.entries.clear();
}

}  // namespace LayoutCache
