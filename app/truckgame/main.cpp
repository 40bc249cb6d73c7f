// The game: boots the engine, opens the game window when there is a display (headless otherwise or
// with --headless), loads the scene "Start" and runs the frame loop until the frame or time limit,
// the window's close button, or SIGINT/SIGTERM.
#include "GameOptions.h"
#include "GameTypes.h"
#include "StartupCheck.h"
#include "app/toolkit/StandardOutput.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"
#include "game/GameManager.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::atomic<bool> interrupted{false};

void OnSignal(int) {
    interrupted.store(true);
}

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int RunGame(int argc, char** argv) {
    std::string error;
    const auto options = GameOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "truckgame: %s\n%s", error.c_str(), GameOptions::Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(GameOptions::Usage(), stdout);
        return 0;
    }
    // With --log the game manager leaves the log on whatever the scene's developer mode says.
    Orvex::GameManager::SetLogSwitchOverridden(options->log);
    // Warnings and errors always reach the terminal, even once the game manager switches the log off
    // outside developer mode; --log adds every other line.
    Debug::SetPrintProblemsToConsole(true);
    Debug::SetPrintToConsole(options->log);
    if (options->assets) Folders::SetAssets(*options->assets);
    if (options->dataDir) Folders::SetPersistentData(*options->dataDir);
    const auto problems = StartupCheck::Run(Folders::Assets() / "config" / "settings.json");
    for (const auto& problem : problems) std::fprintf(stderr, "truckgame: %s\n", problem.c_str());
    if (!problems.empty()) return 1;

    AssetSystem::Install();
    RegisterGameTypes();
    InstallSignalHandlers();

    bool windowless = false;  // a window was wanted and none opened
    if (!options->headless) {
        DesktopBackend::Options window;
        window.screenshot = options->screenshot;
        windowless = !DesktopBackend::Start(window);
    } else if (options->screenshot) {
        std::fprintf(stderr, "truckgame: --screenshot needs a window; none with --headless\n");
    }

    SceneManager::LoadScene("Start");
    const auto started = std::chrono::steady_clock::now();
    bool checkedStart = false;
    bool startMissing = false;
    const auto stop = [&] {
        if (!checkedStart && Time::frameCount() > 0) {
            checkedStart = true;
            startMissing = SceneManager::GetActiveScene().name() != "Start";
        }
        if (startMissing || interrupted.load()) return true;
        if (options->frames && Time::frameCount() >= *options->frames) return true;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return options->seconds && elapsed >= *options->seconds;
    };
    const int frameRate = int(Settings::GetInt("game.frameRate", 60));
    const std::int64_t frames = Engine::Run(stop, frameRate);
    // Said whatever the log shows: a player who wanted a window learns why none came.
    if (windowless)
        std::fprintf(stderr, "truckgame: %s; the game ran headless for %lld frames%s\n",
                     DesktopBackend::HeadlessReason().c_str(), static_cast<long long>(frames),
                     options->screenshot ? " (no screenshot written)" : "");
    // Writes the screenshot (when asked) from the last frame's state, then closes the window.
    const std::string screenshotError = DesktopBackend::Stop();
    // Destroys every object and ends every routine, so nothing is left running at exit.
    Engine::Reset();
    int code = 0;
    if (!screenshotError.empty()) {
        std::fprintf(stderr, "truckgame: cannot write the screenshot %s: %s\n", options->screenshot->c_str(),
                     screenshotError.c_str());
        code = 1;
    }
    if (startMissing) {
        Log::Error("Game",
                   "the scene \"Start\" did not load from " + (Folders::Assets() / "scenes").string());
        return 1;
    }
    if (code == 0) Log::Info("Game", "stopped after " + std::to_string(frames) + " frames");
    return code;
}

}  // namespace

// A run whose screenshot or standard output could not be written has failed.
int main(int argc, char** argv) {
    return StandardOutput::Finish(RunGame(argc, argv), "truckgame");
}
