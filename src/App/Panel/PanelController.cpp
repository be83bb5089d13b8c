#include "App/Panel/PanelController.h"

#include "Model/AppModel.h"
#include "Core/Runtime/Log.h"
#include "Core/Runtime/ShellLog.h"
#include "Core/Util/Accessibility.h"
#include "Toolkit/Graphics/DrawingCaches.h"
#include "Toolkit/Graphics/FrameHandOff.h"
#include "Toolkit/Graphics/StrokeCache.h"
#include "UI/DesignSystem/Components/TickerGlyphCache.h"
#include "UI/DesignSystem/Components/TickerStyle.h"
#include "UI/DesignSystem/ProcessIconCache.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Overview/UptimeCard.h"
#include "UI/Screens/Shop/ShopCardPlate.h"
#include "UI/Screens/Shop/ShopMascotsGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <malloc.h>
#include <unordered_set>

namespace qelvane {

namespace {

const char* edgeName(PanelEdge edge)
{
    switch (edge) {
    case PanelEdge::top: return "top";
    case PanelEdge::bottom: return "bottom";
    case PanelEdge::left: return "left";
    case PanelEdge::right: return "right";
    }
    return "top";
}

using namespace std::chrono_literals;

constexpr Duration kAutoCloseGuard = 300ms; // a tray click this soon after an automatic close is its echo
constexpr Duration kOverviewReset = 60s; // a longer close starts again on the Overview
constexpr Duration kSnapAfterOpen = 350ms; // height changes this soon after an open snap
constexpr Duration kPurgeDelay = 4s;
constexpr Duration kHeaderPrewarmDelay = 2s; // after the purge
constexpr Duration kShopStillsDelay = 1s; // after an opening, once its first frames are out
constexpr Duration kFootprintDelay = 1s;
constexpr Duration kProbeLength = 800ms;
constexpr double kFramesPerSecond = 60; // the height spring's steps and the probe's frames
constexpr double kFrameSeconds = 1.0 / kFramesPerSecond;
constexpr double kHeightDeadBand = 0.5;

} // namespace

PanelController::PanelController(AppModel& model, MainLoop& loop, PanelDesktop& desktop)
    : m_model(model), m_loop(loop), m_ticker(FrameTicker::of(loop)), m_desktop(desktop)
{
    m_frameLine = [on = model.qa().has("QELVANE_LOG_PANEL_FRAME")](const std::string& line) {
        if (on)
            std::fputs(line.c_str(), stderr);
    };
    m_desktop.watch(m_lifetime.guard([this](PanelDesktop::Notice notice) { handle(notice); }));
    m_appearanceObservation = ObservationToken::started(m_loop, [this] { applyAppearance(); });
    // The tray's first frames are drawn in the first seconds; what drawing them kept then only holds memory.
    // Opening the panel first cancels this, as it cancels a purge.
    m_purgeTimer = m_loop.postAfter(kPurgeDelay, Duration::zero(), m_lifetime.guard([this] { releaseTrayDrawing(); }),
                                    TimerClock::bootTime);
}

PanelController::~PanelController() = default;

Duration PanelController::now() const { return m_loop.now(TimerClock::bootTime); }

void PanelController::applyAppearance()
{
    const AppearancePreference appearance = m_model.settings().general.appearance.get();
    if (m_window)
        m_window->setAppearance(appearance);
}

bool PanelController::reduceMotion() { return Accessibility::forceReduceMotion() || m_desktop.reduceMotion(); }

// Higher contrast takes the translucency away too: what shows through the panel lowers the contrast of
// everything on it.
bool PanelController::opaqueBackground() { return m_desktop.reduceTransparency() || m_desktop.increaseContrast(); }

void PanelController::toggle(PanelTrigger trigger)
{
    if (m_isOpen) {
        close(false, "");
        return;
    }
    if (trigger == PanelTrigger::statusItem && m_autoClosedAt && now() - *m_autoClosedAt < kAutoCloseGuard)
        return;
    open(trigger);
}

void PanelController::installWindow()
{
    m_window = m_desktop.makeWindow(m_contentHeight);
    PanelWindow::Callbacks callbacks;
    callbacks.escape = m_lifetime.guard([this] { escape(); });
    const std::weak_ptr<const void> alive = m_lifetime.token();
    callbacks.keyEquivalent = [this, alive](const PanelKeyPress& key) {
        return !alive.expired() && keyEquivalent(key);
    };
    callbacks.resignedKey = m_lifetime.guard([this] { resignedKey(); });
    m_window->setCallbacks(std::move(callbacks));
}

void PanelController::open(PanelTrigger trigger)
{
    if (m_isOpen) {
        if (m_window)
            m_window->makeKeyAndOrderFront();
        return;
    }
    m_isOpen = true;
    const Duration openStart = m_loop.now(TimerClock::monotonic);
    // The thread that draws the frames looks up the faces of the first one while this one builds the views:
    // a thread that has drawn nothing yet would otherwise load each in that frame.
    gfx::FrameHandOff::prepareAhead(Theme::Typography::prepareOpeningFaces);
    ShellLog::log([&] { return ShellLogLine::panelOpen(panelTriggerName(trigger)); });
    m_openedAtLaunch = trigger == PanelTrigger::launch;

    PanelNavigation& navigation = m_model.navigation();
    if (m_closedAt && now() - *m_closedAt > kOverviewReset)
        navigation.show(PanelTab::overview);

    m_purgeTimer.cancel();
    m_headerTimer.cancel();
    m_footprintTimer.cancel();
    if (!m_window)
        installWindow();
    m_window->setReduceTransparency(opaqueBackground());
    m_window->setAppearance(m_model.settings().general.appearance.peek());

    // One look at the desktop for the whole placement: live, each look costs round trips to the display server.
    const PanelScreenState state = screenState();
    m_anchor = PanelGeometry::resolveAnchor(trigger, state);
    stopHeightSpring();
    if (m_anchor) {
        navigation.openAnchorX.set(m_anchor->midX -
                                   PanelGeometry::frame(m_contentHeight, m_anchor, anchorScreen(state)).x);
        navigation.traySide.set(PanelGeometry::traySide(m_anchor->edge));
        ShellLog::log([&] { return ShellLogLine::panelAnchor(edgeName(m_anchor->edge), m_anchor->midX, m_anchor->top); });
    }

    m_window->removeAnimations();
    m_window->teardownContent();
    position(m_contentHeight, state);
    m_window->setAlpha(0);
    // Shown before the views are built: the display server maps the window meanwhile, and nothing is
    // painted before this returns.
    m_window->makeKeyAndOrderFront();
    m_window->installContent(m_desktop.increaseContrast());
    m_openedAt = now();
    m_window->animateOpen(reduceMotion());

    if (Log::isEnabled() || m_openTiming) {
        // Frames are paced by the main loop: a late tick is a frame the screen would have missed.
        m_openProbe = OpenProbe{openStart, std::nullopt, openStart, 0, 0};
        m_probeLink = m_ticker->every(kFramesPerSecond, m_lifetime.guard([this] { probeTick(); }));
    }
    // The Shop's grid shows a still of every mascot: drawn now, a frame at a time while the panel idles, its
    // first showing only stamps them.
    m_prepareTimer = m_loop.postAfter(kShopStillsDelay, Duration::zero(), m_lifetime.guard([this] {
        if (!m_isOpen)
            return;
        std::vector<MascotRenderer::StillRequest> stills = ShopMascotsGrid::stills(m_model.shop());
        // What drawing so many characters memoised goes once they are drawn, but for the mascot shown: the
        // header and the report draw it again in other moods.
        std::vector<MascotID> drawn;
        for (const MascotRenderer::StillRequest& still : stills)
            if (still.id != m_model.mascot().displayedMascot())
                drawn.push_back(still.id);
        m_model.renderer().prepareStills(std::move(stills), m_lifetime.guard([this, drawn = std::move(drawn)] {
            m_model.renderer().releaseMemos(drawn);
            ::malloc_trim(0);
        }));
    }));
    if (m_statusButton)
        m_statusButton->setHighlighted(true);
    // Focus loss stands for the outside click: a click elsewhere takes the focus from the panel.

    m_demandObservation = ObservationToken::started(m_loop, [this] {
        const PanelTab tab = m_model.navigation().tab.get();
        const std::optional<MetricDetail> detail = m_model.navigation().detail.get();
        if (!m_isOpen)
            return;
        const bool processes = tab == PanelTab::processes ||
            (detail &&
             (*detail == MetricDetail::cpu || *detail == MetricDetail::memory || *detail == MetricDetail::battery));
        m_model.metrics().setDemand(MetricsDemand::panel(processes));
    });
    m_model.events().post(AppEvent::panelOpened());
}

void PanelController::close(bool automatic, std::string_view reason)
{
    if (!m_isOpen || !m_window)
        return;
    if (automatic && m_keepOpen)
        return;
    ShellLog::log([&] { return ShellLogLine::panelClose(automatic, reason); });

    m_isOpen = false;
    m_prepareTimer.cancel();
    m_openProbe.reset();
    m_probeLink.reset();
    m_closedAt = now();
    if (automatic)
        m_autoClosedAt = m_closedAt;
    stopHeightSpring();
    m_demandObservation.cancel();
    m_model.metrics().setDemand(MetricsDemand::menuBar());
    if (m_statusButton)
        m_statusButton->setHighlighted(false);
    m_model.events().post(AppEvent::panelClosed());

    const bool reduce = reduceMotion();
    m_window->animateClose(reduce);
    m_closeFade = m_loop.postAfter(reduce ? 150ms : 140ms, m_lifetime.guard([this] { finishClosing(); }));
}

void PanelController::finishClosing()
{
    // Reopened during the fade: leave the window alone.
    if (m_isOpen || !m_window)
        return;
    m_window->orderOut();
    m_window->removeAnimations();
    m_window->teardownContent();
    schedulePurge();
}

void PanelController::escape()
{
    ShellLog::log([] { return ShellLogLine::escape(); });
    if (!m_model.navigation().back())
        close(false, "");
}

void PanelController::perform(const PanelCommand& command)
{
    ShellLog::log([&] { return ShellLogLine::shortcut(command.text()); });
    switch (command.kind) {
    case PanelCommand::Kind::tab: m_model.navigation().show(command.tab); break;
    case PanelCommand::Kind::back:
        if (!m_model.navigation().back())
            close(false, "");
        break;
    case PanelCommand::Kind::close: close(false, ""); break;
    case PanelCommand::Kind::quit:
        if (m_quit)
            m_quit();
        break;
    }
}

bool PanelController::keyEquivalent(const PanelKeyPress& key)
{
    const auto command = PanelCommand::forKey(key);
    if (!command)
        return false;
    perform(*command);
    return true;
}

void PanelController::resignedKey()
{
    if (!m_isOpen)
        return;
    const long long ms = m_openedAt ? static_cast<long long>(secondsFromDuration(now() - *m_openedAt) * 1000) : 0;
    if (m_openedAtLaunch) {
        double idle = m_desktop.secondsSinceLastInput().value_or(std::numeric_limits<double>::infinity());
        if (!std::isfinite(idle) || idle < 0)
            idle = std::numeric_limits<double>::max();
        if (idle > 1.0) {
            // Opened by itself at launch: another window taking the focus is not the user leaving.
            ShellLog::log([&] { return ShellLogLine::panelResignKeyIgnored(ms, idle); });
            return;
        }
    }
    if (Log::isEnabled())
        close(true, ShellLogLine::resignKeyReason(ms));
    else
        close(true, "resign key");
}

void PanelController::handle(PanelDesktop::Notice notice)
{
    switch (notice) {
    case PanelDesktop::Notice::screensChanged: reanchor(); break;
    case PanelDesktop::Notice::spaceChanged: close(true, "space change"); break;
    case PanelDesktop::Notice::screensSlept: close(true, "screens slept"); break;
    case PanelDesktop::Notice::accessibilityChanged:
        if (!m_window)
            break;
        m_window->setReduceTransparency(opaqueBackground());
        if (m_isOpen) {
            m_window->teardownContent();
            m_window->installContent(m_desktop.increaseContrast());
        }
        break;
    }
}

// Geometry

PanelScreenState PanelController::screenState()
{
    PanelScreenState state;
    state.screens = m_desktop.screens();
    state.mainScreen = m_desktop.mainScreen();
    state.mouse = m_desktop.mouseLocation();
    if (m_statusButton) {
        PanelButtonPlace place = m_statusButton->buttonPlace();
        state.buttonFrame = place.frame;
        state.buttonScreen = place.screen;
        // Read again at every opening: a click point the desktop's panel has since moved away from (bottom to
        // top) is forgotten, and the panel hangs from the top of the screen's free area.
        if (state.buttonFrame && state.buttonScreen)
            if (const PanelScreen* screen = state.screen(*state.buttonScreen);
                screen && PanelGeometry::isStaleClickPoint(*state.buttonFrame, *screen)) {
                ShellLog::log([] { return std::string("panel anchor click point stale"); });
                state.buttonFrame.reset();
            }
    }
    return state;
}

const PanelScreen* PanelController::anchorScreen(const PanelScreenState& state) const
{
    if (m_anchor)
        if (const PanelScreen* s = state.screen(m_anchor->screen))
            return s;
    if (state.buttonScreen)
        if (const PanelScreen* s = state.screen(*state.buttonScreen))
            return s;
    if (state.mainScreen)
        return state.screen(*state.mainScreen);
    return nullptr;
}

void PanelController::position(double height) { position(height, screenState()); }

void PanelController::position(double height, const PanelScreenState& state)
{
    if (!m_window)
        return;
    const PanelScreen* screen = anchorScreen(state);
    PanelRect f = PanelGeometry::frame(height, m_anchor, screen);
    f.y = PanelGeometry::roundPoint(f.y);
    f.height = PanelGeometry::roundPoint(f.height);
    m_window->setFrame(f);
    if (screen && m_frameLine) {
        const auto whole = [](double v) { return static_cast<long long>(std::trunc(v)); };
        m_frameLine("panel-frame " + std::to_string(whole(f.x)) + " " + std::to_string(whole(f.y - screen->frame.y)) +
                    " " + std::to_string(whole(f.width)) + " " + std::to_string(whole(f.height)) + "\n");
    }
}

void PanelController::setContentHeight(double height)
{
    if (std::abs(height - m_contentHeight) <= kHeightDeadBand)
        return;
    m_contentHeight = height;
    if (!m_isOpen || !m_window)
        return;
    if ((m_openedAt && now() - *m_openedAt < kSnapAfterOpen) || reduceMotion()) {
        stopHeightSpring();
        position(m_contentHeight);
        return;
    }
    const double maximum = PanelGeometry::maximumHeight(anchorScreen(screenState()));
    animateHeight(std::min(std::max(height, PanelGeometry::kMinimumHeight), maximum));
}

void PanelController::animateHeight(double target)
{
    if (!m_window)
        return;
    if (m_heightSpring) {
        m_heightSpring->target = target; // retarget in flight: value and velocity carry on
    } else {
        const double current = m_window->frame().height;
        if (std::abs(current - target) <= kHeightDeadBand)
            return;
        m_heightSpring = PanelHeightSpring{current, 0, target};
        // The state outlives the screen found in it.
        const PanelScreenState state = screenState();
        const PanelScreen* screen = anchorScreen(state);
        m_springScreen = screen ? std::optional<PanelScreen>(*screen) : std::nullopt;
    }
    if (!m_heightLink.isActive()) {
        m_heightLinkLastTime.reset();
        m_heightLink = m_ticker->every(kFramesPerSecond, m_lifetime.guard([this] { stepHeightSpring(); }));
    }
}

void PanelController::stepHeightSpring()
{
    if (!m_heightSpring || !m_window || !m_isOpen) {
        stopHeightSpring();
        return;
    }
    const Duration t = m_loop.now(TimerClock::monotonic);
    const double dt = m_heightLinkLastTime ? secondsFromDuration(t - *m_heightLinkLastTime) : kFrameSeconds;
    m_heightLinkLastTime = t;
    const bool settled = m_heightSpring->advance(dt);
    m_window->setFrame(
        PanelGeometry::frame(m_heightSpring->value, m_anchor, m_springScreen ? &*m_springScreen : nullptr));
    if (settled) {
        const double target = m_heightSpring->target;
        stopHeightSpring();
        position(target);
    }
}

void PanelController::stopHeightSpring()
{
    m_heightLink.reset();
    m_heightLinkLastTime.reset();
    m_heightSpring.reset();
    m_springScreen.reset();
}

void PanelController::reanchor()
{
    if (!m_isOpen || !m_window)
        return;
    const PanelScreenState state = screenState();
    const PanelScreen* previous = m_anchor ? state.screen(m_anchor->screen) : nullptr;
    if (!previous)
        m_anchor.reset();
    m_anchor = PanelGeometry::resolveAnchor(PanelTrigger::menu, state);
    const PanelScreen* buttonScreen = state.buttonScreen ? state.screen(*state.buttonScreen) : nullptr;
    if (previous && m_anchor && m_anchor->screen != previous->id && state.buttonFrame && buttonScreen) {
        // Stay on the screen the panel was on, at the icon's distance from the right edge.
        const double fromRight = buttonScreen->frame.right() - state.buttonFrame->midX();
        m_anchor = PanelAnchor{previous->id, previous->frame.right() - fromRight, previous->visibleFrame.y};
    }
    if (m_anchor)
        m_model.navigation().traySide.set(PanelGeometry::traySide(m_anchor->edge));
    stopHeightSpring();
    position(m_contentHeight, state);
}

// First-frames probe of the debug log

void PanelController::probeTick()
{
    if (!m_openProbe)
        return;
    OpenProbe& probe = *m_openProbe;
    const Duration t = m_loop.now(TimerClock::monotonic);
    if (!probe.firstMs) {
        probe.firstMs = secondsFromDuration(t - probe.start) * 1000;
        probe.last = t;
        return;
    }
    const double interval = std::max(kFrameSeconds, 1.0 / 240);
    const double gap = secondsFromDuration(t - probe.last);
    probe.last = t;
    if (gap > 1.5 * interval) {
        probe.late += std::max(1, static_cast<int>(std::lround(gap / interval)) - 1);
        probe.longestMs = std::max(probe.longestMs, gap * 1000);
    }
    if (t - probe.start > kProbeLength) {
        ShellLog::log([&] { return ShellLogLine::panelOpenFirstFrame(*probe.firstMs, probe.late, probe.longestMs); });
        if (m_openTiming)
            m_openTiming(*probe.firstMs, probe.late, probe.longestMs);
        m_openProbe.reset();
        m_probeLink.reset();
    }
}

// Purge

void PanelController::schedulePurge()
{
    m_purgeTimer = m_loop.postAfter(kPurgeDelay, Duration::zero(), m_lifetime.guard([this] { purge(); }),
                                    TimerClock::bootTime);
}

void PanelController::purge()
{
    if (m_isOpen)
        return;
    std::unordered_set<MascotID> keep{m_model.mascot().equipped()};
    if (const auto& tryOn = m_model.mascot().tryOn())
        keep.insert(*tryOn);
    m_model.renderer().purge(keep);
    TickerGlyphCache::purge(); // number glyphs and ticker layouts refill on the next showing
    ProcessIconCache::shared().purge();
    // The shown window goes with its pixels; a fresh one, never shown, holds none and is ready for the next
    // opening.
    releaseWindow();
    installWindow();
    // What only the panel draws with goes too: the tray's few strokes and buffers are quickly made again.
    ShopCardPlate::purgePictures();
    gfx::DrawingCaches::release();
    // Once the tray has settled into the mood it keeps while closed.
    m_headerTimer = m_loop.postAfter(kHeaderPrewarmDelay, Duration::zero(),
                                     m_lifetime.guard([this] { prewarmHeader(true); }), TimerClock::bootTime);
    // Freed memory goes back to the system rather than waiting in the heap for a panel that may not come,
    // and the code the panel ran leaves the resident set (the tray maps back the little it runs).
    ::malloc_trim(0);
    m_desktop.releaseCodePages();
    if (!ShellLog::enabled())
        return;

    ShellLog::log([&] {
        std::vector<std::string> kept;
        for (const MascotID& id : keep)
            kept.push_back(id.rawValue());
        return ShellLogLine::mascotCachePurged(std::move(kept));
    });
    const std::optional<std::uint64_t> first = m_desktop.memoryFootprint();
    m_footprintTimer = m_loop.postAfter(kFootprintDelay, Duration::zero(), m_lifetime.guard([this, first] {
        ShellLog::log([&] { return ShellLogLine::closedFootprint(first, m_desktop.memoryFootprint()); });
    }),
                                        TimerClock::bootTime);
}

void PanelController::releaseTrayDrawing()
{
    if (m_isOpen)
        return;
    // The outlines and poses the tray's lists were drawn from; the pool's buffers and the text caches stay
    // for the first opening, which they make quicker.
    gfx::StrokeCache::shared().clear();
    m_model.renderer().releaseMemos();
    // Made now, not shown: an opening that finds its window skips making it (several milliseconds).
    if (!m_window)
        installWindow();
    prewarmHeader(false);
    // The first opening finds the numbers' face loaded and the boot time's formatter made; the tray has
    // time to spare now.
    TickerStyle::prepare();
    UptimeCard::prepare();
    Theme::Typography::prepareOpeningFaces();
    ::malloc_trim(0);
    // Much of the code the start ran (reading settings and stores, building the first frames) runs once.
    m_desktop.releaseCodePages();
}

void PanelController::prewarmHeader(bool releaseDrawingCaches)
{
    // The header's runner would otherwise draw its colour frames in the opening's first frame, some 40-60 ms,
    // when no list of the mascot's present mood is kept (the tray's mood has moved on since the panel
    // closed); drawn now on the pool, they are the lists a close keeps anyway.
    const MascotState& state = m_model.mascot().state();
    m_model.renderer().prewarm(m_model.mascot().displayedMascot(), state.mood, state.accessories, state.loadBand,
                               MascotRenderer::kHeaderHeight, m_lifetime.guard([this, releaseDrawingCaches] {
                                   if (m_isOpen)
                                       return;
                                   // What drawing them kept besides the frames.
                                   m_model.renderer().releaseMemos();
                                   if (releaseDrawingCaches)
                                       gfx::DrawingCaches::release();
                                   ::malloc_trim(0);
                               }));
}

void PanelController::releaseWindow()
{
    if (m_isOpen || !m_window)
        return;
    stopHeightSpring();
    m_window.reset();
}

} // namespace qelvane
