#include "Toolkit/Views/HostWidget.h"

#include "Toolkit/Views/PointerMonitorKey.h"

#include "Toolkit/Graphics/FrameHandOff.h"
#include "Toolkit/Graphics/Qt/QtInterop.h"
#include "Toolkit/Views/AccessibilityBridge.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/MenuPalette.h"
#include "Toolkit/Views/PaintPieces.h"
#include "Toolkit/Views/QtInput.h"
#include "Toolkit/Views/SemanticsDump.h"
#include "Toolkit/Views/TooltipLines.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QActionGroup>
#include <QMenu>
#include <QToolTip>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace qelvane::views {

namespace {

QRegion hostWidgetRegion(const std::vector<Rect>& rects)
{
    QRegion region;
    for (const Rect& r : rects)
        if (!r.isEmpty())
            region += QRectF(r.x, r.y, r.width, r.height).toAlignedRect();
    return region;
}

Rect hostWidgetRect(const QRect& r)
{
    return {static_cast<double>(r.x()), static_cast<double>(r.y()), static_cast<double>(r.width()),
            static_cast<double>(r.height())};
}

std::uint64_t hostWidgetPaints = 0;

std::function<void()>& hostWidgetPaintObserver()
{
    static std::function<void()> observer;
    return observer;
}

ColorScheme schemeOf(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

} // namespace

HostWidget::HostWidget(View root, Env env, QWidget* parent)
    : QWidget(parent), m_env(std::move(env)), m_host(std::move(root), m_env)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    m_host.setContextMenuPresenter([this](const ContextMenuRequest& r) { presentMenu(r); });
    AccessibilityBridge::installFactory();
    applyEnvironment();
    m_semanticsDump = SemanticsDump::make(*this);
    // Changes made in one turn of the loop make one refresh, after it.
    m_host.setOnNeedsUpdate([this] {
        if (m_refreshPosted)
            return;
        m_refreshPosted = true;
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    });
}

HostWidget::~HostWidget() = default;

AccessibilityBridge& HostWidget::accessibility()
{
    if (!m_accessibility)
        m_accessibility = std::make_unique<AccessibilityBridge>(*this);
    return *m_accessibility;
}

void HostWidget::refresh()
{
    m_refreshPosted = false;
    m_host.update(Size{static_cast<double>(width()), static_cast<double>(height())});
    // While assistive technology listens, the bridge is made even before a client asked for an element.
    if (QAccessible::isActive() || (m_accessibility && m_accessibility->listening()))
        accessibility().afterUpdate();
    if (m_semanticsDump)
        m_semanticsDump->afterUpdate();
    // A view that took focus by itself brings the keyboard to this widget.
    if (const NodeId f = m_host.focusedNode(); f != m_lastFocused) {
        m_lastFocused = f;
        if (f && isVisible() && !hasFocus())
            setFocus(Qt::OtherFocusReason);
    }
    const QRegion damaged = hostWidgetRegion(m_host.takeDamageRegion());
    if (!damaged.isEmpty())
        update(damaged);
}

void HostWidget::setEnvironment(Env env)
{
    m_env = std::move(env);
    applyEnvironment();
}

void HostWidget::applyEnvironment()
{
    m_appliedScale = devicePixelRatioF();
    m_host.setEnvironment(m_env.with<ColorSchemeKey>(schemeOf(palette()))
                              .with<DisplayScaleKey>(devicePixelRatioF())
                              .with<PointerMonitorKey>({[this](EventMonitor::Handler handler) {
                                                            return EventMonitor::install(EventMonitor::pointer,
                                                                                         std::move(handler), this);
                                                        },
                                                        this}));
    update();
}

QSize HostWidget::sizeHint() const
{
    const Size ideal = m_host.update(Proposal{});
    return {static_cast<int>(std::ceil(ideal.width)), static_cast<int>(std::ceil(ideal.height))};
}

void HostWidget::paintEvent(QPaintEvent* event)
{
    // Moving to a screen of another scale shows up here first.
    if (devicePixelRatioF() != m_appliedScale)
        applyEnvironment();
    m_host.update(Size{static_cast<double>(width()), static_cast<double>(height())});
    // Changes this paint picked up may reach beyond the area Qt asked for.
    const QRegion damaged = hostWidgetRegion(m_host.takeDamageRegion());
    if (!damaged.isEmpty() && !event->region().contains(damaged.boundingRect()))
        update(damaged);
    QPainter painter(this);
    const double dpr = devicePixelRatioF();
    auto canvas = gfx::qt::makePainterCanvas(painter, static_cast<int>(std::ceil(width() * dpr)),
                                             static_cast<int>(std::ceil(height() * dpr)), dpr);
    // Apart areas are painted on their own; bands that touch (a shaped window's corner, an edge moving) as one.
    std::vector<Rect> asked;
    for (const QRect& r : event->region())
        asked.push_back(hostWidgetRect(r));
    std::function<void()> underlay;
    if (m_underlay)
        underlay = [&] {
            painter.save();
            m_underlay(painter, event->region());
            painter.restore();
        };
    m_host.draw(*canvas, paintPieces(asked, 8), asked, underlay);
    if (m_overlay) {
        // Handed off as the views were, so that Qt paints it in place there too.
        gfx::FrameHandOff::run([&] {
            painter.save();
            m_overlay(painter, event->region());
            painter.restore();
        });
    }
    ++hostWidgetPaints;
    if (const auto& observer = hostWidgetPaintObserver())
        observer();
}

std::uint64_t HostWidget::paintCount() { return hostWidgetPaints; }

void HostWidget::setPaintObserver(std::function<void()> observer) { hostWidgetPaintObserver() = std::move(observer); }

void HostWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyEnvironment();
    QWidget::changeEvent(event);
}

bool HostWidget::deliver(const InputEvent& e)
{
    if (m_input && m_input(e))
        return true;
    // Hit testing needs the layout of what is on screen, even before the first paint.
    if (m_host.needsUpdate())
        m_host.update(Size{static_cast<double>(width()), static_cast<double>(height())});
    const bool took = m_host.handle(e);
    // A press that a view follows keeps the pointer until its release, wherever it goes.
    if (m_host.capturingPointer() && !m_capture)
        startCapture();
    if (!m_host.capturingPointer() && m_capture) {
        // The release may be reaching us through the monitor itself: let it return first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_host.capturingPointer())
                    m_capture.reset();
            },
            Qt::QueuedConnection);
    }
    return took;
}

void HostWidget::startCapture()
{
    // Qt hands this widget moves outside it while its button is down; what reaches other
    // widgets (a popup opened meanwhile, a release elsewhere) comes here too.
    m_capture = EventMonitor::install(
        EventMonitor::pointer, [this](const InputEvent& e) { return m_host.capturingPointer() && deliver(e); }, this,
        true);
}

void HostWidget::forwardQt(QEvent* e)
{
    auto ev = inputEventFromQt(*e, nullptr);
    if (!ev)
        return;
    const bool took = deliver(*ev);
    if (took)
        e->accept();
    else
        e->ignore();
}

void HostWidget::mousePressEvent(QMouseEvent* e) { forwardQt(e); }
void HostWidget::mouseDoubleClickEvent(QMouseEvent* e) { forwardQt(e); }
void HostWidget::mouseReleaseEvent(QMouseEvent* e) { forwardQt(e); }
void HostWidget::mouseMoveEvent(QMouseEvent* e) { forwardQt(e); }
void HostWidget::enterEvent(QEnterEvent* e)
{
    InputEvent ev;
    ev.kind = InputEvent::Kind::pointerEnter;
    ev.position = {e->position().x(), e->position().y()};
    ev.globalPosition = {e->globalPosition().x(), e->globalPosition().y()};
    deliver(ev);
    QWidget::enterEvent(e);
}
void HostWidget::leaveEvent(QEvent* e)
{
    InputEvent ev;
    ev.kind = InputEvent::Kind::pointerLeave;
    deliver(ev);
    QWidget::leaveEvent(e);
}
void HostWidget::wheelEvent(QWheelEvent* e) { forwardQt(e); }
void HostWidget::keyPressEvent(QKeyEvent* e) { forwardQt(e); }
void HostWidget::keyReleaseEvent(QKeyEvent* e) { forwardQt(e); }

bool HostWidget::focusNextPrevChild(bool next)
{
    // Tab moves focus among the views first; past them it leaves the widget.
    InputEvent ev;
    ev.kind = InputEvent::Kind::keyDown;
    ev.key = next ? Qt::Key_Tab : Qt::Key_Backtab;
    ev.modifiers = next ? 0 : InputEvent::shift;
    if (hasFocus() && deliver(ev))
        return true;
    return QWidget::focusNextPrevChild(next);
}

QString HostWidget::tooltipText(const std::string& text)
{
    const QFontMetricsF metrics(QToolTip::font());
    return QString::fromStdString(tooltipLines(text, kTooltipLineWidth, [&metrics](const std::string& piece) {
        return metrics.horizontalAdvance(QString::fromStdString(piece));
    }));
}

bool HostWidget::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        Rect frame;
        if (auto text = m_host.helpAt({static_cast<double>(help->pos().x()), static_cast<double>(help->pos().y())},
                                      &frame))
            // It goes when the pointer leaves the view it tells about.
            QToolTip::showText(help->globalPos(), tooltipText(*text), this,
                               QRectF(frame.x, frame.y, frame.width, frame.height).toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

ColorScheme HostWidget::menuScheme(const ContextMenuRequest& request) const
{
    const Node* node = m_host.find(request.node);
    return node ? node->env().get<ColorSchemeKey>() : schemeOf(palette());
}

QMenu* HostWidget::makeMenu(const ContextMenuRequest& request)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    MenuPalette::apply(*menu, menuScheme(request) == ColorScheme::dark);
    QActionGroup* choices = nullptr; // the run of one-of-many items being added
    for (const MenuItem& item : request.items) {
        if (!item.exclusive)
            choices = nullptr;
        if (item.isSeparator) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(QString::fromStdString(item.title));
        a->setEnabled(item.enabled);
        if (item.checked) {
            a->setCheckable(true);
            a->setChecked(*item.checked);
        }
        if (item.exclusive) {
            if (!choices)
                choices = new QActionGroup(menu);
            choices->addAction(a);
        }
        if (item.action)
            connect(a, &QAction::triggered, menu, [fn = item.action] { fn(); });
    }
    return menu;
}

Point HostWidget::menuOrigin(const ContextMenuRequest& request, double menuWidth, double windowWidth)
{
    Point at = request.position;
    if (request.anchor && at.x + menuWidth > windowWidth)
        at.x = std::max(0.0, request.anchor->x + request.anchor->width - menuWidth);
    return at;
}

void HostWidget::presentMenu(const ContextMenuRequest& request)
{
    // Offscreen there is no one to click a menu: the request is only recorded.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QMenu* menu = makeMenu(request);
    const Point at = menuOrigin(request, menu->sizeHint().width(), width());
    // Placed from where this widget is now: a menu opened by key has no pointer event to tell the screen
    // position, and the window may have moved since the last one.
    menu->popup(mapToGlobal(QPointF(at.x, at.y)).toPoint());
}

} // namespace qelvane::views
