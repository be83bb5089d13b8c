#pragma once

#include "Core/Runtime/Date.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Mascot/Model/Gait.h"
#include "Mascot/Model/MascotCharacter.h"
#include "Core/Mascot/MascotMood.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace qelvane {

class GeneralSettings;

// A frozen moment of the first run for captures: the page, the pretend load, the gift's time since
// opening and the outro's time.
struct OnboardingSnapshotState {
    int step = 0;
    double demoLoad = 0.35;
    std::optional<double> giftT{};
    std::optional<double> outroT{};
};

// The first run without drawing: the step, the pretend load, the gift and the launch-at-login choice, and
// the way out (the outro, then completion 1.6 s later, or at once under reduced motion). It reaches the
// world through hooks: the tray mascot's pretend load, the gift grant, the haptic, and completion.
class OnboardingFlow {
public:
    struct Hooks {
        GeneralSettings* general = nullptr;
        std::function<void(std::optional<double>)> demoOverride;
        std::function<void()> grantGift;
        // Whether this save had its welcome gift already (a replayed tour): the box then starts open.
        std::function<bool()> giftGranted;
        std::function<void()> haptic;
        // Sets the completed flag, inside the animation the flow's caller chooses.
        std::function<void(bool reduceMotion)> complete;
        std::function<Date()> now;
        MainLoop* loop = nullptr;
    };

    static constexpr double outroSeconds = 1.6;
    static constexpr double initialLoad = 0.35;

    explicit OnboardingFlow(Hooks hooks);
    // A flow that goes while shown hands the tray back; a completion still waiting counts as done.
    ~OnboardingFlow();
    OnboardingFlow(const OnboardingFlow&) = delete;
    OnboardingFlow& operator=(const OnboardingFlow&) = delete;

    // State (observed).
    int step() const { return m_step.get(); }
    double demoLoad() const { return m_demoLoad.get(); }
    double peekDemoLoad() const { return m_demoLoad.peek(); }
    std::optional<Date> giftOpenedAt() const { return m_giftOpenedAt.get(); }
    std::optional<bool> launchAtLoginChoice() const { return m_choice.get(); }
    std::optional<Date> finishingAt() const { return m_finishingAt.get(); }

    void setDemoLoad(double load);
    void setLaunchAtLoginChoice(bool on) { m_choice.set(on); }
    // To a step within 0...2.
    void go(int target);

    // Derived, with an optional frozen state.
    int effectiveStep(const std::optional<OnboardingSnapshotState>& frozen) const;
    double effectiveLoad(const std::optional<OnboardingSnapshotState>& frozen) const;
    // The choice once made; else on for a frozen state or a first-ever run; else the setting as it is.
    bool launchAtLogin(bool frozen) const;
    // The pretend load the tray mascot follows: the load while on the demo step, else none.
    std::optional<double> watchedLoad() const
    {
        return m_step.get() == 1 ? std::optional<double>(m_demoLoad.get()) : std::nullopt;
    }

    // The view came on screen (hands the tray its watched load) or left (hands it back to the samples).
    void appeared();
    void disappeared();
    // Hands the tray the watched load.
    void deliverOverride();

    // How long ago a gift granted before this tour counts as opened: long enough for the box to rest open.
    static constexpr double grantedGiftAge = 60;

    // The gift box: opens once, grants the gift once; a gift granted before the tour shows open from the
    // start, since opening it again pays nothing.
    void open();
    // "Let's go": the gift if still closed, the tray back to samples, the login choice written only when
    // it differs, then completion (at once under reduced motion, else after the outro).
    void finish(bool reduceMotion);

    // What the diorama shows per step.
    struct Scene {
        MascotMood mood;
        double load;
        double cyclesPerSecond;
        bool operator==(const Scene&) const = default;
    };
    static Scene scene(int step, double load, CycleRate rate, double sensitivity);

    // The demo page's words.
    static std::string gaitPhrase(Gait gait);
    static std::string gaitBadge(Gait gait);
    // The load as a whole percentage, halves away from zero ("35").
    static std::string percentText(double load);

private:
    void completeNow();

    Hooks m_hooks;
    Observable<int> m_step{0};
    Observable<double> m_demoLoad{initialLoad};
    Observable<std::optional<Date>> m_giftOpenedAt;
    Observable<std::optional<bool>> m_choice;
    Observable<std::optional<Date>> m_finishingAt;
    ScopedTimer m_completion;
    bool m_completionPending = false;
    bool m_shown = false;
};

} // namespace qelvane
