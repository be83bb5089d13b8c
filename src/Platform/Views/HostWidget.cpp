#include "Platform/Views/HostWidget.h"

#include "Platform/Graphics/Qt/QtInterop.h"
#include "Platform/Views/EnvironmentKeys.h"
#include "Platform/Views/QtAnimationClock.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace qelvane::views {

namespace {

int modifiersOf(Qt::KeyboardModifiers m) {
    int out = 0;
    if (m & Qt::ShiftModifier) out |= InputEvent::shift;
    if (m & Qt::ControlModifier) out |= InputEvent::control;
    if (m & Qt::AltModifier) out |= InputEvent::alt;
    if (m & Qt::MetaModifier) out |= InputEvent::meta;
    return out;
}

InputEvent::Button buttonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return InputEvent::Button::primary;
    case Qt::RightButton: return InputEvent::Button::secondary;
    case Qt::MiddleButton: return InputEvent::Button::middle;
    default: return InputEvent::Button::none;
    }
}

InputEvent pointer(InputEvent::Kind kind, const QMouseEvent* e) {
    InputEvent out;
    out.kind = kind;
    out.position = {e->position().x(), e->position().y()};
    out.button = buttonOf(e->button());
    out.modifiers = modifiersOf(e->modifiers());
    return out;
}

InputEvent key(InputEvent::Kind kind, const QKeyEvent* e) {
    InputEvent out;
    out.kind = kind;
    out.key = e->key();
    out.modifiers = modifiersOf(e->modifiers());
    out.text = e->text().toStdString();
    return out;
}

ColorScheme schemeOf(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

} // namespace

HostWidget::HostWidget(View root, Env env, QWidget* parent)
    : QWidget(parent), m_env(std::move(env)), m_host(std::move(root), m_env) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    m_host.setClock(std::make_shared<QtAnimationClock>());
    applyEnvironment();
    // Changes made in one turn of the loop make one refresh, after it.
    m_host.setOnNeedsUpdate([this] {
        if (m_refreshPosted) return;
        m_refreshPosted = true;
        QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    });
}

void HostWidget::refresh() {
    m_refreshPosted = false;
    m_host.update(Size{static_cast<double>(width()), static_cast<double>(height())});
    const Rect d = m_host.takeDamage();
    if (d.isEmpty()) return;
    update(QRectF(d.x, d.y, d.width, d.height).toAlignedRect());
}

void HostWidget::setEnvironment(Env env) {
    m_env = std::move(env);
    applyEnvironment();
}

void HostWidget::applyEnvironment() {
    m_appliedScale = devicePixelRatioF();
    m_host.setEnvironment(m_env.with<ColorSchemeKey>(schemeOf(palette())).with<DisplayScaleKey>(devicePixelRatioF()));
    update();
}

QSize HostWidget::sizeHint() const {
    const Size ideal = m_host.update(Proposal{});
    return {static_cast<int>(std::ceil(ideal.width)), static_cast<int>(std::ceil(ideal.height))};
}

void HostWidget::paintEvent(QPaintEvent* event) {
    // Moving to a screen of another scale shows up here first.
    if (devicePixelRatioF() != m_appliedScale) applyEnvironment();
    m_host.update(Size{static_cast<double>(width()), static_cast<double>(height())});
    // Changes this paint picked up may reach beyond the area Qt asked for.
    const Rect d = m_host.takeDamage();
    const QRect damaged = QRectF(d.x, d.y, d.width, d.height).toAlignedRect();
    if (!d.isEmpty() && !event->rect().contains(damaged)) update(damaged);
    QPainter painter(this);
    const double dpr = devicePixelRatioF();
    auto canvas = gfx::qt::makePainterCanvas(painter, static_cast<int>(std::ceil(width() * dpr)),
                                             static_cast<int>(std::ceil(height() * dpr)), dpr);
    const QRect r = event->rect();
    canvas->clipToRect({static_cast<double>(r.x()), static_cast<double>(r.y()), static_cast<double>(r.width()),
                        static_cast<double>(r.height())});
    m_host.draw(*canvas);
}

void HostWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyEnvironment();
    QWidget::changeEvent(event);
}

void HostWidget::mousePressEvent(QMouseEvent* e) {
    InputEvent ev = pointer(InputEvent::Kind::pointerDown, e);
    ev.clickCount = e->type() == QEvent::MouseButtonDblClick ? 2 : 1;
    if (!forward(ev)) QWidget::mousePressEvent(e);
}
void HostWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (!forward(pointer(InputEvent::Kind::pointerUp, e))) QWidget::mouseReleaseEvent(e);
}
void HostWidget::mouseMoveEvent(QMouseEvent* e) {
    if (!forward(pointer(InputEvent::Kind::pointerMove, e))) QWidget::mouseMoveEvent(e);
}
void HostWidget::enterEvent(QEnterEvent* e) {
    InputEvent ev;
    ev.kind = InputEvent::Kind::pointerEnter;
    ev.position = {e->position().x(), e->position().y()};
    forward(ev);
    QWidget::enterEvent(e);
}
void HostWidget::leaveEvent(QEvent* e) {
    InputEvent ev;
    ev.kind = InputEvent::Kind::pointerLeave;
    forward(ev);
    QWidget::leaveEvent(e);
}
void HostWidget::wheelEvent(QWheelEvent* e) {
    InputEvent ev;
    ev.kind = InputEvent::Kind::wheel;
    ev.position = {e->position().x(), e->position().y()};
    ev.modifiers = modifiersOf(e->modifiers());
    ev.precise = !e->pixelDelta().isNull();
    // Qt: positive angle delta means away from the user, which scrolls content down.
    if (ev.precise)
        ev.wheelDelta = {-static_cast<double>(e->pixelDelta().x()), -static_cast<double>(e->pixelDelta().y())};
    else
        ev.wheelDelta = {-e->angleDelta().x() / 8.0, -e->angleDelta().y() / 8.0};
    if (!forward(ev)) QWidget::wheelEvent(e);
}
void HostWidget::keyPressEvent(QKeyEvent* e) {
    if (!forward(key(InputEvent::Kind::keyDown, e))) QWidget::keyPressEvent(e);
}
void HostWidget::keyReleaseEvent(QKeyEvent* e) {
    if (!forward(key(InputEvent::Kind::keyUp, e))) QWidget::keyReleaseEvent(e);
}

} // namespace qelvane::views
