/*
 * Lets one thread at a time process runs, while other threads queue theirs or wait for room.
 * CommandProcess either takes the free dispatcher or queues; the owner, in ProcessFrom, drains the
 * queue before giving the dispatcher back. RunExclusive takes the same flag for a step and then
 * drains too. A waiting step comes first: while exclusiveWaiting is above zero, no thread starts
 * another run.
 */
#include "multiplayer/transport/CommandDispatcher.h"

#include "engine/core/Log.h"

#include <chrono>
#include <exception>

namespace Orvex::MP {

// A bound of zero would never give a waiting caller room in the queue, so it becomes one.
CommandDispatcher::CommandDispatcher(std::size_t maxQueuedRuns)
    : maxQueuedRuns(maxQueuedRuns == 0 ? 1 : maxQueuedRuns) {}

bool CommandDispatcher::CommandProcess(CommandProcessQueueItem item,
                                       const std::function<bool()>& keepWaiting) {
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            if (_commandProcessStatus && exclusiveWaiting == 0) {
                _commandProcessStatus = false;
                break;
            }
            if (!keepWaiting || _commandProcessQueue.size() < maxQueuedRuns) {
                _commandProcessQueue.push_back(std::move(item));
                return true;
            }
            // The timeout has keepWaiting asked again about every 20 ms, even when nothing is
            // notified.
            changed.wait_for(guard, std::chrono::milliseconds(20));
            if (!keepWaiting()) return true;  // the caller's connection ended: its run goes with it
        }
    }
    return ProcessFrom(std::move(item));
}

bool CommandDispatcher::ProcessFrom(CommandProcessQueueItem item) {
    holder.store(std::this_thread::get_id());
    bool ok = RunOne(item);
    for (;;) {
        std::unique_lock<std::mutex> guard(lock);
        if (_commandProcessQueue.empty() || exclusiveWaiting > 0) {
            // Cleared while still locked, before another thread can take over and store its own
            // id.
            holder.store(std::thread::id());
            _commandProcessStatus = true;
            changed.notify_all();
            return ok;
        }
        item = std::move(_commandProcessQueue.front());
        _commandProcessQueue.pop_front();
        changed.notify_all();  // room for a waiting receive thread
        guard.unlock();
        // RunOne stands first so that an earlier failure does not skip this run.
        ok = RunOne(item) && ok;
    }
}

bool CommandDispatcher::RunOne(const CommandProcessQueueItem& item) {
    if (!runHandler) return true;
    try {
        runHandler(item);
        return true;
    } catch (const std::exception& e) {
        Log::Error("MultiPlayer", "CommandProcess: a {0} run of {1} bytes failed: {2}", item.connType,
                   item.package.size(), e.what());
    } catch (...) {
        Log::Error("MultiPlayer", "CommandProcess: a {0} run of {1} bytes failed", item.connType,
                   item.package.size());
    }
    return false;
}

void CommandDispatcher::RunExclusive(const std::function<void()>& step) {
    // Waiting here would never end, since this thread itself must finish the run that is awaited.
    if (HeldByThisThread()) {
        step();
        return;
    }
    {
        std::unique_lock<std::mutex> guard(lock);
        ++exclusiveWaiting;
        changed.wait(guard, [&] { return _commandProcessStatus; });
        --exclusiveWaiting;
        _commandProcessStatus = false;
    }
    try {
        step();
    } catch (...) {
        std::unique_lock<std::mutex> guard(lock);
        _commandProcessStatus = true;
        changed.notify_all();
        throw;
    }
    // Whatever queued meanwhile is processed now, on this thread.
    CommandProcessQueueItem next;
    {
        std::unique_lock<std::mutex> guard(lock);
        // Another waiting step goes first and takes over the queue.
        if (_commandProcessQueue.empty() || exclusiveWaiting > 0) {
            _commandProcessStatus = true;
            changed.notify_all();
            return;
        }
        next = std::move(_commandProcessQueue.front());
        _commandProcessQueue.pop_front();
        changed.notify_all();
    }
    ProcessFrom(std::move(next));
}

bool CommandDispatcher::Idle() const {
    std::lock_guard<std::mutex> guard(lock);
    return _commandProcessStatus && _commandProcessQueue.empty();
}

std::size_t CommandDispatcher::QueuedRuns() const {
    std::lock_guard<std::mutex> guard(lock);
    return _commandProcessQueue.size();
}

}  // namespace Orvex::MP
