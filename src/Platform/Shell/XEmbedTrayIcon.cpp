#include "Platform/Shell/XEmbedTrayIcon.h"

#include "Core/Runtime/Log.h"
#include "Platform/Shell/StatusNotifierItem.h"
#include "Platform/Shell/TrayInk.h"
#include "Platform/Shell/X11TrayDockWindow.h"

#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace qelvane {

namespace {

// Draws the current square frame straight into the tray's painter.
class TrayFrameIconEngine final : public QIconEngine {
public:
    explicit TrayFrameIconEngine(std::shared_ptr<const TrayIconSquare> square) : m_square(std::move(square)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const qreal ratio = painter->device()->devicePixelRatioF();
        const int side = TrayIconSquare::shownSide(rect.size(), ratio);
        if (side <= 0)
            return;
        // Drawn at the device's pixels without a scaled copy of the kept square.
        const QImage frame = m_square->square(side);
        painter->drawImage(QRectF(rect.topLeft(), QSizeF(side / ratio, side / ratio)), frame);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return QPixmap::fromImage(m_square->square(std::min(size.width(), size.height())));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : StatusNotifierItem::kIconSizes)
            sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine* clone() const override { return new TrayFrameIconEngine(m_square); }

private:
    std::shared_ptr<const TrayIconSquare> m_square; // the icon's: the frame shown now
};

// Qt's shown window of the XEmbed icon, once made.
QWidget* trayIconWidget()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("QSystemTrayIconSys") && widget->isVisible())
            return widget;
    return nullptr;
}

} // namespace

// Repaints the icon through Qt when its window is exposed: Qt would show again what it drew last, which
// frames drawn straight into the window have since replaced.
class XEmbedTrayIcon::ExposeRepaint final : public QObject {
public:
    QPointer<QWidget> widget;
    QPointer<QWindow> window; // the widget's native window, which this watches

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && widget)
            widget->update();
        return false;
    }
};

std::unique_ptr<XEmbedTrayIcon> XEmbedTrayIcon::make(Window window, QMenu& menu, Events events)
{
    std::unique_ptr<XEmbedTrayIcon> made(new XEmbedTrayIcon(menu, std::move(events)));
    XEmbedTrayIcon& icon = *made;
    if (window == Window::own) {
        auto dock = std::make_unique<X11TrayDockWindow>(X11TrayDockWindow::Callbacks{
            .activate = [&icon] { icon.activated(QSystemTrayIcon::Trigger); },
            .context =
                [&icon](QPoint global) {
                    icon.m_menu.popup(global);
                    icon.activated(QSystemTrayIcon::Context);
                },
            .exposed = [&icon] {
                if (!icon.m_image.isNull())
                    icon.paintDock();
            },
            .backgroundChanged = [&icon] {
                if (auto changed = icon.m_events.appearanceChanged)
                    changed();
            },
        });
        if (!dock->dock())
            return nullptr;
        Log::shell("tray: XEmbed");
        icon.m_dock = std::move(dock);
        return made;
    }
    Log::shell("tray: XEmbed");
    icon.m_icon = std::make_unique<QSystemTrayIcon>();
    icon.m_icon->setContextMenu(&menu);
    QObject::connect(icon.m_icon.get(), &QSystemTrayIcon::activated,
                     [&icon](QSystemTrayIcon::ActivationReason reason) { icon.activated(reason); });
    return made;
}

XEmbedTrayIcon::XEmbedTrayIcon(QMenu& menu, Events events)
    : m_menu(menu), m_events(std::move(events)), m_exposeRepaint(std::make_unique<ExposeRepaint>())
{}

XEmbedTrayIcon::~XEmbedTrayIcon()
{
    m_dock.reset();
    if (m_icon) {
        m_icon->setContextMenu(nullptr);
        m_icon->hide();
    }
}

bool XEmbedTrayIcon::isAvailable() const { return m_dock || QSystemTrayIcon::isSystemTrayAvailable(); }

void XEmbedTrayIcon::activated(QSystemTrayIcon::ActivationReason reason)
{
    StatusItemClick click;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        click.control = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
        break;
    case QSystemTrayIcon::Context:
        m_contextOpened = true; // the tray shows the menu itself
        click.button = StatusItemClick::Button::secondary;
        break;
    default: return; // double and middle clicks do nothing
    }
    // A copy: the click may stop the item, which takes the handlers away.
    if (auto clicked = m_events.clicked)
        clicked(click);
    m_contextOpened = false;
}

void XEmbedTrayIcon::showImage(const QImage& image, double)
{
    m_image = image;
    if (m_icon)
        showFrame();
    if (m_dock)
        paintDock();
}

// A new frame in Qt's icon: drawn into its window directly once Qt has shown the icon, else through a
// repaint of Qt's.
void XEmbedTrayIcon::showFrame()
{
    m_square->setFrame(m_image);
    if (m_iconSet && paintDirectly())
        return;
    m_icon->setIcon(squareIcon());
    m_iconSet = true;
}

bool XEmbedTrayIcon::paintDirectly()
{
    // Qt keeps the widget while the icon shows; looked for again only once it is hidden or gone.
    ExposeRepaint& repaint = *m_exposeRepaint;
    QWidget* widget = repaint.widget;
    if (!widget || !widget->isVisible())
        widget = trayIconWidget();
    if (!widget || !widget->isVisible() || !widget->internalWinId() || !widget->windowHandle())
        return false;
    repaint.widget = widget;
    if (repaint.window != widget->windowHandle()) { // a new native window after the tray came back
        repaint.window = widget->windowHandle();
        repaint.window->installEventFilter(&repaint);
    }
    const int side = TrayIconSquare::shownSide(widget->size(), widget->devicePixelRatioF());
    return side > 0 && m_painter.paint(static_cast<std::uint32_t>(widget->internalWinId()), m_square->square(side));
}

void XEmbedTrayIcon::paintDock()
{
    m_square->setFrame(m_image);
    const int side = TrayIconSquare::shownSide(m_dock->size(), m_dock->devicePixelRatio());
    if (side > 0 && m_dock->isExposed())
        m_painter.paint(m_dock->xWindow(), m_square->square(side));
}

// The frame filling a square, so the tray does not shrink a wide picture. The icon paints the frame itself
// at the size the tray shows: an icon of pixmaps would convert every size on every frame and leave each
// frame's pixmaps in Qt's pixmap cache until it filled.
QIcon XEmbedTrayIcon::squareIcon() { return QIcon(new TrayFrameIconEngine(m_square)); }

void XEmbedTrayIcon::setVisible(bool visible)
{
    if (m_icon)
        m_icon->setVisible(visible);
    if (m_dock)
        m_dock->setVisible(visible);
}

void XEmbedTrayIcon::setToolTip(const QString& label, const QString& value)
{
    if (m_icon)
        m_icon->setToolTip(toolTipText(label, value));
    if (m_dock)
        m_dock->setToolTipText(toolTipText(label, value));
}

void XEmbedTrayIcon::showMenu(QMenu& menu)
{
    // The tray opened the menu itself for the click that asks for it.
    if (m_contextOpened)
        return;
    TrayIcon::showMenu(menu);
}

std::optional<gfx::Rect> XEmbedTrayIcon::geometry() const
{
    if (m_dock) {
        const QPoint at = m_dock->mapToGlobal(QPoint(0, 0));
        const QSize size = m_dock->size();
        return gfx::Rect{double(at.x()), double(at.y()), double(size.width()), double(size.height())};
    }
    const QRect rect = m_icon->geometry();
    if (rect.isEmpty())
        return std::nullopt;
    return gfx::Rect{double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

gfx::Color XEmbedTrayIcon::textColor(gfx::Color schemeInk) const
{
    // Our own window knows the tray's colours and what it drew behind the icon.
    if (m_dock)
        return TrayInk::choose(m_dock->backgroundColor(), m_dock->trayForeground(), schemeInk);
    return schemeInk;
}

} // namespace qelvane
