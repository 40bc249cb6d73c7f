/*
 * Maps each dependency status to a string literal spelled like its enumerator, so callers get
 * static text they never free.
 */
#include "engine/services/DependencyStatus.h"

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        // No default label, so compilers that check enum switches can warn when a new enumerator
        // lacks a case.
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as 8 cast to the type.
    return "UnavailableOther";
}
