#include "engine/ui/GuiBehaviour.h"

#include <algorithm>

#include "engine/ui/UiFrame.h"

namespace {

std::vector<Ref<GuiBehaviour>>& List() {
    static std::vector<Ref<GuiBehaviour>> list;
    return list;
}

}  // namespace

std::vector<Ref<GuiBehaviour>> GuiBehaviour::Enabled() {
    // Entries of objects destroyed without their disable step (an engine reset) drop out here.
    std::erase_if(List(), [](const Ref<GuiBehaviour>& entry) { return !entry; });
    return List();
}

void GuiBehaviour::OnEnable() {
    UiFrame::EnsureInstalled();
    const Ref<GuiBehaviour> self(this);
    if (std::find(List().begin(), List().end(), self) == List().end()) List().push_back(self);
}

void GuiBehaviour::OnDisable() {
    const Ref<GuiBehaviour> self(this);
    std::erase(List(), self);
}
