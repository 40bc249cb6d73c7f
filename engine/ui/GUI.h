#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Rect.h"

// The immediate-mode interface: what behaviours draw from their OnGUI step (GuiBehaviour) for the
// current frame, in screen pixels with the origin at the top left.
//
// - The drawing phase clears the list, then runs the OnGUI steps, which record into it; the list
//   then holds this frame's areas until the next drawing phase (readable headless).
// - A window backend draws the recorded areas over the frame.
// Main thread only.
class GUI {
public:
    // One recorded text area.
    struct Area {
        Rect rect;  // pixels, top-left origin
        std::string text;
    };

    // Records a text area showing `text` for this frame.
    static void TextArea(const Rect& rect, std::string_view text);
    // The areas recorded since the last drawing phase began, in the order recorded.
    static const std::vector<Area>& Areas();

    // The drawing phase's step: clears the areas, then calls OnGUI on every active and enabled
    // GuiBehaviour in the order they were enabled. One that throws is logged and skipped.
    static void Step();
    // Forgets the recorded areas (engine reset).
    static void Clear();
};
