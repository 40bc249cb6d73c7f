#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

// A desktop window with an OpenGL 3.3 core context. Owns both: the context and the window are
// destroyed with it, and SDL's video part is shut down with the last window.
class Window {
public:
    struct Options {
        std::string title = "Truck Game";
        int width = 540;
        int height = 1170;
        bool hidden = false;  // tests draw off screen in a window that is never shown
        bool vsync = true;
    };

    // Nothing (with `error` set) when there is no display or no OpenGL 3.3 context.
    static std::unique_ptr<Window> Open(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The drawable size in pixels.
    int Width() const;
    int Height() const;
    // The size in the window system's units, which its events' positions use.
    void SizeInPoints(int& width, int& height) const;
    void Present();
    // Full screen is a borderless window over the whole display: the desktop's own full-screen
    // state needs a window manager, and on a bare X server (Xvfb) SDL would report the display's
    // size while the window kept its old one. Leaving it restores the window's place and size.
    void SetFullScreen(bool fullScreen);
    bool FullScreen() const { return fullScreen; }
    // Swaps the window's width and height (the screen turned between portrait and landscape),
    // scaled down as a whole when the turned window would not fit the desktop.
    void Turn();
    // The size halved until it fits the usable part of the desktop (the first display when
    // there is no window yet), down to 64 pixels wide.
    static void FitToDesktop(int& width, int& height, const Window* on = nullptr);
    // The current back buffer, RGBA rows from the top.
    std::vector<std::uint8_t> ReadPixels() const;

private:
    Window(SDL_Window* window, void* context) : window(window), context(context) {}
    SDL_Window* window;
    void* context;
    bool fullScreen = false;
    int windowedX = 0, windowedY = 0, windowedWidth = 0, windowedHeight = 0;
};
