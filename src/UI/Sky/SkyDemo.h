#pragma once

#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Core/Runtime/QaSwitches.h"
#include "UI/DesignSystem/SkyPhase.h"
#include "UI/Sky/GoldenFish.h"
#include "UI/Sky/SkyConditions.h"
#include "UI/Sky/SkyScene.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

class AppClock;

// The header's QA driver: three observed inputs that replace the header's live ones while set (a sky, a
// culprit app, a pet counter), what the run's QA switches ask of the header, and a 48-s
// script that walks the header through its moments, one stderr line per step. Main thread only.
class SkyDemo {
public:
    SkyDemo() = default;
    SkyDemo(const SkyDemo&) = delete;
    SkyDemo& operator=(const SkyDemo&) = delete;

    // An equal value is stored without telling anyone; an equal pet token is not stored at all.
    const std::optional<SkyConditions>& conditions() const { return m_conditions.get(); }
    void setConditions(std::optional<SkyConditions> conditions) { m_conditions.set(std::move(conditions)); }
    const std::optional<SkyCulprit>& culprit() const { return m_culprit.get(); }
    void setCulprit(std::optional<SkyCulprit> culprit) { m_culprit.set(std::move(culprit)); }
    std::int64_t petToken() const { return m_petToken.get(); }
    void setPetToken(std::int64_t token)
    {
        if (token != m_petToken.peek())
            m_petToken.set(token);
    }

    // QELVANE_HEADER_DEMO present (whatever its value): the header plays the script when it comes on screen.
    static bool isEnabled(const QaSwitches& qa);
    // QELVANE_QA_NO_HEADER present: the live header is a grey placeholder.
    static bool hideHeader(const QaSwitches& qa);
    // QELVANE_QA_SKY_PHASE: the live sky's phase, when the value is exactly "dawn", "day", "dusk" or "night".
    static std::optional<SkyPhase> forcePhase(const QaSwitches& qa);
    // The phase a switch value names (none when absent or anything else).
    static std::optional<SkyPhase> phaseFrom(const char* value);

    // What the header does for the script's steps.
    struct Callbacks {
        std::function<void()> pet;
        std::function<void()> pickup;
        std::function<void(std::optional<GoldenFishFrame>)> fish;
        std::function<void()> celebrate;
        std::function<void()> swap;
        std::function<void(bool)> compact;
    };
    struct Step {
        double due; // seconds after the start
        std::string_view name;
    };
    static const std::array<Step, 17>& script();
    // The app the script shows as the culprit during its storm (no desktop icon: the generic glyph).
    static SkyCulprit sampleCulprit();
    // One step's line: "sky-demo <wall s since 1970, 3 decimals> <elapsed, 2 decimals> <name>\n".
    static std::string line(double unixSeconds, double elapsed, std::string_view name);

    // One run of the script. Due times count from the start on the wall clock: a late step does not delay
    // the next ones, and overdue steps run back to back. Cancelled (its header gone), the remaining steps
    // run at once, still writing their lines; the demo's own properties are left alone once it is gone.
    class Run {
    public:
        void cancel();
        bool isFinished() const { return m_next >= script().size(); }
        std::size_t stepsDone() const { return m_next; }

    private:
        friend class SkyDemo;
        void advance(std::uint64_t generation);
        void perform(const Step& step);

        MainLoop* m_loop = nullptr;
        const AppClock* m_clock = nullptr;
        double m_start = 0;
        std::size_t m_next = 0;
        std::uint64_t m_generation = 0;
        bool m_cancelled = false;
        TimerHandle m_timer;
        Callbacks m_callbacks;
        std::function<void(const std::string&)> m_write;
        SkyDemo* m_demo = nullptr;
        std::weak_ptr<const void> m_demoAlive;
        std::optional<GoldenFishFrame> m_fish;
        std::weak_ptr<Run> m_self;
    };
    // Starts the script at once (its "calm" step runs now). `write` gets each line; none: standard error.
    std::shared_ptr<Run> run(MainLoop& loop, const AppClock& clock, Callbacks callbacks,
                             std::function<void(const std::string&)> write = {});

private:
    Observable<std::optional<SkyConditions>> m_conditions;
    Observable<std::optional<SkyCulprit>> m_culprit;
    Observable<std::int64_t> m_petToken{0};
    Lifetime m_lifetime;
};

} // namespace qelvane
