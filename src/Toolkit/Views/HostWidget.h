#pragma once

#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/EventMonitor.h"
#include "Toolkit/Views/InputEvent.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QPainter;

class QMenu;

namespace qelvane::views {

class AccessibilityBridge;
class SemanticsDump;

// A window surface for a view tree. It lays out and repaints only when something the tree
// read has changed (or the size, appearance or scale did), and then only the damaged area:
// nothing runs while nothing changes. Input is handed, in points, to the input handler
// first and then to the views (taps, drags, hover, keys, context menus, tooltips).
class HostWidget : public QWidget {
public:
    explicit HostWidget(View root, Env env = {}, QWidget* parent = nullptr);
    ~HostWidget() override;

    Host& host() { return m_host; }
    void setRoot(View root) { m_host.setRoot(std::move(root)); }
    // The environment below the appearance and scale that the widget adds itself.
    void setEnvironment(Env env);
    // Where animation time and frames come from: the main loop's frame ticker in the app
    // (LoopAnimationClock); by default the machine's time and no frames of its own.
    void setAnimationClock(std::shared_ptr<AnimationClock> clock) { m_host.setClock(std::move(clock)); }
    // Paints under the views on each repaint, on the thread that draws them: the background of the window
    // the widget fills, painted there rather than by the window in a hand-off of its own. It is given the
    // region repainted, in the widget's coordinates.
    void setUnderlay(std::function<void(QPainter&, const QRegion&)> paint) { m_underlay = std::move(paint); }
    // Paints above the views on each repaint, also away from the main thread: what nothing the views draw may
    // cover. Given the region repainted, in the widget's coordinates.
    void setOverlay(std::function<void(QPainter&, const QRegion&)> paint) { m_overlay = std::move(paint); }
    // Sees every input event before the views; true keeps it from them.
    void setInputHandler(std::function<bool(const InputEvent&)> handler) { m_input = std::move(handler); }

    QSize sizeHint() const override;

    // What assistive technology reads of the views (built when first asked for).
    AccessibilityBridge& accessibility();

    // The appearance a context menu takes: that of the view that asked for it.
    ColorScheme menuScheme(const ContextMenuRequest& request) const;
    // The menu a request shows, not yet shown, owned by this widget: a run of one-of-many items is one
    // exclusive group, drawn as radio items.
    QMenu* makeMenu(const ContextMenuRequest& request);
    // Where a menu `menuWidth` wide opens, in window points: at the request's position, or for a menu
    // button whose menu would run past the window's trailing edge, lined up with the button's trailing edge.
    static Point menuOrigin(const ContextMenuRequest& request, double menuWidth, double windowWidth);

    // Paints of every host widget in the process so far, and a function run after each: what the live
    // probe counts as repaints and first frames. Main thread only.
    // A help text as its tooltip shows it: broken into lines no wider than a comfortable reading line in
    // the tooltip's font.
    static QString tooltipText(const std::string& text);
    static std::uint64_t paintCount();
    static void setPaintObserver(std::function<void()> observer);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void applyEnvironment();
    // Runs the pending update and asks Qt to repaint what it damaged.
    void refresh();
    bool deliver(const InputEvent& e);
    void forwardQt(QEvent* e);
    void startCapture();
    void presentMenu(const ContextMenuRequest& request);

    Env m_env;
    mutable Host m_host; // sizeHint() lays out for the ideal size
    std::function<bool(const InputEvent&)> m_input;
    std::function<void(QPainter&, const QRegion&)> m_underlay;
    std::function<void(QPainter&, const QRegion&)> m_overlay;
    double m_appliedScale = 0;
    bool m_refreshPosted = false;
    std::unique_ptr<EventMonitor> m_capture;
    std::unique_ptr<AccessibilityBridge> m_accessibility;
    std::unique_ptr<SemanticsDump> m_semanticsDump;
    NodeId m_lastFocused = 0;
};

} // namespace qelvane::views
