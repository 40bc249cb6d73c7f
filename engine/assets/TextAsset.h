#pragma once
#include "engine/scene/Object.h"

#include <cstdint>
#include <span>
#include <string>

// A text or binary file of the resources, loaded whole.
class TextAsset : public Object {
public:
    TextAsset(std::string content, std::string resourcePath);

    // The content as text (UTF-8 as stored) and as raw bytes.
    const std::string& text() const { return content; }
    std::span<const std::uint8_t> bytes() const;
    // The resource path it was loaded from ("Trucks/Scania").
    const std::string& ResourcePath() const { return resourcePath; }

private:
    std::string content;
    std::string resourcePath;
};
