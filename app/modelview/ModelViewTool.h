#pragma once
#include <ostream>
#include <string>
#include <vector>

// modelview: looks at model files without the game.
//   info FILE                               nodes, meshes, vertex and triangle counts, materials, bounds
//   check FILE...                           "FILE: ok" or "FILE: <reason>" each; exit 1 when any is bad
//   shot FILE --out PNG [--yaw D --pitch D]  under a display: the model lit on a grey ground, the
//                                           camera framing its bounds; exit 1 without a display
namespace ModelViewTool {
int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
}  // namespace ModelViewTool
