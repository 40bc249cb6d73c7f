/*
 * Adds the steps that run frames, raise the player-spawn events, set the world builder's switches
 * and report on events, physics and memory. Arguments arrive as text: a step's check refuses bad
 * values, and its run function converts the same text again without testing it. Spawn and switch
 * end with one frame, so that a following step sees the world after it has had a chance to react.
 * The reporting steps run no frames, but reading the events also empties the log.
 */
#include "EngineSteps.h"

#include <cmath>
#include <fstream>

#include "StepChecks.h"
#include "StepTable.h"
#include "WorldRun.h"
#include "engine/assets/AssetSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ScriptModeGuardCount.h"
#include "engine/scene/Find.h"
#include "engine/scene/Transform.h"
#include "game/GameManager.h"
#include "world/ChunkController.h"
#include "world/SectorController.h"
#include "world/WorldBuilder.h"

namespace {

// Lets CheckSwitch tell an unknown key from a known key with a bad value. A key added here also
// needs its own line in Switch and a mention in the error text.
constexpr const char* SwitchKeys[] = {"enableNightMode", "enableRealLights", "enablePhysicsWhileLoading",
                                      "detailQuality"};
// The order carries meaning: an entry's index is what QualityOf returns and Switch hands to
// SetDetailQuality. The loop in QualityOf has a fixed bound of 3, so it has to change together
// with this list.
constexpr const char* Qualities[] = {"Low", "Medium", "High"};

// Case matters: "true" and "1" are read, while "True" or an empty text gives no value.
std::optional<bool> FlagOf(const std::string& text) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

std::optional<int> QualityOf(const std::string& text) {
    // The name and its index are both accepted, so "Medium" and "1" each give 1.
    for (int i = 0; i < 3; ++i)
        if (text == Qualities[i] || text == std::to_string(i)) return i;
    return std::nullopt;
}

std::string CheckSwitch(const StepTable::Arguments& arguments) {
    const std::string& key = arguments[0];
    // Tested before the list, which also holds this key; otherwise its value would be judged as
    // true or false and "High" would be refused.
    if (key == "detailQuality")
        return QualityOf(arguments[1]) ? std::string() : "detailQuality is Low, Medium or High";
    for (const char* known : SwitchKeys)
        if (key == known) return FlagOf(arguments[1]) ? std::string() : key + " is true or false";
    return "no switch " + key +
           " (enableNightMode, enableRealLights, enablePhysicsWhileLoading, detailQuality)";
}

bool Switch(WorldRun& run, const std::string& key, const std::string& value) {
    const Ref<Orvex::WorldBuilder> builder = Orvex::WorldBuilder::Instance();
    if (!builder) return run.Fail("\"switch\": there is no world builder in this scene");
    // The dereferences here and below rely on CheckSwitch having accepted this key and value. The
    // keys differ, so at most one of the four lines acts.
    if (key == "detailQuality") builder->SetDetailQuality(*QualityOf(value));
    if (key == "enableNightMode") builder->SetEnableNightMode(*FlagOf(value));
    if (key == "enableRealLights") builder->SetEnableRealLights(*FlagOf(value));
    if (key == "enablePhysicsWhileLoading") builder->SetEnablePhysicsWhileLoading(*FlagOf(value));
    run.Tick();
    run.Print("switch " + key + "=" + value);
    return true;
}

bool Spawn(WorldRun& run) {
    const Ref<Orvex::GameManager> manager = Orvex::GameManager::Instance();
    if (!manager) return run.Fail("\"spawn\": there is no game manager in this scene");
    // The "before" event goes first, so its listeners have finished by the time those of the spawn
    // itself are called.
    manager->onPlayerSpawnBefore.Invoke();
    manager->onPlayerSpawn.Invoke();
    run.Tick();
    run.Print("frame " + std::to_string(run.frame()) + ": player spawned");
    return true;
}

// Reads the resident set size from the Linux proc file system. Where the file or the line is
// missing, the result is 0.
long RssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The label is 6 characters long. The rest of the line is padding, the number and a unit; stol
    // skips the leading blanks and stops at the unit, so "VmRSS:   5124 kB" gives 5124.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

bool Memory(WorldRun& run) {
    // Takes any container with a size, so one lambda serves the differently typed search results.
    const auto count = [](auto found) { return std::to_string(found.size()); };
    // Objects are counted through their Transforms. Inactive ones are included throughout, and
    // sorting is turned off because only the sizes are used.
    run.Print("memory objects=" +
              count(FindObjectsByType<Transform>(FindObjectsInactive::Include, FindObjectsSortMode::None)) +
              " components=" +
              count(FindObjectsByType<Component>(FindObjectsInactive::Include, FindObjectsSortMode::None)) +
              " tracked=" + std::to_string(AssetSystem::TrackedCount()) + " chunks=" +
              count(FindObjectsByType<Orvex::ChunkController>(FindObjectsInactive::Include,
                                                              FindObjectsSortMode::None)) +
              " sectors=" +
              count(FindObjectsByType<Orvex::SectorController>(FindObjectsInactive::Include,
                                                               FindObjectsSortMode::None)) +
              " rssKb=" + std::to_string(RssKb()));
    return true;
}

}  // namespace

void AddEngineSteps(StepTable& table) {
    table.Add({"frames", 1, 0, "  frames N          run N frames\n",
               [](const StepTable::Arguments& arguments) {
                   // Zero is allowed and runs no frame.
                   return StepChecks::Whole(arguments, 0, "N", 0, 10000000);
               },
               [](WorldRun& run, const StepTable::Arguments& arguments) {
                   for (long long i = StepChecks::WholeAt(arguments, 0, 0); i > 0; --i) run.Tick();
                   return true;
               }});
    table.Add({"seconds", 1, 0, "  seconds S         run S seconds of frames\n",
               [](const StepTable::Arguments& arguments) {
                   return StepChecks::Real(arguments, 0, "S", 0.0, 100000.0);
               },
               [](WorldRun& run, const StepTable::Arguments& arguments) {
                   // Rounds to the nearest whole frame instead of cutting off, so a quotient that
                   // lands just under a whole number, such as 49.9999, still gives 50. A time
                   // shorter than half a frame runs none.
                   const long long count =
                       std::llround(StepChecks::RealAt(arguments, 0, 0.0) / double(WorldRun::FrameSeconds));
                   for (long long i = 0; i < count; ++i) run.Tick();
                   return true;
               }});
    table.Add({"spawn",
               0,
               0,
               "  spawn             raise the player-spawn events (the run options apply)\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) { return Spawn(run); }});
    table.Add(
        {"switch", 2, 0,
         "  switch KEY VALUE  set a world builder switch: enableNightMode, enableRealLights,\n"
         "                    enablePhysicsWhileLoading (true|false), detailQuality (Low|Medium|High)\n",
         CheckSwitch, [](WorldRun& run, const StepTable::Arguments& arguments) {
             return Switch(run, arguments[0], arguments[1]);
         }});
    table.Add({"events",
               0,
               0,
               "  events            the world events raised since the last \"events\", one a line\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) {
                   // Take empties the log, so a second "events" straight after this one prints
                   // only the total, as events=0.
                   const std::vector<std::string> lines = run.events().Take();
                   for (const std::string& line : lines) run.Print("event " + line);
                   run.Print("events=" + std::to_string(lines.size()));
                   return true;
               }});
    table.Add({"physics",
               0,
               0,
               "  physics           the simulation mode and the script-mode guards alive\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) {
                   // Only Script is told apart; any other mode prints as Automatic.
                   run.Print(std::string("physics mode=") +
                             (Physics::simulationMode() == Physics::SimulationMode::Script ? "Script"
                                                                                           : "Automatic") +
                             " guards=" + std::to_string(Physics::ScriptModeGuardCount()));
                   return true;
               }});
    table.Add({"memory",
               0,
               0,
               "  memory            objects, components, tracked instances, chunks, sectors, RSS in KB\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) { return Memory(run); }});
}
