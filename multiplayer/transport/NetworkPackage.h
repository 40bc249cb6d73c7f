#pragma once
#include "multiplayer/transport/CodecClock.h"
#include "multiplayer/transport/DataStoreHooks.h"
#include "multiplayer/transport/IdTable.h"
#include "multiplayer/transport/NetValue.h"
#include "multiplayer/transport/ReceivedVariables.h"
#include "multiplayer/transport/SplitByteSource.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Orvex::MP {

// The binary command codec of one transport (one for TCP, one for UDP). Its writer encodes commands
// with the announcements of their new ids and lays them out as packets; its reader splits byte runs
// into packets, keeps the peer's vocabulary and delivers one command per ReceiveParse call.
//
// - Writer operations run on the main thread only; the reader runs on the transport's receive thread.
//   The two halves share no fields except through Reset. The codec takes no lock.
// - Peer input never throws, hangs or reads out of bounds: a malformed packet is dropped with one
//   logged error (LastReceiveError) and the rest of the run is read.
class NetworkPackage : public ReceivedVariables {
public:
    explicit NetworkPackage(std::shared_ptr<CodecClock> clock = nullptr,
                            std::shared_ptr<SplitByteSource> random = nullptr);
    NetworkPackage(const NetworkPackage&) = delete;
    NetworkPackage& operator=(const NetworkPackage&) = delete;

    // Settings and hooks, set by the owner.
    std::int32_t BigPackageByteLength = 65000;               // size limit of the size check
    std::int32_t BigPackageTimeoutMs = 333;                  // held for the data store
    std::int32_t BigPackageCommandCount = -1;                // held for the data store
    std::vector<std::string> DataStore_DontUse_CommandList;  // never diverted
    std::function<void()> SendThePackageQuickly;  // finishes, sends and begins this transport's packet
    std::shared_ptr<DataStoreHooks> DataStore;    // oversize commands and "Data-Store" notices
    std::string Info;                             // "TCP" or "UDP" in log lines
    std::string LogPath;
    std::string DataStoreUrl;    // base address of the data store; notice 99 replaces it
    bool DeveloperMode = false;  // raw byte dumps go to the log only in developer mode
    bool ReceivePackageDebugLog = false;
    bool ReceivePackageFileLog = false;
    bool TransmitPackageDebugLog = false;
    bool TransmitPackageFileLog = false;

    // The delay byte never sleeps this thread (the constructing thread unless set).
    void SetMainThread(std::thread::id id) { mainThreadId = id; }

    // ---- Writer ------------------------------------------------------------------------------
    // Returns both vocabularies to their built-in content; only the object dictionary survives.
    void Reset();
    // Starts a new, empty packet.
    void CommandBegin();

    // Encodes and queues one command with the announcements it needs. objectId 0 means none; system
    // marks the codec's own announcements. Returns the length built (ids, plus the value when it is
    // encoded in place), or 0 when the command was not queued in this packet: diverted to the data
    // store, re-added after a flush, not encodable, or refused because the packet cannot hold it.
    int CommandAdd(std::string_view command, std::int32_t objectId, const NetValue& value,
                   bool system = false);
    int CommandAdd(std::string_view command, std::int32_t objectId, std::int32_t value, bool system = false);
    int CommandAdd(std::string_view command, std::int32_t objectId, float value, bool system = false);
    int CommandAdd(std::string_view command, std::int32_t objectId, bool value, bool system = false);
    int CommandAdd(std::string_view command, std::int32_t objectId, const char* value, bool system = false);
    int CommandAdd(std::string_view command, std::int32_t objectId, const std::string& value,
                   bool system = false);
    int CommandAdd(std::string_view command, std::int32_t objectId, const Vector2& value,
                   bool system = false);
    int CommandAdd(std::string_view command, std::int32_t objectId, const Vector3& value,
                   bool system = false);
    int CommandAdd(std::string_view command, std::int32_t objectId, const Quaternion& value,
                   bool system = false);

    // Lays out the queued commands as one packet. With the flag set (TCP) a separator the peer already
    // holds is not declared again. The bytes stay valid until the next finish of a packet of the same
    // length (any length above 4096 shares one buffer). Empty when the packet cannot be expressed;
    // LastWriteError then says why.
    std::span<const std::uint8_t> CommandFinish(bool ifPrevSplitByteSameNotAdd);

    // Drops the current packet and returns the dictionary snapshot packet; empty when it would exceed
    // the packet size.
    std::vector<std::uint8_t> CommandReStructure();
    // The snapshot's JSON text, indented.
    std::string LocalReStructure_Json() const;

    // Removes queued commands of the current packet by object id or by name; returns how many.
    int CommandRemove_ObjectId(std::int32_t objectId);
    int CommandRemove_Command(std::string_view command);
    int CommandCount() const { return packetListCount; }

    // Changes the precision of later floats and queues "Float-Precision" when it differs (0 to 7).
    void FloatPrecisionSet(int precision);
    int FloatPrecisionGet() const { return localFloatPrecision; }
    void SetPrevPacketDelay(int ms) { prevPackageDelayMs = ms; }

    // A separator of the given length drawn from the random source, no byte denied.
    std::span<const std::uint8_t> GenerateRandomSplitBytes(int length);

    // The last writer failure (refused command, packet too large); cleared by CommandBegin.
    const std::string& LastWriteError() const { return lastWriteError; }

    // UTC milliseconds from the codec's clock.
    std::int64_t GetTimeMs() const { return clock->NowMs(); }

    // ---- Reader ------------------------------------------------------------------------------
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
    };
    // Raised on the reading thread for every parsed command, and with an empty name and id -1 for
    // each dictionary snapshot applied. Unset by default.
    std::function<void(const ParsedCommand&)> OnCommandParsed;

    // The error that dropped a packet in the last ReceiveBegin/ReceiveParse call, else empty.
    const std::string& LastReceiveError() const { return lastReceiveError; }

    std::string Receive_Command;
    std::int32_t Receive_ObjectId = 0;
    NetValue Receive_Data;
    std::string Receive_DataType;
    std::int32_t Receive_DataLength = 0;

    std::string PrevReceive_Command;
    std::int32_t PrevReceive_ObjectId = 0;
    NetValue PrevReceive_Data;
    std::string PrevReceive_DataType;
    std::int32_t PrevReceive_DataLength = 0;

    // The peer's widths and precision as this reader knows them.
    int RemoteCommandIdWidth() const { return remoteCommandIdWidth; }
    int RemoteObjectIdWidth() const { return remoteObjectIdWidth; }
    int RemoteDataTypeWidth() const { return remoteDataTypeWidth; }
    int RemoteFloatPrecision() const { return remoteFloatPrecision; }
    std::span<const std::uint8_t> RemoteSeparator() const { return remoteSplit; }
    // The sender's widths and separator.
    int LocalCommandIdWidth() const { return localCommandIdWidth; }
    int LocalObjectIdWidth() const { return localObjectIdWidth; }
    std::span<const std::uint8_t> LocalSeparator() const { return localSplit; }

    // Caps on what a peer may make this reader hold.
    static constexpr std::size_t MaxRemoteEntries = 1u << 16;
    static constexpr std::size_t MaxRemoteObjectIds = 1u << 20;

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using NameMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

    struct LocalCommand {
        std::int32_t id = 0;
        std::int8_t flag = -1;  // -1: no flag yet
    };
    struct Slot {
        std::size_t offset = 0;
        std::int32_t length = 0;  // 0: removed
        std::int32_t commandId = 0;
        std::int32_t objectId = 0;
    };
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

    // Writer internals.
    enum class SizeDecision { Queue, FlushThenReadd, Divert };
    template <class T>
    int AddValue(std::string_view command, std::int32_t objectId, const T& value, bool system);
    LocalCommand* FindLocalCommand(std::string_view command);
    LocalCommand* QueueAnnouncements(std::string_view command, std::int32_t objectId,
                                     std::int32_t& wireObjectId);
    std::int32_t DataTypeId(ValueType type);
    void WriteIds(const LocalCommand& command, std::int32_t objectField, std::int32_t typeId);
    SizeDecision SizeCheck(std::string_view command, std::size_t length) const;
    int Divert(std::string_view command, std::int32_t objectId, const NetValue& value);
    bool PacketListAdd(std::int32_t commandId, std::int32_t objectId, std::span<const std::uint8_t> extra,
                       bool system);
    std::size_t EstimatedPacketBytes(std::size_t moreBytes) const;
    void WriteFailure(const std::string& text);

    // Reader internals.
    void ResetReceiving();
    bool ParseNext();  // ReceiveParse after the previous command moved to the PrevReceive_ fields
    bool NextPacket();
    bool DropPacket(const std::string& reason);
    bool ApplySnapshot(std::span<const std::uint8_t> body, std::string& error);
    void ApplyAnnouncement(CommandKind kind, std::int32_t wireObjectId, ValueType type);
    void ApplyDataStoreNotice(std::int32_t wireObjectId, ValueType type);
    void DeliverDownloaded();
    void DelayCheck(int delayMs);
    void LogLine(bool error, const std::string& text) const;

    std::shared_ptr<CodecClock> clock;
    std::shared_ptr<SplitByteSource> random;
    std::thread::id mainThreadId;

    // Sender's vocabulary.
    NameMap<LocalCommand> localCommands;
    // The last command looked up: consecutive commands mostly share their name. Map nodes keep their
    // address until the map is cleared.
    std::string cachedCommandName;
    LocalCommand* cachedCommand = nullptr;
    std::vector<std::string> localCommandOrder;
    std::vector<std::string> localFlagOrder;
    std::unordered_set<std::int32_t> localUsedCommandIds;
    IdTable<std::int32_t> localObjectIds;
    std::vector<std::int32_t> localObjectOrder;
    std::array<std::int32_t, ValueTypeCount> localDataTypeIds{};
    std::vector<ValueType> localDataTypeOrder;
    int localCommandIdWidth = 1;
    int localObjectIdWidth = 1;
    int localDataTypeWidth = 1;
    int localFloatPrecision = 3;
    std::vector<std::uint8_t> localSplit;

    // Current packet.
    std::vector<Slot> slots;
    int packetListIndex = 0;
    int packetListCount = 0;
    std::vector<std::uint8_t> scratch;
    std::vector<std::uint8_t> fullPre;
    std::vector<std::uint8_t> packet;
    std::string extraStorage;
    int prevPackageDelayMs = 0;
    std::unordered_map<std::size_t, std::vector<std::uint8_t>> returnCache;
    std::vector<std::uint8_t> largeReturn;
    std::unordered_map<int, std::vector<std::uint8_t>> randomCache;
    std::string lastWriteError;
    bool flushing = false;  // inside a flush of the size check or the overflow guard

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
