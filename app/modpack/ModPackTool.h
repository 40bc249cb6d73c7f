#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace Orvex {

// The modpack command line: packs a mod JSON file into a ".qmod" file and unpacks one back.
//   modpack pack   <input.json> <output.qmod> [--game Bexmoor|Caldrith|<number>] [--no-compression]
//                  [--no-encryption]
//   modpack unpack <input.qmod> <output.json> [same options]
//   modpack --help
// The options must match the ones the file was packed with; a bad file is reported with the layer
// that failed. Exit codes: 0 done (or help shown on out), 1 the input failed (a layer, or reading or
// writing a file), 2 usage.
class ModPackTool {
public:
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace Orvex
