#include "Debug/TickerCheck.h"

#include "Core/Runtime/RealTimeMainLoop.h"
#include "Core/Util/Format.h"
#include "Core/Util/JSONOutput.h"
#include "Toolkit/Views/Host.h"
#include "UI/DesignSystem/Components/TickerGlyphCache.h"
#include "UI/DesignSystem/Components/TickerLayout.h"
#include "UI/DesignSystem/Components/TickerLayerDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace qelvane {

namespace ticker_check_run {

constexpr const char* costNote =
    "main-thread CPU time of one value change through the view layer (root view change, layout, a 2 ms "
    "main-loop slice, layer commit) in the live harness, including first-time glyph renders; updateCostWarm: the "
    "CPU card hero cycling through values it has shown";

constexpr const char* reportNote =
    "rest: live glyph layers vs the whole-line gfx::Text drawing (gate: mean channel difference <= 1.5 per "
    "case; pens snap to quarter pixels) and vs the plain view-layer text the snapshots draw (reference: that "
    "text places some glyphs up to 1 px differently), aligned on the ink, channel differences 0-255. "
    "glyphCache: after every value of every ticker style in both appearances.";

double threadMilliseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// One value change as the panel makes it: the probe swap, layout, a 2 ms loop slice, layout again.
double timedUpdate(TickerCheck::Harness& harness, const FormatParts& parts)
{
    const double t0 = threadMilliseconds();
    harness.swap(parts);
    harness.settle();
    return threadMilliseconds() - t0;
}

FormatParts coinValue(std::int64_t n) { return {Format::grouped(n), "", double(n)}; }

nlohmann::json timingsJSON(const TickerCheck::Timings& t, bool withMax)
{
    nlohmann::json out = {{"msMedian", t.median}, {"msP90", t.p90}};
    if (withMax)
        out["msMax"] = t.max;
    return out;
}

nlohmann::json warmCost(MainLoop& loop, const TickerCheck::Pump& pump, bool staticText)
{
    TickerCheck::Harness harness(loop, pump, TickerCheck::heroCard(), Format::percentParts(0.3),
                                 SnapshotAppearance::light, staticText);
    std::vector<FormatParts> values;
    for (int i = 20; i <= 45; ++i)
        values.push_back(Format::percentParts(i / 100.0));
    for (const FormatParts& v : values)
        timedUpdate(harness, v);
    std::vector<double> samples;
    for (int round = 0; round < 4; ++round)
        for (const FormatParts& v : values)
            samples.push_back(timedUpdate(harness, v));
    return timingsJSON(TickerCheck::timings(std::move(samples)), false);
}

TickerCheck::BurstCounts counts(const TickerCheck::Harness& harness)
{
    const TickerLayerDrawing* view = harness.tickerView();
    if (!view)
        return {};
    return {int(view->number().size() + view->unit().size()), int(view->leaving().size())};
}

nlohmann::json countsJSON(const TickerCheck::BurstCounts& c) { return {{"cells", c.cells}, {"leaving", c.leaving}}; }

} // namespace ticker_check_run

std::vector<double> TickerCheck::sequence(double from, double to, double step)
{
    std::vector<double> out;
    for (int k = 0;; ++k) {
        const double v = std::fma(double(k), step, from);
        if (v < to) {
            out.push_back(v);
            continue;
        }
        if (v == to)
            out.push_back(v);
        break;
    }
    return out;
}

TickerCheck::Timings TickerCheck::timings(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    const auto r = [](double v) { return JSONOutput::roundedDecimal(v, 3); };
    return {r(samples[n / 2]), r(samples[std::min(n - 1, static_cast<std::size_t>(std::floor(0.9 * double(n))))]),
            r(samples.back())};
}

std::vector<std::pair<TickerCheck::Spec, std::vector<FormatParts>>> TickerCheck::updateCases()
{
    constexpr double gib = 1'073'741'824;
    std::vector<FormatParts> percents;
    for (int i = 0; i <= 100; ++i)
        percents.push_back(Format::percentParts(i / 100.0));
    std::vector<FormatParts> detail = percents;
    for (double g : sequence(0, 64, 0.37))
        detail.push_back(Format::scaledParts(g * gib, 1024).parts);
    for (double t : sequence(30, 105, 0.5))
        detail.push_back(Format::temperatureParts(t, TemperatureUnit::celsius));
    std::vector<FormatParts> sizes;
    for (double g : sequence(0, 64, 0.13))
        sizes.push_back(Format::scaledParts(g * gib, 1024).parts);
    std::vector<FormatParts> rates;
    for (double x : sequence(0, 30, 0.07))
        rates.push_back(Format::rateParts(std::pow(10.0, x / 4), false));
    std::vector<FormatParts> coins;
    for (int n = 0; n < 9999; n += 37)
        coins.push_back(ticker_check_run::coinValue(n));
    std::vector<FormatParts> labels;
    for (int i = 0; i <= 100; ++i)
        labels.push_back({std::to_string(i) + "%", "", double(i)});
    return {{heroCard(), percents}, {heroDetail(), detail}, {small(), sizes}, {rate(), rates},
            {io(), rates},          {coin(), coins},        {label(), labels}};
}

bool TickerCheck::verdict(const nlohmann::json& report)
{
    const auto flag = [&](const char* section) {
        const auto it = report.find(section);
        return it != report.end() && it->is_object() && it->value("pass", false) == true;
    };
    if (!flag("glyphCache") || !flag("burst"))
        return false;
    const auto rest = report.find("rest");
    if (rest == report.end() || !rest->is_array())
        return true;
    for (const auto& row : *rest) {
        const auto line = row.find("vsWholeLine");
        if (line == row.end() || !line->is_object())
            return false;
        const auto mean = line->find("meanChannelDiff");
        if (mean == line->end() || !mean->is_number() || !(mean->get<double>() <= 1.5))
            return false;
    }
    return true;
}

nlohmann::json TickerCheck::glyphCacheReport(std::size_t peakBytes, std::uint64_t askedBytes, std::size_t updates)
{
    return {{"afterSweep",
             {{"bytes", TickerGlyphCache::bytes()},
              {"entries", TickerGlyphCache::count()},
              {"peakBytes", peakBytes},
              {"askedBytes", askedBytes},
              {"budgetBytes", kCacheBudget},
              {"hits", TickerGlyphCache::hits()},
              {"misses", TickerGlyphCache::misses()},
              {"evictions", TickerGlyphCache::evictions()}}},
            {"updates", updates},
            {"pass", peakBytes <= kCacheBudget && askedBytes <= kCacheBudget}};
}

nlohmann::json TickerCheck::run(MainLoop& loop, const Pump& pump)
{
    using namespace ticker_check_run;
    nlohmann::json report;
    report["rest"] = nlohmann::json::array();
    for (SnapshotAppearance ap : {SnapshotAppearance::light, SnapshotAppearance::dark})
        for (auto& row : rest(loop, pump, ap).rows)
            report["rest"].push_back(std::move(row));

    TickerGlyphCache::purge();
    const std::uint64_t drawnBefore = TickerGlyphCache::drawnBytes();
    const auto cases = updateCases();
    std::size_t peak = 0;
    std::vector<double> samples;
    for (const auto& [spec, values] : cases)
        for (SnapshotAppearance ap : {SnapshotAppearance::light, SnapshotAppearance::dark}) {
            Harness harness(loop, pump, spec, values.front(), ap, false);
            for (const FormatParts& v : values) {
                samples.push_back(timedUpdate(harness, v));
                peak = std::max(peak, TickerGlyphCache::bytes());
            }
        }
    report["glyphCache"] = glyphCacheReport(peak, TickerGlyphCache::drawnBytes() - drawnBefore, samples.size());
    nlohmann::json cost = timingsJSON(timings(samples), true);
    cost["note"] = costNote;
    report["updateCost"] = cost;
    report["updateCostWarm"] = warmCost(loop, pump, false);
    report["updateCostWarmViewText"] = warmCost(loop, pump, true);

    // Burst: twelve values 50 ms apart on a running clock with sweeps on, as the panel shows them.
    BurstCounts during, after;
    {
        Harness harness(loop, pump, coin(), coinValue(1250), SnapshotAppearance::light, false);
        if (Clock* clock = harness.clock())
            clock->setSpeed(1);
        TickerLayerDrawing::sweepsPaused = false;
        for (int v = 1229, i = 0; i < 12; v -= 21, ++i) {
            harness.swap(coinValue(v));
            harness.settle();
            if (pump)
                pump(std::chrono::milliseconds(50));
        }
        during = counts(harness);
        if (pump)
            pump(std::chrono::milliseconds(600));
        after = counts(harness);
    }
    TickerStyle style;
    style.size = 13;
    style.weight = gfx::FontWeight::semibold;
    style.rolls = true;
    style.rounded = true;
    style.tracking = -0.2;
    const int shown = int(TickerLayout::make(coinValue(998), style).number.size());
    report["burst"] = {{"layersDuring", countsJSON(during)},
                       {"layersAfterSettle", countsJSON(after)},
                       {"glyphsShown", shown},
                       {"pass", after.cells >= 0 && after.cells == shown && after.leaving == 0}};
    report["pass"] = verdict(report);
    report["note"] = reportNote;
    return report;
}

bool TickerCheck::write(const nlohmann::json& report, const std::string& path)
{
    if (!JSONOutput::write(report, path))
        return false;
    std::fprintf(stderr, "ticker-check: %s -> %s\n", report.value("pass", false) ? "PASS" : "FAIL", path.c_str());
    return true;
}

void TickerCheck::runIfRequested(const QaSwitches& qa)
{
    const std::optional<std::string> path = qa.value("QELVANE_TICKER_CHECK");
    if (!path)
        return;
    RealTimeMainLoop loop;
    const nlohmann::json report = run(loop, [&loop](Duration d) { loop.runFor(d); });
    write(report, *path);
}

} // namespace qelvane
