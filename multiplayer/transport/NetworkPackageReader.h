#pragma once
#include "multiplayer/transport/CodecClock.h"
#include "multiplayer/transport/IdTable.h"
#include "multiplayer/transport/NameMap.h"
#include "multiplayer/transport/NameText.h"
#include "multiplayer/transport/NetValue.h"
#include "multiplayer/transport/NetworkPackageSettings.h"
#include "multiplayer/transport/ReceivedVariables.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Orvex::MP {

// The receiving half of a codec: splits byte runs into packets, keeps the peer's vocabulary and
// delivers one command per ReceiveParse call. It runs on the transport's receive thread (and on the
// main thread for data-store deliveries) and shares nothing with the writer but the settings.
//
// Peer input never throws, hangs or reads out of bounds: a malformed packet is dropped with one
// logged error (LastReceiveError) and the rest of the run is read.
//
// Cache-line aligned: inside a NetworkPackage the reader's fields then share no line with the
// writer's, which another thread changes, and its hot fields keep the lines they had before the split
// (unaligned, decoding ran about 15% slower).
class alignas(64) NetworkPackageReader : public ReceivedVariables {
public:
    // A null clock means the system clock.
    explicit NetworkPackageReader(NetworkPackageSettings& settings,
                                  std::shared_ptr<CodecClock> clock = nullptr);
    NetworkPackageReader(const NetworkPackageReader&) = delete;
    NetworkPackageReader& operator=(const NetworkPackageReader&) = delete;

    // The delay byte never sleeps this thread (the constructing thread unless set).
    void SetMainThread(std::thread::id id) { mainThreadId = id; }

    // Returns the peer's vocabulary to its built-in content and drops any held-back bytes; the wire
    // object ids the peer announced stay until a snapshot.
    void Reset();

    // Splits one byte run into packets, holding back an incomplete last packet for the next run.
    // True when at least one packet is ready; an empty run is true (downloads may wait).
    bool ReceiveBegin(std::span<const std::uint8_t> run);
    // Reads the next command into the Receive_ fields. True while the caller should call again;
    // Receive_Command is empty when this call delivered nothing. Array values are plain values here,
    // so copyArrayToDictionary changes nothing of what is delivered.
    bool ReceiveParse(bool copyArrayToDictionary = false);
    // The peer's vocabulary as indented JSON text (diagnostic).
    std::string RemoteReStructure_Json() const;

    // One command as the reader parsed it, announcements and notices included; for diagnostics.
    // name is empty for a command id the reader does not know. Valid during the call only.
    struct ParsedCommand {
        std::int32_t commandId = 0;
        std::string_view name;
        std::int32_t wireObjectId = 0;
        std::int32_t objectId = 0;  // mapped through the peer's object ids, 0 without an entry
        std::string_view typeName;
        const NetValue* value = nullptr;
        int elementCount = 0;
        bool delivered = false;  // false for announcements, data-store notices and unknown ids
        bool rejected = false;   // an announcement the reader refused (a width or precision out of range)
    };
    // Raised on the reading thread for every parsed command, and with an empty name and id -1 for
    // each dictionary snapshot applied. Unset by default.
    std::function<void(const ParsedCommand&)> OnCommandParsed;

    // Bytes of an incomplete last packet held back for the next run (a cut capture leaves them).
    std::size_t HeldBackBytes() const { return prevWaitPackage.size(); }

    // The error that dropped a packet in the last ReceiveBegin/ReceiveParse call, else empty.
    const std::string& LastReceiveError() const { return lastReceiveError; }

    // The names read as text; the reader shares its vocabulary's characters rather than copying them.
    NameText Receive_Command;
    std::int32_t Receive_ObjectId = 0;
    NetValue Receive_Data;
    NameText Receive_DataType;
    std::int32_t Receive_DataLength = 0;

    NameText PrevReceive_Command;
    std::int32_t PrevReceive_ObjectId = 0;
    NetValue PrevReceive_Data;
    NameText PrevReceive_DataType;
    std::int32_t PrevReceive_DataLength = 0;

    // The peer's widths and precision as this reader knows them.
    int RemoteCommandIdWidth() const { return remoteCommandIdWidth; }
    int RemoteObjectIdWidth() const { return remoteObjectIdWidth; }
    int RemoteDataTypeWidth() const { return remoteDataTypeWidth; }
    int RemoteFloatPrecision() const { return remoteFloatPrecision; }
    std::span<const std::uint8_t> RemoteSeparator() const { return remoteSplit; }

    // Caps on what a peer may make this reader hold.
    static constexpr std::size_t MaxRemoteEntries = 1u << 16;
    static constexpr std::size_t MaxRemoteObjectIds = 1u << 20;

private:
    // What the reader does with a command, fixed when its id is learnt.
    enum class CommandKind : std::uint8_t {
        Ordinary,
        SplitByteSet,
        CommandIdSet,
        CommandIdSetLength,
        CommandIsUseObjectId,
        ObjectIdSet,
        ObjectIdSetLength,
        DataTypeSet,
        DataTypeSetLength,
        FloatPrecision,
        DataStore,
    };
    static CommandKind KindOf(std::string_view name);
    struct RemoteCommand {
        std::string name;
        CommandKind kind = CommandKind::Ordinary;
        // The name's entry in remoteCommandFlags, valid while flagGeneration matches.
        const bool* flag = nullptr;
        unsigned flagGeneration = 0;
    };
    const bool* RemoteFlagOf(RemoteCommand& command);
    struct RemoteType {
        std::string name;
        ValueType type = ValueType::None;
    };

    bool ParseNext();  // ReceiveParse after the previous command moved to the PrevReceive_ fields
    bool ReadId(std::span<const std::uint8_t> body, int width, std::int32_t& id);
    bool NextPacket();
    bool DropPacket(const std::string& reason);
    bool ApplySnapshot(std::span<const std::uint8_t> body, std::string& error);
    bool ApplyAnnouncement(CommandKind kind, std::int32_t wireObjectId, ValueType type);  // false: rejected
    void ApplyDataStoreNotice(std::int32_t wireObjectId, ValueType type);
    void DeliverDownloaded();
    void DelayCheck(int delayMs);
    // Before the vocabulary is cleared: the delivered names take their own copies.
    void OwnNames();

    NetworkPackageSettings& settings;
    std::shared_ptr<CodecClock> clock;
    std::thread::id mainThreadId;

    // Peer's vocabulary.
    IdTable<RemoteCommand> remoteCommandIds;
    NameMap<bool> remoteCommandFlags;
    unsigned remoteFlagsGeneration = 1;  // moves on whenever remoteCommandFlags is emptied
    IdTable<std::int32_t> remoteObjectIds;
    IdTable<RemoteType> remoteDataTypeIds;
    int remoteCommandIdWidth = 1;
    int remoteObjectIdWidth = 1;
    int remoteDataTypeWidth = 1;
    int remoteFloatPrecision = 3;
    std::vector<std::uint8_t> remoteSplit;

    // Framing of the current run.
    std::vector<std::vector<std::uint8_t>> bodies;
    std::vector<int> bodyDelays;
    int packetCount = 0;
    int packetIndex = 0;
    std::size_t cursor = 0;
    std::int64_t referenceTimeMs = 0;
    std::vector<std::uint8_t> prevWaitPackage;
    std::vector<std::uint8_t> joined;
    bool deliveredLastCall = false;
    NetValue decoded;
    std::string lastReceiveError;
};

}  // namespace Orvex::MP
