#pragma once

// One location fix.
struct LocationInfo {
    float latitude = 0.0f;
    float longitude = 0.0f;
    float altitude = 0.0f;
    float horizontalAccuracy = 0.0f;
    double timestamp = 0.0;  // seconds since 1970-01-01 UTC
};
