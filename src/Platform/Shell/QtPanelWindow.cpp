#include "Platform/Shell/QtPanelWindow.h"

#include "Platform/Shell/QtPanelWidget.h"
#include "Platform/Shell/X11TaskbarSkip.h"

#include <QGuiApplication>
#include <QPalette>

#include <cmath>

namespace qelvane {

QtPanelWindow::QtPanelWindow(double contentHeight, MainLoop* loop) : m_widget(std::make_unique<QtPanelWidget>(loop))
{
    m_widget->resize(static_cast<int>(PanelGeometry::kWidth), static_cast<int>(std::lround(contentHeight)));
}

QtPanelWindow::~QtPanelWindow() = default;

void QtPanelWindow::setCallbacks(Callbacks callbacks) { m_widget->callbacks = std::move(callbacks); }

void QtPanelWindow::setAppearance(AppearancePreference appearance)
{
    switch (appearance) {
    case AppearancePreference::light: m_widget->setDark(false); break;
    case AppearancePreference::dark: m_widget->setDark(true); break;
    case AppearancePreference::system:
        m_widget->setDark(QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
        break;
    }
}

void QtPanelWindow::setReduceTransparency(bool reduce) { m_widget->setOpaqueBackground(reduce); }

void QtPanelWindow::installContent(bool highContrast) { m_widget->installContent(highContrast); }

void QtPanelWindow::teardownContent() { m_widget->teardownContent(); }

bool QtPanelWindow::hasContent() const { return m_widget->content() != nullptr; }

void QtPanelWindow::setFrame(const PanelRect& frame)
{
    const QRect geometry(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
                         static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
    m_widget->setGeometry(geometry);
    m_widget->fitToSize();
}

PanelRect QtPanelWindow::frame() const
{
    const QRect g = m_widget->geometry();
    return {double(g.x()), double(g.y()), double(g.width()), double(g.height())};
}

void QtPanelWindow::setAlpha(double alpha) { m_widget->setOpacity(alpha); }

void QtPanelWindow::makeKeyAndOrderFront()
{
    // A panel of the tray, not a window of its own in the task bar (where a click would only close it).
    X11TaskbarSkip::apply(*m_widget);
    m_widget->show();
    m_widget->raise();
    m_widget->activateWindow();
}

void QtPanelWindow::orderOut() { m_widget->hide(); }

void QtPanelWindow::animateOpen(bool reduceMotion)
{
    // The background starts 8 points toward the tray and drops into place.
    m_widget->startAnimations(1, reduceMotion ? 0.15 : 0.16, true,
                              reduceMotion ? std::nullopt : std::optional<double>(-8), 0, 0.6);
}

void QtPanelWindow::animateClose(bool reduceMotion)
{
    m_widget->startAnimations(0, reduceMotion ? 0.15 : 0.14, false,
                              reduceMotion ? std::nullopt : std::optional<double>(m_widget->backgroundOffset()), -4,
                              0.14);
}

void QtPanelWindow::removeAnimations()
{
    m_widget->stopAnimations();
    m_widget->setBackgroundOffset(0);
}

PanelKeyPress QtPanelWindow::keyPress(Qt::KeyboardModifiers modifiers, int key)
{
    PanelKeyPress press;
    if (modifiers & Qt::ControlModifier)
        press.modifiers |= panelCommand;
    if (modifiers & Qt::MetaModifier)
        press.modifiers |= panelControl;
    if (modifiers & Qt::AltModifier)
        press.modifiers |= panelOption;
    if (modifiers & Qt::ShiftModifier)
        press.modifiers |= panelShift;
    if (modifiers & Qt::KeypadModifier)
        press.modifiers |= panelNumericPad;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        press.characters = std::string(1, static_cast<char>('a' + (key - Qt::Key_A)));
    else if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        press.characters = std::string(1, static_cast<char>(key));
    return press;
}

} // namespace qelvane
