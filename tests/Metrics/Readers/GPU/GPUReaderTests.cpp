#include "Metrics/Procs/ProcTree.h"

#include "Metrics/Readers/GPU/DrmAccelerator.h"
#include "Metrics/Readers/GPU/GPUReader.h"
#include "Metrics/Readers/GPU/NvmlAccelerator.h"

#include <gtest/gtest.h>

#include <deque>

namespace qelvane {
namespace {

// An accelerator that reports readings from a script, one per read.
class ScriptedAccelerator final : public GPUAccelerator {
public:
    ScriptedAccelerator(std::string name, std::deque<std::optional<Reading>> script,
                        std::optional<int64_t> cores = std::nullopt)
        : m_name(std::move(name)), m_script(std::move(script)), m_cores(cores)
    {}
    const std::string& name() const override { return m_name; }
    std::optional<int64_t> cores() const override { return m_cores; }
    std::optional<Reading> read(uint64_t) override
    {
        if (m_script.empty())
            return std::nullopt;
        auto next = m_script.front();
        m_script.pop_front();
        return next;
    }

private:
    std::string m_name;
    std::deque<std::optional<Reading>> m_script;
    std::optional<int64_t> m_cores;
};

using Reading = GPUAccelerator::Reading;

Reading busy(double percent, std::optional<double> renderer = 0.0, std::optional<double> tiler = 0.0)
{
    return Reading{percent, renderer, tiler, std::nullopt};
}

std::unique_ptr<GPUReader> readerOf(std::deque<std::optional<Reading>> script, const UptimeClock& clock)
{
    GPUReader::Setup setup;
    setup.clock = &clock;
    setup.match = [script] {
        GPUReader::Accelerators found;
        found.push_back(std::make_unique<ScriptedAccelerator>("GPU A", script));
        return found;
    };
    return std::make_unique<GPUReader>(setup);
}

std::vector<std::optional<double>> utilizations(GPUReader& reader, size_t count)
{
    std::vector<std::optional<double>> out;
    for (size_t i = 0; i < count; ++i) {
        const auto metrics = reader.sample();
        out.push_back(metrics ? std::optional<double>(metrics->utilization) : std::nullopt);
    }
    return out;
}

TEST(GPUReader, HoldsASingleZeroAfterABusyReading)
{
    struct Case {
        const char* what;
        std::deque<std::optional<Reading>> script;
        std::vector<std::optional<double>> reported;
        int held;
    };
    const Case cases[] = {
        {"one zero between busy readings", {busy(62), busy(0), busy(58)}, {0.62, 0.62, 0.58}, 1},
        {"only one zero in a row", {busy(62), busy(0), busy(0)}, {0.62, 0.62, 0.0}, 1},
        {"after 5 % or less", {busy(5), busy(0)}, {0.05, 0.0}, 0},
        {"the renderer is busy", {busy(62), busy(0, 10.0)}, {0.62, 0.0}, 0},
        {"the tiler is busy", {busy(62), busy(0, std::nullopt, 3.0)}, {0.62, 0.0}, 0},
        {"no renderer or tiler figures", {busy(62), busy(0, std::nullopt, std::nullopt)}, {0.62, 0.62}, 1},
        {"after an absent reading", {busy(62), std::nullopt, busy(0)}, {0.62, std::nullopt, 0.0}, 0},
        {"above 100 %", {busy(140)}, {1.0}, 0},
        {"below 0 %", {busy(-3)}, {0.0}, 0},
    };
    for (const Case& c : cases) {
        ManualUptimeClock clock;
        const auto reader = readerOf(c.script, clock);
        EXPECT_EQ(utilizations(*reader, c.reported.size()), c.reported) << c.what;
        EXPECT_EQ(reader->glitchesHeld(), c.held) << c.what;
    }
}

TEST(GPUReader, ReportsTheBusiestAccelerator)
{
    ManualUptimeClock clock;
    GPUReader::Setup setup;
    setup.clock = &clock;
    setup.match = [] {
        GPUReader::Accelerators found;
        found.push_back(
            std::make_unique<ScriptedAccelerator>("Low", std::deque<std::optional<Reading>>{busy(20), busy(50)}, 8));
        found.push_back(std::make_unique<ScriptedAccelerator>(
            "High",
            std::deque<std::optional<Reading>>{Reading{70, std::nullopt, std::nullopt, 0},
                                               Reading{50, 40.0, std::nullopt, 4096}},
            32));
        return found;
    };
    GPUReader reader(setup);
    const auto first = reader.sample();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "High");
    EXPECT_EQ(first->cores, 32);
    EXPECT_DOUBLE_EQ(first->utilization, 0.7);
    EXPECT_EQ(first->renderer, std::nullopt);
    EXPECT_EQ(first->memoryUsedBytes, std::nullopt) << "0 bytes in use reads as unknown";
    const auto tie = reader.sample();
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->name, "Low") << "the first in order wins a tie";
    EXPECT_EQ(tie->cores, 8);
}

TEST(GPUReader, MatchesAgainEveryThirtySecondsWhileNothingIsFound)
{
    ManualUptimeClock clock;
    int matches = 0;
    GPUReader::Setup setup;
    setup.clock = &clock;
    setup.match = [&] {
        ++matches;
        GPUReader::Accelerators found;
        if (matches >= 2)
            found.push_back(std::make_unique<ScriptedAccelerator>(
                "Late", std::deque<std::optional<Reading>>{busy(10), busy(10), busy(10)}));
        return found;
    };
    GPUReader reader(setup);
    EXPECT_EQ(reader.sample(), std::nullopt);
    clock.advance(30.0);
    EXPECT_EQ(reader.sample(), std::nullopt);
    EXPECT_EQ(matches, 1) << "30 s exactly is not yet more than 30 s";
    clock.advance(0.5);
    EXPECT_TRUE(reader.sample());
    clock.advance(60.0);
    EXPECT_TRUE(reader.sample());
    EXPECT_EQ(matches, 2) << "a list that found something is kept";
}

TEST(DrmAccelerator, CardsWithABusyFigure)
{
    test::ProcTree tree("gpus");
    auto cards = DrmAccelerator::matchAll(tree.trees());
    ASSERT_EQ(cards.size(), 2u) << "card2 (no busy figure) and the connectors are not matched";
    EXPECT_EQ(cards[0]->name(), "Intel Graphics");
    EXPECT_EQ(cards[1]->name(), "AMD Radeon Graphics");

    // amdgpu: a percentage and the memory in use.
    const auto amd = cards[1]->read(1'000'000'000);
    ASSERT_TRUE(amd);
    EXPECT_EQ(amd->utilizationPercent, 37.0);
    EXPECT_EQ(amd->memoryUsedBytes, 1073741824u);

    // i915: busy is the part of the time not spent in RC6, so the first reading has nothing to say.
    EXPECT_EQ(cards[0]->read(1'000'000'000), std::nullopt);
    tree.write("sys/class/drm/card0/gt/gt0/rc6_residency_ms", "1250\n");
    const auto intel = cards[0]->read(2'000'000'000);
    ASSERT_TRUE(intel);
    EXPECT_DOUBLE_EQ(intel->utilizationPercent, 75.0);
    EXPECT_EQ(intel->memoryUsedBytes, std::nullopt);
    tree.write("sys/class/drm/card0/gt/gt0/rc6_residency_ms", "10\n"); // counter reset (resume)
    EXPECT_EQ(cards[0]->read(3'000'000'000), std::nullopt);
}

TEST(DrmAccelerator, NamesFromTheDriverOrTheProcessor)
{
    test::ProcTree tree("gpus");
    tree.write("sys/class/drm/card1/device/product_name", "AMD Radeon RX 6800\n");
    tree.write("sys/class/drm/card0/device/vendor", "0x1234\n");
    const auto cards = DrmAccelerator::matchAll(tree.trees());
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->name(), "AMD Ryzen 7 5800U with Radeon Graphics GPU");
    EXPECT_EQ(cards[1]->name(), "AMD Radeon RX 6800");
}

TEST(DrmAccelerator, AMachineWithoutReadableGraphicsHasNoGPUPart)
{
    test::ProcTree tree("gpus");
    tree.remove("sys/class/drm/card0");
    tree.remove("sys/class/drm/card1");
    GPUReader reader(GPUReader::Setup::live(tree.trees()));
    EXPECT_EQ(reader.sample(), std::nullopt);
}

TEST(NvmlAccelerator, NothingWithoutTheLibraryAndNoCrashWithIt)
{
    // Whatever this machine has installed, matching must come back (empty without NVML).
    const auto cards = NvmlAccelerator::matchAll();
    for (const auto& card : cards)
        EXPECT_FALSE(card->name().empty());
}

} // namespace
} // namespace qelvane
