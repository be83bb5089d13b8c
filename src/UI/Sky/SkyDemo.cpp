/*
 * Plays a fixed, timed script that feeds sample skies, a sample culprit and header callbacks, and
 * reads the QA switches. run() builds a shared Run and performs the first step before it returns.
 * From then on advance() performs whatever is due, arms one timer for the next step and returns,
 * and that timer calls advance() again. A generation number ties a pending call to the state it
 * was made for: cancel() and each new timer raise it, so an older call that still arrives does
 * nothing.
 */
#include "UI/Sky/SkyDemo.h"

#include "Core/Runtime/Clocks.h"
#include "Core/Util/AppClock.h"
#include "Core/Util/Format.h"
#include "Core/Util/RawEnum.h"

#include <cstdio>
#include <cstdlib>

namespace qelvane {

bool SkyDemo::isEnabled(const QaSwitches& qa) { return qa.has("QELVANE_HEADER_DEMO"); }

bool SkyDemo::hideHeader(const QaSwitches& qa) { return qa.has("QELVANE_QA_NO_HEADER"); }

std::optional<SkyPhase> SkyDemo::forcePhase(const QaSwitches& qa)
{
    // The string stays in this local because phaseFrom() gets a bare pointer into it.
    const std::optional<std::string> value = qa.value("QELVANE_QA_SKY_PHASE");
    return phaseFrom(value ? value->c_str() : nullptr);
}

std::optional<SkyPhase> SkyDemo::phaseFrom(const char* value)
{
    if (!value)
        return std::nullopt;
    const std::string_view text(value);
    for (SkyPhase phase : {SkyPhase::dawn, SkyPhase::day, SkyPhase::dusk, SkyPhase::night})
        if (rawValue(phase) == text)
            return phase;
    return std::nullopt;
}

const std::array<SkyDemo::Step, 17>& SkyDemo::script()
{
    // Due times must rise, since advance() looks no further than the next step. A name selects its
    // branch in perform(); "done" has no branch there, so that step just writes its line.
    static const std::array<Step, 17> steps{{{0, "calm"},
                                             {1.5, "pet"},
                                             {3, "pickup"},
                                             {4.5, "fish"},
                                             {6.5, "catch"},
                                             {8, "celebrate"},
                                             {9.5, "swap"},
                                             {11, "breezy"},
                                             {15, "rain"},
                                             {19, "storm"},
                                             {24, "heatwave"},
                                             {28, "offline"},
                                             {32, "dusk"},
                                             {37, "night"},
                                             {42, "compact"},
                                             {45, "full"},
                                             {48, "done"}}};
    return steps;
}

SkyCulprit SkyDemo::sampleCulprit() { return SkyCulprit{"gcc", "/usr/bin/gcc"}; }

std::string SkyDemo::line(double unixSeconds, double elapsed, std::string_view name)
{
    return "sky-demo " + Format::fixed(unixSeconds, 3) + " " + Format::fixed(elapsed, 2) + " " + std::string(name) +
        "\n";
}

std::shared_ptr<SkyDemo::Run> SkyDemo::run(MainLoop& loop, const AppClock& clock, Callbacks callbacks,
                                           std::function<void(const std::string&)> write)
{
    auto run = std::make_shared<Run>();
    run->m_loop = &loop;
    run->m_clock = &clock;
    run->m_start = clock.now().secondsSinceReferenceDate();
    run->m_callbacks = std::move(callbacks);
    // The default writer flushes after a line, so it can be read at the moment the step happens.
    run->m_write = write ? std::move(write) : [](const std::string& text) {
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    };
    run->m_demo = this;
    // m_demo is a plain pointer; this token is how perform() learns that the demo is gone.
    run->m_demoAlive = m_lifetime.token();
    // Must be set before advance(), whose timer callback locks it and calls through the result
    // unchecked. It is weak so that the run does not own itself.
    run->m_self = run;
    run->advance(0);
    return run;
}

void SkyDemo::Run::cancel()
{
    // A second cancel, or one after the last step, changes nothing.
    if (m_cancelled || isFinished())
        return;
    m_cancelled = true;
    m_timer.cancel();
    // Raising the generation makes a timer call already under way stale, and the posted call
    // carries the new number, which advance() accepts. The posted closure also holds the run until
    // then.
    const std::uint64_t generation = ++m_generation;
    // The rest runs on the next turn, after the header has finished going away.
    m_loop->post([self = m_self.lock(), generation] {
        if (self)
            self->advance(generation);
    });
}

void SkyDemo::Run::advance(std::uint64_t generation)
{
    if (generation != m_generation)
        return;
    // Performs overdue steps in one go. With 10 s elapsed and "celebrate" (8) next, it and "swap"
    // (9.5) run now, and a timer of about 1 s is armed for "breezy" (11).
    while (!isFinished()) {
        const Step& step = script()[m_next];
        const double elapsed = m_clock->now().secondsSinceReferenceDate() - m_start;
        const double wait = step.due - elapsed;
        // Once cancelled the wait is ignored, so the loop runs through to the end of the script.
        if (wait > 0 && !m_cancelled) {
            const std::uint64_t next = ++m_generation;
            // The timer holds the run, so it plays out even when its header lets go of it.
            m_timer = m_loop->postAfter(
                durationFromSeconds(wait), Duration::zero(), [self = m_self.lock(), next] { self->advance(next); },
                TimerClock::bootTime);
            return;
        }
        // Counted before it is performed, so code reached from perform() already sees this step in
        // stepsDone() and isFinished().
        ++m_next;
        perform(step);
    }
}

void SkyDemo::Run::perform(const Step& step)
{
    // Counted from the reference date; the line adds the offset to 1970, while the elapsed time
    // needs none.
    const double now = m_clock->now().secondsSinceReferenceDate();
    m_write(line(now + Date::referenceDateUnixSeconds, now - m_start, step.name));
    // Taken after the line is written and before m_demo is used. The callbacks do not depend on
    // it.
    const bool demoAlive = !m_demoAlive.expired();
    const auto call = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    const auto sky = [&](SkyPhase phase, SkyConditions::Preset preset) {
        if (demoAlive)
            m_demo->setConditions(SkyConditions::preset(phase, preset));
    };
    const auto showFish = [&](std::optional<GoldenFishFrame> frame) {
        if (m_callbacks.fish)
            m_callbacks.fish(std::move(frame));
    };
    const std::string_view n = step.name;
    using P = SkyConditions::Preset;
    if (n == "calm") {
        sky(SkyPhase::day, P::calm);
    } else if (n == "pet") {
        call(m_callbacks.pet);
    } else if (n == "pickup") {
        call(m_callbacks.pickup);
    } else if (n == "fish") {
        // Kept in m_fish so that "catch", due 2 s later, marks this same fish as caught.
        m_fish = GoldenFishFrame{now, std::nullopt, 5, std::nullopt, 4.6};
        showFish(m_fish);
    } else if (n == "catch") {
        if (m_fish)
            m_fish->caughtTime = now;
        showFish(m_fish);
    } else if (n == "celebrate") {
        call(m_callbacks.celebrate);
        showFish(std::nullopt);
    } else if (n == "swap") {
        call(m_callbacks.swap);
    } else if (n == "breezy") {
        sky(SkyPhase::day, P::breezy);
    } else if (n == "rain") {
        sky(SkyPhase::day, P::rain);
    } else if (n == "storm") {
        sky(SkyPhase::day, P::storm);
        // The culprit stays from the storm (19 s) until the heatwave step clears it (24 s).
        if (demoAlive)
            m_demo->setCulprit(sampleCulprit());
    } else if (n == "heatwave") {
        sky(SkyPhase::day, P::heatwave);
        if (demoAlive)
            m_demo->setCulprit(std::nullopt);
    } else if (n == "offline") {
        sky(SkyPhase::day, P::offline);
    } else if (n == "dusk") {
        sky(SkyPhase::dusk, P::calm);
    } else if (n == "night") {
        sky(SkyPhase::night, P::calm);
    } else if (n == "compact") {
        sky(SkyPhase::day, P::calm);
        if (m_callbacks.compact)
            m_callbacks.compact(true);
    } else if (n == "full") {
        // Leaves the sky alone, so the calm day set by "compact" stays.
        if (m_callbacks.compact)
            m_callbacks.compact(false);
    }
}

} // namespace qelvane
