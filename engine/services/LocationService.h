#pragma once
#include "engine/services/LocationInfo.h"

enum class LocationServiceStatus { Stopped, Initializing, Running, Failed };

// The device location, off unless the settings "services.location.latitude" and
// "services.location.longitude" give a position (degrees, -90..90 and -180..180).
//
// - The coarse-location permission is not held until asked for; RequestPermission answers it from
//   the setting "services.location.permission" ("granted"; anything else denies).
// - Start runs the service at once when location is on and the permission is held (Running, with the
//   configured fix), and fails otherwise (Failed). Stop returns it to Stopped.
// Main thread only.
class LocationService {
public:
    static bool IsEnabledByUser();
    static bool HasPermission();
    static bool RequestPermission();

    static void Start(float desiredAccuracyInMeters = 10.0f, float updateDistanceInMeters = 10.0f);
    static void Stop();
    static LocationServiceStatus Status();
    // The last fix; zeros before the service ran.
    static LocationInfo LastData();
    // Forgets the permission and stops; an engine reset does the same.
    static void Reset();
};
