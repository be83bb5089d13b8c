#pragma once

#include "Ports/PanelPresenter.h"
#include "Ports/PanelCommand.h"
#include "Ports/PanelGeometry.h"
#include "App/Panel/PanelHeightSpring.h"
#include "Ports/PanelWindow.h"
#include "Core/Runtime/FrameTicker.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/ObservationToken.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

class AppModel;

// Decides when the floating panel under the tray mascot shows: open, close and toggle from the tray, the
// shortcut, menus and signals; automatic closes (focus loss, a workspace change, the machine sleeping)
// refused while kept open; the sampling demand while open; where the window hangs and how it follows the
// page's height; the key commands; and the release of the window, the other mascots' frames and the
// ticker glyphs 4 s after a close. Main loop thread only.
class PanelController final : public PanelPresenter {
public:
    static constexpr double kInitialContentHeight = 520;

    PanelController(AppModel& model, MainLoop& loop, PanelDesktop& desktop);
    ~PanelController() override;
    PanelController(const PanelController&) = delete;
    PanelController& operator=(const PanelController&) = delete;

    // Set once by the live start.
    void setKeepOpen(bool keepOpen) { m_keepOpen = keepOpen; }
    // Held weakly: clear it before the button goes away.
    void setStatusButton(PanelStatusButton* button) { m_statusButton = button; }
    // What Command-Q does.
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }
    // Where "panel-frame" lines go; by default standard error when QELVANE_LOG_PANEL_FRAME is set.
    void setFrameLineSink(std::function<void(const std::string&)> sink) { m_frameLine = std::move(sink); }
    // Hears each opening's first tick, late ticks and longest gap in its first 0.8 s (the debug log's
    // "panel open first frame" line); with it the openings are timed even without the debug log.
    using OpenTiming = std::function<void(double firstMs, int lateFrames, double longestGapMs)>;
    void setOpenTimingSink(OpenTiming sink) { m_openTiming = std::move(sink); }

    // PanelPresenter
    void open(PanelTrigger trigger) override;
    void toggle(PanelTrigger trigger) override;
    void close() override { close(false, ""); }
    bool isOpen() const override { return m_isOpen; }
    void clearClosedAt() override { m_closedAt.reset(); }
    void setContentHeight(double height) override;
    void reanchor() override;

    // An automatic close gives its reason and is refused while the panel is kept open.
    void close(bool automatic, std::string_view reason);

    // The window's key handling.
    void escape();
    void perform(const PanelCommand& command);
    bool keyEquivalent(const PanelKeyPress& key);
    void resignedKey();
    void handle(PanelDesktop::Notice notice);

    // State, for the shell and tests.
    PanelWindow* window() { return m_window.get(); }
    double contentHeight() const { return m_contentHeight; }
    const std::optional<PanelAnchor>& anchor() const { return m_anchor; }
    const std::optional<PanelHeightSpring>& heightSpring() const { return m_heightSpring; }

private:
    PanelScreenState screenState();
    const PanelScreen* anchorScreen(const PanelScreenState& state) const;
    void position(double height);
    void position(double height, const PanelScreenState& state);
    void animateHeight(double target);
    void stepHeightSpring();
    void stopHeightSpring();
    bool reduceMotion();
    bool opaqueBackground();
    void finishClosing();
    void schedulePurge();
    void purge();
    // The stroke outlines and the mascots' drawing memos, then the heap's free pages, unless open.
    void releaseTrayDrawing();
    // Draws the header's frames of the mascot's present state on the pool, unless they are kept; then lets go
    // of what drawing them kept (the drawing caches too, with `releaseDrawingCaches`).
    void prewarmHeader(bool releaseDrawingCaches);
    void releaseWindow();
    void probeTick();
    void applyAppearance();
    void installWindow();
    Duration now() const;

    struct OpenProbe {
        Duration start{};
        std::optional<double> firstMs;
        Duration last{};
        int late = 0;
        double longestMs = 0;
    };

    AppModel& m_model;
    MainLoop& m_loop;
    std::shared_ptr<FrameTicker> m_ticker; // the spring's and the probe's frames
    PanelDesktop& m_desktop;
    PanelStatusButton* m_statusButton = nullptr;
    std::function<void()> m_quit;
    std::function<void(const std::string&)> m_frameLine;
    OpenTiming m_openTiming;

    bool m_keepOpen = false;
    bool m_isOpen = false;
    std::unique_ptr<PanelWindow> m_window;
    ObservationToken m_demandObservation;
    ObservationToken m_appearanceObservation;
    ScopedTimer m_closeFade;
    ScopedTimer m_purgeTimer;
    ScopedTimer m_headerTimer; // the header's frames drawn after a purge
    ScopedTimer m_footprintTimer;
    ScopedTimer m_prepareTimer; // the Shop's stills, prepared after an opening
    std::optional<PanelHeightSpring> m_heightSpring;
    // The screen the running spring hangs the panel on, read once when it starts rather than every frame.
    std::optional<PanelScreen> m_springScreen;
    FrameTicker::Subscription m_heightLink;
    std::optional<Duration> m_heightLinkLastTime;
    std::optional<Duration> m_closedAt;
    std::optional<Duration> m_openedAt;
    std::optional<Duration> m_autoClosedAt;
    bool m_openedAtLaunch = false;
    double m_contentHeight = kInitialContentHeight;
    std::optional<OpenProbe> m_openProbe;
    FrameTicker::Subscription m_probeLink;
    std::optional<PanelAnchor> m_anchor;

    Lifetime m_lifetime; // last: callbacks check it first
};

} // namespace qelvane
