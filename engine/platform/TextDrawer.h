#pragma once
#include <array>
#include <optional>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"

class FontAtlas;
class QuadBatch;
class Text;

// Lays a text out with the font's own advances inside its screen rectangle (upright texts): lines
// break at newlines and, when wrapping, at spaces before the width is passed; each line aligned
// left, centre or right, the block top, middle or bottom; when vertical overflow truncates, only
// the lines that fit are kept. Rich-text colour and size tags style what they enclose (RichText);
// a line is as tall as its largest character. The size is the best fit when the text asks for it.
namespace TextDrawer {
void Add(QuadBatch& batch, const FontAtlas& font, const Text& text, Rect area, float unitsToPixels,
         Color color, const std::optional<Rect>& clip);
}  // namespace TextDrawer
