#pragma once

namespace Orvex {

// The enumerations shared by the whole traffic; TrafficManager names them as its own.
struct TrafficEnums {
    // Exactly one per vehicle; sets of categories are bit masks of these flags (stored as int).
    enum class VehicleCategory {
        People = 1,
        Bicycles = 2,
        Motorcycle = 4,
        Car = 8,
        Bus = 16,
        Truck = 32,
        SemiTruck = 64,
        MultiTrailerTruck = 128,
        Train = 256,
        Tram = 512,
        Agricultural = 1024,
        Construction = 2048,
        Industrial = 4096,
        Boats = 8192,
        Ships = 16384,
        Parachute = 32768,
        Balloons = 65536,
        Planes = 131072,
        Police = 262144,
        Ambulance = 524288,
        FireTruck = 1048576,
    };
    // The turn a road makes, and the side of an indicator.
    enum class Direction { Straight = 0, Left = 1, Right = 2 };
    enum class RightOfWay { Lower = -1, Default = 0, Same = 1, Higher = 2 };
    // There is no member with the value 2.
    enum class SensorTypes {
        LodSensor = 0,
        FrontSensor = 1,
        AudioSensor = 3,
        TrafficSensor = 4,
        SideSensor = 5,
        CrashSensor = 6,
        AlertSensor = 7,
    };
};

}  // namespace Orvex
