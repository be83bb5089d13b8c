#pragma once

#include "Ports/PanelWindow.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QVariantAnimation;

class QPainter;

namespace qelvane {

namespace views {
class HostWidget;
}

class MainLoop;
class X11ManagerSelection;

// The panel window's widget: the rounded background, the content host above it and the border above
// both; hands Escape, unclaimed shortcuts and focus loss to the callbacks. Without a compositing manager
// (no owner of _NET_WM_CM_S<n> on X11) translucent pixels show black, so the window is cut to its
// rounded shape instead, for as long as no compositor runs.
class QtPanelWidget final : public QWidget {
public:
    static constexpr double kCornerRadius = 18;

    explicit QtPanelWidget(MainLoop* loop = nullptr);
    ~QtPanelWidget() override;

    PanelWindow::Callbacks callbacks;

    void setDark(bool dark);
    bool isDark() const { return m_dark; }
    void setOpaqueBackground(bool opaque);
    void installContent(bool highContrast);
    void teardownContent();
    views::HostWidget* content() const { return m_content; }
    bool hasBorder() const { return m_border; }

    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }

    // Moves the painted background up (negative) or down from its place, in points; repaints only the rows
    // the move changes.
    void setBackgroundOffset(double offset);
    // The rows of a widget of `size` that a move of the background from `from` to `to` changes: a band at
    // the top and one at the bottom, each the move plus the corner radius and a pixel of antialiasing.
    static QRegion movedEdges(QSize size, double from, double to);
    double backgroundOffset() const { return m_backgroundOffset; }

    void startAnimations(double toOpacity, double opacityDuration, bool easeOut, std::optional<double> fromOffset,
                         double toOffset, double offsetDuration);
    void stopAnimations();

    // Sizes the content and the shape to the widget now: Qt tells a hidden widget of a new size only
    // when it is shown.
    void fitToSize();

    // Whether a compositor blends the translucent corners; without one the window takes the rounded
    // shape as its mask. Follows the compositor on X11 by itself; elsewhere windows are composited.
    void setComposited(bool composited);
    bool isComposited() const { return m_composited; }
    // The rounded shape of the background, in the widget's coordinates.
    QRegion roundedShape() const;
    // The shapes a repaint of `region` fills, each under its rectangle of the region (in order): the background
    // of `bounds` cut to a band around each, or the whole of it alone when the bands would reach as far.
    static std::vector<QRectF> backgroundPieces(const QRectF& bounds, const QRegion& region);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void paintBackground(QPainter& painter, const QRegion& region) const;
    // The high-contrast border, above the content.
    void paintBorder(QPainter& painter, const QRegion& region) const;
    // Runs `paint` with the background's shape, or with a band of it clipped to each rectangle of `region`.
    void paintPieces(QPainter& painter, const QRegion& region, const std::function<void(const QRectF&)>& paint) const;
    void updateMask();

    MainLoop* m_loop;
    views::HostWidget* m_content = nullptr;
    QVariantAnimation* m_fade = nullptr;
    QVariantAnimation* m_drop = nullptr;
    bool m_dark = false;
    bool m_opaque = false;
    bool m_border = false;
    double m_backgroundOffset = 0;
    double m_opacity = 1;
    bool m_composited = true;
    std::unique_ptr<X11ManagerSelection> m_compositor;
};

} // namespace qelvane
