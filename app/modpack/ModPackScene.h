#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace Orvex {

// The modpack commands over scene-data files: the scene is loaded headless, its mod serializer
// exports its container, or imports mod files into it.
class ModPackScene {
public:
    // modpack export SCENE.json OUT.qmod [--name N]
    static int Export(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
    // modpack import IN.qmod|FOLDER SCENE.json [--type T] [--times N] [--unload] [--save OUT.json]
    static int Import(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace Orvex
