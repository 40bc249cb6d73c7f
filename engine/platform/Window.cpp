/*
 * Opens an SDL window with its GL context, resizes it, presents it and reads back what was drawn.
 * Open acquires the video part, the window and the context in that order, and the destructor
 * releases them in reverse. Sizes come in two kinds: Width, Height and ReadPixels work in drawable
 * pixels, while SizeInPoints, Turn and full screen use window units, which can differ on
 * high-density displays.
 */
#include "engine/platform/Window.h"

#include "engine/platform/Gl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>

std::unique_ptr<Window> Window::Open(const Options& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // These must be set before the window is created, as SDL chooses its pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window) {
        // The message is copied before the clean-up, whose own SDL calls could replace it. SDL
        // counts subsystem starts, so the matching quit leaves other open windows working.
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // Applies to the current context, which SDL_GL_CreateContext has just made this one.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    return std::unique_ptr<Window>(new Window(window, context));
}

Window::~Window() {
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::Width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
}

void Window::SizeInPoints(int& width, int& height) const {
    SDL_GetWindowSize(window, &width, &height);
}

void Window::Present() {
    SDL_GL_SwapWindow(window);
}

void Window::SetFullScreen(bool value) {
    if (value == fullScreen) return;
    if (value) {
        const int display = SDL_GetWindowDisplayIndex(window);
        SDL_Rect bounds{};
        // Without usable bounds the method leaves before touching the window or the flag, so a
        // later call can try again.
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0 || bounds.w <= 0) return;
        // The place and size are saved before the window is altered; leaving full screen relies on
        // them.
        SDL_GetWindowPosition(window, &windowedX, &windowedY);
        SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
    } else {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
        SDL_SetWindowPosition(window, windowedX, windowedY);
    }
    fullScreen = value;
}

// A 540 by 1170 window becomes 1170 by 540; where 1000 by 800 is usable, it is halved to 585 by
// 270.
void Window::Turn() {
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width <= 0 || height <= 0) return;
    std::swap(width, height);
    FitToDesktop(width, height, this);
    SDL_SetWindowSize(window, width, height);
}

// Both sides are halved together to keep the shape. When the desktop's bounds cannot be had, the
// size stays as given.
void Window::FitToDesktop(int& width, int& height, const Window* on) {
    const int display = on != nullptr ? SDL_GetWindowDisplayIndex(on->window) : 0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return;
    while ((width > usable.w || height > usable.h) && width > 64) width /= 2, height /= 2;
}

std::vector<std::uint8_t> Window::ReadPixels() const {
    const int w = Width(), h = Height();
    std::vector<std::uint8_t> rows(std::size_t(w) * std::size_t(h) * 4u);
    if (rows.empty()) return rows;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Call this before Present: the back buffer's content is undefined after a swap.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL rows run bottom-up; images are top-down.
    const std::size_t stride = std::size_t(w) * 4u;
    std::vector<std::uint8_t> flipped(rows.size());
    // Output row y comes from GL row h - 1 - y, so with three rows the first is GL's row 2.
    for (int y = 0; y < h; ++y)
        std::copy_n(rows.begin() + std::ptrdiff_t(std::size_t(h - 1 - y) * stride), stride,
                    flipped.begin() + std::ptrdiff_t(std::size_t(y) * stride));
    return flipped;
}
