/*
 * Names a loaded file after its last path segment and exposes its content as a byte view without
 * copying.
 */
#include "engine/assets/TextAsset.h"

TextAsset::TextAsset(std::string content, std::string resourcePath)
    : content(std::move(content)), resourcePath(std::move(resourcePath)) {
    SetName(this->resourcePath.substr(this->resourcePath.rfind('/') + 1));
}

std::span<const std::uint8_t> TextAsset::bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()};
}
