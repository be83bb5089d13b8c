#pragma once

#include "UI/DesignSystem/ThemeSky.h"
#include "UI/Sky/SkyConditions.h"

#include <optional>

namespace qelvane {

// Glides the drawn sky towards its conditions frame by frame, and scrolls the ground and the runner's
// gait. Main thread only.
class SkyEngine {
public:
    // The values every sky painter reads.
    struct Eased {
        Theme::SkyPalette palette;
        double nightness = 0;
        double breezy = 0;
        double heatwave = 0;
        double rain = 0;
        double storm = 0;
        double overcast = 0;
        double dim = 0;
        double speed = 0; // points per second
        double clouds = 0;
        double fog = 0;
        double snow = 0;
        double wind = 0;
        double shimmer = 0;

        bool operator==(const Eased&) const = default;
    };

    // Where the easing comes to rest for `conditions`.
    static Eased target(const SkyConditions& conditions);

    // Advances one frame on the caller's clock (seconds). The first step snaps to the target; later steps
    // advance at most 0.25 s, none when the clock went back. With `animate` false the sky eases but the
    // ground and the gait stand still.
    void step(const SkyConditions& conditions, double time, bool animate);

    std::optional<Eased> eased;
    double distance = 380;
    double mascotPhase = 0.3; // 0 <= phase < 1
    std::optional<double> lastTime;
};

} // namespace qelvane
