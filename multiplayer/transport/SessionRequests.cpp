/*
 * Matches the server's answers to the requests they belong to. Record files a callback under its
 * kind and an id, Take gives it out once for the same pair, and FailAll empties the tables when
 * the connection ends. The lock covers the tables alone.
 */
#include "multiplayer/transport/SessionRequests.h"

#include <utility>

namespace Orvex::MP {

namespace {
// Rows must stand in the order of Kind: RequestCommand uses the kind as the row number and
// KindOfResponse casts the row number back, so row 2 has to be ChannelLeave.
constexpr std::pair<std::string_view, std::string_view> Commands[] = {
    {"Team-Join", "Team-Join-Response"},
    {"Channel-Join", "Channel-Join-Response"},
    {"Channel-Leave", "Channel-Leave-Response"},
    {"Channel-Leave-All", "Channel-Leave-All-Response"},
};
}  // namespace

std::int32_t SessionRequests::Record(Kind kind, Pending entry) {
    std::lock_guard guard(lock);
    auto& table = pending[static_cast<int>(kind)];
    // The map is ordered, so its last key is the highest: with 1 and 3 pending the next id is 4.
    const std::int32_t id = table.empty() ? 1 : table.rbegin()->first + 1;
    table.emplace(id, std::move(entry));
    return id;
}

std::int32_t SessionRequests::Add(Kind kind, std::string name, Callback callback) {
    // Leave-all has another callback signature and goes through AddLeaveAll.
    if (!callback || kind == Kind::ChannelLeaveAll) return 0;
    return Record(kind, Pending{std::move(name), std::move(callback), nullptr});
}

std::int32_t SessionRequests::AddLeaveAll(LeaveAllCallback callback) {
    if (!callback) return 0;
    return Record(Kind::ChannelLeaveAll, Pending{"", nullptr, std::move(callback)});
}

std::optional<SessionRequests::Pending> SessionRequests::Take(Kind kind, std::int32_t id) {
    std::lock_guard guard(lock);
    auto& table = pending[static_cast<int>(kind)];
    const auto found = table.find(id);
    if (found == table.end()) return std::nullopt;
    Pending taken = std::move(found->second);
    table.erase(found);
    return taken;
}

void SessionRequests::FailAll(const std::string& error) {
    std::map<std::int32_t, Pending> taken[4];
    {
        std::lock_guard guard(lock);
        // Swapping the tables out lets the callbacks run unlocked; a request that one of them adds
        // lands in the emptied table and is not failed in this pass.
        for (int i = 0; i < 4; ++i) taken[i].swap(pending[i]);
    }
    for (auto& table : taken) {
        for (auto& [id, entry] : table) {
            if (entry.leaveAll) entry.leaveAll(false, error);
            if (entry.callback) entry.callback(false, entry.name, error);
        }
    }
}

std::string_view SessionRequests::RequestCommand(Kind kind) {
    return Commands[static_cast<int>(kind)].first;
}

std::optional<SessionRequests::Kind> SessionRequests::KindOfResponse(std::string_view command) {
    for (int i = 0; i < 4; ++i)
        if (Commands[i].second == command) return static_cast<Kind>(i);
    return std::nullopt;
}

}  // namespace Orvex::MP
