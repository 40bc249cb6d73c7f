#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Orvex::MP {

// One command that travels through the session server's data store instead of a packet: its name, its
// object id (never a wire object id), its value as JSON text, its type name and its element count.
struct DataStoreEntry {
    std::string command;
    std::int32_t objectId = 0;
    std::string valueJson;
    std::string typeName;
    std::int32_t elementCount = 0;
};

// What a codec asks of the data store: the writer diverts oversize commands to it and tells it when a
// packet begins; the reader hands it the "Data-Store" notices and delivers the commands it has
// downloaded ahead of any packet. The writer side runs on the main thread; the reader side on the
// transport's receive thread, so an implementation guards its download tables.
class DataStoreHooks {
public:
    virtual ~DataStoreHooks() = default;

    // Keeps a diverted command in the open batch. Returns that batch's number when this entry opened
    // it (the writer then queues the "Data-Store" notice 12 with it), nothing otherwise.
    virtual std::optional<std::int32_t> Divert(DataStoreEntry entry) = 0;

    // A packet was begun: the moment an open batch may be uploaded.
    virtual void PacketBegun() = 0;

    // Notices read from the peer, by the object id they carry; https addresses only. Called on the
    // reading thread.
    virtual void ReadSingle(const std::string& address) = 0;          // 1: one stored command
    virtual void ReadMulti(const std::string& address) = 0;           // 11: a stored batch
    virtual void BatchOpened(std::int32_t batch) = 0;                 // 12: the sender opened a batch
    virtual void BaseAddressChanged(const std::string& address) = 0;  // 99: new data-store base address

    // True while downloaded commands wait. It must turn false in bounded time even when a download
    // never completes, since the reader reads no packet while it is true.
    virtual bool HasDownloads() = 0;

    // The next downloaded command, or nothing when none is ready yet.
    virtual std::optional<DataStoreEntry> TakeDownloaded() = 0;
};

}  // namespace Orvex::MP
