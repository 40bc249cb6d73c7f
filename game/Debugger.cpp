#include "game/Debugger.h"

#include "engine/device/Screen.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/GUI.h"

namespace Orvex {

void Debugger::LogQueue::Add(const std::string& text, const std::string& stackTrace, LogType type) {
    const std::string_view typeName = LogTypeName(type);
    std::string entry;
    entry.reserve(typeName.size() + text.size() + 5);
    entry += '[';
    entry += typeName;
    entry += "] : ";
    entry += text;
    const std::lock_guard lock(mutex);
    entries.push_back(std::move(entry));
    if (type == LogType::Exception) entries.push_back(stackTrace);
    const unsigned int most = limit.load(std::memory_order_relaxed);
    while (entries.size() > most) entries.pop_front();
}

void Debugger::OnEnable() {
    GuiBehaviour::OnEnable();
    myLogQueue->limit = qsize;
    const std::shared_ptr<LogQueue> queue = myLogQueue;
    listenerId = Debug::AddListener([queue](const std::string& text, const std::string& stackTrace,
                                            LogType type) { queue->Add(text, stackTrace, type); });
}

void Debugger::OnDisable() {
    Debug::RemoveListener(listenerId);
    listenerId = 0;
    GuiBehaviour::OnDisable();
}

void Debugger::HandleLog(const std::string& text, const std::string& stackTrace, LogType type) {
    myLogQueue->limit = qsize;
    myLogQueue->Add(text, stackTrace, type);
}

std::vector<std::string> Debugger::Entries() const {
    const std::lock_guard lock(myLogQueue->mutex);
    return {myLogQueue->entries.begin(), myLogQueue->entries.end()};
}

std::string Debugger::AreaText() const {
    std::string text = "\n";
    const std::lock_guard lock(myLogQueue->mutex);
    bool first = true;
    for (const std::string& entry : myLogQueue->entries) {
        if (!first) text += '\n';
        text += entry;
        first = false;
    }
    return text;
}

Rect Debugger::AreaRect() {
    const auto width = static_cast<float>(Screen::Width());
    const auto height = static_cast<float>(Screen::Height());
    return Rect(width / 4.0f, width / 10.0f, width / 2.0f, height / 4.0f);
}

void Debugger::OnGUI() {
    myLogQueue->limit = qsize;
    GUI::TextArea(AreaRect(), AreaText());
}

void Debugger::Reflect(TypeBuilder<Debugger>& type) {
    type.Base<Behaviour>().Field("qsize", &Debugger::qsize);
}

}  // namespace Orvex
