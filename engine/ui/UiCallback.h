#pragma once
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"

// Runs one component's callback for the user interface's frame work: whatever it throws is
// logged with the step and the object's name, and the caller goes on with the next component.
namespace UiCallback {
template <class F>
void Run(const char* step, const Object& object, F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::Error("UI", std::string(step) + " of \"" + object.name() + "\" threw: " + error.what());
    } catch (...) {
        Log::Error("UI", std::string(step) + " of \"" + object.name() + "\" threw");
    }
}
}  // namespace UiCallback
