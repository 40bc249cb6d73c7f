// Teams and channels as the session server describes them.
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/services/SpawnPlacement.h"
#include "multiplayer/sync/SafeDestroy.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerSync.h"

#include <algorithm>

namespace Orvex::MP {

namespace {
constexpr const char* Tag = "MultiPlayer";

// Null entries are skipped rather than matched, so lists with gaps can be searched.
template <class T>
bool Holds(const std::vector<std::shared_ptr<T>>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& entry) { return entry && entry->name == name; });
}

// Removes one entry at most and hands it to the caller, who can still use its contents; null when
// no entry has the name.
template <class T>
std::shared_ptr<T> TakeFirst(std::vector<std::shared_ptr<T>>& list, const std::string& name) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const auto& entry) { return entry && entry->name == name; });
    if (it == list.end()) return nullptr;
    auto taken = *it;
    list.erase(it);
    return taken;
}

// A team that has passed the checks but has no scene objects yet. Its spawn points stay plain
// placements until the queued work creates them.
struct TeamValue {
    std::string name;
    bool spawnRandom = false;
    std::vector<SpawnPlacement> spawnPoints;
};
}  // namespace

// Replaces the channel list by the given names. With A, B listed and B, C received, the old B is
// swapped for a new one, C is added and A is removed, leaving B, C. An empty array passes the
// check and removes every channel.
void ServicesSession::UpdateChannels(const nlohmann::json& channels) {
    if (!channels.is_array() ||
        !std::all_of(channels.begin(), channels.end(), [](const auto& n) { return n.is_string(); })) {
        Log::Error(Tag, "Channels not updated: the value is no array of names");
        return;
    }
    std::vector<std::string> names;
    for (const auto& name : channels) names.push_back(name.get<std::string>());
    PlayerEvents::Channels previous;
    {
        std::lock_guard guard(lock);
        // Copying the vector shares the channel objects, so the change event can still show the
        // old ones after they have left the list.
        previous = multiPlayer->channels;
    }
    Post([previous, names](ServicesSession& session) {
        MultiPlayer& mp = *session.multiPlayer;
        {
            std::lock_guard guard(session.lock);
            for (const std::string& name : names) {
                if (Holds(previous, name)) TakeFirst(mp.channels, name);
                auto channel = std::make_shared<Channel>();
                channel->name = name;
                // Marks names that were not in the earlier list. A channel that was already there
                // is rebuilt with the flag false.
                channel->addedByServer = !Holds(previous, name);
                mp.channels.push_back(channel);
            }
            // Null entries are dropped together with the channels that are no longer named.
            std::erase_if(mp.channels, [&](const auto& c) {
                return !c || std::find(names.begin(), names.end(), c->name) == names.end();
            });
        }
        if (const auto& sync = mp.sync()) sync->CheckGameParameters();
        session.events.OnChannelsChange(previous, mp.channels);
    });
}

// Works in two stages: the value is read into TeamValue entries here, and the scene objects and
// the list change in the queued main-thread work. An error in a single team rejects the whole
// update, so a half-applied set of teams cannot occur. An empty object is valid and removes all
// teams.
void ServicesSession::UpdateTeams(const nlohmann::json& teams) {
    // The whole value is checked before anything changes.
    if (!teams.is_object()) {
        Log::Error(Tag, "Teams not updated: the value is no JSON object");
        return;
    }
    std::vector<TeamValue> values;
    for (const auto& [name, team] : teams.items()) {
        TeamValue value;
        value.name = name;
        if (!team.is_object()) {
            Log::Error(Tag, "Teams not updated: team {0} is no JSON object", name);
            return;
        }
        // An explicit null counts as absent and leaves spawnRandom false. For spawnPoints below,
        // null is not an array and rejects the update.
        if (const auto random = team.find("spawnRandom"); random != team.end() && !random->is_null()) {
            if (!random->is_boolean()) {
                Log::Error(Tag, "Teams not updated: spawnRandom of {0} is no bool", name);
                return;
            }
            value.spawnRandom = random->get<bool>();
        }
        if (const auto points = team.find("spawnPoints"); points != team.end()) {
            if (!points->is_array()) {
                Log::Error(Tag, "Teams not updated: spawnPoints of {0} is no array", name);
                return;
            }
            for (const auto& point : *points) {
                auto placement = SpawnPlacement::Read(point);
                if (!placement) {
                    Log::Error(Tag, "Teams not updated: {0}", placement.Error());
                    return;
                }
                value.spawnPoints.push_back(std::move(placement).Value());
            }
        }
        values.push_back(std::move(value));
    }
    PlayerEvents::Teams previous;
    {
        std::lock_guard guard(lock);
        // Taken before the work is queued; it decides which teams count as new and is passed to
        // the change event as the old state.
        previous = multiPlayer->teams;
    }
    Post([previous, values](ServicesSession& session) {
        MultiPlayer& mp = *session.multiPlayer;
        std::vector<Ref<GameObject>> replaced;  // spawn points of teams named again
        std::vector<Ref<GameObject>> retired;   // of teams no longer named
        {
            std::lock_guard guard(session.lock);
            for (const TeamValue& value : values) {
                // With Red, Blue listed and Red, Green received, the old Red is taken out and its
                // points go to replaced, Green is only added, and Blue is left for the erase
                // below.
                if (Holds(previous, value.name)) {
                    if (auto old = TakeFirst(mp.teams, value.name))
                        replaced.insert(replaced.end(), old->spawnPoints.begin(), old->spawnPoints.end());
                }
                auto team = std::make_shared<Team>();
                team->name = value.name;
                team->spawnRandom = value.spawnRandom;
                team->addedByServer = !Holds(previous, value.name);
                const std::string label = value.name.empty() ? "(Unnamed Team)" : value.name;
                // Objects are numbered from 1, so the first point of team Red is named "Red (Spawn
                // Point 1)".
                for (std::size_t i = 0; i < value.spawnPoints.size(); ++i)
                    team->spawnPoints.push_back(
                        value.spawnPoints[i].Create(label + " (Spawn Point " + std::to_string(i + 1) + ")"));
                mp.teams.push_back(team);
            }
            // Besides choosing what to erase, the predicate collects the spawn points of each
            // dropped team, because the team may be released by the erase. Null entries go without
            // leaving anything to destroy.
            std::erase_if(mp.teams, [&](const auto& team) {
                const bool named = team && std::any_of(values.begin(), values.end(), [&](const TeamValue& v) {
                                       return v.name == team->name;
                                   });
                if (!named && team)
                    retired.insert(retired.end(), team->spawnPoints.begin(), team->spawnPoints.end());
                return !named;
            });
        }
        // The old objects are destroyed after the lock is released and after the new spawn points
        // exist.
        for (const Ref<GameObject>& point : replaced) SafeDestroy(point);
        for (const Ref<GameObject>& point : retired)
            if (point) Object::Destroy(point);
        if (const auto& sync = mp.sync()) sync->CheckGameParameters();
        // Raised last, so listeners find the list already rebuilt and the old objects already
        // handed over for destruction.
        session.events.OnTeamsChange(previous, mp.teams);
    });
}

}  // namespace Orvex::MP
