#include "Shop/State/EconomyEngine.h"

namespace qelvane {

EconomyEngine::EconomyEngine(const ShopState& state, Wallet& wallet, Inventory& inventory,
                             AchievementTracker& achievements, const AppClock& clock, Calendar calendar,
                             const MonotonicSource& monotonic, const UserActivitySource& activity,
                             const EconomyEvents& events)
    : m_events(events), m_days(state, clock, std::move(calendar), monotonic, events),
      m_activity(state, m_days, wallet, inventory, achievements, events),
      m_goldenFish(state, m_days, m_activity, wallet, achievements, events),
      m_checkIn(state, m_days, wallet, inventory, achievements, events),
      m_passive(m_days, m_activity, wallet, inventory, activity, events)
{}

void EconomyEngine::handle(const AppEvent& event)
{
    const Date now = m_days.wallNow();
    switch (event.kind()) {
    case AppEvent::Kind::panelOpened:
        m_days.observeClock();
        m_activity.notePanelOpened(now);
        m_goldenFish.openPanelSession(now);
        m_events.onScheduleChange();
        break;
    case AppEvent::Kind::panelClosed:
        m_goldenFish.closePanelSession(now);
        // The first-run flow hands the gift out itself; a panel closed before that step must not.
        if (!m_activity.welcomeGiftGranted() && !m_activity.defersWelcomeGift())
            m_activity.grantWelcomeGiftIfNeeded();
        break;
    case AppEvent::Kind::mascotPetted: m_activity.notePetted(now); break;
    case AppEvent::Kind::processQuit: m_activity.noteProcessQuit(); break;
    case AppEvent::Kind::moodEntered: m_activity.enterMood(event.as<AppEvent::MoodEntered>()->mood, now); break;
    case AppEvent::Kind::appLaunched:
    case AppEvent::Kind::mascotPurchased:
    case AppEvent::Kind::mascotEquipped:
    case AppEvent::Kind::achievementUnlocked:
    case AppEvent::Kind::fishGranted:
    case AppEvent::Kind::goldenFishCaught: return;
    }
    m_events.onChange();
}

} // namespace qelvane
