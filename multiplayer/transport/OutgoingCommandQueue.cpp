/*
 * Collects commands from several threads in one mutex-guarded vector and hands them over in a
 * single swap. DrainInto goes through TakeAll, so the packet is written without the lock held.
 */
#include "multiplayer/transport/OutgoingCommandQueue.h"

#include "multiplayer/transport/NetworkPackageWriter.h"

namespace Orvex::MP {

void OutgoingCommandQueue::Add(std::string command, std::int32_t objectId, NetValue value) {
    std::lock_guard<std::mutex> guard(lock);
    entries.push_back(Entry{std::move(command), objectId, std::move(value)});
}

void OutgoingCommandQueue::AddPair(Entry first, Entry second) {
    // One lock covers both pushes; with two Add calls, another thread's entry or a TakeAll could
    // fall between the pair.
    std::lock_guard<std::mutex> guard(lock);
    entries.push_back(std::move(first));
    entries.push_back(std::move(second));
}

std::vector<OutgoingCommandQueue::Entry> OutgoingCommandQueue::TakeAll() {
    std::vector<Entry> taken;
    std::lock_guard<std::mutex> guard(lock);
    taken.swap(entries);
    return taken;
}

std::size_t OutgoingCommandQueue::DrainInto(NetworkPackageWriter& writer) {
    const std::vector<Entry> taken = TakeAll();
    for (const Entry& entry : taken) writer.CommandAdd(entry.command, entry.objectId, entry.value);
    return taken.size();
}

std::size_t OutgoingCommandQueue::Count() const {
    std::lock_guard<std::mutex> guard(lock);
    return entries.size();
}

}  // namespace Orvex::MP
