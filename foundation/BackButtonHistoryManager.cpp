/*
 * Turns an Escape press into two events, first the newest window's and then the back actions
 * registered here. AddToBackButton only wraps the action in a closure and leaves it to a
 * coroutine, so the listeners change later than the call.
 */
#include "foundation/BackButtonHistoryManager.h"

#include "engine/input/Input.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneSingleton.h"
#include "foundation/UIWindowManager.h"
#include "foundation/Utils.h"

namespace Orvex {

Ref<BackButtonHistoryManager> BackButtonHistoryManager::Instance() {
    return FindInstance<BackButtonHistoryManager>();
}

void BackButtonHistoryManager::AddToBackButton(std::function<void()> action, bool keepHistory,
                                               bool waitAFrame) {
    // Captured by the closure, which runs later and must check that this object still exists.
    const Ref<BackButtonHistoryManager> self(this);
    auto registerAction = [self, action = std::move(action), keepHistory](const Utils::StopAction&) {
        if (!self) return;
        // Must come before AddListener, or the new action would be removed with the old ones.
        if (!keepHistory) self->onApplicationBack.RemoveAllListeners();
        self->onApplicationBack.AddListener(self.Get(), [action] {
            if (action) action();
        });
    };
    // No wait object (negative seconds) resumes in the next frame.
    StartCoroutine(Utils::WaitAndDo(Utils::StoppableAction(std::move(registerAction)), waitAFrame,
                                    waitAFrame ? 0.0f : -1.0f));
}

void BackButtonHistoryManager::Update() {
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    const Ref<UIWindowManager> manager = UIWindowManager::Instance();
    if (!manager) return;
    const std::vector<Ref<UIWindow>>& history = manager->History();
    if (history.empty()) return;
    // A copy, not a reference into the history, so it stays valid if a handler changes the list.
    const Ref<UIWindow> newest = history.back();
    newest->onBackPressed.Invoke();
    onApplicationBack.Invoke();
}

void BackButtonHistoryManager::Reflect(TypeBuilder<BackButtonHistoryManager>& type) {
    type.Base<Behaviour>()
        .Field("onApplicationBack", &BackButtonHistoryManager::onApplicationBack)
        .Method("ResetBackButton", &BackButtonHistoryManager::ResetBackButton);
}

}  // namespace Orvex
