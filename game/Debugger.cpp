/*
 * Collects log messages in a bounded ring and draws the newest of them in a text area. While
 * enabled, a log listener feeds the queue, possibly from other threads, and OnGUI applies `qsize`
 * and then draws what AreaText selects. The queue's mutex guards the ring, its start, its count
 * and its limit together. Next and InOrder take no lock themselves, so their callers must hold it.
 */
#include "game/Debugger.h"

#include "engine/device/Screen.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/GUI.h"
#include "engine/ui/TextMetrics.h"

#include <algorithm>

namespace Orvex {

std::string& Debugger::LogQueue::Next() {
    if (ring.size() < limit) ring.resize(limit);
    // While there is room the start stays put and the count grows: with limit 3, first 0 and count
    // 2, the new entry takes slot 2.
    if (count < limit) return ring[(first + count++) % limit];
    std::string& oldest = ring[first];
    // When full, the oldest slot is handed out and the start moves on: with limit 3 and first 1,
    // slot 1 is reused and slot 2 becomes the oldest.
    first = (first + 1) % limit;
    return oldest;
}

void Debugger::LogQueue::Add(const std::string& text, const std::string& stackTrace, LogType type) {
    const std::string_view typeName = LogTypeName(type);
    const std::lock_guard lock(mutex);
    // A limit of 0 leaves no slots, and Next would then divide by zero.
    if (limit == 0) return;
    std::string& entry = Next();
    entry.clear();
    entry += '[';
    entry += typeName;
    entry += "] : ";
    entry += text;
    // The stack text takes a slot of its own, so an exception can push out two older entries.
    if (type == LogType::Exception) Next() = stackTrace;
}

void Debugger::LogQueue::SetLimit(unsigned int most) {
    const std::lock_guard lock(mutex);
    if (most == limit) return;
    std::vector<std::string> kept = InOrder();
    // Going from 15 to 5 with 12 entries held drops the first 7, which are the oldest.
    if (kept.size() > most) kept.erase(kept.begin(), kept.end() - most);
    count = kept.size();
    first = 0;
    limit = most;
    // The ring's size must equal the limit, since Next wraps by the limit and the readers by the
    // ring's size.
    kept.resize(most);
    ring = std::move(kept);
}

std::vector<std::string> Debugger::LogQueue::InOrder() const {
    std::vector<std::string> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) entries.push_back(ring[(first + i) % ring.size()]);
    return entries;
}

void Debugger::OnEnable() {
    GuiBehaviour::OnEnable();
    myLogQueue->SetLimit(qsize);
    const std::shared_ptr<LogQueue> queue = myLogQueue;
    // The lambda holds the queue rather than `this`, so a late call still has a live queue even if
    // the overlay is gone.
    listenerId = Debug::AddListener([queue](const std::string& text, const std::string& stackTrace,
                                            LogType type) { queue->Add(text, stackTrace, type); });
}

void Debugger::OnDisable() {
    Debug::RemoveListener(listenerId);
    listenerId = 0;
    GuiBehaviour::OnDisable();
}

void Debugger::HandleLog(const std::string& text, const std::string& stackTrace, LogType type) {
    myLogQueue->SetLimit(qsize);
    myLogQueue->Add(text, stackTrace, type);
}

std::vector<std::string> Debugger::Entries() const {
    const std::lock_guard lock(myLogQueue->mutex);
    return myLogQueue->InOrder();
}

namespace {
// How the drawing backend draws a text area: text at 16 px inside a 4 px margin, cut at the bottom.
constexpr float AreaFontPixels = 16.0f;
constexpr float AreaPadding = 4.0f;

float LinesHeight(std::string_view text, float wrapWidth) {
    const float line = AreaFontPixels * TextMetrics::LineHeightPerEm;
    return std::max(line, TextMetrics::Measure(text, AreaFontPixels, 1.0f, wrapWidth).height);
}
}  // namespace

std::string Debugger::AreaText() const {
    // The newest entries that fit the area, so a small window shows the latest lines instead of
    // cutting them off below the oldest ones.
    const Rect area = AreaRect();
    // Keeps the wrap width positive on a very narrow screen, where the padding would exceed the
    // area.
    const float wrapWidth = std::max(1.0f, area.width - 2.0f * AreaPadding);
    float room = area.height - 2.0f * AreaPadding - LinesHeight("", wrapWidth);  // the leading line break
    // Held to the end because the ring is read directly; Add and SetLimit take the same
    // non-recursive mutex and must not be called from here.
    const std::lock_guard lock(myLogQueue->mutex);
    const LogQueue& queue = *myLogQueue;
    std::size_t shown = 0;
    while (shown < queue.count) {
        const std::string& entry = queue.ring[(queue.first + queue.count - 1 - shown) % queue.ring.size()];
        room -= LinesHeight(entry, wrapWidth);
        // Stops at the first entry that does not fit, so the shown ones are an unbroken run ending
        // at the newest.
        if (room < 0.0f) break;
        ++shown;
    }
    std::string text = "\n";
    for (std::size_t i = queue.count - shown; i < queue.count; ++i) {
        if (i > queue.count - shown) text += '\n';
        text += queue.ring[(queue.first + i) % queue.ring.size()];
    }
    return text;
}

Rect Debugger::AreaRect() {
    const auto width = static_cast<float>(Screen::Width());
    const auto height = static_cast<float>(Screen::Height());
    // The top offset comes from the width, not the height: a 1920 by 1080 screen gives (480, 192,
    // 960, 270).
    return Rect(width / 4.0f, width / 10.0f, width / 2.0f, height / 4.0f);
}

void Debugger::OnGUI() {
    myLogQueue->SetLimit(qsize);
    GUI::TextArea(AreaRect(), AreaText());
}

void Debugger::Reflect(TypeBuilder<Debugger>& type) {
    type.Base<Behaviour>().Field("qsize", &Debugger::qsize);
}

}  // namespace Orvex
