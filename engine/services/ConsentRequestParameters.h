#pragma once
#include <string>
#include <vector>

// What a consent information update is asked with.
struct ConsentRequestParameters {
    enum class DebugGeography { Disabled, EEA, NotEEA };
    struct DebugSettings {
        DebugGeography debugGeography = DebugGeography::Disabled;
        std::vector<std::string> testDeviceHashedIds;
    };

    bool tagForUnderAgeOfConsent = false;
    // Take effect only on the listed test devices; this machine is never one of them.
    DebugSettings debugSettings;
};
