/*
 * Turns the word after "controls" into a control scheme, stores it, then pushes it to whatever is
 * loaded. The word is lowered before the lookup, so "TILT" and "tilt" select the same scheme. The
 * window and the vehicle input are optional targets, reached through role interfaces, and the
 * success reply depends only on the word being known.
 */
#include "game/ControlsCommand.h"

#include <optional>

#include "foundation/Prefs.h"
#include "foundation/UIWindowManager.h"
#include "game/ControlsWindowRole.h"
#include "game/DevConsoleBackend.h"
#include "game/Enums.h"
#include "game/GameManager.h"
#include "game/VehicleInputRole.h"

namespace Orvex {

namespace {

// Expects a lower-case word and compares it whole; anything else gives nullopt, which Execute
// answers with the invalid argument reply.
std::optional<Enums::Control> ControlOf(std::string_view word) {
    if (word == "buttons") return Enums::Control::Buttons;
    if (word == "steering-wheel") return Enums::Control::SteeringWheel;
    if (word == "tilt") return Enums::Control::Tilt;
    if (word == "joystick") return Enums::Control::Joystick;
    return std::nullopt;
}

}  // namespace

std::string_view ControlsCommand::HelpDescription() const {
    return "Sets the game controls.";
}

std::vector<std::string_view> ControlsCommand::HelpUsages() const {
    return {
        "• controls vertical-buttons",         "• controls vertical-joystick",  "• controls vertical-tilt",
        "• controls vertical-steering-wheel",  "• controls horizontal-buttons", "• controls horizontal-tilt",
        "• controls horizontal-steering-wheel"};
}

std::string ControlsCommand::Execute(const Tokens& tokens) {
    if (tokens.size() < 2) return MissingArgumentException();
    const std::optional<Enums::Control> mode = ControlOf(DevConsoleBackend::ToLowerInvariant(tokens[1]));
    if (!mode) return InvalidArgumentException();
    // Stored before the window is refreshed, because UpdateControls takes no argument and works
    // from the stored scheme.
    Prefs::SetControl(static_cast<int>(*mode));
    // Without the window or the input (the menu, a test scene) the stored mode applies when they load.
    if (const Ref<UIWindowManager> windows = UIWindowManager::Instance()) {
        // The first window of the name; one of another kind is skipped.
        const std::vector<Ref<UIWindow>> found = windows->FindWindows("Controls");
        // FindWindows may return an empty list, so front() is read only after this test.
        if (!found.empty())
            if (auto* controls = dynamic_cast<ControlsWindowRole*>(found.front().Get()))
                controls->UpdateControls();
    }
    if (const Ref<GameManager> manager = GameManager::Instance()) {
        // The cast gives null for a missing input or one without the role, and the live input is
        // then left alone.
        if (auto* input = dynamic_cast<VehicleInputRole*>(manager->input.Get())) input->SetControl(*mode);
    }
    return "Controls successfully changed";
}

}  // namespace Orvex
