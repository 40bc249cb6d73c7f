#pragma once
#include "engine/core/Rect.h"
#include "engine/device/ScreenOrientation.h"

// The screen: its size in pixels, density, orientation and safe area. Headless it is a phone-sized
// surface (settings "device.screenWidth", "device.screenHeight", "device.dpi"; default 1080 x 2340
// at 440 dpi, portrait); a window backend reports its real size with ReportSize.
//
// Turning between the portrait and landscape families swaps width and height. Requesting
// AutoRotation keeps the current direction when it is allowed, otherwise turns to the first allowed
// one; ReportDeviceOrientation (backend, tests) is how the physical device turns the screen then.
class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    static bool FullScreen();
    // Whether a player sees the frames: false headless (and in a hidden window) until the window
    // backend reports a shown window.
    static bool Visible();

    // The direction the screen is turned to now (never AutoRotation).
    static ScreenOrientation Orientation();
    // What was requested: a fixed direction, or AutoRotation.
    static ScreenOrientation RequestedOrientation();
    static void SetOrientation(ScreenOrientation orientation);

    static bool AutorotateToPortrait();
    static bool AutorotateToPortraitUpsideDown();
    static bool AutorotateToLandscapeLeft();
    static bool AutorotateToLandscapeRight();
    static void SetAutorotateToPortrait(bool allowed);
    static void SetAutorotateToPortraitUpsideDown(bool allowed);
    static void SetAutorotateToLandscapeLeft(bool allowed);
    static void SetAutorotateToLandscapeRight(bool allowed);

    // Sets the render resolution: from then on Width and Height report it (the size the game draws
    // at, which a window backend stretches over its window) and the device's own size reported later
    // does not replace it; turning the screen turns it too. Sizes outside 1 .. 16384 are refused
    // with a logged error.
    static bool SetResolution(int width, int height, bool fullScreen);

    // The part of the screen not covered by notches and rounded corners, in pixels of the current
    // size (the set resolution's, when there is one) and orientation.
    static Rect SafeArea();
    // Device insets in pixels with the device upright (backend, tests); they turn with the screen.
    static void ReportSafeInsets(int left, int right, int top, int bottom);

    // ---- Backend and tests
    // The device's (or window's) own size; it is what Width and Height report until the game sets a
    // resolution.
    static void ReportSize(int width, int height, float dpi);
    static void ReportVisible(bool visible);
    // The device was physically turned; applied when the requested orientation is AutoRotation
    // and the direction is allowed.
    static void ReportDeviceOrientation(ScreenOrientation orientation);
    // Back to the configured headless screen, with no resolution set.
    static void Reset();
};
