/*
 * Records the world builder's events as lines of text until someone collects them. Listen
 * subscribes one handler per event and keeps the returned ids, Stop uses those ids to unsubscribe,
 * and Take hands over the lines gathered so far. Collecting and subscribing are independent: Take
 * works while listening, and lines recorded before Stop can still be taken after it.
 */
#include "EventLog.h"

#include "engine/scene/GameObject.h"
#include "world/ChunkController.h"
#include "world/WorldBuilder.h"

namespace {

std::string AssetText(const AssetReference& reference) {
    if (const auto path = reference.Path()) return *path;
    return reference.guid.empty() ? "-" : reference.guid;
}

std::string ChunkText(const Ref<Orvex::ChunkController>& chunk) {
    return chunk ? chunk->gameObject()->name() : "-";
}

std::string ObjectText(const Ref<GameObject>& object) {
    return object ? object->name() : "-";
}

}  // namespace

// Drops the old subscriptions first, so calling this twice does not record each event twice.
// Without a world builder it leaves the log unsubscribed, and it has to be called again once there
// is one.
void EventLog::Listen() {
    Stop();
    builder = Orvex::WorldBuilder::Instance();
    if (!builder) return;
    Orvex::WorldEvents& events = builder->worldEvents;
    // The order of these pushes is a contract with Stop, which finds each id by its index. The
    // handlers capture this, so the log has to stay at its address while it is subscribed.
    ids.push_back(events.onChunkInstantiatedBefore += [this](const AssetReference& reference) {
        lines.push_back("onChunkInstantiatedBefore " + AssetText(reference));
    });
    ids.push_back(events.onChunkInstantiatedAfter += [this](Ref<Orvex::ChunkController> chunk) {
        lines.push_back("onChunkInstantiatedAfter " + ChunkText(chunk));
    });
    ids.push_back(events.onChunkDestroyed += [this](Ref<Orvex::ChunkController> chunk) {
        lines.push_back("onChunkDestroyed " + ChunkText(chunk));
    });
    ids.push_back(events.onSectorInstantiatedBefore += [this](Ref<Orvex::ChunkController> chunk,
                                                              const AssetReference& reference) {
        lines.push_back("onSectorInstantiatedBefore " + ChunkText(chunk) + " " + AssetText(reference));
    });
    ids.push_back(events.onSectorInstantiatedAfter += [this](Ref<Orvex::ChunkController> chunk,
                                                             Ref<GameObject> sector) {
        lines.push_back("onSectorInstantiatedAfter " + ChunkText(chunk) + " " + ObjectText(sector));
    });
    ids.push_back(events.onSectorDestroyed += [this](Ref<GameObject> sector) {
        lines.push_back("onSectorDestroyed " + ObjectText(sector));
    });
}

void EventLog::Stop() {
    // The ids are used only as a full set of six; a new event needs its own line here and a higher
    // count. After a Listen that found no builder there is nothing to remove.
    if (builder && ids.size() == 6) {
        Orvex::WorldEvents& events = builder->worldEvents;
        events.onChunkInstantiatedBefore -= ids[0];
        events.onChunkInstantiatedAfter -= ids[1];
        events.onChunkDestroyed -= ids[2];
        events.onSectorInstantiatedBefore -= ids[3];
        events.onSectorInstantiatedAfter -= ids[4];
        events.onSectorDestroyed -= ids[5];
    }
    ids.clear();
    builder = {};
}

std::vector<std::string> EventLog::Take() {
    // Moves the lines out instead of copying them; the clear then makes sure the log starts empty
    // again.
    std::vector<std::string> taken = std::move(lines);
    lines.clear();
    return taken;
}
