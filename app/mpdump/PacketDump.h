#pragma once
#include "multiplayer/transport/NetworkPackage.h"

#include <cstdint>
#include <ostream>
#include <span>

namespace Orvex::MP {

// Reads byte runs of one transport as a peer's codec would and prints every command on a line:
// command id, name, object id, type and value, tab-separated. A dictionary snapshot in the stream
// replaces the vocabulary used for what follows. Announcements and notices are printed too when
// asked, marked with their wire object id (and "rejected" when the reader refused one); dropped
// packets and unread tails are printed as "! " lines.
class PacketDump {
public:
    PacketDump(std::ostream& out, bool showAnnouncements);
    PacketDump(const PacketDump&) = delete;
    PacketDump& operator=(const PacketDump&) = delete;

    // Reads one run (a TCP read or a UDP datagram); a packet cut at its end waits for the next run.
    void Feed(std::span<const std::uint8_t> run);
    // Ends the capture: bytes of a packet that never completed (a cut capture, or a damaged or
    // oversized length field) are reported as an unread tail.
    void Finish();

    int Commands() const { return commands; }
    int Errors() const { return errors; }

private:
    std::ostream& out;
    bool showAnnouncements;
    NetworkPackage reader;
    int commands = 0;
    int errors = 0;
};

}  // namespace Orvex::MP
