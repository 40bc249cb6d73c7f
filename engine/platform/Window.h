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
    void Present();
    void SetFullScreen(bool fullScreen);
    bool FullScreen() const { return fullScreen; }
    // Swaps the window's width and height (the screen turned between portrait and landscape).
    void Turn();
    // The current back buffer, RGBA rows from the top.
    std::vector<std::uint8_t> ReadPixels() const;

private:
    Window(SDL_Window* window, void* context) : window(window), context(context) {}
    SDL_Window* window;
    void* context;
    bool fullScreen = false;
};
