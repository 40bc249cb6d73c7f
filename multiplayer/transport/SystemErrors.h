#pragma once
#include "engine/scene/Action.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Orvex::MP {

// The library's one error report: an upper-case code with a free text, dropped when the same code
// went out less than 6 whole seconds (of UtcClock::GetTime) before. Different codes never suppress
// each other, and dropped reports do not move the window.
class SystemErrors {
public:
    SystemErrors();

    // Raised on the main thread for each report that went out: (code, message).
    Action<std::string, std::string>& OnUiSystemError() { return state->onUiSystemError; }

    // Any thread. True when the report went out: logged as "SystemError <code> => <message>" and the
    // event posted to the main thread. False, with nothing logged or raised, inside the window.
    bool SystemError(const std::string& code, const std::string& message);

    // Forgets every report time: each code can go out again at once (a connection reset).
    void ClearReportTimes();

    static constexpr std::int64_t WindowSeconds = 6;

private:
    // Shared with posted raises, which may run after the owner is gone.
    struct State {
        std::mutex lock;  // guards arrUiSystemError_LastTime
        std::map<std::string, std::int64_t> arrUiSystemError_LastTime;
        Action<std::string, std::string> onUiSystemError;
    };
    std::shared_ptr<State> state;
};

}  // namespace Orvex::MP
