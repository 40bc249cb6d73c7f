#pragma once
#include "multiplayer/transport/CommandProcessQueueItem.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Orvex::MP {

// Processes received runs one at a time across every thread that hands one in.
//
// - Admission and release share one lock: a run handed in while another is processed is queued, and
//   the thread that finishes a run goes on with the queue, in arrival order, before it returns.
// - The dispatcher is released however a run ends, an exception included (that run then counts
//   as failed; the runs behind it are still processed).
// - The queue is bounded: a caller that may wait (a receive thread) waits for room, so the server
//   is pushed back through TCP; nothing is dropped or reordered. A caller that may not wait (the
//   main thread) is queued past the bound.
// - RunExclusive runs a step (a codec reset) while no run is processed; it waits only for the run
//   under way, never for the queue, which it leaves to be processed after the step.
class CommandDispatcher {
public:
    // Decodes and routes one run. Called with no lock held.
    using RunHandler = std::function<void(const CommandProcessQueueItem&)>;

    explicit CommandDispatcher(std::size_t maxQueuedRuns);

    // Set before the first run.
    void SetRunHandler(RunHandler handler) { runHandler = std::move(handler); }

    // Processes the run (and then the queue) or queues it. `keepWaiting` is asked while the queue is
    // full: null means "never wait", false stops the wait and drops the run (the caller's connection
    // is gone). False when a run processed on this call failed.
    bool CommandProcess(CommandProcessQueueItem item, const std::function<bool()>& keepWaiting = {});

    // On the thread that holds the dispatcher (a step posted from a run processed on the main
    // thread) the step runs at once.
    void RunExclusive(const std::function<void()>& step);
    // True on the thread processing a run.
    bool HeldByThisThread() const { return holder.load() == std::this_thread::get_id(); }

    bool Idle() const;
    std::size_t QueuedRuns() const;

private:
    bool ProcessFrom(CommandProcessQueueItem item);  // holds the dispatcher on entry
    bool RunOne(const CommandProcessQueueItem& item);

    const std::size_t maxQueuedRuns;
    RunHandler runHandler;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::atomic<std::thread::id> holder{};
    bool _commandProcessStatus = true;  // true while no run is processed
    int exclusiveWaiting = 0;
    std::deque<CommandProcessQueueItem> _commandProcessQueue;
};

}  // namespace Orvex::MP
