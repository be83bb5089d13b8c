#pragma once

#include "Toolkit/Graphics/Geometry.h"
#include "UI/Screens/Common/ShopStageGeometry.h"

#include <cstddef>
#include <optional>

namespace qelvane {

// The stage clock of the live mascot stage and the pose it gives, as plain maths shared by the layer tree
// and the tests. The clock holds the stage time, the gait phase (cycles) and the belt travel (points) at
// `clockStart` (media seconds) and the rate it runs at; a change of rate, size or frames brings it forward
// first, so the motion carries on without a jump. Frozen (no rate), it stands still.
struct ShopStageMotionModel {
    double clockStart = 0;
    double time0 = 0;
    double phase0 = 0;
    double offset0 = 0;
    std::optional<double> runningRate;
    double mascotHeight = 0;

    struct Pose {
        double time = 0; // stage seconds
        double phase = 0; // gait cycles
        double offset = 0; // belt travel, points
        bool operator==(const Pose&) const = default;
    };

    // The first configuration: the pose of the drawn stage at `restTime`, frozen.
    static ShopStageMotionModel seeded(double restTime, double cyclesPerSecond, double mascotHeight);
    // Brings the clock forward to `now` at the old rate, then runs it at `rate` (none: frozen).
    void restart(double now, std::optional<double> rate);
    Pose at(double now) const;

    // Belt speed in points per second.
    static double beltSpeed(double mascotHeight, double cyclesPerSecond)
    {
        return 1.05 * mascotHeight * cyclesPerSecond;
    }
    // Frame floor(frac(phase) × n) of n (0 for an empty list).
    static std::size_t frameIndex(double phase, std::size_t count);
    // How far the stripes are shifted left: travel modulo the stripe spacing.
    static double stripeShift(double offset, double spacing);
    // A sparkle's twinkle level v in 0...1 at stage time t: opacity 0.25 + 0.75 v, scale 0.6 + 0.4 v.
    static double twinkle(const ShopStageGeometry::Sparkle& sparkle, double time);
    // The foil band's centre x at stage time t; it crosses once every 3.2 s.
    static double foilX(double time, double width);
    // Where the sprite's centre goes: half a mascot above the belt's top, 1 pt into it, raised by `lift`.
    static gfx::Point spriteCenter(gfx::Size size, double mascotHeight, double lift);
    // A lift change springs only when it moves the sprite vertically by more than 0.5 pt and horizontally
    // by less than 0.5 pt (a resize that moves it sideways just sets it).
    static bool springsLift(gfx::Point current, gfx::Point target);

    static constexpr double foilPeriod = 3.2;
};

} // namespace qelvane
