/*
 * Adds the steps that show the road manager's chain of chunk records and act on it. AddChainSteps
 * hands each step to the table with its argument counts, help text, an optional argument check and
 * the function to run. Those functions look the manager up afresh on each run and return false
 * when the scene has none. The steps that alter the chain run frames afterwards so the change can
 * take effect, and theme and reset finish by printing the chain exactly as the chain step does.
 * Records are numbered from 1 in the output, so numbers printed by different steps can be
 * compared.
 */
#include "ChainSteps.h"

#include <memory>

#include "StepTable.h"
#include "ToolChunkList.h"
#include "ToolText.h"
#include "WorldRun.h"
#include "engine/core/Invariant.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/ChunkController.h"
#include "world/StaticSpawnWorld.h"
#include "world/WorldManager.h"

using Orvex::ChunkController;
using Orvex::StaticSpawnWorld;
using Orvex::WorldManager;

namespace {

// Upper limit on the frames one sync waits; without it a chunk that never arrives would keep the
// step looping.
constexpr int MaxFramesToSync = 600;

// Prefers the path, falls back to the guid, and gives "-" for a reference that has neither.
std::string AssetText(const AssetReference& reference) {
    if (const auto path = reference.Path()) return *path;
    return reference.guid.empty() ? "-" : reference.guid;
}

// Prints the message itself and still returns the null reference, so a caller only has to test the
// result and return false.
Ref<WorldManager> Manager(WorldRun& run, const char* step) {
    const Ref<WorldManager> manager = WorldManager::Instance();
    if (!manager) run.Print(std::string("\"") + step + "\": there is no road manager in this scene");
    return manager;
}

bool PrintChain(WorldRun& run) {
    const Ref<WorldManager> manager = Manager(run, "chain");
    if (!manager) return false;
    std::size_t n = 0;
    for (const WorldManager::RealtimeChunkData& record : manager->realtimeChunkData) {
        ++n;
        const Ref<ChunkController> chunk = record.controller;
        // Loaded needs both a controller and a record not marked released. A released record that
        // still has its controller prints loaded as false but keeps its entry, exit and themes.
        const bool loaded = chunk && !record.released;
        std::string line = "record " + std::to_string(n) + " name=" + record.name +
                           " asset=" + AssetText(record.reference) +
                           " rotated=" + ToolText::Flag(record.rotated) +
                           " controllerRotated=" + (chunk ? ToolText::Flag(chunk->rotated) : "-") +
                           " loaded=" + ToolText::Flag(loaded);
        if (chunk) {
            line += " entry=" + ToolText::Point(chunk->entry()->position()) +
                    " exit=" + ToolText::Point(chunk->exit()->position()) +
                    " themes=" + ToolText::Theme(chunk->entryTheme()) + ">" +
                    ToolText::Theme(chunk->exitTheme());
        } else {
            line += " entry=- exit=- themes=-";
        }
        run.Print(line);
    }
    // The asset held by the exit spawner of the newest record, shown only while that spawner's
    // trigger has not been entered. An empty chain, a missing controller or spawner, or an entered
    // trigger leaves it at "-".
    std::string armed = "-";
    if (!manager->realtimeChunkData.empty())
        if (const Ref<ChunkController> newest = manager->realtimeChunkData.back().controller)
            if (const Ref<StaticSpawnWorld> exit = newest->exitSpawner(); exit && !exit->triggerEntered)
                armed = AssetText(exit->chunkAssetReference);
    run.Print("counter=" + std::to_string(manager->chunkIndexCounter) + " armed=" + armed +
              " seed=" + std::to_string(manager->chainSeed) + " theme=" + ToolText::Theme(manager->theme()) +
              " duration=" + std::to_string(manager->duration()));
    return true;
}

// The record whose chunk holds an object (by its owner chunk's instance id), 1-based; 0 when none.
std::size_t RecordOf(const WorldManager& manager, std::int32_t chunkId) {
    // The index is raised by one so that 0 stays free for "no match": the chunk in element 2 gives
    // 3, the number the chain step prints for it.
    for (std::size_t i = 0; i < manager.realtimeChunkData.size(); ++i) {
        const Ref<ChunkController>& chunk = manager.realtimeChunkData[i].controller;
        if (chunk && chunk->GetInstanceID() == chunkId) return i + 1;
    }
    return 0;
}

bool PrintSectors(WorldRun& run) {
    const Ref<WorldManager> manager = Manager(run, "sectors");
    if (!manager) return false;
    int placed = 0;
    // The cache belongs to the class, not to one spawner. Entries whose sector reference is null
    // are passed over and do not count towards the total printed at the end.
    for (const StaticSpawnWorld::PlacedSector& sector : StaticSpawnWorld::sectorCaches()) {
        if (!sector.sector) continue;
        ++placed;
        run.Print("sector " + sector.sector->name() + " key=" + sector.key +
                  " record=" + std::to_string(RecordOf(*manager, sector.chunkId)) +
                  " at=" + ToolText::Point(sector.sector->transform()->position()));
    }
    std::size_t n = 0;
    for (const WorldManager::RealtimeChunkData& record : manager->realtimeChunkData) {
        // Raised before the controller test, so a record without a chunk still uses up its number
        // and the others keep the numbering of the chain step.
        ++n;
        if (!record.controller) continue;
        // Only the keys matter here: each one is looked up in SectorCount, and keys with a count
        // of zero print no line.
        for (const auto& [key, position] : record.controller->sectorPositions) {
            (void)position;
            const int count = StaticSpawnWorld::SectorCount(record.controller, key);
            if (count > 0)
                run.Print("count record=" + std::to_string(n) + " key=" + key + " " + std::to_string(count));
        }
    }
    run.Print("sectors=" + std::to_string(placed));
    return true;
}

bool ChangeTheme(WorldRun& run, const std::string& name) {
    const Ref<WorldManager> manager = Manager(run, "theme");
    if (!manager) return false;
    // The dereference relies on the check registered with the theme step, which turns away names
    // that ThemeNamed does not know. A new caller has to make the same test first.
    manager->ChangeNextChunkAfterBase(*ToolText::ThemeNamed(name));
    run.Tick();
    return PrintChain(run);
}

bool Reset(WorldRun& run) {
    const Ref<WorldManager> manager = Manager(run, "reset");
    if (!manager) return false;
    manager->ResetWorld();
    // As in ChangeTheme, one frame passes before printing, so the lines show the state the next
    // step starts from.
    run.Tick();
    return PrintChain(run);
}

bool Sync(WorldRun& run, const std::string& name, bool rotated) {
    const Ref<WorldManager> manager = Manager(run, "sync");
    if (!manager) return false;
    // An existing list is used as it stands; the tool's own is added only when the scene has none.
    if (!FindInstance<Orvex::ChunkListRole>())
        GameObject::Create("Chunk List")->AddComponent<ToolChunkList>();
    // Shared ownership, because the callback may still be held after the loop below has given up;
    // a reference to a local would dangle by then.
    const auto done = std::make_shared<bool>(false);
    manager->SyncNextChunk(name, rotated, [done](Ref<ChunkController>) { *done = true; });
    // The flag is tested before each frame, so a callback that fires inside SyncNextChunk costs no
    // frames. Running out of frames is printed as "not synced", and the step still returns true.
    for (int i = 0; i < MaxFramesToSync && !*done; ++i) run.Tick();
    run.Print(*done ? "synced " + name + " as record " + std::to_string(manager->realtimeChunkData.size())
                    : "not synced: " + name);
    return true;
}

}  // namespace

void AddChainSteps(StepTable& table) {
    // The two numbers are the required and the optional argument counts; the empty braces stand
    // where other steps give an argument check.
    table.Add({"chain",
               0,
               0,
               "  chain             one line per record (name, asset, rotations, loaded, entry, exit,\n"
               "                    themes), then counter, armed, seed, theme and duration\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) { return PrintChain(run); }});
    table.Add({"sectors",
               0,
               0,
               "  sectors           the placed sectors and the counts per record and key\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) { return PrintSectors(run); }});
    table.Add({"theme", 1, 0,
               "  theme NAME        change the chunk after the base (None, Generic, Mountain, City)\n",
               [](const StepTable::Arguments& arguments) {
                   // A check answers with an empty string when the arguments are fine and with the
                   // error text otherwise.
                   return ToolText::ThemeNamed(arguments[0]) ? std::string() : "no theme " + arguments[0];
               },
               [](WorldRun& run, const StepTable::Arguments& arguments) {
                   return ChangeTheme(run, arguments[0]);
               }});
    table.Add({"reset",
               0,
               0,
               "  reset             end the run: keep the last record, release the others\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) { return Reset(run); }});
    table.Add({"sync", 2, 0,
               "  sync NAME 0|1     replay a shared chunk by name, rotated or not, as a room's device does\n",
               [](const StepTable::Arguments& arguments) {
                   // Only these two exact texts pass, so the run function can read anything but
                   // "1" as not rotated.
                   return arguments[1] == "0" || arguments[1] == "1" ? std::string()
                                                                     : "the rotation is 0 or 1";
               },
               [](WorldRun& run, const StepTable::Arguments& arguments) {
                   return Sync(run, arguments[0], arguments[1] == "1");
               }});
}
