#pragma once

namespace Orvex {

// The depot's job selection window as the new-game window refreshes it; the garage implements it.
class JobStatsRole {
public:
    virtual ~JobStatsRole() = default;
    // Recomputes the shown job rewards after the run options changed.
    virtual void UpdateJobStats() = 0;
};

}  // namespace Orvex
