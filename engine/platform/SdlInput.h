#pragma once
union SDL_Event;
struct Letterbox;

// Turns one window event into engine input: keys (the back key is Escape), text, mouse buttons,
// position and wheel, touches and game-controller axes and buttons. Positions become screen pixels
// from the bottom-left of the picture `view` places on the window's drawable (the size the game
// draws at), for a window `windowWidth` x `windowHeight` in the units of its events.
namespace SdlInput {
void Feed(const SDL_Event& event, const Letterbox& view, int windowWidth, int windowHeight);
}  // namespace SdlInput
