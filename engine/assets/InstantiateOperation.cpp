/*
 * Answers queries from the state that copies of a handle share, and queues completion calls there
 * while it is pending.
 */
#include "engine/assets/InstantiateOperation.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/InstantiateOperationState.h"

bool InstantiateOperation::IsDone() const {
    return state && state->status != AsyncStatus::None;
}

// None stands for both an empty handle and a pending operation; IsValid tells them apart.
AsyncStatus InstantiateOperation::Status() const {
    return state ? state->status : AsyncStatus::None;
}

Ref<GameObject> InstantiateOperation::Result() const {
    return state ? state->result : Ref<GameObject>();
}

Ref<GameObject> InstantiateOperation::WaitForCompletion() const {
    if (!state) return {};
    if (!IsDone()) AssetSystem::Complete(*this);
    return state->result;
}

void InstantiateOperation::OnCompleted(std::function<void(const InstantiateOperation&)> call) const {
    if (!state || !call) return;
    // Once done, queuing would be too late, so the call runs immediately.
    if (IsDone()) {
        call(*this);
    } else {
        state->completed.push_back(std::move(call));
    }
}
