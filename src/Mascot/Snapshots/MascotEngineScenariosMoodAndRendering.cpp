#include "Mascot/Snapshots/MascotEngineScenarios.h"

#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Util/AppClock.h"
#include "Core/Util/Format.h"
#include "Mascot/Characters/MascotRoster.h"
#include "Mascot/Engine/MascotAnimator.h"
#include "Mascot/Engine/MascotStateMachine.h"
#include "Mascot/Engine/MoodLine.h"
#include "Mascot/Model/MascotCharacter.h"
#include "Mascot/Render/MascotRenderer.h"
#include "Mascot/Snapshots/Sheet.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Metrics/Readers/Processes/ProcessDisplayName.h"
#include "Shop/Model/Catalog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

namespace qelvane {

namespace {

using M = MascotMood;

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

std::string kilobytes(std::size_t bytes) { return std::to_string(bytes / 1024); }
std::string kilobytes(std::size_t after, std::size_t before) { return kilobytes(after - std::min(after, before)); }

struct MoodCase {
    MetricsSnapshot sample;
    MascotBehavior behavior;
    MascotMood mood;
    std::optional<Gait> gait;
    TemperatureUnit unit;
    const char* prefix;
};

// The three mood sentences of one case, 8 s apart, joined by " | ".
std::string moodTexts(const MoodCase& mood)
{
    MascotStateMachine machine;
    const MascotCharacter& cat = MascotRoster::library().character(MascotID("cat"));
    MascotState state = machine.update(mood.sample, mood.behavior, cat, MascotEngineScenarios::t0(), 90);
    state.mood = mood.mood;
    if (mood.gait)
        state.gait = *mood.gait;
    const MoodLine::ProcessNameSplitter split = ProcessDisplayName::partsAs<MoodLine::ProcessNameParts>;
    std::string joined;
    for (int k = 0; k < 3; ++k) {
        joined += (k ? " | " : "") +
            MoodLine::text(state, mood.sample, "Vadiz", MascotEngineScenarios::t0().addingSeconds(8 * k),
                           mood.behavior.speedSource, mood.unit, split);
    }
    return joined;
}

// The running cycle of a catalogued mascot's tray frames and its ink, for the ink table.
class InkSurvey {
public:
    explicit InkSurvey(const MascotCharacter& character)
        : m_character(character), m_widthPx(int(std::trunc(2 * character.menuBarSize().width))),
          m_heightPx(int(std::trunc(2 * character.menuBarSize().height)))
    {}

    std::vector<MascotEngineScenarios::InkStats> cycle(MascotMood mood, MascotAccessories accessories = {}) const
    {
        const int count = Sheet::atLeastOne(m_character.frameCount(mood, MascotRenderTarget::menuBarTemplate));
        std::vector<MascotEngineScenarios::InkStats> stats;
        for (int i = 0; i < count; ++i) {
            const MascotDrawRequest request = Sheet::request(MascotRenderTarget::menuBarTemplate, mood, accessories,
                                                             Sheet::cyclePhase(i, count), m_character.menuBarSize());
            if (auto frame = Sheet::frame(m_character, request, m_widthPx, m_heightPx, 2))
                stats.push_back(MascotEngineScenarios::inkStats(*frame));
        }
        return stats;
    }

    int widthPx() const { return m_widthPx; }

private:
    const MascotCharacter& m_character;
    int m_widthPx;
    int m_heightPx;
};

struct InkRange {
    int low;
    int high;
    void widen(const MascotEngineScenarios::InkStats& stats)
    {
        if (stats.pixels == 0)
            return;
        low = std::min(low, stats.minX);
        high = std::max(high, stats.maxX);
    }
};

std::string paddedId(const std::string& id)
{
    std::string text = id.substr(0, std::min<std::size_t>(id.size(), 10));
    text.resize(10, ' ');
    return text;
}

} // namespace

void MascotEngineScenarios::moodCopy(Lines& lines)
{
    lines.push_back("## P1-11 / P1-35  Mood line: units, no invented numbers, culprit and winning source");
    MetricsSnapshot noSensors = MetricsFixtures::snapshot(MetricsFixture::hot);
    noSensors.thermal.cpuC.reset();
    noSensors.thermal.cpuMaxC.reset();
    noSensors.thermal.socC.reset();
    MetricsSnapshot gpuWinning = MetricsFixtures::snapshot(MetricsFixture::normal);
    if (gpuWinning.gpu)
        gpuWinning.gpu->utilization = 0.88;
    gpuWinning.cpu.total = 0.2;
    MascotBehavior busiest = defaultBehavior();
    busiest.speedSource = LoadSource::busiest;

    const MoodCase cases[] = {
        {MetricsFixtures::snapshot(MetricsFixture::hot), defaultBehavior(), M::overheated, std::nullopt,
         TemperatureUnit::fahrenheit, "  overheated \u00B0F: "},
        {noSensors, defaultBehavior(), M::overheated, std::nullopt, TemperatureUnit::celsius,
         "  overheated, no sensors: "},
        {MetricsFixtures::snapshot(MetricsFixture::stress), defaultBehavior(), M::running, Gait::sprinting,
         TemperatureUnit::celsius, "  stress, sprinting: "},
        {gpuWinning, busiest, M::running, Gait::running, TemperatureUnit::celsius, "  busiest (GPU winning): "},
        {MetricsFixtures::snapshot(MetricsFixture::lowBattery), defaultBehavior(), M::lowBattery, std::nullopt,
         TemperatureUnit::celsius, "  low battery: "},
    };
    const std::function<void(const std::string&)> checks[] = {
        [&](const std::string& t) {
            check(contains(t, "\u00B0F") && !contains(t, "\u00B0C") && !contains(t, " \u00B0"),
                  "\u00B0F, no space before the unit", lines);
        },
        [&](const std::string& t) { check(!contains(t, "\u00B0"), "no invented temperature", lines); },
        [&](const std::string& t) { check(contains(t, "leads the pack"), "names the culprit at sprint", lines); },
        [&](const std::string& t) { check(contains(t, "GPU 88%"), "Busiest names the winning source", lines); },
        [](const std::string&) {},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const std::string texts = moodTexts(cases[k]);
        lines.push_back(cases[k].prefix + texts);
        checks[k](texts);
    }
}

void MascotEngineScenarios::phaseContinuity(Lines& lines)
{
    lines.push_back("## P1-21  Tray phase continuity (MascotAnimator stepped on a fake clock at 20 ms)");
    AppSettings settings(DefaultsStore::ephemeral({}));
    settings.menuBar.animateWithReduceMotion.set(true);
    // A loop that is never run: the scenario moves the animator itself, tick by tick.
    VirtualMainLoop loop;
    MascotRenderer renderer(MascotRoster::library(), loop);
    const FixedClock wallClock(t0());
    MascotAnimator animator(MascotAnimator::Dependencies{.settings = settings,
                                                         .renderer = renderer,
                                                         .library = MascotRoster::library(),
                                                         .loop = loop,
                                                         .clock = wallClock});
    Duration fake = loop.now();
    animator.setClockOverride([&fake] { return fake; });
    int published = 0;
    animator.setOnMenuBarFrame([&published](const gfx::Image&) { ++published; });
    animator.installSleepObservers();
    animator.invalidateFrames();
    animator.rescheduleIfNeeded(true);

    constexpr Duration kTick = std::chrono::milliseconds(20);
    const auto step = [&](double seconds) {
        const int ticks = int(seconds / 0.02);
        for (int n = 0; n < ticks; ++n) {
            fake += kTick;
            animator.advance(fake);
        }
    };
    MascotState running;
    running.mood = M::running;
    running.load = 0.5;
    running.gait = Gait::running;
    running.cyclesPerSecond = 1.6;

    animator.apply(running);
    step(1.3);
    const double p1 = animator.phase();
    MascotState panic = running;
    panic.mood = M::panic;
    animator.apply(panic);
    step(0.02);
    const double p2 = animator.phase();
    lines.push_back("  running phase " + Format::fixed(p1, 3) + " -> panic, next tick phase " + Format::fixed(p2, 3));
    check(p1 < p2 && p2 - p1 < 0.1, "running -> panic keeps the stride (no reset to 0)", lines);

    animator.apply(running);
    step(0.4);
    const double p3 = animator.phase();
    MascotState sitting = running;
    sitting.mood = M::sitting;
    sitting.cyclesPerSecond = 0.25;
    animator.apply(sitting);
    const MascotMood shownAtOnce = animator.visual().mood;
    double waited = 0;
    while (animator.visual().mood == M::running && waited < 2.0) {
        fake += kTick;
        animator.advance(fake);
        waited += 0.02;
    }
    lines.push_back("  running at phase " + Format::fixed(p3, 3) +
                    " -> sitting: state=" + std::string(rawValue(animator.state().mood)) + " at once, tray kept " +
                    std::string(rawValue(shownAtOnce)) + " for " + std::to_string(long(waited * 1000)) +
                    " ms (until the stride wrapped)");
    check(animator.state().mood == M::sitting && waited > 0.05 && shownAtOnce == M::running,
          "logical state changes immediately; the run -> sit blend waits for the phase wrap", lines);
    lines.push_back("  frames published: " + std::to_string(published));
    // The animator's timer goes with it at the end of this scope.
}

void MascotEngineScenarios::rendererCache(Lines& lines)
{
    lines.push_back("## P1-34 / P1-19 / P1-44  Renderer cache (pixel bytes)");
    VirtualMainLoop loop;
    MascotRenderer renderer(MascotRoster::library(), loop);
    const MascotID robot("robot");

    renderer.menuBarFrames(robot, M::running, {}, 0, false, false);
    const std::size_t b0 = renderer.cachedBytes();
    renderer.menuBarFrames(robot, M::running, {}, 1, false, false);
    const std::size_t b1 = renderer.cachedBytes();
    renderer.menuBarFrames(robot, M::running, {}, 0, true, false);
    const std::size_t b2 = renderer.cachedBytes();
    lines.push_back("  robot run loop " + kilobytes(b0) + " KB, + band 1 " + kilobytes(b1, b0) + " KB, + blink loop " +
                    kilobytes(b2, b1) + " KB");
    check(b1 - std::min(b1, b0) <= 102400 && b2 - std::min(b2, b1) <= 102400,
          "cache growth per band and for blink <= 100 KB per mascot", lines);

    renderer.menuBarFrames(robot, M::sitting, {}, 3, false, false);
    const std::size_t c0 = renderer.cachedBytes();
    renderer.menuBarFrames(robot, M::sitting, {}, 0, false, false);
    const std::size_t c1 = renderer.cachedBytes();
    check(c1 == c0, "non-run moods ignore the band (one sit loop for every band)", lines);

    renderer.colorFrames(robot, M::running, {}, 44, 0);
    renderer.colorFrames(robot, M::running, {}, 88, 0);
    renderer.colorFrames(MascotID("cat"), M::running, {}, 44, 0);
    const std::size_t before = renderer.cachedBytes();
    renderer.purge({robot});
    lines.push_back("  before purge " + kilobytes(before) + " KB, after purge(except: [robot]) " +
                    kilobytes(renderer.cachedBytes()) + " KB");
    const std::size_t after = renderer.cachedBytes();
    renderer.colorFrames(robot, M::running, {}, 44, 0);
    renderer.menuBarFrames(robot, M::running, {}, 0, false, false);
    check(after < before && renderer.cachedBytes() == after,
          "purge drops other mascots and non-header color sizes, keeps tray + 44 pt loops", lines);
}

void MascotEngineScenarios::templateInk(Lines& lines)
{
    lines.push_back("## P1-20 / P1-23  Tray template ink per mascot (@2x, run loop): mean ink px, mean ink width / "
                    "canvas");
    static const std::pair<MascotMood, MascotAccessories> otherMoods[] = {
        {M::panic, {}},    {M::overheated, {}}, {M::lowBattery, {}},  {M::offline, {MascotAccessories::umbrella}},
        {M::sleeping, {}}, {M::sitting, {}},    {M::celebrating, {}},
    };
    for (const CatalogItem& item : Catalog::all()) {
        const MascotCharacter& character = MascotRoster::library().character(item.id);
        const InkSurvey survey(character);
        const std::vector<InkStats> run = survey.cycle(M::running);
        if (run.empty())
            continue;
        long inkSum = 0;
        long spanSum = 0;
        InkRange runRange{run.front().minX, run.front().maxX};
        for (const InkStats& stats : run) {
            inkSum += stats.pixels;
            spanSum += stats.maxX - stats.minX + 1;
            runRange.low = std::min(runRange.low, stats.minX);
            runRange.high = std::max(runRange.high, stats.maxX);
        }
        const long count = long(run.size());
        const long meanInk = inkSum / count;
        const double widthShare = survey.widthPx() > 0 ? double(spanSum) / double(count) / survey.widthPx() : 0;
        InkRange allRange = runRange;
        for (const auto& [mood, accessories] : otherMoods) {
            for (const InkStats& stats : survey.cycle(mood, accessories))
                allRange.widen(stats);
        }
        const std::string row = paddedId(item.id.rawValue()) + " canvas " +
            std::to_string(long(character.menuBarSize().width)) + " pt  ink " + std::to_string(meanInk) +
            " px  width " + std::to_string(long(widthShare * 100)) + "%  run x " + std::to_string(runRange.low) +
            "..." + std::to_string(runRange.high) + ", all moods x " + std::to_string(allRange.low) + "..." +
            std::to_string(allRange.high) + " of " + std::to_string(survey.widthPx()) + " px";
        if (item.id.rawValue() == "robot")
            check(widthShare >= 0.6 && meanInk >= 450, row, lines);
        else if (item.id.rawValue() == "ruvadi")
            check(widthShare >= 0.6, row, lines);
        else
            lines.push_back("        " + row);
    }
}

} // namespace qelvane
