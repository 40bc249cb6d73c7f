#pragma once
#include <array>
#include <optional>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"

class FontAtlas;
class QuadBatch;
class Text;

// Lays a text out with the font's own advances inside its rectangle, in the rectangle's own frame:
// `corners` are where its bottom-left, top-left, top-right and bottom-right corners land on the
// screen, so the text of a turned rectangle turns with it at the rectangle's own size. Lines break at
// newlines and, when wrapping, at spaces before the width is passed; each line aligned left, centre
// or right, the block top, middle or bottom; when vertical overflow truncates, only the lines that
// fit are kept. Rich-text colour and size tags style what they enclose (RichText); a line is as tall
// as its largest character. The size is the best fit when the text asks for it. `unitsToPixels`
// is screen pixels per unit of the rectangle along its width. A glyph is left out only when it lies
// wholly outside the clip.
namespace TextDrawer {
void Add(QuadBatch& batch, const FontAtlas& font, const Text& text, const std::array<Vector2, 4>& corners,
         float unitsToPixels, Color color, const std::optional<Rect>& clip);
}  // namespace TextDrawer
