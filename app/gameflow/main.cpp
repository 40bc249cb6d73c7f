// gameflow: runs the game's flow headless, step by step, on the game's settings and data folder.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include "app/toolkit/StandardOutput.h"

#include "FlowRunner.h"
#include "GameTypes.h"
#include "StartupCheck.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/runtime/Engine.h"
#include "engine/store/Folders.h"
#include "game/GameManager.h"

namespace {

// Printed to standard output for --help and to stderr after a command line mistake. The pieces
// join into one string at compile time, so each line needs its own \n. It is passed as an argument
// to "%s" and never as the format itself, so a percent sign in it would need no escaping. Step
// names are listed by hand: a step that is added or renamed has to be changed here as well.
constexpr const char* Usage =
    "usage: gameflow [--assets DIR] [--data-dir DIR] [--log] [--window [--screenshot FILE.png]] STEP...\n"
    "Loads \"Start\" and runs the steps on a virtual clock of 1/60 s frames:\n"
    "  world           cover the screen, then load \"World\" (runs frames until it is active)\n"
    "  menu            back to the menu (runs frames until \"Start\" is active)\n"
    "  pause, resume   pause or resume every simulation of the world\n"
    "  frames N        run N frames\n"
    "  money +-N       add to or take from the profile's money\n"
    "  energy ID +-N   change a truck's energy\n"
    "  card ID +-N     change the copies held of a card\n"
    "  profile         print money, trucks with energy and clocks, and cards\n"
    "  console LINE    type the line into the developer console (back-quote, the line, keypad\n"
    "                  Enter); print its output as a JSON string, or \"console closed\"\n"
    "  log TEXT        write TEXT to the engine log; exception TEXT logs it as an exception\n"
    "  overlay         print the debug overlay's area and text as JSON (\"no overlay\" without one)\n"
    "  spawn           raise the player-spawn events (the settings appliers run in \"World\")\n"
    "  settings        open the settings window\n"
    "  pick KEY OPTION, toggle KEY, slide KEY VALUE\n"
    "                  click a control of the settings window by its key (its tab is opened first)\n"
    "  show KEY        print what a control of the settings window shows\n"
    "  close           click the settings window's closing control\n"
    "  render          print the render and quality state, the roles (absent or present) and the\n"
    "                  mixer's decibels as name=value lines\n"
    "  prefs           print every stored setting as name=value\n"
    "  main            print the main menu window's state, multiplayerGameAdsStatus, the link and\n"
    "                  the last server status as JSON\n"
    "  press NAME      click a main menu button by its label; print the window it opened or the\n"
    "                  address it asked to open (recorded when headless)\n"
    "  consent [accept|decline]\n"
    "                  print whether the consent form is shown and the stored answer; with an\n"
    "                  answer, click the form's button first\n"
    "  advert ID       ask for a rewarded advert as a reward button would\n"
    "  rewards         print the reward ids paid since the last rewards, the advert call log, money\n"
    "                  and cards\n"
    "  analytics       print the analytics lines written since the last analytics\n"
    "  identity        print the multiplayer id, name and avatar and the sign-in state\n"
    "  network on|off  switch the reachability, as a lost or regained connection does\n"
    "  run             print the run as name=value lines: the truck, its position and health, the\n"
    "                  preview, the sector flag, the base state and tab, the cover, the start\n"
    "                  button's label and switch, the lock, the run fields, the money, the traffic's\n"
    "                  managing truck and the advert calls since the last run\n"
    "  goto TARGET     press the base menu's tab (Garage, Dealer, Job); run frames until the move ends\n"
    "  confirm         press the job tab's start button (confirms the truck and leaves the base);\n"
    "                  where it cannot be pressed, confirm the truck alone\n"
    "  run-set job|roadside|penalty|refugee N\n"
    "                  set a run amount (refugee: 1 carried, 0 not), as the job start and the\n"
    "                  roadside events do\n"
    "  health H        set the truck's health (0..1), as collisions do\n"
    "  summary         print the summary's rows (header|value|colour[|struck]), the total, the\n"
    "                  truck's name, the card slot's targets, the stamp and the continue alpha\n"
    "  continue        click the summary's continue button\n"
    "  newgame, create-room-window\n"
    "                  open the new-game window (the second with its room section, waiting for the\n"
    "                  room id); print every control's value, the stored keys, the room id, the\n"
    "                  create button's state and the lock marks\n"
    "  set KEY VALUE   work a control by its reference key: a mode button's option text, a switch\n"
    "                  on|off, a slider value, a field text, + or - on the player count, a map slot\n"
    "  create          press create; print the type text and manager data sent, then the answer\n"
    "  lobby, search TEXT, sort COLUMN, rows, row ID, password TEXT, enter\n"
    "                  the room lobby: open it, search, sort by a column, print the rows in screen\n"
    "                  order (id, lock, options, count, alpha), select a row, type its password, enter\n"
    "  ingame, apply, back, dialog yes|no, players\n"
    "                  in \"World\": open the new-game window, apply its options, press its way back,\n"
    "                  press a button of the open dialog, print the player rows\n"
    "--window draws each frame in a window (under Xvfb too); --screenshot writes the last one.\n"
    "Prints each scene load, fade end, pause and resume with its frame, then the step count.\n";

}  // namespace

namespace {

// Returns 0 for success or --help, 2 for a wrong command line, and 1 when the startup check, a
// step or the screenshot fails. The work goes from cheap to costly: options, then the step list,
// then the settings check, and only then the engine, so a typing mistake is reported before
// anything is loaded.
int RunTool(int argc, char** argv) {
    std::vector<std::string> words;
    bool log = false;
    bool window = false;
    std::optional<std::filesystem::path> screenshot;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // Answered as soon as it is met, so the order of the words counts: an unknown option
        // before --help still ends with code 2, while one after it is never looked at.
        if (word == "--help") {
            StandardOutput::Write(Usage);
            return 0;
        }
        if (word == "--log") {
            log = true;
        } else if (word == "--window") {
            window = true;
        } else if (word == "--screenshot" && i + 1 < argc) {
            // The test of i + 1 keeps the read inside argv, and the increment uses up the value,
            // so it is not taken for a step on the next turn. The value is accepted even if it
            // begins with two dashes.
            screenshot = argv[++i];
        } else if ((word == "--assets" || word == "--data-dir") && i + 1 < argc) {
            (word == "--assets" ? Folders::SetAssets : Folders::SetPersistentData)(argv[++i]);
        } else if (word.rfind("--", 0) == 0) {
            // An option that needs a value but stands last on the line also lands here, since its
            // own branch asks for a following word.
            std::fprintf(stderr, "gameflow: unknown option %s\n%s", word.c_str(), Usage);
            return 2;
        } else {
            // Only two leading dashes make an option, so an amount such as -50 in "money -50" is
            // kept as a step word. Options may stand before, between or after the steps.
            words.push_back(word);
        }
    }
    std::string error;
    // The whole list is parsed before any step runs, so a mistake in the last step stops the run
    // before the first one has changed the profile.
    const auto steps = FlowRunner::Parse(words, error);
    if (!steps) {
        std::fprintf(stderr, "gameflow: %s\n%s", error.c_str(), Usage);
        return 2;
    }
    // Warnings and errors always reach stderr, whatever the world's developer switch; --log adds the rest.
    Debug::SetPrintProblemsToConsole(true);
    // Set on every run, with false when --log is missing, so the outcome does not depend on the
    // log's default.
    Debug::SetPrintToConsole(log);
    // The option holds the log on; the world's developer switch does not turn it off.
    Orvex::GameManager::SetLogSwitchOverridden(log);
    // The path is built after the option loop because --assets may have moved the folder. The
    // problems found are all printed before the tool gives up, so they can be put right in one go.
    const auto problems = StartupCheck::Run(Folders::Assets() / "config" / "settings.json");
    for (const auto& problem : problems) std::fprintf(stderr, "gameflow: %s\n", problem.c_str());
    if (!problems.empty()) return 1;
    // Assets and game types are registered before the runner is created, so both are in place when
    // it loads its first scene.
    AssetSystem::Install();
    RegisterGameTypes();
    // Can be judged only after the loop, because --screenshot may come before --window on the
    // command line.
    if (screenshot && !window) {
        std::fprintf(stderr, "gameflow: --screenshot needs --window\n%s", Usage);
        return 2;
    }
    // Without --window no backend is started and the steps run headless.
    if (window) {
        DesktopBackend::Options options;
        // Handed over before the start although the picture is of the last frame; an empty value
        // means that none is wanted.
        options.screenshot = screenshot;
        DesktopBackend::Start(options);
    }
    // Results go to standard output and this tool's own complaints to stderr, so a script can read
    // the results without filtering.
    FlowRunner runner(stdout);
    const bool ok = runner.Run(*steps);
    // The backend is stopped after the last step and before the engine is reset. Its return value
    // carries the screenshot's error, with an empty string for none, and is kept because it is
    // reported only after the clean-up. The call is made with or without a window.
    const std::string screenshotError = DesktopBackend::Stop();
    Engine::Reset();
    // A picture that could not be written fails the run even when the steps succeeded.
    if (!screenshotError.empty()) {
        std::fprintf(stderr, "gameflow: cannot write the screenshot %s: %s\n", screenshot->c_str(),
                     screenshotError.c_str());
        return 1;
    }
    return ok ? 0 : 1;
}

}  // namespace

// Results that could not be written are a failure of the run.
int main(int argc, char** argv) {
    // RunTool is an argument of the call, so it has finished and its output has been issued before
    // Finish starts. Its exit code passes through Finish, which makes the early returns above
    // subject to the same check.
    return StandardOutput::Finish(RunTool(argc, argv), "gameflow");
}
