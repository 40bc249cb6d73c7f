/*
 * Keeps one screen state for the whole process and answers size, orientation and safe-area
 * questions from it. The game's setters and the backend's Report calls both write to that state,
 * which Configured builds on first use and again on Reset. It holds two sizes, the drawn one and
 * the device's own, which differ only after SetResolution. Turns go through TurnTo, and Settle
 * applies the autorotate flags. The state has no lock, so calls from different threads must not
 * overlap.
 */
#include "engine/device/Screen.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/Settings.h"

namespace {

constexpr int MaxSide = 16384;

// Meaningful for the four fixed directions only: Unknown and AutoRotation would pass for
// landscape, which is why TurnTo checks IsFixed first.
bool IsPortraitFamily(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

bool IsFixed(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown ||
           o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

struct ScreenState {
    // What the game draws at: the device's size, or the resolution the game set.
    int width = 1080;
    int height = 2340;
    // The device's (or window's) own size; it turns with the screen like the drawing size.
    int nativeWidth = 1080;
    int nativeHeight = 2340;
    // Raised by SetResolution and lowered only when Reset rebuilds the state.
    bool resolutionSet = false;
    float dpi = 440.0f;
    bool fullScreen = true;
    bool visible = false;
    ScreenOrientation current = ScreenOrientation::Portrait;
    // May be AutoRotation, whereas current is one of the four fixed directions at all times.
    ScreenOrientation requested = ScreenOrientation::Portrait;
    bool allowPortrait = true;
    bool allowPortraitUpsideDown = true;
    bool allowLandscapeLeft = true;
    bool allowLandscapeRight = true;
    // Stored unturned; SafeArea turns copies of them on each call, so a change of direction need
    // not touch them.
    int insetLeft = 0, insetRight = 0, insetTop = 0, insetBottom = 0;  // device upright
};

// A value out of range gives the fallback and is not clamped: a width of 20000 becomes 1080, not
// 16384.
int SettingSide(std::string_view key, int fallback) {
    const long long value = Settings::GetInt(key, fallback);
    return value >= 1 && value <= MaxSide ? static_cast<int>(value) : fallback;
}

ScreenState Configured() {
    ScreenState state;
    state.width = SettingSide("device.screenWidth", 1080);
    state.height = SettingSide("device.screenHeight", 2340);
    state.nativeWidth = state.width;
    state.nativeHeight = state.height;
    const double dpi = Settings::GetDouble("device.dpi", 440.0);
    // NaN fails both comparisons and so falls back to 440 as well.
    state.dpi = dpi > 0.0 && dpi < 10000.0 ? static_cast<float>(dpi) : 440.0f;
    state.current =
        state.width > state.height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    // Starting on a fixed direction means device turns are ignored until AutoRotation is
    // requested.
    state.requested = state.current;
    return state;
}

ScreenState& State() {
    // Runs at the first Screen call, so the device settings must be in place by then; later
    // changes to them show only after Reset.
    static ScreenState state = Configured();
    return state;
}

bool Allowed(const ScreenState& s, ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Portrait:
            return s.allowPortrait;
        case ScreenOrientation::PortraitUpsideDown:
            return s.allowPortraitUpsideDown;
        case ScreenOrientation::LandscapeLeft:
            return s.allowLandscapeLeft;
        case ScreenOrientation::LandscapeRight:
            return s.allowLandscapeRight;
        default:
            // Unknown and AutoRotation are no directions to face, so ReportDeviceOrientation drops
            // them through this answer.
            return false;
    }
}

void TurnTo(ScreenState& s, ScreenOrientation o) {
    if (!IsFixed(o) || o == s.current) return;
    // Both sizes swap together so that their ratio per axis survives the turn: 540 x 1170 drawn on
    // 1080 x 2340 becomes 1170 x 540 on 2340 x 1080, still one half.
    if (IsPortraitFamily(o) != IsPortraitFamily(s.current)) {
        std::swap(s.width, s.height);
        std::swap(s.nativeWidth, s.nativeHeight);
    }
    s.current = o;
}

// Under AutoRotation the screen leaves a direction that is no longer allowed.
void Settle(ScreenState& s) {
    if (s.requested != ScreenOrientation::AutoRotation || Allowed(s, s.current)) return;
    // The list is in order of preference. With all four flags off nothing matches and the screen
    // stays as it is.
    for (const ScreenOrientation o :
         {ScreenOrientation::Portrait, ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight,
          ScreenOrientation::PortraitUpsideDown}) {
        if (Allowed(s, o)) {
            TurnTo(s, o);
            return;
        }
    }
}

}  // namespace

int Screen::Width() {
    return State().width;
}
int Screen::Height() {
    return State().height;
}
float Screen::Dpi() {
    return State().dpi;
}
bool Screen::FullScreen() {
    return State().fullScreen;
}
bool Screen::Visible() {
    return State().visible;
}
ScreenOrientation Screen::Orientation() {
    return State().current;
}
ScreenOrientation Screen::RequestedOrientation() {
    return State().requested;
}

void Screen::SetOrientation(ScreenOrientation orientation) {
    ScreenState& s = State();
    if (orientation == ScreenOrientation::Unknown) return;
    // Must be stored before Settle runs, because Settle acts only when the request is
    // AutoRotation.
    s.requested = orientation;
    if (orientation == ScreenOrientation::AutoRotation) {
        Settle(s);
    } else {
        // A fixed request is followed even when its autorotate flag is off; the flags bind
        // AutoRotation only.
        TurnTo(s, orientation);
    }
}

bool Screen::AutorotateToPortrait() {
    return State().allowPortrait;
}
bool Screen::AutorotateToPortraitUpsideDown() {
    return State().allowPortraitUpsideDown;
}
bool Screen::AutorotateToLandscapeLeft() {
    return State().allowLandscapeLeft;
}
bool Screen::AutorotateToLandscapeRight() {
    return State().allowLandscapeRight;
}

// Settle moves the screen only if its current direction is disallowed. Allowing another direction
// therefore changes nothing as a rule, but after all four flags were off it turns the screen at
// once.
void Screen::SetAutorotateToPortrait(bool allowed) {
    State().allowPortrait = allowed;
    Settle(State());
}

void Screen::SetAutorotateToPortraitUpsideDown(bool allowed) {
    State().allowPortraitUpsideDown = allowed;
    Settle(State());
}

void Screen::SetAutorotateToLandscapeLeft(bool allowed) {
    State().allowLandscapeLeft = allowed;
    Settle(State());
}

void Screen::SetAutorotateToLandscapeRight(bool allowed) {
    State().allowLandscapeRight = allowed;
    Settle(State());
}

bool Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide) {
        Log::Error("Screen",
                   "resolution " + std::to_string(width) + " x " + std::to_string(height) + " refused");
        return false;
    }
    ScreenState& s = State();
    // The native size is left alone, because SafeArea needs it to scale the insets.
    s.width = width;
    s.height = height;
    s.resolutionSet = true;
    s.fullScreen = fullScreen;
    return true;
}

Rect Screen::SafeArea() {
    const ScreenState& s = State();
    // Insets of the upright device, turned with the screen.
    int left = s.insetLeft, right = s.insetRight, top = s.insetTop, bottom = s.insetBottom;
    switch (s.current) {
        case ScreenOrientation::PortraitUpsideDown:
            std::swap(top, bottom);
            std::swap(left, right);
            break;
        case ScreenOrientation::LandscapeLeft:  // device turned anticlockwise: its top is on the left
            left = s.insetTop, right = s.insetBottom, top = s.insetRight, bottom = s.insetLeft;
            break;
        // The opposite turn: the device's top now lies on the right.
        case ScreenOrientation::LandscapeRight:
            left = s.insetBottom, right = s.insetTop, top = s.insetLeft, bottom = s.insetRight;
            break;
        default:
            break;
    }
    // Insets are device pixels; a set resolution draws with fewer (or more) of them.
    if (s.nativeWidth != s.width || s.nativeHeight != s.height) {
        // Multiplying first keeps the fraction: 100 * 540 / 1080 is 50, while 540 / 1080 alone
        // would be 0. The divisor is at least 1, since both Configured and ReportSize turn away
        // smaller sides.
        const auto scaled = [](int inset, int drawn, int native) {
            return static_cast<int>(static_cast<long long>(inset) * drawn / native);
        };
        left = scaled(left, s.width, s.nativeWidth), right = scaled(right, s.width, s.nativeWidth);
        top = scaled(top, s.height, s.nativeHeight), bottom = scaled(bottom, s.height, s.nativeHeight);
    }
    const float width = static_cast<float>(s.width - left - right);
    const float height = static_cast<float>(s.height - top - bottom);
    // Insets may add up to more than a side; the whole screen is then returned in place of an
    // empty or negative area.
    if (width <= 0.0f || height <= 0.0f)
        return Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
    // The origin is the lower left corner: 1080 x 2340 with 100 at the top and 50 at the bottom
    // gives y 50 and height 2190.
    return Rect(static_cast<float>(left), static_cast<float>(bottom), width, height);
}

void Screen::ReportSafeInsets(int left, int right, int top, int bottom) {
    ScreenState& s = State();
    auto clamp = [](int v) { return v < 0 ? 0 : v > MaxSide ? MaxSide : v; };
    s.insetLeft = clamp(left);
    s.insetRight = clamp(right);
    s.insetTop = clamp(top);
    s.insetBottom = clamp(bottom);
}

void Screen::ReportSize(int width, int height, float dpi) {
    // A bad size drops the whole report, density included, while a bad density below still lets
    // the size through.
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide) return;
    ScreenState& s = State();
    s.nativeWidth = width;
    s.nativeHeight = height;
    if (!s.resolutionSet) s.width = width, s.height = height;
    if (dpi > 0.0f && dpi < 10000.0f) s.dpi = dpi;
}

void Screen::ReportVisible(bool visible) {
    State().visible = visible;
}

void Screen::ReportDeviceOrientation(ScreenOrientation orientation) {
    ScreenState& s = State();
    // A turn that is not applied is not remembered either, so a later switch to AutoRotation
    // starts from the current direction.
    if (s.requested == ScreenOrientation::AutoRotation && Allowed(s, orientation)) TurnTo(s, orientation);
}

void Screen::Reset() {
    // Also discards the insets, autorotate flags and visibility reported or set so far.
    State() = Configured();
}
