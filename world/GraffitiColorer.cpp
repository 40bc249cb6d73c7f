/*
 * Reads a colour and opacity out of the object's name and writes them to the renderer through a
 * property block. Awake fetches the renderer and the property id before the first ForceUpdate,
 * which can be called again after a rename.
 */
#include "world/GraffitiColorer.h"

#include <charconv>

#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> GraffitiColorer::ParseHtmlColor(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    text.remove_prefix(1);
    std::vector<float> channels;
    if (text.size() == 3) {
        for (char c : text) {
            const int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            // Multiplying by 17 repeats the digit, as the short form means: 8 becomes 136, which
            // is hex 88, and f becomes 255.
            channels.push_back(float(d * 17) / 255.0f);
        }
    } else if (text.size() == 6 || text.size() == 8) {
        for (std::size_t i = 0; i < text.size(); i += 2) {
            const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            channels.push_back(float(hi * 16 + lo) / 255.0f);
        }
    } else {
        return std::nullopt;
    }
    return Color(channels[0], channels[1], channels[2], channels.size() > 3 ? channels[3] : 1.0f);
}

std::optional<Color> GraffitiColorer::ColorFromName(std::string_view name) {
    const std::size_t hash = name.find('#');
    if (hash == std::string_view::npos) return std::nullopt;
    std::string_view rest = name.substr(hash + 1);
    // Without a star, find returns npos and substr keeps the whole rest.
    rest = rest.substr(0, rest.find('*'));
    const std::size_t underscore = rest.find('_');
    // For "wall#FF8000_50*a" the rest is "FF8000_50", so the colour comes from "#FF8000" and the
    // opacity from "50", giving 0.5.
    std::optional<Color> color = ParseHtmlColor("#" + std::string(rest.substr(0, underscore)));
    if (!color) return std::nullopt;
    // Drops the alpha of an eight-digit colour; in a name, only the percent part sets the opacity.
    color->a = 1.0f;
    if (underscore != std::string_view::npos) {
        std::string_view percent = rest.substr(underscore + 1);
        percent = percent.substr(0, percent.find('_'));
        float value = 0.0f;
        const auto [end, error] = std::from_chars(percent.data(), percent.data() + percent.size(), value);
        // The number must fill the whole part: "50x" is ignored and the opacity stays 1.
        if (error == std::errc() && end == percent.data() + percent.size() && !percent.empty())
            color->a = value * 0.01f;
    }
    return color;
}

void GraffitiColorer::Awake() {
    renderer = gameObject()->GetComponent<Renderer>();
    colorId = Shader::PropertyToID("_Graffiti_Color");
    ForceUpdate();
}

void GraffitiColorer::ForceUpdate() {
    if (!renderer) return;
    const std::optional<Color> color = ColorFromName(gameObject()->name());
    if (!color) return;
    // Fetching the current block first keeps the renderer's other property overrides, since
    // setting a block replaces the previous one.
    renderer->GetPropertyBlock(block);
    block.SetColor(colorId, *color);
    renderer->SetPropertyBlock(block);
}

void GraffitiColorer::Reflect(TypeBuilder<GraffitiColorer>& type) {
    type.Base<Behaviour>().Field("nameParts", &GraffitiColorer::nameParts);
}

}  // namespace Orvex
