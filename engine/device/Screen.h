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

    // Sets the render resolution; sizes outside 1 .. 16384 are refused with a logged error.
    static bool SetResolution(int width, int height, bool fullScreen);

    // The part of the screen not covered by notches and rounded corners, in pixels of the current
    // size and orientation.
    static Rect SafeArea();
    // Device insets in pixels with the device upright (backend, tests); they turn with the screen.
    static void ReportSafeInsets(int left, int right, int top, int bottom);

    // ---- Backend and tests
    static void ReportSize(int width, int height, float dpi);
    static void ReportVisible(bool visible);
    // The device was physically turned; applied when the requested orientation is AutoRotation
    // and the direction is allowed.
    static void ReportDeviceOrientation(ScreenOrientation orientation);
    // Back to the configured headless screen.
    static void Reset();
};
