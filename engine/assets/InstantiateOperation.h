#pragma once
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <memory>

enum class AsyncStatus { None, Succeeded, Failed };

// The handle of an asynchronous instantiation (AssetSystem::InstantiateAsync). It completes on
// the main thread at the start of a later frame, or at once through WaitForCompletion. Copies of a
// handle share one operation.
class InstantiateOperation {
public:
    InstantiateOperation() = default;

    bool IsValid() const { return state != nullptr; }
    bool IsDone() const;
    AsyncStatus Status() const;
    // The created object; empty until done, after a failure, or once it was destroyed.
    Ref<GameObject> Result() const;
    // Completes the operation now if it is still pending and returns the result.
    Ref<GameObject> WaitForCompletion() const;
    // Runs `call` on completion (main thread), or at once when the operation is already done.
    void OnCompleted(std::function<void(const InstantiateOperation&)> call) const;

    bool operator==(const InstantiateOperation& other) const { return state == other.state; }

    struct State;  // defined by the asset layer

private:
    friend class AssetSystem;
    explicit InstantiateOperation(std::shared_ptr<State> state) : state(std::move(state)) {}
    std::shared_ptr<State> state;
};
