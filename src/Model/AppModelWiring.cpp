/*
 * Connects the shop, the mascot, the event bus, the weather store and the metrics store through
 * callbacks, and starts and stops them together. A metrics sample goes first to the economy, then
 * to the calm-down detection, then to the mascot, whose change of mood is posted as an event. The
 * metres run and the bytes downloaded follow last, as growth since the sample before. In the other
 * direction, the shop's callbacks move the mascot and post events, which the bus subscription
 * passes on to the economy.
 */
#include "Model/AppModel.h"

#include "Core/Runtime/Log.h"
#include "Core/Util/Format.h"
#include "Metrics/Readers/Processes/ProcessDisplayName.h"

#include <algorithm>

namespace qelvane {

namespace {

constexpr std::string_view kWeatherCard = "weather";

} // namespace

void AppModel::wire()
{
    // onEquip is installed only further down and reports later changes, so the mascot worn now is
    // copied by hand.
    m_mascot.equip(m_shop.inventory().equipped());
    m_needsSetting = ObservationToken::started(m_loop, m_lifetime.guard([this] { m_policy.updateMenuBarNeeds(); }));
    m_weatherDemand = ObservationToken::started(m_loop, m_lifetime.guard([this] { updateWeatherDemand(); }));

    // The model's observer is the first; the notification controller's runs after it.
    m_metrics.addObserver(m_lifetime.guard([this](const MetricsSnapshot& snapshot) { observeSample(snapshot); }));

    m_shop.inventory().onEquip = m_lifetime.guard([this](const MascotID& id) {
        m_mascot.equip(id);
        m_events.post(AppEvent::mascotEquipped(id));
    });
    m_shop.onTryOnChange = m_lifetime.guard([this](const std::optional<MascotID>& id) { m_mascot.setTryOn(id); });
    // The setting is read inside the observed function, so the token follows it.
    m_goldenFishSetting = ObservationToken::started(m_loop, m_lifetime.guard([this] {
        m_shop.economy().setGoldenFishEnabled(m_settings.mascot.goldenFish.get());
    }));
    m_shop.achievements().onUnlock = m_lifetime.guard([this](AchievementID id) {
        m_events.post(AppEvent::achievementUnlocked(id));
        m_mascot.celebrate();
    });
    m_shop.onNotice = m_lifetime.guard([this](const ShopNotice& notice) {
        const auto& kind = notice.kind.value;
        if (std::holds_alternative<ShopNoticeKind::StreakSaved>(kind) ||
            std::holds_alternative<ShopNoticeKind::SecretUnlocked>(kind))
            m_mascot.celebrate();
    });
    // The events posted by this class, such as a new mood or the launch, also reach the economy
    // this way.
    m_events.subscribe(m_lifetime.guard([this](const AppEvent& event) {
        m_shop.economy().handle(event);
        if (event.kind() == AppEvent::Kind::mascotPurchased)
            m_mascot.celebrate();
    }));
}

void AppModel::updateWeatherDemand()
{
    const bool panelOpen = m_metrics.demand().isPanel();
    // This function runs again whenever something it read changes, so the store is told only of a
    // real difference.
    if (m_weather.panelOpen() != panelOpen)
        m_weather.setPanelOpen(panelOpen);
    // The effective Overview layout decides; reading it through the installed function makes this token
    // follow the layout and the legacy hidden list.
    const bool cardVisible = m_cardVisibility && m_cardVisibility(m_settings, kWeatherCard);
    if (m_weather.cardVisible() != cardVisible)
        m_weather.setCardVisible(cardVisible);
}

void AppModel::observeSample(const MetricsSnapshot& snapshot)
{
    const Date now = m_clock->now();
    std::optional<std::string> busiest;
    if (const auto row = snapshot.processes.busiestExcludingSelf())
        busiest = row->name;
    m_shop.economy().recordSample(snapshot.cpu.total, busiest, snapshot.thermal.hottestC());
    if (const auto episode = m_policy.update(snapshot, now))
        celebrateCalm(*episode, now);

    // Read after a possible cheer, so that only a change made by ingest() is posted.
    const MascotMood before = m_mascot.state().mood;
    m_mascot.ingest(snapshot);
    if (m_mascot.state().mood != before)
        m_events.post(AppEvent::moodEntered(m_mascot.state().mood));

    m_shop.economy().addDistance(m_mascot.sessionMeters() - m_lastMeters);
    m_lastMeters = m_mascot.sessionMeters();

    // A sample without a total keeps the old baseline, so the next one covers the gap: 1000, none,
    // 1600 adds 600.
    if (const auto total = snapshot.network.totalDownBytes) {
        // A counter that went back (a reset) only moves the baseline.
        if (m_lastDownBytes && *m_lastDownBytes < *total)
            m_shop.economy().addDownloaded(static_cast<double>(*total - *m_lastDownBytes));
        m_lastDownBytes = *total;
    }
}

std::string AppModel::cheerText(const CheerDetector::Episode& episode)
{
    std::string subject = "Your computer";
    if (episode.culprit)
        subject = ProcessDisplayName::text(*episode.culprit);
    return subject + " calmed down after " + Format::elapsed(episode.duration);
}

void AppModel::celebrateCalm(const CheerDetector::Episode& episode, Date now)
{
    const std::string text = cheerText(episode);
    m_lastCheer = Cheer{text, now};
    m_mascot.celebrate();
    Log::shell("cheer: " + text);
}

void AppModel::start()
{
    // Set again before the mascot starts, so the frames it reloads are those of the mascot worn
    // now.
    m_mascot.equip(m_shop.inventory().equipped());
    m_metrics.start();
    // Installs the pause watch once, reloads the frames and rebuilds the frame timer.
    m_mascot.start();
    m_shop.start();
    m_weather.start();
    // The flag is true while onboarding is still to be completed.
    m_events.post(AppEvent::appLaunched(!m_settings.general.hasCompletedOnboarding.peek()));
}

void AppModel::stop()
{
    // The source of the samples stops before the mascot and the shop that it feeds.
    m_metrics.stop();
    m_mascot.stop();
    m_shop.stop();
    m_weather.stop();
}

} // namespace qelvane
