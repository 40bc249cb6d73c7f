/*
 * Passes work from any thread to the main thread through one mutex-guarded queue. Post appends,
 * and Drain takes items off the front one at a time and runs them in order, logging what they
 * throw. The lock is held just while the queue is touched, never while an item runs.
 */
#include "engine/runtime/MainThread.h"

#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Log.h"

namespace {
struct Queue {
    std::mutex lock;
    std::deque<std::function<void()>> items;
};
Queue& Q() {
    static Queue queue;
    return queue;
}
// Recorded during static initialisation, which runs on the thread that runs main.
const std::thread::id mainThreadId = std::this_thread::get_id();
}  // namespace

void MainThread::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard<std::mutex> guard(Q().lock);
    Q().items.push_back(std::move(work));
}

bool MainThread::IsMainThread() {
    return std::this_thread::get_id() == mainThreadId;
}

std::size_t MainThread::Drain() {
    Queue& q = Q();
    std::size_t count;
    {
        std::lock_guard<std::mutex> guard(q.lock);
        // Fixing the count up front keeps an item that posts itself again from holding the frame
        // here forever.
        count = q.items.size();
    }
    std::size_t ran = 0;
    for (; ran < count; ++ran) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> guard(q.lock);
            // An item may call Clear while draining, leaving fewer items than were counted.
            if (q.items.empty()) break;
            // Moved out so the item runs after the lock is released; std::mutex is not recursive,
            // and an item calling Post would otherwise deadlock.
            work = std::move(q.items.front());
            q.items.pop_front();
        }
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error("MainThread", std::string("queued work threw: ") + e.what());
        } catch (...) {
            Log::Error("MainThread", "queued work threw");
        }
    }
    return ran;
}

std::size_t MainThread::PendingCount() {
    std::lock_guard<std::mutex> guard(Q().lock);
    return Q().items.size();
}

void MainThread::Clear() {
    // Declared outside the locked block, so the items are destroyed after unlocking and a captured
    // object's destructor may use the queue.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> guard(Q().lock);
        dropped.swap(Q().items);
    }
}
