#include "tests/multiplayer/transport/LegacyNetworkPackageWriter.h"

#include "tests/multiplayer/transport/LegacyWireNumbers.h"

#include <algorithm>

namespace Orvex::MP::Legacy {

namespace W = WireNumbers;

namespace {
// Packets up to this length get a returned array of their own length.
constexpr std::size_t CachedReturnLength = 4096;
// Bytes freed beyond the excess when commands move to the next packet, so that a separator that
// grows on the rebuild does not push it over again.
constexpr std::size_t TrimMargin = 512;

std::uint64_t Pow255(int exponent) {
    std::uint64_t value = 1;
    for (int i = 0; i < exponent; ++i) value *= 255u;
    return value;
}
}  // namespace

// ---- Finishing --------------------------------------------------------------------------------

std::span<const std::uint8_t> NetworkPackageWriter::GenerateRandomSplitBytes(int length) {
    std::vector<std::uint8_t>& bytes = randomCache[length];
    bytes.resize(static_cast<std::size_t>(length));
    for (std::uint8_t& b : bytes) {
        do {
            b = random->NextByte();
        } while (W::DeniedFirstByteCheck(b));
    }
    return bytes;
}

std::size_t NetworkPackageWriter::LayOut(bool ifPrevSplitByteSameNotAdd) {
    const std::span<const std::uint8_t> commands(fullPre);
    bool firstPass = true;
    int replacements = 0;
    bool declare = false;
    for (;;) {
        // Keep the separator while it does not occur in the commands, else draw until one does not;
        // every 255^L draws the length grows by one.
        if (!localSplit.empty() && W::SearchByteArray(commands, localSplit) < 0) {
            declare = !(firstPass && ifPrevSplitByteSameNotAdd);
        } else {
            int length = std::max<int>(1, static_cast<int>(localSplit.size()));
            std::uint64_t x = 1;
            for (;;) {
                if (length < 8 && x % Pow255(length) == 0) ++length;
                const auto drawn = GenerateRandomSplitBytes(length);
                localSplit.assign(drawn.begin(), drawn.end());
                if (W::SearchByteArray(commands, localSplit) < 0) break;
                ++x;
            }
            declare = true;
        }

        packet.clear();
        packet.push_back(0);
        packet.push_back(0);
        packet.push_back(static_cast<std::uint8_t>(
            prevPackageDelayMs >= 0 && prevPackageDelayMs < 256 ? prevPackageDelayMs : 0));
        if (declare) {
            packet.push_back(1);
            packet.insert(packet.end(), localSplit.begin(), localSplit.end());
            packet.push_back(13);
        }
        int separatorsWritten = 0;
        for (int s = 0; s < packetListIndex; ++s) {
            const Slot& slot = slots[static_cast<std::size_t>(s)];
            if (slot.length == 0) continue;
            const auto begin = fullPre.begin() + static_cast<std::ptrdiff_t>(slot.offset);
            packet.insert(packet.end(), begin, begin + slot.length);
            if (s != packetListIndex - 1) {
                packet.insert(packet.end(), localSplit.begin(), localSplit.end());
                ++separatorsWritten;
            }
        }
        // A separator of 2 or more bytes may also form across a command and its separator: recount,
        // and draw a replacement when the count is off.
        if (packetListIndex >= 2 && localSplit.size() >= 2) {
            const int count = W::CountOverlapping(packet, localSplit);
            if (count != separatorsWritten + (declare ? 1 : 0)) {
                const int length = replacements == 0 ? 1 : static_cast<int>(localSplit.size()) + 1;
                const auto drawn = GenerateRandomSplitBytes(length);
                localSplit.assign(drawn.begin(), drawn.end());
                ++replacements;
                firstPass = false;
                continue;
            }
        }
        break;
    }

    std::size_t total = packet.size();
    auto writeLength = [&]() {
        packet[0] = static_cast<std::uint8_t>(total & 0xFF);
        packet[1] = static_cast<std::uint8_t>((total >> 8) & 0xFF);
    };
    writeLength();
    while (W::DeniedFirstByteCheck(packet[0]) && total <= W::MaxPacketBytes) {
        packet.push_back(0);
        ++total;
        writeLength();
    }
    return total;
}

// Commands are added against an estimate made with the separator of the moment; the separator can
// grow while the packet is laid out, so many small commands may still overrun the format's 65535
// bytes. The last ordinary commands then move, in order, to the next packet (announcements stay,
// so the ids they need are known by then); the packet goes out and the reader decodes it.
std::span<const std::uint8_t> NetworkPackageWriter::CommandFinish(bool ifPrevSplitByteSameNotAdd) {
    const std::vector<std::uint8_t> splitBefore = localSplit;
    std::size_t total = LayOut(ifPrevSplitByteSameNotAdd);
    while (total > W::MaxPacketBytes && CarryLastCommands(total - W::MaxPacketBytes + TrimMargin)) {
        // A separator drawn while laying out is new to the peer: declare it even on TCP.
        total = LayOut(ifPrevSplitByteSameNotAdd && localSplit == splitBefore);
    }
    if (total > W::MaxPacketBytes) {
        WriteFailure("CommandFinish: the packet would be " + std::to_string(total) +
                     " bytes long, more than the format's 65535; not sent");
        return {};
    }
    std::vector<std::uint8_t>& out = total <= CachedReturnLength ? returnCache[total] : largeReturn;
    out.assign(packet.begin(), packet.end());
    return out;
}

bool NetworkPackageWriter::CarryLastCommands(std::size_t bytes) {
    const std::size_t separator = std::max<std::size_t>(localSplit.size(), 1);
    std::vector<Carried> moved;
    std::size_t freed = 0;
    std::vector<bool> keep(static_cast<std::size_t>(packetListIndex), true);
    for (int s = packetListIndex - 1; s >= 0 && freed < bytes; --s) {
        const Slot& slot = slots[static_cast<std::size_t>(s)];
        if (slot.length == 0 || slot.system) continue;
        const auto begin = fullPre.begin() + static_cast<std::ptrdiff_t>(slot.offset);
        moved.push_back(
            {std::vector<std::uint8_t>(begin, begin + slot.length), slot.commandId, slot.objectId});
        keep[static_cast<std::size_t>(s)] = false;
        freed += static_cast<std::size_t>(slot.length) + separator;
    }
    if (moved.empty()) return false;
    std::vector<Slot> kept;
    for (int s = 0; s < packetListIndex; ++s) {
        if (keep[static_cast<std::size_t>(s)]) kept.push_back(slots[static_cast<std::size_t>(s)]);
    }
    packetListCount -= static_cast<int>(moved.size());
    packetListIndex = static_cast<int>(kept.size());
    slots = std::move(kept);
    carried.insert(carried.begin(), std::make_move_iterator(moved.rbegin()),
                   std::make_move_iterator(moved.rend()));
    return true;
}

void NetworkPackageWriter::TakeCarried() {
    for (Carried& command : carried) {
        if (slots.size() <= static_cast<std::size_t>(packetListIndex)) slots.emplace_back();
        Slot& slot = slots[static_cast<std::size_t>(packetListIndex)];
        slot.offset = fullPre.size();
        slot.length = static_cast<std::int32_t>(command.bytes.size());
        slot.commandId = command.commandId;
        slot.objectId = command.objectId;
        slot.system = false;
        fullPre.insert(fullPre.end(), command.bytes.begin(), command.bytes.end());
        ++packetListIndex;
        ++packetListCount;
    }
    carried.clear();
}

}  // namespace Orvex::MP::Legacy
