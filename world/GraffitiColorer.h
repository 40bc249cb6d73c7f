#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Renderer;

namespace Orvex {

// Tints a graffiti from its object's name, "prefix#RRGGBB_PP*suffix": the colour after the hash
// sign and, after the underscore, the opacity in percent (1 when there is none).
class GraffitiColorer : public Behaviour {
public:
    std::vector<std::string> nameParts;

    // Reads the name and writes "_Graffiti_Color"; a name without a readable colour changes nothing.
    void ForceUpdate();
    // The colour a name asks for, if any.
    static std::optional<Color> ColorFromName(std::string_view name);
    // "#RGB", "#RRGGBB" or "#RRGGBBAA".
    static std::optional<Color> ParseHtmlColor(std::string_view text);

    static void Reflect(TypeBuilder<GraffitiColorer>& type);

protected:
    void Awake() override;

private:
    MaterialPropertyBlock block;
    Ref<Renderer> renderer;
    int colorId = 0;
};

}  // namespace Orvex
