#include "engine/platform/DesktopBackend.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/AudioOutput.h"
#include "engine/platform/CanvasDrawer.h"
#include "engine/platform/FontAtlas.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Gl.h"
#include "engine/platform/GuiAreaDrawer.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/PngFile.h"
#include "engine/platform/PostProcessDrawer.h"
#include "engine/platform/QuadBatch.h"
#include "engine/platform/SceneBuffer.h"
#include "engine/platform/SceneDrawer.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/TextureCache.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/runtime/Engine.h"
#include "engine/store/Settings.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiFrame.h"

namespace {

// Debian's fonts-dejavu-core; the setting "platform.font" names another TrueType file.
constexpr const char* DefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Controller {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
};

struct Backend {
    std::unique_ptr<Window> window;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<QuadBatch> batch;
    std::unique_ptr<SceneDrawer> scene;
    std::unique_ptr<SceneBuffer> sceneBuffer;
    std::unique_ptr<PostProcessDrawer> post;
    // The whole frame at the resolution the game set, when that is not the window's size; it is
    // stretched over the window afterwards.
    std::unique_ptr<SceneBuffer> frameBuffer;
    std::unique_ptr<FontAtlas> font;
    std::unique_ptr<AudioOutput> sound;
    FramePacer pacer;
    std::vector<std::unique_ptr<SDL_GameController, Controller>> controllers;
    std::vector<Engine::HookId> hooks;
    DesktopBackend::Options options;
    float dpi = 96.0f;
    int swapInterval = -1;
    bool landscape = false;
    bool badScaleReported = false;
};

std::string& LastHeadlessReason() {
    static std::string reason;
    return reason;
}

// Logs why there is no window, keeps it for HeadlessReason, and returns false for Start.
bool Headless(bool warn, const std::string& reason) {
    LastHeadlessReason() = reason;
    if (warn)
        Log::Warning("Platform", reason + "; running headless");
    else
        Log::Info("Platform", reason + "; running headless");
    return false;
}

std::unique_ptr<Backend>& State() {
    static std::unique_ptr<Backend> state;
    return state;
}

float FontAdvancePerEm(char32_t character) {
    const auto& state = State();
    if (!state || !state->font) return 0.5f;
    return state->font->Get(character).advance / FontAtlas::BakedPixels;
}

void ReportScreen(const Backend& backend) {
    Screen::ReportSize(backend.window->Width(), backend.window->Height(), backend.dpi);
}

// Where the picture the game draws (Screen's size) shows on the window.
Letterbox PictureOnWindow(const Backend& backend) {
    return Letterbox::Fit(Screen::Width(), Screen::Height(), backend.window->Width(),
                          backend.window->Height());
}

// Window events for the engine; runs before the input step so they count this frame.
void PollEvents() {
    Backend& backend = *State();
    int windowWidth = 0, windowHeight = 0;
    backend.window->SizeInPoints(windowWidth, windowHeight);
    Letterbox view = PictureOnWindow(backend);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            Engine::Quit();
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            ReportScreen(backend);
            backend.window->SizeInPoints(windowWidth, windowHeight);
            view = PictureOnWindow(backend);
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
            backend.window->SetFullScreen(!backend.window->FullScreen());
        } else if (event.type == SDL_CONTROLLERDEVICEADDED) {
            if (SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which))
                backend.controllers.emplace_back(c);
        }
        SdlInput::Feed(event, view, windowWidth, windowHeight);
    }
    // The game turned the screen between portrait and landscape: the window turns with it once
    // (the size arrives with the window's size event); the user may still resize it freely.
    const ScreenOrientation turned = Screen::Orientation();
    const bool landscape =
        turned == ScreenOrientation::LandscapeLeft || turned == ScreenOrientation::LandscapeRight;
    if (landscape != backend.landscape) {
        backend.landscape = landscape;
        const int width = backend.window->Width(), height = backend.window->Height();
        if (!backend.window->FullScreen() && (width > height) != landscape) backend.window->Turn();
    }
    // Vertical sync follows the quality settings (0 off, otherwise every frame).
    const int interval = QualitySettings::Values().vSyncCount > 0 ? 1 : 0;
    if (interval != backend.swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        backend.swapInterval = interval;
    }
}

// The window's cameras onto `screen`, through the post-processing when a camera asks for it.
bool DrawCameras(Backend& backend, int width, int height, unsigned screen) {
    if (!backend.post->Bind(width, height))
        return backend.scene->Draw(width, height, *backend.textures, screen);
    const bool drew = backend.scene->Draw(width, height, *backend.textures, backend.post->framebuffer());
    if (drew) backend.post->Apply(screen, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    return drew;
}

// The window's cameras at the render scale: straight onto `target` (the window, or the frame at the
// set resolution) at 1, otherwise into the scene buffer, stretched over the target afterwards.
void DrawScene(Backend& backend, int width, int height, unsigned target) {
    bool valid = true;
    const float stored = QualitySettings::Pipeline().renderScale;
    const float scale = SceneBuffer::UsableScale(stored, valid);
    if (!valid && !backend.badScaleReported)
        Log::Error("Platform", "render scale {0} is not a positive number; drawing at 1", stored);
    backend.badScaleReported = !valid;
    const int scaledWidth = SceneBuffer::ScaledSide(width, scale),
              scaledHeight = SceneBuffer::ScaledSide(height, scale);
    if (scaledWidth == width && scaledHeight == height) {
        backend.sceneBuffer->Release();
    } else if (backend.sceneBuffer->Bind(scaledWidth, scaledHeight)) {
        if (DrawCameras(backend, scaledWidth, scaledHeight, backend.sceneBuffer->framebuffer()))
            backend.sceneBuffer->StretchOnto(target, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        return;
    }
    DrawCameras(backend, width, height, target);
}

}  // namespace

bool DesktopBackend::Start(const Options& options) {
    if (State()) return true;
    LastHeadlessReason().clear();
    // SDL would fall back to an off-screen or console driver; without a desktop the game stays
    // headless instead.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        return Headless(false, "no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    // Without a Wayland session SDL would still probe for one first; X11 is the display then.
    if (std::getenv("WAYLAND_DISPLAY") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    std::string error;
    Window::Options windowOptions;
    windowOptions.hidden = options.hidden;
    // The phone's screen as the game holds it (portrait, or landscape when turned before the
    // window opens), halved until it fits the desktop; turning it later fits it again.
    int width = Screen::Width(), height = Screen::Height();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver != "x11" && driver != "wayland") {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return Headless(true, "no desktop video driver was found (SDL has \"" + driver + "\")");
        }
        Window::FitToDesktop(width, height);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    windowOptions.width = width;
    windowOptions.height = height;
    // A display that is there may still refuse a connection for a moment (a busy X server):
    // a window that does not open is tried twice more before the game goes headless.
    auto window = Window::Open(windowOptions, error);
    for (int attempt = 0; attempt < 2 && !window; ++attempt) {
        SDL_Delay(100);
        window = Window::Open(windowOptions, error);
    }
    if (!window) return Headless(true, "no window opened on the display (" + error + ")");
    auto backend = std::make_unique<Backend>();
    backend->window = std::move(window);
    backend->textures = std::make_unique<TextureCache>();
    backend->batch = std::make_unique<QuadBatch>();
    backend->scene = std::make_unique<SceneDrawer>();
    backend->sceneBuffer = std::make_unique<SceneBuffer>();
    backend->post = std::make_unique<PostProcessDrawer>();
    backend->frameBuffer = std::make_unique<SceneBuffer>();
    backend->font = FontAtlas::Load(Settings::GetString("platform.font", DefaultFont));
    backend->options = options;
    float ddpi = 0.0f;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) backend->dpi = ddpi;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning("Platform", "no game controllers: {0}", std::string(SDL_GetError()));
    const ScreenOrientation turned = Screen::Orientation();
    backend->landscape =
        turned == ScreenOrientation::LandscapeLeft || turned == ScreenOrientation::LandscapeRight;
    if (options.sound) {
        backend->sound = AudioOutput::Open(error);
        if (!backend->sound) Log::Warning("Platform", "no sound device ({0}); sound is off", error);
    }
    const bool hasFont = backend->font != nullptr;
    State() = std::move(backend);
    ReportScreen(*State());
    Screen::ReportVisible(!options.hidden);
    // Layouts measure with the font the window draws.
    if (hasFont) TextMetrics::SetFontAdvances(&FontAdvancePerEm);
    // The UI's frame step comes first among the drawing hooks, so canvases draw their laid-out state.
    UiFrame::EnsureInstalled();
    Input::AttachToEngine();
    // Camera::Render draws the camera at once, into its texture or onto the window.
    Camera::SetRenderHandler([](Camera& camera) {
        Backend* backend = State().get();
        if (!backend) return;
        // At the size the game draws at, into the frame when it is drawn off the window.
        const unsigned frame = backend->frameBuffer->exists() ? backend->frameBuffer->framebuffer() : 0;
        backend->scene->DrawOne(camera, Screen::Width(), Screen::Height(), *backend->textures, frame);
    });
    // RenderProbe captures the probe's views at once.
    ReflectionProbe::SetRenderHandler([](ReflectionProbe& probe) {
        if (Backend* backend = State().get())
            backend->scene->probeReflections().Capture(probe, *backend->scene, *backend->textures);
    });
    auto& hooks = State()->hooks;
    hooks.push_back(Engine::AddHook(EngineHook::FrameStart, [](float) { PollEvents(); }));
    hooks.push_back(Engine::AddHook(EngineHook::Drawing, [](float) { DrawFrame(); }));
    hooks.push_back(Engine::AddHook(EngineHook::EndOfFrame, [](float) {
        if (!State()) return;
        if (State()->sound) State()->sound->Feed();
        State()->window->Present();
        // Without vertical sync the quality settings' frame rate caps the loop.
        const QualitySettingsState& quality = QualitySettings::Values();
        const int cap = quality.vSyncCount > 0 ? 0 : quality.targetFrameRate;
        const DesktopBackend::Options& options = State()->options;
        const auto now = options.now ? options.now() : FramePacer::Clock::now();
        const auto pause = State()->pacer.Wait(now, cap);
        if (options.wait)
            options.wait(pause);
        else
            std::this_thread::sleep_for(pause);
    }));
    return true;
}

const std::string& DesktopBackend::HeadlessReason() {
    return LastHeadlessReason();
}

bool DesktopBackend::Running() {
    return State() != nullptr;
}

std::string DesktopBackend::Stop() {
    auto& state = State();
    if (!state) return {};
    std::string screenshotError;
    if (state->options.screenshot) WriteScreenshot(*state->options.screenshot, &screenshotError);
    Screen::ReportVisible(false);
    for (Engine::HookId id : state->hooks) Engine::RemoveHook(id);
    Camera::SetRenderHandler(nullptr);
    ReflectionProbe::SetRenderHandler(nullptr);
    TextMetrics::SetFontAdvances(nullptr);
    state->sound.reset();
    state->controllers.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    state->font.reset();
    state->post.reset();
    state->sceneBuffer.reset();
    state->frameBuffer.reset();
    state->scene.reset();
    state->batch.reset();
    state->textures.reset();
    state.reset();
    return screenshotError;
}

void DesktopBackend::DrawFrame() {
    Backend* backend = State().get();
    if (!backend) return;
    // Realtime probes see the scene as it stands before the cameras draw it.
    backend->scene->probeReflections().RefreshRealtime();
    const int windowWidth = backend->window->Width(), windowHeight = backend->window->Height();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The game draws at Screen's size: the set resolution, or the window's own. Another size than
    // the window's draws into the frame buffer, stretched over the window with its aspect kept.
    const Letterbox view = PictureOnWindow(*backend);
    int width = windowWidth, height = windowHeight;
    unsigned target = 0;
    if (view.Exact()) {
        backend->frameBuffer->Release();
    } else if (backend->frameBuffer->Bind(view.pictureWidth, view.pictureHeight)) {
        width = view.pictureWidth, height = view.pictureHeight;
        target = backend->frameBuffer->framebuffer();
        glViewport(0, 0, width, height);
    }
    DrawScene(*backend, width, height, target);
    CanvasDrawer(*backend->batch, *backend->textures, backend->font.get()).Build();
    GuiAreaDrawer(*backend->batch, *backend->textures, backend->font.get()).Build(height);
    backend->batch->Flush(width, height);
    backend->textures->Prune();
    if (target != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, view.x, view.y, view.x + view.width, view.y + view.height,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, windowWidth, windowHeight);
    }
}

bool DesktopBackend::ReadFrame(std::vector<unsigned char>& rgba, int& width, int& height) {
    Backend* backend = State().get();
    if (!backend) return false;
    DrawFrame();
    width = backend->window->Width();
    height = backend->window->Height();
    rgba = backend->window->ReadPixels();
    return !rgba.empty();
}

bool DesktopBackend::ReadSceneBuffer(std::vector<unsigned char>& rgba, int& width, int& height) {
    Backend* backend = State().get();
    if (!backend) return false;
    DrawFrame();
    if (backend->sceneBuffer->exists()) {
        rgba = backend->sceneBuffer->Read(width, height);
    } else if (backend->frameBuffer->exists()) {
        rgba = backend->frameBuffer->Read(width, height);
    } else {
        width = backend->window->Width();
        height = backend->window->Height();
        rgba = backend->window->ReadPixels();
    }
    return !rgba.empty();
}

bool DesktopBackend::WriteScreenshot(const std::filesystem::path& file, std::string* error) {
    // The shown buffer is gone after the swap: ReadFrame draws the current state again.
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    std::string reason;
    if (!ReadFrame(rgba, width, height))
        reason = "there is no frame to write";
    else if (PngFile::Write(file, rgba, width, height, reason))
        return true;
    if (error != nullptr)
        *error = reason;
    else
        Log::Error("Platform", "could not write {0}: {1}", file.string(), reason);
    return false;
}
