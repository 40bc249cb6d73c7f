#pragma once
#include "multiplayer/transport/CodecClock.h"
#include "multiplayer/transport/IdTable.h"
#include "multiplayer/transport/NameMap.h"
#include "multiplayer/transport/NetValue.h"
#include "multiplayer/transport/NetworkPackageSettings.h"
#include "multiplayer/transport/SplitByteSource.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Orvex::MP::Legacy {

// The codec's writer as it was before its speed work, with its number and value encoders
// (LegacyValueEncoder, LegacyWireNumbers); kept in the tests only, so that the differential test can
// hold the current writer to it byte for byte.
class NetworkPackageWriter {
public:
    // Null sources mean the system clock and a separator source seeded from the clocks.
    NetworkPackageWriter(NetworkPackageSettings& settings, std::shared_ptr<CodecClock> clock = nullptr,
                         std::shared_ptr<SplitByteSource> random = nullptr);
    NetworkPackageWriter(const NetworkPackageWriter&) = delete;
    NetworkPackageWriter& operator=(const NetworkPackageWriter&) = delete;

    // Settings and hooks of the writer, set by the owner.
    std::int32_t BigPackageByteLength = 65000;               // size limit of the size check
    std::int32_t BigPackageTimeoutMs = 333;                  // held for the data store
    std::int32_t BigPackageCommandCount = -1;                // held for the data store
    std::vector<std::string> DataStore_DontUse_CommandList;  // never diverted
    std::function<void()> SendThePackageQuickly;  // finishes, sends and begins this transport's packet

    // Returns the own vocabulary to its built-in content; only the object dictionary survives.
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
    // length (any length above 4096 shares one buffer). When the commands would run past the format's
    // 65535 bytes, the last ordinary ones move, in order, to the front of the next packet (begun by
    // CommandBegin); announcements always stay. Empty only when even that cannot make the packet
    // fit; LastWriteError then says why.
    std::span<const std::uint8_t> CommandFinish(bool ifPrevSplitByteSameNotAdd);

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

    // The sender's widths and separator.
    int LocalCommandIdWidth() const { return localCommandIdWidth; }
    int LocalObjectIdWidth() const { return localObjectIdWidth; }
    std::span<const std::uint8_t> LocalSeparator() const { return localSplit; }

private:
    struct LocalCommand {
        std::int32_t id = 0;
        std::int8_t flag = -1;  // -1: no flag yet
    };
    struct Slot {
        std::size_t offset = 0;
        std::int32_t length = 0;  // 0: removed
        std::int32_t commandId = 0;
        std::int32_t objectId = 0;
        bool system = false;  // the codec's own announcements: never carried to the next packet
    };
    // A laid-out command moved to the next packet because this one ran past the format's size.
    struct Carried {
        std::vector<std::uint8_t> bytes;
        std::int32_t commandId = 0;
        std::int32_t objectId = 0;
    };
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
    void Refuse(const std::string& text);  // a refused command; logged once per packet
    std::size_t LayOut(bool ifPrevSplitByteSameNotAdd);
    bool CarryLastCommands(std::size_t bytes);
    void TakeCarried();

    NetworkPackageSettings& settings;
    std::shared_ptr<CodecClock> clock;
    std::shared_ptr<SplitByteSource> random;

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
    int refusedInPacket = 0;
    std::vector<Carried> carried;  // queued in front of the next packet's commands
    bool flushing = false;         // inside a flush of the size check or the overflow guard
};

}  // namespace Orvex::MP::Legacy
