#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/scene/Object.h"

// Routines: C++20 coroutines advanced by the frame loop.
//
// A routine is a function returning `Coroutine`; `behaviour.StartCoroutine(Fn())` runs its first
// segment at once and resumes it from the frame loop after each wait:
//   co_await NextFrame{};  (or co_yield nullptr)   next frame, after the frame step
//   co_await WaitForSeconds(s);                     first frame at or after game time + s (scaled;
//                                                   never the same frame; frozen at scale 0)
//   co_await WaitForSecondsRealtime(s);             same on real time
//   co_await WaitForEndOfFrame{};                   end of the current frame, after drawing
//   co_await WaitForFixedUpdate{};                  after the next physics step
//   co_await WaitUntil(pred) / WaitWhile(pred);     tested now, then once per frame
//   co_await Other();                               runs Other as a child; resumes when it ends
//   co_await handle;                                resumes when that routine ends (or at once)
// Wait objects are immutable: one may be shared by any number of routines, e.g. a pooled
// `std::shared_ptr<const WaitForSeconds>` awaited as `co_await *pooled`.
// Write routines as member functions or free functions with parameters, never as capturing
// lambdas: the lambda object dies at the end of the StartCoroutine statement, its captures with it.
// A routine stops without running further steps when its behaviour is disabled or destroyed or
// its object goes inactive; its frame (and every local in it) is destroyed then.
//
// Routines run by another object. A routine that is a member function of an engine object (or a
// free function whose first parameter is an engine object by reference or pointer) is tied to that
// object: `host->StartCoroutine(a->Loop())` also stops when `a` is destroyed (not when it is only
// disabled), and does not start when `a` is already gone. Any other reference or pointer a
// routine keeps across a wait is the caller's to keep valid: pass handles (Ref) and test them
// after each wait.

class Behaviour;

namespace CoroutineDetail {
// An engine object type (pointer convertibility, not is_base_of: a lambda's closure, the first
// parameter of a lambda routine, is incomplete in its own body).
template <class T>
concept EngineObject = (std::is_convertible_v<std::remove_cvref_t<T>*, const Object*>);
}  // namespace CoroutineDetail

// Handle of a started routine; reads as empty once the routine ended or was stopped.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    CoroutineHandle(std::uint32_t slot, std::uint32_t generation) : slot(slot), generation(generation) {}
    explicit operator bool() const;
    // Stops the routine, whichever behaviour runs it; its remaining steps never run. A routine that
    // stops itself ends as soon as it suspends. Nothing happens once it has ended.
    void Stop() const;
    bool operator==(const CoroutineHandle&) const = default;
    std::uint32_t Slot() const { return slot; }
    std::uint32_t Generation() const { return generation; }

private:
    std::uint32_t slot = 0xFFFFFFFFu;
    std::uint32_t generation = 0;
};

enum class WaitKind : std::uint8_t {
    None,
    NextFrame,
    Seconds,
    SecondsRealtime,
    EndOfFrame,
    FixedUpdate,
    Until,
    While,
    Routine
};

// What a suspended routine waits for (kept in its promise, never in the wait object).
struct RoutineWait {
    WaitKind kind = WaitKind::None;
    int frame = 0;       // frame in which it suspended
    double until = 0.0;  // game or real time to reach
    std::function<bool()> predicate;
    CoroutineHandle target;  // routine waited for
};

class Coroutine {
public:
    struct promise_type {
        RoutineWait wait;
        std::uint32_t slot = 0xFFFFFFFFu;
        Ref<Object> tie;  // the object the routine is a member of (see above)
        bool tied = false;

        promise_type() = default;
        // The compiler passes the routine's parameters here, a member function's object first.
        template <CoroutineDetail::EngineObject Self, class... Rest>
        explicit promise_type(Self& self, Rest&...) : tie(TieTo(&self)), tied(true) {}
        template <CoroutineDetail::EngineObject Self, class... Rest>
        explicit promise_type(Self* self, Rest&...) : tie(TieTo(self)), tied(true) {}

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        std::suspend_always yield_value(std::nullptr_t);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    // Gives up ownership of the frame (the scheduler takes it when the routine is started).
    Handle Release() { return std::exchange(handle, {}); }
    explicit operator bool() const { return bool(handle); }

    // Awaiting a routine object runs it as a child of the awaiting routine (same behaviour).
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

private:
    explicit Coroutine(Handle handle) : handle(handle) {}
    static Ref<Object> TieTo(const Object* object) {
        return object != nullptr ? Ref<Object>::FromSlot(object->HandleIndex(), object->HandleGeneration())
                                 : Ref<Object>();
    }
    Handle handle;
};

namespace CoroutineWaits {
// Records the wait in the awaiting routine's promise; the scheduler reads it when it suspends.
void Suspend(Coroutine::Handle awaiting, RoutineWait wait);
}  // namespace CoroutineWaits

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    explicit WaitForSeconds(float seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
    const float seconds;
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
    const float seconds;
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate) : predicate(std::move(predicate)) {}
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
    const std::function<bool()> predicate;
};

struct WaitWhile {
    explicit WaitWhile(std::function<bool()> predicate) : predicate(std::move(predicate)) {}
    bool await_ready() const { return !predicate || !predicate(); }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
    const std::function<bool()> predicate;
};

// Awaiting a handle resumes when that routine ends; at once when it already has.
struct CoroutineHandleAwaiter {
    CoroutineHandle target;
    bool await_ready() const { return !target; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};
inline CoroutineHandleAwaiter operator co_await(CoroutineHandle target) {
    return {target};
}
