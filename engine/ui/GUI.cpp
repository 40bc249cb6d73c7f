/*
 * Keeps one shared list of text areas: Step empties it and runs the OnGUI steps, whose TextArea
 * calls append to it.
 */
#include "engine/ui/GUI.h"

#include "engine/ui/GuiBehaviour.h"
#include "engine/ui/UiCallback.h"

namespace {

std::vector<GUI::Area>& Recorded() {
    static std::vector<GUI::Area> areas;
    return areas;
}

}  // namespace

void GUI::TextArea(const Rect& rect, std::string_view text) {
    // The text is copied, so the caller's buffer may go away after the call.
    Recorded().push_back(Area{rect, std::string(text)});
}

const std::vector<GUI::Area>& GUI::Areas() {
    return Recorded();
}

void GUI::Clear() {
    Recorded().clear();
}

void GUI::Step() {
    Clear();
    // A copy: an OnGUI step may enable or disable behaviours.
    const std::vector<Ref<GuiBehaviour>> drawers = GuiBehaviour::Enabled();
    for (const Ref<GuiBehaviour>& drawer : drawers) {
        GuiBehaviour* behaviour = drawer.Get();
        // An earlier drawer may have destroyed or disabled this one.
        if (behaviour == nullptr || !behaviour->isActiveAndEnabled()) continue;
        UiCallback::Run("OnGUI", *behaviour, [&] { behaviour->OnGUI(); });
    }
}
