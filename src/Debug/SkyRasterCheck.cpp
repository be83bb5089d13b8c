#include "Debug/SkyRasterCheck.h"

#include "Core/Runtime/RealTimeMainLoop.h"
#include "Core/Util/JSONOutput.h"
#include "Core/Util/ResidentMemory.h"
#include "Debug/PerfSnapshots.h"
#include "UI/Sky/SkyLiveStack.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace qelvane {

namespace {

struct Case {
    SkyPhase phase;
    SkyConditions::Preset preset;
};
constexpr std::array<Case, 5> cases{{{SkyPhase::day, SkyConditions::Preset::calm},
                                     {SkyPhase::day, SkyConditions::Preset::storm},
                                     {SkyPhase::dusk, SkyConditions::Preset::heatwave},
                                     {SkyPhase::night, SkyConditions::Preset::rain},
                                     {SkyPhase::dawn, SkyConditions::Preset::breezy}}};

std::string nameOf(const Case& c) { return std::string(rawValue(c.phase)) + "-" + std::string(rawValue(c.preset)); }

double rounded(double value, double scale) { return std::round(value * scale) / scale; }

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Built {
    std::unique_ptr<SkyLiveStack> stack;
    double ms = 0;
};

Built buildCase(const Case& c)
{
    const SkyConditions conditions = SkyConditions::preset(c.phase, c.preset);
    const auto start = std::chrono::steady_clock::now();
    auto stack = std::make_unique<SkyLiveStack>(SkyLiveStack::Key::of(conditions, {376, 128}, true), conditions, 0);
    return {std::move(stack), millisecondsSince(start)};
}

std::optional<int> compared(const SkyLiveStack& reference, const SkyLiveStack& other)
{
    const auto a = PerfSnapshots::composite(reference);
    const auto b = PerfSnapshots::composite(other);
    if (!a || !b)
        return std::nullopt;
    return PerfSnapshots::difference(*a, *b, 1).max;
}

} // namespace

Footprint Footprint::parse(const std::string& status)
{
    Footprint f;
    const auto mb = [&](std::string_view key) {
        return rounded(ResidentMemory::statusKB(status, key).value_or(0) / 1024.0, 10);
    };
    f.mb = mb("VmRSS");
    f.peakMB = mb("VmHWM");
    return f;
}

Footprint Footprint::read() { return parse(ResidentMemory::selfStatus()); }

std::vector<std::string> SkyRasterCheck::caseNames()
{
    std::vector<std::string> names;
    for (const Case& c : cases)
        names.push_back(nameOf(c));
    return names;
}

nlohmann::json SkyRasterCheck::run(MainLoop& loop, const Pump& pump, Duration settle, Duration release)
{
    bool pass = true;
    nlohmann::json report;
    report["note"] = note;

    pump(settle);
    const Footprint before = Footprint::read();
    std::vector<double> durations;
    for (int pass3 = 0; pass3 < 3; ++pass3)
        for (const Case& c : cases)
            durations.push_back(buildCase(c).ms);
    const Footprint rightAfter = Footprint::read();
    pump(release);
    const Footprint later = Footprint::read();
    std::sort(durations.begin(), durations.end());
    report["build"] = {
        {"stackBuildMsMedian", rounded(durations[durations.size() / 2], 10)},
        {"stackBuildMsMax", rounded(durations.back(), 10)},
        {"footprintBeforeMB", before.mb},
        {"footprintRightAfterMB", rightAfter.mb},
        {"footprintAfter1500msMB", later.mb},
        {"footprintPeakDuringMB", std::max(rightAfter.peakMB, later.peakMB)},
    };

    report["staged"] = nlohmann::json::array();
    for (const Case& c : cases) {
        const double syncMs = buildCase(c).ms;
        const std::uint64_t misses = SkyRaster::replayMisses;
        const SkyConditions conditions = SkyConditions::preset(c.phase, c.preset);
        const SkyLiveStack::Key key = SkyLiveStack::Key::of(conditions, {376, 128}, true);
        auto box = std::make_shared<std::unique_ptr<SkyLiveStack>>();
        auto done = std::make_shared<bool>(false);
        auto handle = SkyRaster::staged<std::shared_ptr<SkyLiveStack>>(
            loop, [key, conditions] { return std::make_shared<SkyLiveStack>(key, conditions, 0); },
            [box, done](std::optional<std::shared_ptr<SkyLiveStack>> stack) {
                *done = true;
                if (stack && *stack)
                    *box = std::make_unique<SkyLiveStack>(std::move(**stack));
            });
        const auto started = std::chrono::steady_clock::now();
        while (!*done && std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
            pump(std::chrono::milliseconds(5));
        if (!*done) {
            handle->cancel();
            pass = false;
            continue;
        }
        if (!*box) {
            pass = false;
            continue;
        }
        const Built reference = buildCase(c);
        const auto max = compared(*reference.stack, **box);
        if (!max) {
            pass = false;
            continue;
        }
        const std::uint64_t missed = SkyRaster::replayMisses - misses;
        const bool ok = *max == 0 && missed == 0;
        pass = pass && ok;
        const std::vector<double>& steps = SkyRaster::lastStagedStepsMs;
        double total = 0, longest = 0;
        for (double step : steps) {
            total += step;
            longest = std::max(longest, step);
        }
        report["staged"].push_back({{"stack", nameOf(c)},
                                    {"syncBuildMs", rounded(syncMs, 10)},
                                    {"steps", steps.size()},
                                    {"stagedLongestStepMs", rounded(longest, 10)},
                                    {"stagedTotalMainThreadMs", rounded(total, 10)},
                                    {"replayMisses", missed},
                                    {"maxChannelDiffVsSync", *max},
                                    {"pass", ok}});
    }

    report["reuse"] = nlohmann::json::array();
    for (const Case& c : cases) {
        std::optional<SkyRaster::Art> savedCapture = std::move(SkyRaster::captured);
        SkyRaster::captured.emplace();
        Built reference = buildCase(c);
        SkyRaster::Art kept = std::move(*SkyRaster::captured);
        SkyRaster::captured = std::move(savedCapture);

        const std::uint64_t misses = SkyRaster::replayMisses;
        std::optional<SkyRaster::Replay> savedReplay = std::move(SkyRaster::replay);
        SkyRaster::replay = SkyRaster::Replay{kept, 0};
        const Built replayed = buildCase(c);
        SkyRaster::replay = std::move(savedReplay);

        const auto max = compared(*reference.stack, *replayed.stack);
        if (!max) {
            pass = false;
            continue;
        }
        double bytes = 0;
        for (const SkyRaster::ArtEntry& entry : kept)
            if (entry.image)
                bytes += static_cast<double>(entry.image->byteCount());
        const std::uint64_t missed = SkyRaster::replayMisses - misses;
        const bool ok = *max == 0 && missed == 0;
        pass = pass && ok;
        report["reuse"].push_back({{"stack", nameOf(c)},
                                   {"reuseBuildMs", rounded(replayed.ms, 100)},
                                   {"images", kept.size()},
                                   {"keptArtMB", rounded(bytes / (1024.0 * 1024.0), 100)},
                                   {"replayMisses", missed},
                                   {"maxChannelDiffVsBuilt", *max},
                                   {"pass", ok}});
    }
    report["pass"] = pass && report["staged"].size() == cases.size() && report["reuse"].size() == cases.size();
    return report;
}

bool SkyRasterCheck::write(const nlohmann::json& report, const std::filesystem::path& file)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "sky-raster-check: cannot write %s\n", file.string().c_str());
        return false;
    }
    out << JSONOutput::libraryText(report, 2) << '\n';
    out.close();
    if (!out) {
        std::fprintf(stderr, "sky-raster-check: cannot write %s\n", file.string().c_str());
        return false;
    }
    std::fprintf(stderr, "sky-raster-check: %s -> %s\n", report.value("pass", false) ? "PASS" : "FAIL",
                 file.string().c_str());
    return true;
}

void SkyRasterCheck::runIfRequested(const QaSwitches& qa)
{
    const std::optional<std::string> path = qa.value("QELVANE_SKY_RASTER_CHECK");
    if (!path)
        return;
    RealTimeMainLoop loop;
    const nlohmann::json report = run(loop, [&loop](Duration d) { loop.runFor(d); });
    write(report, *path);
}

} // namespace qelvane
