#include "multiplayer/transport/NetworkPackage.h"

#include "engine/core/Log.h"
#include "multiplayer/transport/BuiltInCommands.h"
#include "multiplayer/transport/WireNumbers.h"

#include <chrono>

namespace Orvex::MP {

namespace {
std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}
}  // namespace

NetworkPackage::NetworkPackage(std::shared_ptr<CodecClock> clockSource,
                               std::shared_ptr<SplitByteSource> randomSource)
    : clock(clockSource ? std::move(clockSource) : SystemCodecClock::Shared()),
      random(randomSource ? std::move(randomSource) : std::make_shared<SeededSplitByteSource>(ClockSeed())),
      mainThreadId(std::this_thread::get_id()) {
    scratch.reserve(WireNumbers::MaxPacketBytes);
    fullPre.reserve(WireNumbers::MaxPacketBytes);
    packet.reserve(WireNumbers::MaxPacketBytes);
    prevWaitPackage.reserve(WireNumbers::MaxPacketBytes);
    Reset();
}

void NetworkPackage::Reset() {
    prevPackageDelayMs = 0;
    ResetReceiving();

    // Peer's vocabulary back to the built-ins; the wire object ids it announced stay until a snapshot.
    remoteCommandIdWidth = remoteObjectIdWidth = remoteDataTypeWidth = 1;
    remoteFloatPrecision = 3;
    remoteSplit.clear();
    remoteCommandFlags.clear();
    ++remoteFlagsGeneration;
    remoteCommandIds.Clear();
    for (const BuiltInCommand& c : BuiltInCommands) {
        remoteCommandIds.Set(c.id, RemoteCommand{std::string(c.name), KindOf(c.name)});
        if (c.flag >= 0) remoteCommandFlags[std::string(c.name)] = c.flag == 1;
    }
    remoteDataTypeIds.Clear();
    remoteDataTypeIds.Set(1, {"string", ValueType::String});
    remoteDataTypeIds.Set(2, {"int", ValueType::Int});
    remoteDataTypeIds.Set(3, {"bool", ValueType::Bool});

    // Own vocabulary back to the built-ins; only the object dictionary survives.
    localCommandIdWidth = localDataTypeWidth = 1;
    // The surviving wire object ids are written in full width, so the width starts wide enough to
    // hold the largest of them; a 1-byte field would corrupt every command of such an object.
    localObjectIdWidth =
        std::max(1, WireNumbers::ByteCount(static_cast<std::uint32_t>(localObjectIds.Size())));
    localFloatPrecision = 3;
    localSplit.clear();
    cachedCommand = nullptr;
    cachedCommandName.clear();
    localCommands.clear();
    localCommandOrder.clear();
    localFlagOrder.clear();
    localUsedCommandIds.clear();
    for (const BuiltInCommand& c : BuiltInCommands) {
        LocalCommand& entry = localCommands[std::string(c.name)];
        entry.id = c.id;
        entry.flag = c.flag;
        localCommandOrder.emplace_back(c.name);
        localUsedCommandIds.insert(c.id);
        if (c.flag >= 0) localFlagOrder.emplace_back(c.name);
    }
    localDataTypeIds.fill(0);
    localDataTypeOrder = {ValueType::String, ValueType::Int, ValueType::Bool};
    localDataTypeIds[static_cast<std::size_t>(ValueType::String)] = 1;
    localDataTypeIds[static_cast<std::size_t>(ValueType::Int)] = 2;
    localDataTypeIds[static_cast<std::size_t>(ValueType::Bool)] = 3;

    slots.assign(2, Slot{});
    CommandBegin();
    ReceiveBegin({});
}

void NetworkPackage::ResetReceiving() {
    packetCount = 0;
    packetIndex = 0;
    cursor = 0;
    referenceTimeMs = 0;
    prevWaitPackage.clear();
}

void NetworkPackage::LogLine(bool error, const std::string& text) const {
    const std::string tag = Info.empty() ? std::string("NetworkPackage") : "NetworkPackage " + Info;
    if (error) {
        Log::Error(tag, text);
    } else {
        Log::Info(tag, text);
    }
}

}  // namespace Orvex::MP
