#include <atomic>
#include <thread>
#include <vector>

#include "engine/ui/GUI.h"
#include "game/Debugger.h"
#include "tests/support/EngineTestSupport.h"

namespace Orvex {
namespace {

class DebuggerThreadsTest : public EngineTest {};

// Workers log while the main thread draws the overlay and finally switches it off: every entry
// is whole, at most qsize are kept, and a message arriving after the switch-off harms nothing.
TEST_F(DebuggerThreadsTest, MessagesFromOtherThreadsWhileTheOverlayDrawsAndCloses) {
    const auto debugger = GameObject::Create("Debugger")->AddComponent<Debugger>();
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&stop, w] {
            for (int i = 0; !stop.load() && i < 20000; ++i)
                Debug::Log("worker " + std::to_string(w) + " message " + std::to_string(i));
        });
    }
    while (debugger->Entries().size() < 15) std::this_thread::yield();
    for (int frame = 0; frame < 50; ++frame) {
        Frame();
        for (const std::string& entry : debugger->Entries())
            ASSERT_TRUE(entry.starts_with("[Log] : worker ")) << entry;
        ASSERT_LE(debugger->Entries().size(), 15u);
    }
    Object::DestroyImmediate(debugger->gameObject());
    stop = true;
    for (std::thread& worker : workers) worker.join();
    Frame();
    EXPECT_TRUE(GUI::Areas().empty());
}

}  // namespace
}  // namespace Orvex
