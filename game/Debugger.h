#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Rect.h"
#include "engine/ui/GuiBehaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The debug overlay: the last `qsize` messages of the engine's log in a text area over the game.
// Each entry is "[" + the message's type name + "] : " + its text; an exception's stack text
// follows as an entry of its own. The log is off outside developer mode, so the overlay then has
// nothing to show. Messages may come from any thread; the entries are guarded.
class Debugger : public GuiBehaviour {
public:
    unsigned int qsize = 15;

    Debugger() { SetFrameSteps(FrameSteps::None); }

    // The entries, oldest first.
    std::vector<std::string> Entries() const;
    // What the area shows: a line break, then the newest entries that fit the area (all of them in a
    // large enough window), oldest first, joined by line breaks.
    std::string AreaText() const;
    // (W/4, W/10, W/2, H/4) of the screen's width W and height H, in pixels from the top left.
    static Rect AreaRect();

    // Takes one log message (the log's listener calls it while the overlay is enabled).
    void HandleLog(const std::string& text, const std::string& stackTrace, LogType type);
    void OnGUI() override;

    static void Reflect(TypeBuilder<Debugger>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Shared with the log listener, which may still run on another thread after OnDisable. A ring
    // of `limit` texts, so a full overlay reuses its entries' storage instead of allocating.
    struct LogQueue {
        std::mutex mutex;
        std::vector<std::string> ring;
        std::size_t first = 0, count = 0;
        unsigned int limit = 15;
        void Add(const std::string& text, const std::string& stackTrace, LogType type);
        // Keeps the newest entries that fit.
        void SetLimit(unsigned int most);
        std::vector<std::string> InOrder() const;  // callers hold the mutex

    private:
        std::string& Next();  // the slot for a new entry (the oldest one when full)
    };
    std::shared_ptr<LogQueue> myLogQueue = std::make_shared<LogQueue>();
    int listenerId = 0;
};

}  // namespace Orvex
