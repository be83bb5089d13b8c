#include "UI/Screens/Onboarding/OnboardingFlow.h"

#include "Core/Settings/GeneralSettings.h"

#include <cmath>

namespace qelvane {

OnboardingFlow::OnboardingFlow(Hooks hooks) : m_hooks(std::move(hooks))
{
    if (m_hooks.giftGranted && m_hooks.giftGranted())
        m_giftOpenedAt.set((m_hooks.now ? m_hooks.now() : Date::now()).addingSeconds(-grantedGiftAge));
}

OnboardingFlow::~OnboardingFlow()
{
    // Going with the panel hands the tray mascot back to the samples.
    if (m_shown)
        disappeared();
    if (m_completionPending) {
        m_completion.cancel();
        completeNow();
    }
}

void OnboardingFlow::setDemoLoad(double load)
{
    m_demoLoad.set(std::clamp(std::isfinite(load) ? load : 0.0, 0.0, 1.0));
    if (m_shown)
        deliverOverride();
}

void OnboardingFlow::go(int target)
{
    m_step.set(std::clamp(target, 0, 2));
    if (m_shown)
        deliverOverride();
}

int OnboardingFlow::effectiveStep(const std::optional<OnboardingSnapshotState>& frozen) const
{
    return frozen ? frozen->step : m_step.get();
}

double OnboardingFlow::effectiveLoad(const std::optional<OnboardingSnapshotState>& frozen) const
{
    return frozen ? frozen->demoLoad : m_demoLoad.get();
}

bool OnboardingFlow::launchAtLogin(bool frozen) const
{
    if (const std::optional<bool> choice = m_choice.get())
        return *choice;
    if (frozen || !m_hooks.general || !m_hooks.general->hasFinishedOnboardingOnce.get())
        return true;
    return m_hooks.general->launchAtLogin.get();
}

void OnboardingFlow::appeared()
{
    m_shown = true;
    deliverOverride();
}

void OnboardingFlow::disappeared()
{
    m_shown = false;
    if (m_hooks.demoOverride)
        m_hooks.demoOverride(std::nullopt);
}

void OnboardingFlow::deliverOverride()
{
    if (m_hooks.demoOverride)
        m_hooks.demoOverride(watchedLoad());
}

void OnboardingFlow::open()
{
    if (m_giftOpenedAt.peek())
        return;
    if (m_hooks.haptic)
        m_hooks.haptic();
    m_giftOpenedAt.set(m_hooks.now ? m_hooks.now() : Date::now());
    if (m_hooks.grantGift)
        m_hooks.grantGift();
}

void OnboardingFlow::finish(bool reduceMotion)
{
    if (m_finishingAt.peek() || m_completionPending)
        return;
    if (!m_giftOpenedAt.peek())
        open();
    if (m_hooks.demoOverride)
        m_hooks.demoOverride(std::nullopt);
    if (m_hooks.general) {
        const bool wanted = launchAtLogin(false);
        if (m_hooks.general->launchAtLogin.peek() != wanted)
            m_hooks.general->launchAtLogin.set(wanted);
    }
    if (reduceMotion || !m_hooks.loop) {
        if (m_hooks.complete)
            m_hooks.complete(true);
        return;
    }
    m_finishingAt.set(m_hooks.now ? m_hooks.now() : Date::now());
    m_completionPending = true;
    m_completion = m_hooks.loop->postAfter(durationFromSeconds(outroSeconds), Duration{}, [this] { completeNow(); });
}

void OnboardingFlow::completeNow()
{
    m_completionPending = false;
    if (m_hooks.complete)
        m_hooks.complete(false);
}

OnboardingFlow::Scene OnboardingFlow::scene(int step, double load, CycleRate rate, double sensitivity)
{
    if (step <= 0)
        return {MascotMood::celebrating, 0, 1.1};
    if (step == 1) {
        const double L = std::clamp(std::isfinite(load) ? load : 0.0, 0.0, 1.0);
        const double cps = rate.lower + (rate.upper - rate.lower) * std::pow(L, sensitivity);
        return {L < 0.05 ? MascotMood::sleeping : MascotMood::running, load, cps};
    }
    return {MascotMood::running, 0.3, 1.4};
}

std::string OnboardingFlow::gaitPhrase(Gait gait)
{
    switch (gait) {
    case Gait::napping: return "napping";
    case Gait::strolling: return "strolling";
    case Gait::trotting: return "trotting";
    case Gait::running: return "running";
    case Gait::sprinting: return "sprinting";
    case Gait::zoomies: break;
    }
    return "doing zoomies";
}

std::string OnboardingFlow::gaitBadge(Gait gait)
{
    switch (gait) {
    case Gait::napping: return "Napping";
    case Gait::strolling: return "Strolling";
    case Gait::trotting: return "Trotting";
    case Gait::running: return "Running";
    case Gait::sprinting: return "Sprinting";
    case Gait::zoomies: break;
    }
    return "Zoomies";
}

std::string OnboardingFlow::percentText(double load)
{
    const double v = std::isfinite(load) ? load * 100 : 0;
    return std::to_string(static_cast<long long>(std::round(v)));
}

} // namespace qelvane
