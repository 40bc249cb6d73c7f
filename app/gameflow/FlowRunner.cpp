/*
 * Turns the words of a command line into steps and plays them against the running engine, one
 * fixed 1/60 s frame at a time. Parse checks the whole list before anything runs; Run then loads
 * "Start" and hands each step to RunStep, which does it here or passes it to the settings,
 * services, run or new-game steps. Time moves through Tick, which the helper step objects also
 * receive as a callback, so they all share one frame counter. A step that returns false ends the
 * run. The flag fadeWasPlaying links the steps that start a fade with the check after each frame
 * that reports its end.
 */
#include "FlowRunner.h"

#include "app/toolkit/NumberOption.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include <nlohmann/json.hpp>

#include "NewGameSteps.h"
#include "RunSteps.h"
#include "ServicesSteps.h"
#include "SettingsSteps.h"
#include "ToolCard.h"
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Text.h"
#include "foundation/AniMate.h"
#include "game/DevConsoleUI.h"
#include "game/GameManager.h"
#include "game/PlayerManager.h"
#include "game/TransitionController.h"
#include "game/VehicleDataManager.h"

namespace {

using namespace Orvex;

// Passed to every engine tick in place of measured time, so a run's frame count does not depend on
// how fast the machine is.
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int MaxFramesToLoad = 600;  // a scene change that takes longer than 10 s has failed

// Reads a whole number, or nothing if the word is not one. With signedOnly the sign is required:
// "+5" gives 5 and "-5" gives -5, but "5" is refused. The range is symmetric, so a result fits an
// int and can also be negated without overflow.
std::optional<long long> Number(const std::string& word, bool signedOnly) {
    if (signedOnly && (word.empty() || (word[0] != '+' && word[0] != '-'))) return std::nullopt;
    // Only a leading plus is cut off; a minus stays in the digits and makes the value negative.
    const std::string_view digits = std::string_view(word).substr(!word.empty() && word[0] == '+' ? 1 : 0);
    const auto value = NumberOption::Whole("", digits, -2147483647LL, 2147483647LL);
    if (!value) return std::nullopt;
    return value.Value();
}

// The scene's profile; in a scene without one (the menu), the profile objects of "World" are built
// from its scene file, so the same stored profile is read with the same scene values.
Ref<Player> ProfilePlayer() {
    // A scene that already has a player is used as it is, so the profile is not built a second
    // time.
    if (const Ref<PlayerManager> manager = PlayerManager::Instance(); manager && manager->player)
        return manager->player;
    std::ifstream in(Folders::Assets() / "scenes" / "World.json");
    // Exceptions are switched off for the parse: a missing or broken file gives a discarded value,
    // which ends as an empty player below.
    const nlohmann::json world = nlohmann::json::parse(in, nullptr, false);
    if (world.is_discarded() || !world.contains("objects")) return {};
    // The outer loop runs over the names, so the vehicle data is loaded before the player manager
    // whatever their order in the scene file.
    for (const char* name : {"VehicleDataManager", "PlayerManager"})
        for (const auto& object : world["objects"])
            if (object.value("name", "") == name) SceneData::LoadTree(object, "World.json");
    // Asked again because loading the trees above is what can make the instance exist.
    const Ref<PlayerManager> manager = PlayerManager::Instance();
    return manager ? manager->player : Ref<Player>();
}

}  // namespace

std::optional<std::vector<FlowRunner::Step>> FlowRunner::Parse(const std::vector<std::string>& words,
                                                               std::string& error) {
    std::vector<Step> steps;
    // Each branch moves i to the last word it used, and the loop's own increment then reaches the
    // next step name. For "money +5 menu", money reads word 1 and leaves i at 1, so the next pass
    // starts at "menu".
    for (std::size_t i = 0; i < words.size(); ++i) {
        Step step{words[i], "", 0, ""};
        // Checks that count words follow the step name and sets the error if not. With the two
        // words "energy a", i is 0 and count is 2; 0 + 2 is not below 2, so the step is refused.
        // It must be called before i moves.
        const auto need = [&](std::size_t count) {
            if (i + count < words.size()) return true;
            error = "\"" + step.name + "\" needs " + std::to_string(count) + " more argument(s)";
            return false;
        };
        // These steps take no arguments, so the branch is empty on purpose: it keeps them from
        // reaching the unknown-step error at the end of the chain.
        if (step.name == "world" || step.name == "menu" || step.name == "pause" || step.name == "resume" ||
            step.name == "profile" || step.name == "overlay") {
        } else if (const int count =
                       ServicesSteps::Arguments(step.name, i + 1 < words.size() ? &words[i + 1] : nullptr);
                   count >= 0) {
            // The services steps are shown the following word before they give their count, and at
            // most one word is taken for them.
            if (count > 0 && !need(1)) return std::nullopt;
            if (count > 0) step.id = words[++i];
        } else if (const int newGameArguments = NewGameSteps::Arguments(step.name); newGameArguments >= 0) {
            if (newGameArguments > 0 && !need(static_cast<std::size_t>(newGameArguments)))
                return std::nullopt;
            if (newGameArguments > 0) step.id = words[++i];
            if (newGameArguments > 1) step.value = words[++i];
        } else if (const int runArguments = RunSteps::Arguments(step.name); runArguments >= 0) {
            if (runArguments > 0 && !need(static_cast<std::size_t>(runArguments))) return std::nullopt;
            if (runArguments > 0) step.id = words[++i];
            if (runArguments > 1) step.value = words[++i];
        } else if (const int arguments = SettingsSteps::Arguments(step.name); arguments >= 0) {
            if (arguments > 0 && !need(static_cast<std::size_t>(arguments))) return std::nullopt;
            if (arguments > 0) step.id = words[++i];
            if (arguments > 1) step.value = words[++i];
        } else if (step.name == "console" || step.name == "log" || step.name == "exception") {
            if (!need(1)) return std::nullopt;
            step.id = words[++i];
        } else if (step.name == "frames" || step.name == "money") {
            if (!need(1)) return std::nullopt;
            const auto value = Number(words[++i], step.name == "money");
            // frames needs no sign and refuses negative values; money must carry a sign, which
            // makes adding and taking away explicit.
            if (!value || (step.name == "frames" && *value < 0)) {
                error = "\"" + step.name + "\": not a valid number: " + words[i];
                return std::nullopt;
            }
            step.number = *value;
        } else if (step.name == "energy" || step.name == "card") {
            if (!need(2)) return std::nullopt;
            step.id = words[++i];
            const auto value = Number(words[++i], true);
            if (step.id.empty() || !value) {
                error = "\"" + step.name + "\": expected an id and a signed number";
                return std::nullopt;
            }
            step.number = *value;
        } else {
            error = "unknown step: " + step.name;
            return std::nullopt;
        }
        steps.push_back(step);
    }
    return steps;
}

void FlowRunner::Print(const std::string& text) {
    std::fprintf(out, "frame %lld: %s\n", frame, text.c_str());
    std::fflush(out);
}

// Compares the fade's state with that of the frame before and reports the change from playing to
// stopped once. A missing controller or animation counts as not playing, so a fade whose
// controller goes away with its scene is reported as ended too.
void FlowRunner::WatchFade() {
    const Ref<TransitionController> transition = TransitionController::Instance();
    const bool playing = transition && transition->fadeAniMate() && transition->fadeAniMate()->IsPlaying();
    if (fadeWasPlaying && !playing) Print("fade ended");
    fadeWasPlaying = playing;
}

// The counter goes up first, so a message printed while the engine ticks carries the number of
// that frame; the first frame is 1. The services get a call on either side of the engine's tick,
// and the fade is checked last, on the finished frame.
void FlowRunner::Tick() {
    ++frame;
    services.BeforeFrame();
    Engine::Tick(FrameSeconds);
    services.AfterFrame();
    WatchFade();
}

// Runs at least one frame before it looks. The name alone is not enough: when a scene is loaded
// again under the same name, a pending load shows that the change is still to come.
bool FlowRunner::TickUntilScene(const std::string& scene) {
    for (int i = 0; i < MaxFramesToLoad; ++i) {
        Tick();
        if (SceneManager::GetActiveScene().name() == scene && !SceneManager::HasPendingLoad()) return true;
    }
    std::fprintf(out, "the scene \"%s\" did not become active\n", scene.c_str());
    return false;
}

bool FlowRunner::Run(const std::vector<Step>& steps) {
    const auto listener = SceneManager::sceneLoaded +=
        [this](Scene scene, LoadSceneMode) { Print("scene " + scene.name() + " loaded"); };
    // The first-run orientation question covers the menu's settings window and buttons: a run that
    // opens the window or presses a menu button counts it as answered.
    const bool opensSettings = std::any_of(steps.begin(), steps.end(), [](const Step& step) {
        return step.name == "settings" || step.name == "press" || NewGameSteps::Arguments(step.name) >= 0;
    });
    // Done before "Start" is loaded, so the menu finds the answer already stored. An existing
    // value is left as it is.
    if (opensSettings && !PlayerPrefs::HasKey("OrientationShown")) PlayerPrefs::SetInt("OrientationShown", 1);
    SceneManager::LoadScene("Start");
    bool ok = TickUntilScene("Start");
    int ran = 0;
    for (const Step& step : steps) {
        if (!ok) break;
        ok = RunStep(step);
        if (ok) ++ran;
    }
    // The listener holds this runner's pointer, so it is taken off before the run returns;
    // otherwise a later scene load could call into a runner that is gone.
    SceneManager::sceneLoaded -= listener;
    std::fprintf(out, "%d of %zu steps, frame %lld, scene %s\n", ran, steps.size(), frame,
                 SceneManager::GetActiveScene().name().c_str());
    std::fflush(out);  // a sanitizer's exit report would drop what is still buffered
    return ok;
}

void FlowRunner::Press(KeyCode key, std::string_view typed) {
    Input::FeedKey(key, true);
    if (!typed.empty()) Input::FeedText(typed);
    Tick();
    Input::FeedKey(key, false);
    Tick();
}

bool FlowRunner::RunDeveloperStep(const Step& step) {
    if (step.name == "log") {
        Debug::Log(step.id);
        return true;
    }
    if (step.name == "exception") {
        Debug::LogException(step.id);
        return true;
    }
    if (step.name == "overlay") {
        Tick();  // the overlay records its area in the frame's drawing phase
        if (GUI::Areas().empty()) {
            std::fprintf(out, "no overlay\n");
            return true;
        }
        const GUI::Area& area = GUI::Areas().front();
        const nlohmann::ordered_json shown = {{"x", area.rect.x},
                                              {"y", area.rect.y},
                                              {"width", area.rect.width},
                                              {"height", area.rect.height},
                                              {"text", area.text}};
        std::fprintf(out, "%s\n", shown.dump().c_str());
        return true;
    }
    // As the keyboard does: the back-quote opens the console, the line is typed, keypad Enter runs it.
    const Ref<DevConsoleUI> console = FindObjectOfType<DevConsoleUI>();
    if (console && !console->_consoleEnabled) Press(KeyCode::BackQuote, "`");
    // Checked again because the key press above may not have opened the console. A console that
    // stays closed is printed as a result and does not fail the run.
    if (!console || !console->_consoleEnabled) {
        std::fprintf(out, "console closed\n");
        return true;
    }
    const auto output = [&console] {
        return console->outputText ? console->outputText->text() : std::string();
    };
    const std::string before = output();
    // The text gets a frame of its own, so the line is in place before Enter arrives.
    Input::FeedText(step.id);
    Tick();
    // Read in the frame that ran the line: a reloaded scene takes the console with it a frame later.
    Input::FeedKey(KeyCode::KeypadEnter, true);
    Tick();
    const std::string after = output();
    Input::FeedKey(KeyCode::KeypadEnter, false);
    Tick();
    // Prints only what the line added: "a" before and "ab" after gives "b". If the old text is no
    // longer the beginning, for example after the output was cleared, the whole new text is
    // printed. Dumped as a JSON string, several lines of output stay on one printed line.
    const std::string appended = after.starts_with(before) ? after.substr(before.size()) : after;
    std::fprintf(out, "%s\n", nlohmann::json(appended).dump().c_str());
    return true;
}

bool FlowRunner::RunStep(const Step& step) {
    if (step.name == "frames") {
        for (long long i = 0; i < step.number; ++i) Tick();
        return true;
    }
    if (step.name == "world") {
        // As the new-game window does: cover, then load the world.
        const Ref<TransitionController> transition = TransitionController::Instance();
        if (!transition) {
            SceneManager::LoadScene("World");
        } else {
            // The load is started by the fade's callback, not here. Setting fadeWasPlaying by hand
            // makes sure the end is reported even if the fade is over by the first check.
            transition->Fade(true, 0.0f, [] { SceneManager::LoadScene("World"); });
            fadeWasPlaying = true;
        }
        return TickUntilScene("World");
    }
    if (step.name == "console" || step.name == "log" || step.name == "exception" || step.name == "overlay")
        return RunDeveloperStep(step);
    // Built anew for each step, so it carries nothing over; the services, run and new-game objects
    // are members and keep their state between steps.
    if (SettingsSteps::Arguments(step.name) >= 0)
        return SettingsSteps(out, [this] { Tick(); }).Run(step.name, step.id, step.value);
    if (ServicesSteps::Arguments(step.name, nullptr) >= 0) return services.Run(step.name, step.id);
    if (RunSteps::Arguments(step.name) >= 0) return runSteps.Run(step.name, step.id, step.value);
    if (NewGameSteps::Arguments(step.name) >= 0) return newGameSteps.Run(step.name, step.id, step.value);
    const Ref<GameManager> manager = GameManager::Instance();
    if (step.name == "menu" || step.name == "pause" || step.name == "resume") {
        if (!manager) {
            std::fprintf(out, "\"%s\": there is no game manager in this scene\n", step.name.c_str());
            return false;
        }
        if (step.name == "menu") {
            manager->LoadMainMenu();
            fadeWasPlaying = true;
            return TickUntilScene("Start");
        }
        const bool wasPaused = manager->gamePaused;
        if (step.name == "pause") manager->PauseAllSystems();
        if (step.name == "resume") manager->ResumeAllSystems();
        // Printed only on a real change, so pausing a paused game leaves no line.
        if (manager->gamePaused != wasPaused) Print(manager->gamePaused ? "paused" : "resumed");
        return true;
    }
    // The steps that are left work on the stored profile and run no frame of their own.
    const Ref<Player> player = ProfilePlayer();
    if (!player) {
        std::fprintf(out, "\"%s\": the profile could not be built\n", step.name.c_str());
        return false;
    }
    const int amount = static_cast<int>(step.number);
    if (step.name == "money") {
        player->AddMoney(amount);
    } else if (step.name == "energy") {
        player->AddEnergy(step.id, amount);
    } else if (step.name == "card") {
        const ToolCard card(step.id);
        // The sign chooses the call: "+3" adds three cards, "-3" removes three, since RemoveCard
        // is given a positive count.
        if (amount >= 0) {
            player->AddCard(card, amount);
        } else {
            player->RemoveCard(card, -amount);
        }
    } else if (step.name == "profile") {
        std::fprintf(out, "money %d\n", player->Money);
        for (const std::string& id : player->purchasedVehicles) {
            // A truck with no entry, or a negative one, shows "-" for its clock; an entry of 12
            // shows "12 min". The temporary string behind c_str() lives until the print call is
            // done.
            const int* passed = player->energyPassedMinutes.Find(id);
            std::fprintf(out, "truck %s energy %d clock %s%s\n", id.c_str(), player->GetCurrentEnergy(id),
                         passed && *passed >= 0 ? (std::to_string(*passed) + " min").c_str() : "-",
                         player->HasUnlimitedEnergy(id) ? " unlimited" : "");
        }
        for (const auto& [id, count] : player->cardAmounts)
            std::fprintf(out, "card %s %d\n", id.c_str(), count);
    }
    return true;
}
