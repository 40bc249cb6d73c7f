/*
 * Holds the scene's render settings, the quality values and the pipeline values in one shared
 * object, which the accessors hand out by reference for direct editing.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/render/QualitySettings.h"
#include "engine/runtime/Engine.h"

namespace {
struct Settings {
    RenderSettingsState render;
    QualitySettingsState quality;
    RenderPipelineState pipeline;
};
Settings& State() {
    static Settings* state = [] {
        auto* made = new Settings();
        // Assigned in place, so references obtained from Values() or Pipeline() stay valid after a
        // reset and read the defaults.
        Engine::AddHook(EngineHook::Reset, [made](float) { *made = Settings(); });
        return made;
    }();
    return *state;
}
}  // namespace

RenderSettingsState& RenderSettings::Values() {
    return State().render;
}
QualitySettingsState& QualitySettings::Values() {
    return State().quality;
}
RenderPipelineState& QualitySettings::Pipeline() {
    return State().pipeline;
}

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> levels{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    return levels;
}

// Level 9 becomes 5 and -1 becomes 0. Only the index changes; shadows and the other values stay.
void QualitySettings::SetQualityLevel(int level) {
    State().quality.qualityLevel = std::clamp(level, 0, int(names().size()) - 1);
}
