#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Orvex::MP {

// The team and channel requests waiting for the server's answer, per kind by request id. Any thread:
// the main thread records a request, the thread processing a run takes its answer.
//
// - A request with a callback gets id 1 when none of its kind is pending, else one more than the
//   highest pending id of its kind; without a callback its id is 0 and nothing is recorded.
// - An answer whose id is not pending (0 included, or answered already) finds nothing.
// - When the connection ends, FailAll answers every pending request with a failure, so no caller
//   waits for an answer that cannot come.
class SessionRequests {
public:
    enum class Kind { TeamJoin, ChannelJoin, ChannelLeave, ChannelLeaveAll };
    // (ok, the requested team or channel name, error text).
    using Callback = std::function<void(bool ok, std::string name, std::string error)>;
    // Leave-all: (ok, error text).
    using LeaveAllCallback = std::function<void(bool ok, std::string error)>;

    struct Pending {
        std::string name;
        Callback callback;
        LeaveAllCallback leaveAll;
    };

    // Records the request and returns its id (0 without a callback).
    std::int32_t Add(Kind kind, std::string name, Callback callback);
    std::int32_t AddLeaveAll(LeaveAllCallback callback);
    // Removes the pending request of that id and gives it back; nothing when none is pending.
    std::optional<Pending> Take(Kind kind, std::int32_t id);
    // Removes every pending request and calls each callback with (false, name, error), in kind and id
    // order, with no lock held.
    void FailAll(const std::string& error);
    // True on the first call only: whoever gets true hooks FailAll to the end of the connection.
    bool HookOnce() { return !hooked.exchange(true); }

    // The request command of a kind ("Team-Join" ...), and the kind an answer's command names.
    static std::string_view RequestCommand(Kind kind);
    static std::optional<Kind> KindOfResponse(std::string_view command);

private:
    std::int32_t Record(Kind kind, Pending pending);

    std::mutex lock;
    std::map<std::int32_t, Pending> pending[4];  // by Kind
    std::atomic<bool> hooked{false};
};

}  // namespace Orvex::MP
