#pragma once
#include <cstddef>
#include <functional>

// The hand-over queue from other threads to the main thread.
// Post is thread-safe; the frame loop drains the queue once per frame, at the start of the frame,
// running each item outside the lock. Items posted while draining run in the next frame.
class MainThread {
public:
    static void Post(std::function<void()> work);
    // True on the thread that first touched the engine (the thread running main, for the game).
    static bool IsMainThread();
    // Runs the items queued before the call; returns how many ran. Main thread only.
    static std::size_t Drain();
    static std::size_t PendingCount();
    // Drops every queued item (engine reset).
    static void Clear();
};
