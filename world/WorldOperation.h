#pragma once
#include <functional>
#include <memory>

#include "engine/scene/Coroutine.h"

namespace Orvex {

// The outcome of a world builder operation; a routine waits for it with `co_await op.Wait()`.
// Copies share one state. The operation's callback has run by the time it reads as done.
template <class T>
class WorldOperation {
public:
    WorldOperation() : state(std::make_shared<State>()) {}

    bool IsDone() const { return state->done; }
    // False when the asset system failed (nothing was created).
    bool Succeeded() const { return state->succeeded; }
    const T& Result() const { return state->result; }
    WaitUntil Wait() const {
        return WaitUntil([s = state] { return s->done; });
    }

    void Finish(T value, bool succeeded) {
        state->result = std::move(value);
        state->succeeded = succeeded;
        state->done = true;
    }

private:
    struct State {
        bool done = false;
        bool succeeded = false;
        T result{};
    };
    std::shared_ptr<State> state;
};

}  // namespace Orvex
