/*
 * Works the settings window as a player would: a step looks its control up by key in the window's
 * reference table, brings its tab to the front and clicks a screen point with the simulated
 * finger, so the game's own input handling makes the change. Run hands the step to RunStep, and a
 * step that cannot go on leaves through Fail, which prints the reason into the same stream as the
 * results. "settings" has to come before "pick", "toggle", "slide" and "close", because these
 * refuse to work on a closed window. Show, Render and PrintPrefs only read state and run no
 * frames.
 */
#include "SettingsSteps.h"

#include "app/toolkit/NumberOption.h"

#include <array>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Invariant.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRenderOptions.h"
#include "engine/render/Light.h"
#include "engine/render/PerLayerCameraCulling.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Slider.h"
#include "foundation/ButtonGroup.h"
#include "foundation/OrientationDependedReference.h"
#include "foundation/Prefs.h"
#include "foundation/PrefsTable.h"
#include "foundation/SteeringWheelRole.h"
#include "foundation/SwitchToggleButton.h"
#include "foundation/UIManager.h"
#include "game/CameraModeRole.h"
#include "game/GameManager.h"
#include "game/LoadSettings.h"
#include "game/MusicManager.h"
#include "game/SettingsMenuWindow.h"
#include "game/SkySettingsRole.h"
#include "game/VehicleInputSettingsRole.h"
#include "game/WorldDetailRole.h"

using namespace Orvex;

namespace {

// The tab of a control, by its key's first word.
constexpr std::pair<std::string_view, const char*> TabOfKey[] = {
    {"input_", "Input"},       {"graphics_", "Graphics"}, {"truck_", "Truck"},
    {"gameplay_", "Gameplay"}, {"audio_", "Audio"},
};

// The shown layout's child of the window at `path` (its views are "<window>P" and "<window>L").
Ref<GameObject> InLayout(const SettingsMenuWindow& window, const std::string& path) {
    // A window named "Menu" in landscape with the path "Tabs/Audio" is searched for
    // "MenuL/Tabs/Audio". The orientation is read on every call, so a result should not be kept
    // across a layout change. An unknown path gives an empty reference, which callers have to
    // test.
    const std::string view = window.name() + (CurrentLayoutIsLandscape() ? "L" : "P");
    const Ref<Transform> found = window.transform()->Find(view + "/" + path);
    return found ? found->gameObject() : Ref<GameObject>();
}

// Show and Render share this formatter, so the same setting reads the same in both outputs and can
// be compared as text.
std::string NumberText(float value) {
    return Invariant::Format("{0}", value);
}

}  // namespace

// The names here must stay in step with RunStep. The -1 is what tells a caller that a word is not
// a settings step, since RunStep itself does not reject unknown names.
int SettingsSteps::Arguments(std::string_view name) {
    if (name == "spawn" || name == "settings" || name == "close" || name == "render" || name == "prefs")
        return 0;
    // These take the control's key only.
    if (name == "toggle" || name == "show") return 1;
    // These take the key and then an option name or a number.
    if (name == "pick" || name == "slide") return 2;
    return -1;
}

// Returns false so that a step can print its reason and leave in one return statement.
bool SettingsSteps::Fail(const std::string& why) {
    std::fprintf(out, "%s\n", why.c_str());
    return false;
}

// The press and the release get a frame each, so the game sees the finger down in one frame and up
// in the next. A click therefore costs two ticks, and a caller that reads state afterwards reads
// it after the release frame.
void SettingsSteps::Click(Vector2 point) {
    finger.Press(point);
    tick();
    finger.Release();
    tick();
}

// Flushes after failed steps as well as good ones, so the lines printed so far are kept if a later
// step ends the process.
bool SettingsSteps::Run(const std::string& name, const std::string& key, const std::string& value) {
    const bool ok = RunStep(name, key, value);
    std::fflush(out);
    return ok;
}

// Steps without arguments ignore key and value, so the caller may pass anything for them.
bool SettingsSteps::RunStep(const std::string& name, const std::string& key, const std::string& value) {
    if (name == "spawn") return Spawn();
    if (name == "settings") return Open();
    if (name == "pick") return Pick(key, value);
    if (name == "toggle") return Toggle(key);
    if (name == "slide") return Slide(key, value);
    if (name == "show") return Show(key);
    if (name == "close") return Close();
    // Render and PrintPrefs cannot fail, so they fall through to the shared return. A name that
    // matches nothing ends there too and counts as success, which is why names have to pass
    // Arguments first.
    if (name == "render") Render();
    if (name == "prefs") PrintPrefs();
    return true;
}

// Raises the two events by hand and creates no player itself. The "before" event must come first,
// so that its listeners have finished when those of the spawn event run; both fall before the same
// tick.
bool SettingsSteps::Spawn() {
    const Ref<GameManager> manager = GameManager::Instance();
    if (!manager) return Fail("\"spawn\": there is no game manager in this scene");
    manager->onPlayerSpawnBefore.Invoke();
    manager->onPlayerSpawn.Invoke();
    tick();
    return true;
}

// Enables the window directly instead of clicking a button for it. The tick gives the window one
// frame to react before the next step looks for its controls.
bool SettingsSteps::Open() {
    const Ref<UIManager> ui = UIManager::Instance();
    const Ref<SettingsMenuWindow> window =
        ui ? ui->GetWindow<SettingsMenuWindow>() : Ref<SettingsMenuWindow>();
    if (!window) return Fail("\"settings\": there is no settings window in this scene");
    window->SetEnabled(true);
    tick();
    return true;
}

// A key starting with "audio_" leads to the "Audio" tab. A key with none of the known prefixes
// leaves the current tab as it is, and the caller's own lookup then decides whether the key
// exists. The result is a plain pointer meant for use within the running step, not for keeping.
SettingsMenuWindow* SettingsSteps::OpenWindowAt(const std::string& key) {
    const Ref<SettingsMenuWindow> window = FindObjectOfType<SettingsMenuWindow>(false);
    if (!window || !window->IsWindowActive()) {
        Fail("the settings window is not open (run \"settings\" first)");
        return nullptr;
    }
    for (const auto& [prefix, tab] : TabOfKey) {
        // No prefix is the beginning of another, so at most one row matches and the loop needs no
        // break.
        if (!key.starts_with(prefix)) continue;
        const Ref<GameObject> content = InLayout(*window, tab);
        // A tab that is already showing is not clicked, which saves the two frames of a click.
        if (content && !content->activeSelf()) {
            const Ref<GameObject> button = InLayout(*window, std::string("Tabs/") + tab);
            if (!button) {
                Fail(std::string("the settings window has no tab button ") + tab);
                return nullptr;
            }
            // The click runs its two frames before this method returns, so the tab change is under
            // way before the caller measures the control's place on screen.
            Click(RectTransformUtility::ScreenRect(*button->GetComponent<RectTransform>()).Center());
        }
    }
    return window.Get();
}

// Success means that the option's button was clicked, not that the setting took the value; "show"
// with the same key tells what is selected afterwards.
bool SettingsSteps::Pick(const std::string& key, const std::string& option) {
    SettingsMenuWindow* window = OpenWindowAt(key);
    if (!window) return false;
    const Ref<ButtonGroup> group = window->ReferenceData()->Get<ButtonGroup>(key);
    if (!group) return Fail("\"pick\": " + key + " is not a button group of the settings window");
    for (const ButtonGroupOption& each : group->options) {
        // An option without a button cannot be clicked, so it is passed over and ends up in the
        // "has no option" message. The first usable match wins.
        if (each.optionName != option || !each.button) continue;
        Click(PointerSimulator::CentreOf(*each.button->GetComponent<RectTransform>()));
        return true;
    }
    return Fail("\"pick\": " + key + " has no option " + option);
}

// Clicks once whatever the switch shows now, as the step has no target state. A script that needs
// a certain state has to read it with "show" first.
bool SettingsSteps::Toggle(const std::string& key) {
    SettingsMenuWindow* window = OpenWindowAt(key);
    if (!window) return false;
    const Ref<SwitchToggleButton> toggle = window->ReferenceData()->Get<SwitchToggleButton>(key);
    if (!toggle || !toggle->handleArea)
        return Fail("\"toggle\": " + key + " is not a switch of the settings window");
    Click(PointerSimulator::CentreOf(*toggle->handleArea));
    return true;
}

bool SettingsSteps::Slide(const std::string& key, const std::string& value) {
    // The number is checked before the window is touched, so a bad value fails without running a
    // frame. The limits also keep the later narrowing to float well within range.
    const auto parsed = NumberOption::Real("\"slide\"", value, -1e6, 1e6);
    if (!parsed) return Fail(parsed.Error());
    const std::optional<float> target = static_cast<float>(parsed.Value());
    SettingsMenuWindow* window = OpenWindowAt(key);
    if (!window) return false;
    const Ref<Slider> slider = window->ReferenceData()->Get<Slider>(key);
    // The handle's parent is the area the handle travels in, so its width on screen stands for the
    // slider's whole range.
    const Ref<RectTransform> area = slider && slider->handleRect
                                        ? RefCast<RectTransform>(slider->handleRect->parent())
                                        : Ref<RectTransform>();
    if (!area) return Fail("\"slide\": " + key + " is not a slider of the settings window");
    const float range = slider->maxValue() - slider->minValue();
    // With a range of 20 to 120, the value 45 gives 25 / 100 = 0.25, and 500 is clamped to 1. A
    // slider whose limits are equal gives 0 instead of dividing by zero.
    const float t = range == 0.0f ? 0.0f : std::clamp((*target - slider->minValue()) / range, 0.0f, 1.0f);
    const Rect screen = RectTransformUtility::ScreenRect(*area);
    // Only x depends on the value, which suits a horizontal slider with its minimum on the left.
    // For t = 0.25, an area starting at x = 300 and 400 wide is clicked at x = 400.
    Click({screen.x + t * screen.width, screen.Center().y});
    return true;
}

// Unlike the clicking steps, this one does not ask whether the window is active. The key is tried
// as one type after another and the first match decides the wording; a bare GameObject comes last,
// after the controls that have a value of their own.
bool SettingsSteps::Show(const std::string& key) {
    const Ref<SettingsMenuWindow> window = FindObjectOfType<SettingsMenuWindow>(true);
    const Ref<CommonReferenceData> table = window ? window->ReferenceData() : Ref<CommonReferenceData>();
    if (!table) return Fail("\"show\": there is no settings window in this scene");
    if (const Ref<ButtonGroup> group = table->Get<ButtonGroup>(key)) {
        // A group may have nothing selected, so the pointer is tested before its name is read.
        std::fprintf(out, "%s=%s\n", key.c_str(),
                     group->selectedOption() ? group->selectedOption()->optionName.c_str() : "(none)");
    } else if (const Ref<SwitchToggleButton> toggle = table->Get<SwitchToggleButton>(key)) {
        std::fprintf(out, "%s=%s\n", key.c_str(), toggle->isOn ? "on" : "off");
    } else if (const Ref<Slider> slider = table->Get<Slider>(key)) {
        std::fprintf(out, "%s=%s\n", key.c_str(), NumberText(slider->value()).c_str());
    } else if (const Ref<GameObject> tab = table->Get<GameObject>(key)) {
        std::fprintf(out, "%s=%s\n", key.c_str(), tab->activeSelf() ? "shown" : "hidden");
    } else {
        return Fail("\"show\": the settings window has no control " + key);
    }
    return true;
}

// Clicks the closing control instead of disabling the window, so whatever the game does on closing
// happens here too. The control is found by its place in the shown layout, not by a key.
bool SettingsSteps::Close() {
    const Ref<SettingsMenuWindow> window = FindObjectOfType<SettingsMenuWindow>(false);
    if (!window || !window->IsWindowActive()) return Fail("\"close\": the settings window is not open");
    const Ref<GameObject> control = InLayout(*window, "Close");
    if (!control) return Fail("\"close\": the settings window has no closing control");
    Click(PointerSimulator::CentreOf(*control->GetComponent<RectTransform>()));
    return true;
}

// A missing object is printed as "absent" and does not fail the step, so outputs from different
// scenes can be compared line by line. The exception is the camera: without one, a single
// "camera=absent" stands in for its whole group of lines.
void SettingsSteps::Render() {
    const auto line = [this](const char* name, const std::string& value) {
        std::fprintf(out, "%s=%s\n", name, value.c_str());
    };
    const auto number = [&line](const char* name, float value) { line(name, NumberText(value)); };
    const RenderPipelineState& pipeline = QualitySettings::Pipeline();
    const QualitySettingsState& values = QualitySettings::Values();
    number("pipeline.renderScale", pipeline.renderScale);
    // Whole numbers go through float to share one printer. That is exact up to 16777216.
    number("pipeline.shadowCascadeCount", static_cast<float>(pipeline.shadowCascadeCount));
    number("pipeline.shadowDistance", pipeline.shadowDistance);
    number("pipeline.mainLightShadowmapResolution",
           static_cast<float>(pipeline.mainLightShadowmapResolution));
    number("quality.vSyncCount", static_cast<float>(values.vSyncCount));
    number("quality.targetFrameRate", static_cast<float>(values.targetFrameRate));
    number("quality.globalTextureMipmapLimit", static_cast<float>(values.globalTextureMipmapLimit));
    number("quality.lodBias", values.lodBias);
    const Ref<GameObject> sun = GameObject::Find("SkyDome/Light");
    const Ref<Light> light = sun ? sun->GetComponent<Light>() : Ref<Light>();
    // Indexed by the numeric value of the light's shadow setting, so the order must follow that
    // enum, and a new enum value needs an entry here.
    constexpr std::array<const char*, 3> shadows{"None", "Hard", "Soft"};
    line("sun.shadows", light ? shadows[static_cast<std::size_t>(light->shadows)] : "absent");
    const Ref<Camera> camera = Camera::main();
    if (camera) {
        number("camera.farClipPlane", camera->farClipPlane);
        line("camera.renderPostProcessing", camera->renderPostProcessing ? "true" : "false");
        number("camera.rendererIndex", static_cast<float>(camera->rendererIndex));
        const Ref<PerLayerCameraCulling> culling =
            camera->gameObject()->GetComponent<PerLayerCameraCulling>();
        line("camera.cullDistanceMultiplier", culling ? NumberText(culling->distanceMultiplier) : "absent");
        const Ref<CameraRenderOptions> options = camera->gameObject()->GetComponent<CameraRenderOptions>();
        // Three outcomes are kept apart: "absent" means the camera has no options component, which
        // is not the same as the option being "false".
        line("camera.opaqueTexture",
             options ? (options->requiresOpaqueTexture ? "true" : "false") : "absent");
    } else {
        line("camera", "absent");
    }
    const Ref<GameObject> volumeObject = GameObject::Find("Misc/PostProcess");
    const Ref<PostProcessVolume> volume =
        volumeObject ? volumeObject->GetComponent<PostProcessVolume>() : Ref<PostProcessVolume>();
    line("bloom.intensity", volume ? NumberText(volume->bloom.intensity) : "absent");
    line("bloom.scatter", volume ? NumberText(volume->bloom.scatter) : "absent");
    const auto role = [&line](const char* name, bool present) { line(name, present ? "present" : "absent"); };
    role("role.sky", static_cast<bool>(FindObjectOfType<SkySettingsRole>()));
    role("role.worldDetail", static_cast<bool>(FindObjectOfType<WorldDetailRole>()));
    role("role.vehicleInput", static_cast<bool>(FindObjectOfType<VehicleInputSettingsRole>()));
    role("role.steeringWheel", static_cast<bool>(FindObjectOfType<SteeringWheelRole>()));
    role("role.cameraMode", static_cast<bool>(FindObjectOfType<CameraModeRole>()));
    const Ref<MusicManager> music = MusicManager::Instance();
    for (const char* group : {"Master", "Vehicle", "Trailer", "Environment", "Sfx", "Music"}) {
        const std::string name = std::string("mixer.") + group + ".dB";
        float decibels = 0.0f;
        // The flag separates a real reading of 0 dB from a failed one: with no music manager, no
        // mixer or no such parameter, the starting 0.0 is never printed.
        const bool read = music && music->mixer && music->mixer->GetFloat(group, decibels);
        line(name.c_str(), read ? NumberText(decibels) : "absent");
    }
}

// One generic lambda serves the settings whatever their type, with the branch chosen at compile
// time. Text and bool are picked out first, so what reaches the last branch is left to the general
// formatter.
void SettingsSteps::PrintPrefs() {
    const auto print = [this](const char* name, const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, std::string>) {
            std::fprintf(out, "%s=%s\n", name, value.c_str());
        } else if constexpr (std::is_same_v<Value, bool>) {
            std::fprintf(out, "%s=%s\n", name, value ? "true" : "false");
        } else {
            std::fprintf(out, "%s=%s\n", name, Invariant::Format("{0}", value).c_str());
        }
    };
// Turns a table row into one print call: the name becomes the label as text and also the getter
// called on Prefs, and the other columns are ignored. A setting added to the table is printed
// without a change here, in table order.
#define ORVEX_PRINT_PREF(name, key, kind, defaultValue, scope, cache) print(#name, Prefs::name());
    ORVEX_PREFS_TABLE(ORVEX_PRINT_PREF)
#undef ORVEX_PRINT_PREF
}
