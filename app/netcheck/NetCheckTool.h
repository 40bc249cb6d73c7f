#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// The netcheck command line: checks the game's network layer against a real server.
//   netcheck get|post|probe URL [--header K:V]... [--body FILE | --form FIELD=FILE...] [--timeout S]
//            [--max-bytes N] [--out FILE] [--log]
//   netcheck ping ADDRESS [--timeout S]
//   netcheck udp HOST PORT TEXT [--timeout S]
// get and post print the status, the response headers and the body size (the body goes to --out);
// probe also prints the server certificate's names and end of validity; ping prints the round trip;
// udp sends TEXT and prints the reply. Settings (the trust store `net.tls.caFile`, limits) come from
// the environment (TRUCKGAME_NET_TLS_CAFILE and so on). Exit codes: 0 done, 1 the check failed (its
// failure text on the error stream), 2 usage.
class NetCheckTool {
public:
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
};
