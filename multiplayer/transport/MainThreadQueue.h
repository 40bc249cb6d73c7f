#pragma once
#include "engine/core/Result.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Orvex::MP {

// The multiplayer library's one hand-off from any thread to the main thread, drained by the
// library's own frame step (not the engine's MainThread queue).
//
// - On the main thread RunOnMainThread calls the action before it returns, also from inside a
//   drain (the call nests in the running item). On any other thread, and on every thread while no
//   main thread is known (id 0), it appends the action with copies of its arguments and returns.
// - Items run in the order their posting threads took the lock, so one thread's items keep their
//   order. The lock is held only to append or remove one item, never while an item runs.
// - An item that throws is logged once; it ends that drain, and the items behind it run at the
//   next drain.
class MainThreadQueue {
public:
    // The positive id of the calling thread, stable for its life.
    static std::int32_t CurrentThreadId();
    // The main thread's id; 0 until the component's creation step stores it.
    static std::int32_t mainThreadId() { return mainThread.load(std::memory_order_acquire); }
    static void SetMainThreadId(std::int32_t id) { mainThread.store(id, std::memory_order_release); }
    static bool IsOnMainThread() { return CurrentThreadId() == mainThreadId(); }

    // Runs or queues `action(args...)`; the arguments are copied when queued.
    template <class F, class... Args>
    static void RunOnMainThread(F&& action, Args&&... args) {
        static_assert(sizeof...(Args) <= 7, "the hand-off carries at most seven arguments");
        if (IsOnMainThread()) {
            std::invoke(std::forward<F>(action), std::forward<Args>(args)...);
            return;
        }
        Append([action = std::decay_t<F>(std::forward<F>(action)),
                values = std::make_tuple(std::decay_t<Args>(std::forward<Args>(args))...)]() mutable {
            std::apply(action, values);
        });
    }

    // Runs every waiting item, including those appended meanwhile. Main thread, frame step only.
    static Result<void> Drain();
    static std::size_t PendingCount();

private:
    static void Append(std::function<void()> item);

    static std::atomic<std::int32_t> mainThread;
};

}  // namespace Orvex::MP
