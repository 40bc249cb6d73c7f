#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/FramePacer.h"

// The desktop backend: opens the game window, and from then on each frame reads the window's
// events into Input and Screen (before the input step), draws the scene and the canvases (after
// the UI's frame step), and at the end of the frame queues the next stretch of the audio mix and
// shows the frame. The frame is drawn at Screen's size (the resolution the game set, otherwise the
// window's) and stretched over the window with its aspect kept; pointer and touch positions are
// mapped back into it. The quality settings it follows: the render pipeline's render scale (the
// window's cameras draw at the frame's size times the scale, stretched over it; canvases stay at
// the frame's size), vertical sync, the frame-rate cap without it, and the global texture
// mipmap limit; cameras follow their far plane and per-layer cull distances. The window's close button quits
// the engine. Without a display it stays closed, and the game runs headless and silent; without a sound
// device it runs silent.
class DesktopBackend {
public:
    struct Options {
        bool hidden = false;  // draw into a window that is never shown (tests)
        bool sound = true;    // play the audio mix on the default sound device, when there is one
        // Writes the current state to this PNG file when the backend stops.
        std::optional<std::filesystem::path> screenshot;
        // The clock and the wait of the frame-rate cap (tests pass a virtual pair); empty: the
        // steady clock and a sleep.
        std::function<FramePacer::Clock::time_point()> now;
        std::function<void(FramePacer::Clock::duration)> wait;
    };

    // True when a window opened; false (logged once) when there is no display or no OpenGL 3.3.
    static bool Start(const Options& options);
    // Why the last Start opened no window ("no display was found ..."); empty after one that did.
    static const std::string& HeadlessReason();
    static bool Running();
    // Closes the window (writing the screenshot first, when asked) and removes the hooks. Returns
    // why the screenshot asked for could not be written (not logged: the caller tells); empty when
    // it was written or none was asked for.
    static std::string Stop();
    // Draws the current frame now (the Drawing hook calls it).
    static void DrawFrame();
    // Draws the current state into the back buffer and reads it, RGBA rows from the top; false
    // when not running.
    static bool ReadFrame(std::vector<unsigned char>& rgba, int& width, int& height);
    // Draws the current state and reads the 3D scene's buffer before it is stretched over the
    // window, RGBA rows from the top, with the size GL gives it. At render scale 1 the scene draws
    // on the window itself, and this reads the window. False when not running.
    static bool ReadSceneBuffer(std::vector<unsigned char>& rgba, int& width, int& height);
    // Draws the current state and writes it as PNG; false when not running or the file fails, with
    // the reason in `error` when given, otherwise in the log.
    static bool WriteScreenshot(const std::filesystem::path& file, std::string* error = nullptr);
};
