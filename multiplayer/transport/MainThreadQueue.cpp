/*
 * Keeps posted actions in one first-in, first-out queue and runs them when it is drained. Drain
 * takes the lock anew for each item and releases it before the item runs, so a running item can
 * post more without blocking itself.
 */
#include "multiplayer/transport/MainThreadQueue.h"

#include "engine/core/Log.h"

#include <exception>
#include <string>

namespace Orvex::MP {

namespace {
// The queue object is also its lock: one process-wide queue, no size limit.
struct RunInUpdate {
    std::mutex lock;
    std::deque<std::function<void()>> items;
};

RunInUpdate& runInUpdate() {
    static RunInUpdate queue;
    return queue;
}

std::atomic<std::int32_t> lastThreadId{0};
}  // namespace

std::atomic<std::int32_t> MainThreadQueue::mainThread{0};

std::int32_t MainThreadQueue::CurrentThreadId() {
    // Ids start at 1, which leaves 0 free to mean that no main thread is known. Relaxed order is
    // enough, since the counter only has to hand out distinct numbers.
    thread_local const std::int32_t id = lastThreadId.fetch_add(1, std::memory_order_relaxed) + 1;
    return id;
}

void MainThreadQueue::Append(std::function<void()> item) {
    auto& queue = runInUpdate();
    const std::lock_guard guard(queue.lock);
    queue.items.push_back(std::move(item));
}

std::size_t MainThreadQueue::PendingCount() {
    auto& queue = runInUpdate();
    const std::lock_guard guard(queue.lock);
    return queue.items.size();
}

Result<void> MainThreadQueue::Drain() {
    auto& queue = runInUpdate();
    for (;;) {
        std::function<void()> item;
        {
            const std::lock_guard guard(queue.lock);
            if (queue.items.empty()) {
                return Result<void>::Success();
            }
            // The item leaves the queue before it is called, so one that throws is not run again
            // at the next drain.
            item = std::move(queue.items.front());
            queue.items.pop_front();
        }
        std::string why;
        try {
            item();
            continue;
        } catch (const std::exception& failure) {
            why = failure.what();
        } catch (...) {
            why = "unknown failure";
        }
        Log::Error("MultiPlayer", "A queued main-thread action failed: {0}", why);
        return Result<void>::Failure(why);
    }
}

}  // namespace Orvex::MP
