/*
 * Checks the sky timing probe in two parts: the line it forms from a list of frame durations, and
 * when it prints at all. The first test uses made-up durations, so its figures are exact. The
 * second runs the probe on a real snapshot model and captures standard error, where timings differ
 * from run to run and only the form of the text can be checked.
 */
#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "UI/Snapshots/SkyPerfProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <regex>

namespace qelvane {
namespace {

TEST(SkyPerfProbeTest, LineDropsTheWarmUpAndReadsTheNinetyFifthPercentile)
{
    std::vector<double> durations(240);
    std::iota(durations.begin(), durations.end(), 0.0); // 0 ... 239 ms; 10 ... 239 are counted
    std::reverse(durations.begin() + 10, durations.end()); // order does not matter past the warm-up
    // The 230 counted values run from 10 to 239, so the mean is 249 / 2 = 124.5. For the
    // percentile they are sorted: 0.95 * 230 = 218.5 is cut to index 218, which holds 10 + 218 =
    // 228.
    EXPECT_EQ(SkyPerfProbe::line("calm", durations),
              "sky-perf calm: mean 124.50 ms, p95 228.00 ms per @2x frame (ImageRenderer)\n");
    durations[0] = 1e6; // a slow first frame is not counted
    EXPECT_EQ(SkyPerfProbe::line("storm", durations),
              "sky-perf storm: mean 124.50 ms, p95 228.00 ms per @2x frame (ImageRenderer)\n");
}

TEST(SkyPerfProbeTest, WritesCalmThenStormOnlyWhenAsked)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    setenv("QELVANE_SKY_PERF", "", 1); // the environment is not asked
    testing::internal::CaptureStderr();
    // Default switches mean no request, even though the variable is set in the process
    // environment.
    SkyPerfProbe::runIfRequested(*model, QaSwitches());
    unsetenv("QELVANE_SKY_PERF");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    QaSwitches qa;
    qa.set("QELVANE_SKY_PERF");
    testing::internal::CaptureStderr();
    SkyPerfProbe::runIfRequested(*model, qa);
    const std::string out = testing::internal::GetCapturedStderr();
    unsetenv("QELVANE_SKY_PERF");
    // The whole output has to match, so calm must come before storm and nothing else may be
    // printed.
    const std::regex lines(
        "sky-perf calm: mean \\d+\\.\\d\\d ms, p95 \\d+\\.\\d\\d ms per @2x frame \\(ImageRenderer\\)\n"
        "sky-perf storm: mean \\d+\\.\\d\\d ms, p95 \\d+\\.\\d\\d ms per @2x frame \\(ImageRenderer\\)\n");
    EXPECT_TRUE(std::regex_match(out, lines)) << out;
}

} // namespace
} // namespace qelvane
