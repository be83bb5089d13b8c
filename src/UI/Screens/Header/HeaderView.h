#pragma once

#include "Core/Events/EventBus.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Core/Identifiers/MascotID.h"
#include "Core/Mascot/MascotMood.h"
#include "Toolkit/Graphics/Color.h"
#include "Toolkit/Views/Animation.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/SkyPhase.h"
#include "Shop/State/EconomyEngine.h"
#include "UI/Sky/GoldenFish.h"
#include "UI/Sky/SkyDemo.h"
#include "UI/Sky/SkyConditions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qelvane {

class AppClock;
class PanelNavigation;
class SkyWeatherFeed;

// The panel's sky weather for the header, put there by the panel's root; none in captures.
struct SkyWeatherKey {
    using Value = const SkyWeatherFeed*;
    static Value defaultValue() { return nullptr; }
};

// The panel's header above the tabs: the sky of the shown mascot under the live conditions, 128 pt high,
// 56 when compact, and in the full header a scrim with the greeting and the mood line. Live the sky moves;
// in a capture it is the painted still moment and greets "Orwen".
struct HeaderView {
    bool compact = false;
    // Fixed inputs of snapshot scenes: the sky (no real weather folded in), a golden fish, pickup times.
    std::optional<SkyConditions> conditionsOverride{};
    std::optional<GoldenFishFrame> fishOverride{};
    std::optional<std::vector<double>> pickupsOverride{};
    // Header text on a light sky.
    static const gfx::Color darkInk;
    // How long a Fish pickup holds the old balance before the pill bumps.
    static constexpr double pickupHoldSeconds = 1.1;

    // The header's own state, for as long as it is shown.
    struct Local {
        Observable<int> coinBump{0};
        Observable<std::optional<std::int64_t>> heldBalance;
        Observable<std::vector<double>> pickups;
        Observable<double> pillWidth{76}; // the Fish balance pill's width, which bounds the greeting
        Observable<std::vector<double>> celebrations;
        Observable<int> swapToken{0};
        // The purchase hold: the pill's roll duration while it rolls down, and the pending release.
        Observable<std::optional<double>> coinRoll;
        ScopedTimer holdTask;
        // Set once by the entrance (the right column grows in).
        Observable<bool> appeared{false};
        // The golden fish in the sky, kept in step with the economy (live only).
        std::unique_ptr<GoldenFishDirector> fish;
        // The app's events, heard one by one; one equal to the event recorded before it runs nothing, so the
        // header keeps that event (the bus's last one when it began to listen).
        EventBus* bus = nullptr;
        EventBus::Token subscription{};
        std::optional<AppEvent> lastEvent;
        // The QA demo: its sky, culprit and pets replace the live ones while set; its script runs while the
        // header is on screen (what is left of it runs at once, touching nothing here, when it goes).
        SkyDemo demo;
        std::shared_ptr<SkyDemo::Run> demoRun;
        Lifetime lifetime;

        Local() = default;
        Local(const Local&) = delete;
        Local& operator=(const Local&) = delete;
        ~Local()
        {
            if (bus)
                bus->unsubscribe(subscription);
            if (demoRun)
                demoRun->cancel();
        }
    };

    bool operator==(const HeaderView&) const = default;
    views::View body(views::Ctx& cx, Local& local) const;

    // The header's height: 56 pt compact, else 128.
    static double height(bool compact);
    // What fills the header: nothing without a model, a grey plate while the QA demo hides it (live only),
    // else the sky.
    enum class Content { nothing, demoPlate, sky };
    static Content content(bool hasModel, bool demoHidesHeader, bool snapshot);
    // The sky held still, no live conditions or weather folded in: a scene's, else the QA demo's.
    static std::optional<SkyConditions> fixedSky(const std::optional<SkyConditions>& sceneSky,
                                                 const std::optional<SkyConditions>& demoSky);
    // The mascot in the sky: the Shop tab's preview, else the one tried on, else the equipped one.
    static MascotID shownMascot(MascotID equipped, std::optional<MascotID> triedOn, bool shopTab,
                                std::optional<MascotID> shopPreview);
    // The left column's width: the 350 pt row less the Fish pill and the 8 pt between them.
    static double leftWidth(double pillWidth);
    // Light text keeps a navy halo except over a dusk or night sky.
    static bool textHalo(bool lightText, SkyPhase phase);
    // The left block's ink: white on a sky that wants light text, else `darkInk`.
    static gfx::Color ink(bool lightText);
    // The line under the greeting: none when the setting is off or an update's notes wait, the offline
    // sentence while a place's weather shows and the mascot is offline, else the mascot's own line.
    enum class MoodLine { none, offline, mascot };
    static MoodLine moodLine(bool showMoodLine, bool whatsNewWaiting, bool hasWeather, MascotMood mood);
    // The right column waits hidden for its entrance: live, until it has appeared, unless reduce motion.
    static bool rightColumnHidden(bool appeared, bool snapshot, bool reduceMotion);
    // The full header's weather chip: the environment's colours over a sky that wants light text, else light.
    static views::ColorScheme chipScheme(bool lightText, views::ColorScheme environment);
    // Opening What's New from its pill: a fade under reduce motion, else the snappy spring.
    static views::Animation whatsNewOpening(bool reduceMotion);
    // The right column's entrance: a fade under reduce motion, else the bouncy spring 0.12 s late.
    static views::Animation entrance(bool reduceMotion);
    // Coming on screen live in the full header with an update's notes waiting celebrates them.
    static bool celebratesWhatsNew(bool snapshot, bool live, bool compact, bool whatsNewWaiting);
    // The QA demo's script starts when the header comes on screen live with the demo on.
    static bool startsDemo(bool snapshot, bool live, bool demoEnabled);
    // A gain only bumps the pill (no pickup, no hold) in a capture, under reduce motion, without a main loop
    // or while a caught fish shows.
    static bool gainOnlyBumps(bool snapshot, bool reduceMotion, bool live, bool caughtFishShown);

    // An app event heard at `now` (wall-clock seconds since the reference date): purchases, achievements and
    // catches celebrate, an equip plays the swap; an event equal to the one before it does nothing.
    static void eventPosted(Local& local, const AppEvent& event, double now);
    // A tap that hit the golden fish at `t` (seconds since the reference date): the economy pays a live spawn
    // and the catch is celebrated; anything else (no spawn id, missed, capped) shows a catch worth nothing.
    static void catchFish(GoldenFishDirector& fish, EconomyEngine& economy, EventBus& events, double t);
    // Starts the demo script on the header's state: its steps pet, fly pickups, show the golden fish,
    // celebrate, swap and switch tabs through the header, never after the header is gone.
    static std::shared_ptr<SkyDemo::Run> startDemo(Local& local, MainLoop& loop, const AppClock& clock,
                                                   EventBus& events, PanelNavigation& navigation,
                                                   std::function<void(const std::string&)> write = {});
    // Coming on screen with an update's notes waiting: a celebration in the sky 0.9 s later (full header only).
    static void celebrateWhatsNew(Local& local, MainLoop& loop, const AppClock& clock);
    // A drop of the wallet's balance from `from` (a purchase): the pill holds the number shown for 0.06 s, then
    // rolls to the wallet's balance over 0.6 s; a second drop restarts the wait and keeps the number first
    // held. Nothing in a snapshot or under reduce motion (`still`).
    static void holdForPurchase(Local& local, MainLoop& loop, std::int64_t from, bool still);
    static constexpr double purchaseHoldSeconds = 0.06;
    static constexpr double purchaseRollSeconds = 0.6;
    // A change of the wallet's balance: a gain flies a pickup and holds the old balance for a moment (or only
    // bumps in a snapshot, under reduce motion or while a caught fish shows); `now` is wall-clock seconds since
    // the reference date, `after` runs a task later on the main loop (none: at once).
    static void balanceChanged(Local& local, std::int64_t old, std::int64_t now_, double now, bool justBump,
                               const std::function<void(double, std::function<void()>)>& after);
};

} // namespace qelvane
