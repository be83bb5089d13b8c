#include "Platform/Shell/QtPanelWidget.h"

#include "Platform/Shell/PanelContent.h"
#include "Platform/Shell/QtPanelWindow.h"
#include "Platform/Shell/X11ManagerSelection.h"
#include "Toolkit/Graphics/FrameHandOff.h"
#include "Toolkit/Views/AccessibilityBridge.h"
#include "Toolkit/Views/HostWidget.h"
#include "Toolkit/Views/LoopAnimationClock.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace qelvane {

namespace {

// The drop into place: a spring of mass 1, stiffness 320 and damping 24 over its settling time.
constexpr double kDropSeconds = 0.6;

qreal springProgress(qreal t)
{
    const double omega = std::sqrt(320.0);
    const double zeta = 24.0 / (2 * omega);
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    const double s = t * kDropSeconds;
    return 1 - std::exp(-zeta * omega * s) * (std::cos(omegaD * s) + zeta * omega / omegaD * std::sin(omegaD * s));
}

// Headless platforms keep every window opaque and warn on each change.
bool supportsOpacity()
{
    static const bool supported = QGuiApplication::platformName() != QLatin1String("offscreen") &&
        QGuiApplication::platformName() != QLatin1String("minimal");
    return supported;
}

} // namespace

QtPanelWidget::QtPanelWidget(MainLoop* loop)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_loop(loop)
{
    views::AccessibilityBridge::readAsWindow(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAccessibleName(QStringLiteral("Qelvane"));
    setWindowTitle(QStringLiteral("Qelvane"));
    setFocusPolicy(Qt::StrongFocus);
    m_compositor = std::make_unique<X11ManagerSelection>("_NET_WM_CM_S", [this](bool owned) { setComposited(owned); });
    if (m_compositor->isWatching())
        setComposited(m_compositor->isOwned());
}

QtPanelWidget::~QtPanelWidget() = default;

void QtPanelWidget::setComposited(bool composited)
{
    if (composited == m_composited)
        return;
    m_composited = composited;
    updateMask();
}

QRegion QtPanelWidget::roundedShape() const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).translated(0, m_backgroundOffset), kCornerRadius, kCornerRadius);
    return QRegion(shape.toFillPolygon().toPolygon()) & QRegion(rect());
}

void QtPanelWidget::updateMask()
{
    if (m_composited)
        clearMask();
    else
        setMask(roundedShape());
}

void QtPanelWidget::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    if (m_content)
        m_content->setRoot(PanelContent::make(m_dark));
    update();
}

void QtPanelWidget::setOpaqueBackground(bool opaque)
{
    if (opaque == m_opaque)
        return;
    m_opaque = opaque;
    update();
}

void QtPanelWidget::installContent(bool highContrast)
{
    teardownContent();
    m_content = new views::HostWidget(PanelContent::make(m_dark), {}, this);
    // The views' transitions step with every other frame on the main loop, on the clock the content's
    // frame clock and layers follow when the application hands one in.
    if (auto clock = PanelContent::animationClock())
        m_content->setAnimationClock(std::move(clock));
    else if (m_loop)
        m_content->setAnimationClock(std::make_shared<views::LoopAnimationClock>(*m_loop));
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    // The content fills the window and paints its background in the same hand-off as its views.
    m_content->setUnderlay([this](QPainter& painter, const QRegion& region) { paintBackground(painter, region); });
    // Above the views: the header's sky and the footer reach the edges.
    m_content->setOverlay([this](QPainter& painter, const QRegion& region) { paintBorder(painter, region); });
    m_content->setGeometry(rect());
    m_content->show();
    m_content->setFocus();
    m_border = highContrast;
    update();
}

void QtPanelWidget::teardownContent()
{
    delete m_content;
    m_content = nullptr;
    m_border = false;
    update();
}

QRegion QtPanelWidget::movedEdges(QSize size, double from, double to)
{
    if (from == to || size.isEmpty())
        return {};
    const double low = std::min(from, to);
    const double high = std::max(from, to);
    // Between the bands both shapes are the same full-width rows, border included.
    const auto band = [&size](double top, double bottom) {
        const int y0 = static_cast<int>(std::floor(top)) - 1;
        const int y1 = static_cast<int>(std::ceil(bottom)) + 1;
        return QRegion(QRect(0, y0, size.width(), y1 - y0)) & QRegion(QRect(QPoint(), size));
    };
    const double h = size.height();
    return band(low, high + kCornerRadius) | band(h + low - kCornerRadius, h + high);
}

void QtPanelWidget::setBackgroundOffset(double offset)
{
    const double previous = m_backgroundOffset;
    m_backgroundOffset = offset;
    if (!m_composited)
        updateMask(); // the shape drops into place with the background
    // A frame of the drop repaints the two moving edges, not the content between them.
    update(movedEdges(size(), previous, offset));
}

void QtPanelWidget::startAnimations(double toOpacity, double opacityDuration, bool easeOut,
                                    std::optional<double> fromOffset, double toOffset, double offsetDuration)
{
    stopAnimations();
    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(toOpacity);
    m_fade->setDuration(static_cast<int>(std::lround(opacityDuration * 1000)));
    m_fade->setEasingCurve(easeOut ? QEasingCurve::OutQuad : QEasingCurve::InQuad);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOpacity(v.toDouble()); });
    m_fade->start();
    if (!fromOffset)
        return;
    m_drop = new QVariantAnimation(this);
    m_drop->setStartValue(*fromOffset);
    m_drop->setEndValue(toOffset);
    m_drop->setDuration(static_cast<int>(std::lround(offsetDuration * 1000)));
    if (easeOut) {
        QEasingCurve spring;
        spring.setCustomType(springProgress);
        m_drop->setEasingCurve(spring);
    } else {
        m_drop->setEasingCurve(QEasingCurve::InQuad);
    }
    connect(m_drop, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setBackgroundOffset(v.toDouble()); });
    m_drop->start();
}

void QtPanelWidget::setOpacity(double opacity)
{
    m_opacity = opacity;
    if (supportsOpacity())
        setWindowOpacity(opacity);
}

void QtPanelWidget::stopAnimations()
{
    delete m_fade;
    m_fade = nullptr;
    delete m_drop;
    m_drop = nullptr;
}

void QtPanelWidget::paintEvent(QPaintEvent* event)
{
    if (m_content)
        return; // the content paints the background under its views
    QPainter painter(this);
    // On a pool thread, where Qt fills the tall shape in place rather than splitting it into tasks for the
    // pool and waiting for them.
    gfx::FrameHandOff::run([&] { paintBackground(painter, event->region()); });
}

std::vector<QRectF> QtPanelWidget::backgroundPieces(const QRectF& bounds, const QRegion& region)
{
    // Cut this far above and below a rectangle, the shape's new corners and edges lie outside its rows, border
    // and antialiasing included, so there it is the whole shape.
    const double margin = 2 * kCornerRadius + 2;
    std::vector<QRectF> pieces;
    double rows = 0;
    for (const QRect& r : region) {
        QRectF piece = bounds;
        if (r.top() - margin > bounds.top())
            piece.setTop(r.top() - margin);
        if (r.top() + r.height() + margin < bounds.bottom())
            piece.setBottom(r.top() + r.height() + margin);
        rows += piece.height();
        pieces.push_back(piece);
    }
    // Pieces that together reach further than the whole shape cost more than it.
    if (pieces.empty() || rows >= bounds.height())
        return {bounds};
    return pieces;
}

void QtPanelWidget::paintBackground(QPainter& painter, const QRegion& region) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // No blur behind the window on Linux: a translucent fill, opaque when asked for.
    const int alpha = m_opaque ? 255 : 236;
    const QColor fill = m_dark ? QColor(36, 36, 40, alpha) : QColor(246, 246, 248, alpha);
    const auto paint = [&](const QRectF& shapeBounds) {
        QPainterPath shape;
        shape.addRoundedRect(shapeBounds, kCornerRadius, kCornerRadius);
        // A translucent window's repaint starts clear (the backing store clears its region), and onto clear
        // pixels writing the fill gives what blending it gives, at a fraction of the work.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillPath(shape, fill);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    };
    paintPieces(painter, region, paint);
}

void QtPanelWidget::paintBorder(QPainter& painter, const QRegion& region) const
{
    if (!m_border)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_dark ? QColor(255, 255, 255, 115) : QColor(0, 0, 0, 115)); // the label colour at 0.45
    pen.setWidthF(1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    paintPieces(painter, region, [&](const QRectF& shapeBounds) {
        painter.drawRoundedRect(shapeBounds.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5, kCornerRadius - 0.5);
    });
}

void QtPanelWidget::paintPieces(QPainter& painter, const QRegion& region,
                                const std::function<void(const QRectF&)>& paint) const
{
    const QRectF bounds = QRectF(rect()).translated(0, m_backgroundOffset);
    // Qt rasterizes a path over all its rows whatever the clip, and a repaint is most often a small part of
    // the window: each rectangle repainted is painted from the shape cut to a band around it.
    const std::vector<QRectF> pieces = backgroundPieces(bounds, region);
    if (pieces.size() == 1 && pieces.front() == bounds) {
        paint(bounds);
        return;
    }
    auto r = region.begin();
    for (const QRectF& piece : pieces) {
        painter.save();
        painter.setClipRect(*r++, Qt::IntersectClip);
        paint(piece);
        painter.restore();
    }
}

void QtPanelWidget::fitToSize()
{
    if (m_content)
        m_content->setGeometry(rect());
    if (!m_composited)
        updateMask();
}

void QtPanelWidget::resizeEvent(QResizeEvent* event)
{
    fitToSize();
    QWidget::resizeEvent(event);
}

void QtPanelWidget::keyPressEvent(QKeyEvent* event)
{
    // Reached only for keys the content did not take.
    if (event->key() == Qt::Key_Escape) {
        if (callbacks.escape)
            callbacks.escape();
        return;
    }
    if (callbacks.keyEquivalent && callbacks.keyEquivalent(QtPanelWindow::keyPress(event->modifiers(), event->key())))
        return;
    QWidget::keyPressEvent(event);
}

bool QtPanelWidget::event(QEvent* event)
{
    // Losing the focus stands for both a click elsewhere and another window taking the keyboard.
    if (event->type() == QEvent::WindowDeactivate && isVisible() && callbacks.resignedKey)
        callbacks.resignedKey();
    return QWidget::event(event);
}

} // namespace qelvane
