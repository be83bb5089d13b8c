#include "UI/Screens/Common/ShopStageMotionModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

ShopStageMotionModel ShopStageMotionModel::seeded(double restTime, double cyclesPerSecond, double mascotHeight)
{
    ShopStageMotionModel model;
    model.mascotHeight = mascotHeight;
    model.time0 = restTime;
    model.phase0 = restTime * cyclesPerSecond;
    model.offset0 = model.phase0 * mascotHeight * 1.05;
    return model;
}

void ShopStageMotionModel::restart(double now, std::optional<double> rate)
{
    const Pose pose = at(now);
    time0 = pose.time;
    phase0 = pose.phase;
    offset0 = pose.offset;
    clockStart = now;
    runningRate = rate;
}

ShopStageMotionModel::Pose ShopStageMotionModel::at(double now) const
{
    if (!runningRate)
        return {time0, phase0, offset0};
    const double dt = now - clockStart;
    return {time0 + dt, phase0 + *runningRate * dt, offset0 + mascotHeight * *runningRate * dt * 1.05};
}

std::size_t ShopStageMotionModel::frameIndex(double phase, std::size_t count)
{
    if (count == 0 || !std::isfinite(phase))
        return 0;
    const double f = phase - std::floor(phase);
    return std::min(static_cast<std::size_t>(std::floor(f * static_cast<double>(count))), count - 1);
}

double ShopStageMotionModel::stripeShift(double offset, double spacing)
{
    if (!(spacing > 0) || !std::isfinite(offset))
        return 0;
    const double r = std::fmod(offset, spacing);
    return r < 0 ? r + spacing : r;
}

double ShopStageMotionModel::twinkle(const ShopStageGeometry::Sparkle& sparkle, double time)
{
    return std::sin(2 * std::numbers::pi * (time + sparkle.offset) / sparkle.period) * 0.5 + 0.5;
}

double ShopStageMotionModel::foilX(double time, double width)
{
    double r = std::fmod(time, foilPeriod);
    if (r < 0)
        r += foilPeriod;
    return r / foilPeriod * 2.6 * width - 0.6 * width;
}

gfx::Point ShopStageMotionModel::spriteCenter(gfx::Size size, double mascotHeight, double lift)
{
    const double m = mascotHeight;
    return {size.width / 2, size.height - std::max(0.2 * m, 9.0) - m / 2 + 1 - lift};
}

bool ShopStageMotionModel::springsLift(gfx::Point current, gfx::Point target)
{
    return std::abs(target.y - current.y) > 0.5 && std::abs(target.x - current.x) < 0.5;
}

} // namespace qelvane
