#pragma once
union SDL_Event;

// Turns one window event into engine input: keys (the back key is Escape), text, mouse buttons,
// position and wheel, touches and game-controller axes and buttons. Positions become screen pixels
// from the bottom-left of a drawable `width` x `height`, of a window `windowWidth` wide.
namespace SdlInput {
void Feed(const SDL_Event& event, int width, int height, int windowWidth, int windowHeight);
}  // namespace SdlInput
