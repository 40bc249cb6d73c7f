#pragma once

// How the screen is turned. AutoRotation lets the device turn the screen within the directions
// allowed by Screen's autorotate flags.
enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};
