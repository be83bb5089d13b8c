#pragma once

#include <string>

namespace qelvane {

// How far the mascot ran.
struct DistanceStats {
    double todayMeters = 0;
    double lifetimeMeters = 0;
    double marathonFraction = 0; // progress of the 42.195 km achievement, 0 to 1

    // "742 m" below 1000 m, else kilometres with one decimal: "42.2 km".
    static std::string format(double meters);

    bool operator==(const DistanceStats&) const = default;
};

} // namespace qelvane
