#pragma once
#include <optional>
#include <string>
#include <string_view>

// Facts about the machine the game runs on, read from the operating system.
class SystemInfo {
public:
    // Installed memory in MB (MemTotal of /proc/meminfo); 0 when it cannot be read.
    static int SystemMemorySize();
    // The operating system's name for the user running the game, or "Unknown".
    static std::string UserName();
    // The machine's model ("PC" when the firmware does not say) and its host name.
    static std::string DeviceModel();
    static std::string DeviceName();
    // "Linux 6.1.0-18-amd64" and the like.
    static std::string OperatingSystem();
    static int ProcessorCount();
    // Tilt sensors present on this device (none on a desktop; a backend or a test reports them).
    static bool SupportsGyroscope();
    static bool SupportsAccelerometer();
    static void ReportSensors(bool gyroscope, bool accelerometer);

    // The MemTotal of a /proc/meminfo text, in MB; nothing when absent or malformed.
    static std::optional<int> ParseMemInfoMegabytes(std::string_view text);
};
