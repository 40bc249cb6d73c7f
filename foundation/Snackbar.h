#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/Ref.h"

class Canvas;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;

namespace Orvex {

class SnackbarHost;
class SnackbarRoundedCorners;

// The one message bar of the program and its queue (Utils::ShowSnackbar is the way in).
//
// - Bars are shown one at a time in the order asked: slide up from `upOrDownDistance` below the end
//   position while fading in over `lerpDuration`, stay `waitTime`, slide back while fading out, in
//   steps of 0.03 s of game time (frozen at time scale 0).
// - A text that is waiting or showing is not queued again.
// - The bar is made once under the canvas of the call that first needs it and reused; when that
//   canvas goes (a scene change), the next bar is made under the canvas then given. A request whose
//   turn comes while no bar exists and its canvas is gone is dropped.
// - The routines run on a keep-alive SnackbarHost: if it is disabled or destroyed mid-bar, the next
//   frame (or the next call) drops the stopped bar and goes on with the rest of the queue.
class Snackbar {
public:
    static constexpr float UPDATE_SPEED = 0.03f;
    static constexpr Vector3 defaultSnackbarPosition{0.0f, 80.0f, 0.0f};

    static void Show(Ref<Canvas> canvas, const std::string& text, Vector3 endPosition,
                     std::string_view barColor, std::string_view textColor, float upOrDownDistance,
                     float lerpDuration, float waitTime, float opacity);
    // Empties the queue; a bar being shown is hidden at once.
    static void Initialize();
    // Drops a head whose routine stopped and starts the next one (called by the host and by Show).
    static void Resume();

    // Read by tests and tools.
    static Ref<GameObject> BarObject();
    static const std::deque<std::string>& QueuedTexts();

    struct Request;  // one queued bar (Snackbar.cpp)

private:
    static Coroutine CreateSnackbar(Request request);
    static void StartHead();
    static void Finish(std::uint64_t id);
    static void SetUpBar(const Request& request, Vector3 startPosition);
    static void CreateBar(Ref<Canvas> canvas);
    static void Place(Vector3 anchored, float alpha);
    static Ref<SnackbarHost> Host();
    static void ClearState();
};

}  // namespace Orvex
