#include "Platform/Shell/QtTrayStatusItemHost.h"

#include "Core/Runtime/Log.h"
#include "Toolkit/Graphics/ImageImpl.h"
#include "Platform/Shell/DesktopColorScheme.h"
#include "Toolkit/Views/MenuPalette.h"
#include "Core/Runtime/QaSwitches.h"
#include "Platform/Shell/StatusNotifierItem.h"
#include "Platform/Shell/TrayIconSquare.h"
#include "Platform/Shell/TrayAvailabilityWatch.h"
#include "Platform/Shell/TrayInk.h"
#include "Platform/Shell/TrayLabelHosts.h"
#include "Platform/Shell/TrayProtocolChain.h"
#include "Platform/Shell/X11ReservedStrips.h"
#include "Platform/Shell/X11TrayDockWindow.h"
#include "Platform/Shell/X11TrayIconPainter.h"
#include "Ports/PanelGeometry.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QIconEngine>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace qelvane {

namespace {

// A small dot in the accent colour: an update is waiting.
QIcon updateDot()
{
    const qreal ratio = 2;
    QPixmap pixmap(int(14 * ratio), int(14 * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QGuiApplication::palette().color(QPalette::Highlight));
    painter.drawEllipse(QRectF(3.5, 3.5, 7, 7));
    return QIcon(pixmap);
}

PanelRect panelRect(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// A point in pixels of the root window, in the points Qt places windows in: each screen keeps its corner and
// scales from there.
QPointF fromPixels(QPointF pixel)
{
    const QScreen* fallback = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        if (QRectF(g.topLeft(), QSizeF(g.size()) * screen->devicePixelRatio()).contains(pixel)) {
            fallback = screen;
            break;
        }
    }
    if (!fallback)
        return pixel;
    const QPointF corner = fallback->geometry().topLeft();
    return corner + (pixel - corner) / fallback->devicePixelRatio();
}

// Hosts say where they were clicked in pixels, or in their own units when they run scaled themselves (an
// LXQt panel at twice the size sends half the pixels): the reading that fits the pointer and the panels'
// reserved strips, in points.
QPointF clickPointInPoints(QPoint hint)
{
    std::vector<PanelScreen> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back({0, panelRect(screen->geometry()), panelRect(screen->availableGeometry())});
    std::vector<PanelRect> strips;
    for (const QRect& strip : X11ReservedStrips::inPixels()) {
        const QPointF end = fromPixels(strip.topLeft() + QPoint(strip.width(), strip.height()));
        strips.push_back(panelRect(QRectF(fromPixels(strip.topLeft()), end)));
    }
    std::vector<PanelPoint> readings;
    for (const double hostScale : {1.0, 2.0, 1.5, 1.25, 1.75, 2.5, 3.0}) {
        const QPointF p = fromPixels(QPointF(hint) * hostScale);
        readings.push_back({p.x(), p.y()});
    }
    const QPoint pointer = QCursor::pos();
    const std::optional<PanelPoint> chosen =
        PanelGeometry::clickPoint(readings, {double(pointer.x()), double(pointer.y())}, screens, strips);
    const QPointF point = chosen ? QPointF(chosen->x, chosen->y) : QPointF(readings.front().x, readings.front().y);
    Log::shell("tray: clicked at " + std::to_string(hint.x()) + "," + std::to_string(hint.y()) + ", read as " +
               std::to_string(int(std::lround(point.x()))) + "," + std::to_string(int(std::lround(point.y()))) +
               " (pointer " + std::to_string(pointer.x()) + "," + std::to_string(pointer.y()) + ")");
    return point;
}

// The program that owns the StatusNotifierWatcher, which is the host that draws our item; empty when the
// bus does not tell.
QString watcherOwnerProgram(const QDBusConnection& bus)
{
    const QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon)
        return {};
    const QDBusReply<uint> pid = daemon->servicePid(QStringLiteral("org.kde.StatusNotifierWatcher"));
    if (!pid.isValid() || pid.value() == 0)
        return {};
    const std::string proc = "/proc/" + std::to_string(pid.value());
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink(proc + "/exe", error);
    if (!error)
        return QString::fromStdString(exe.filename().string());
    // Another user's process: the kernel's command name is still readable.
    std::ifstream comm(proc + "/comm");
    std::string name;
    std::getline(comm, name);
    return QString::fromStdString(name);
}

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
    std::shared_ptr<const TrayIconSquare> m_square; // the host's: the frame shown now
};

// Repaints the icon through Qt when its window is exposed: Qt would show again what it drew last, which
// frames drawn straight into the window have since replaced.
class ExposeRepaint final : public QObject {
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

// Qt's shown window of the XEmbed icon, once made.
QWidget* trayIconWidget()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("QSystemTrayIconSys") && widget->isVisible())
            return widget;
    return nullptr;
}

} // namespace

struct QtTrayStatusItemHost::Parts {
    explicit Parts(QDBusConnection busIn) : bus(std::move(busIn)) {}

    QDBusConnection bus;
    // Made once a tray exists: Qt settles for good which kind of tray it talks to when the first icon
    // is made (or asked about), so it is not asked before. At most one of the two is ever made.
    std::unique_ptr<QSystemTrayIcon> icon;
    std::unique_ptr<StatusNotifierItem> item;
    // Our own XEmbed icon where the tray is also a StatusNotifierItem host: there QSystemTrayIcon would
    // become a StatusNotifierItem itself.
    std::unique_ptr<X11TrayDockWindow> dock;
    QMenu menu;
    Handlers handlers;
    std::unique_ptr<DesktopColorScheme> scheme;
    QTimer pendingTimer;
    std::optional<std::pair<QImage, double>> pending; // a frame and its pixels per point
    QElapsedTimer clock;
    std::optional<double> lastSlot; // ms on `clock`: the moment the last image counts for
    QImage image;
    double imageScale = 1;
    // The XEmbed icon's pictures; its icon engine draws the frame held here whenever Qt repaints it.
    std::shared_ptr<TrayIconSquare> square = std::make_shared<TrayIconSquare>();
    bool iconSet = false;
    X11TrayIconPainter painter;
    ExposeRepaint exposeRepaint;
    double maxRate = 10;
    int delivered = 0;
    bool visible = false;
    bool contextOpened = false;
    QString label = QStringLiteral("Qelvane");
    QString help;
    QString value;
    QString text;
    QString guide;
    // Where a StatusNotifierItem host last said the item was clicked, in points.
    std::optional<QPointF> clickPoint;
    std::optional<QPointF> menuPoint;
    std::unique_ptr<TrayAvailabilityWatch> watch;
    QString watcherOwner; // the program that hosts our StatusNotifierItem
    // What the panel hosting our StatusNotifierItem shows (the host tells an item no colours), read off the
    // screen when the item is made and when the desktop's colours change, never per frame; read again a
    // moment later, as the panel may still be painting.
    std::optional<gfx::Color> panelColor;
    QTimer panelRecheck;

    bool readPanel()
    {
        const std::optional<gfx::Color> was = panelColor;
        // In whole steps of a byte, so our own icon in the strip does not count as a change.
        const auto byte = [](double v) { return int(std::lround(v * 255)); };
        panelColor.reset();
        if (const auto shown = TrayInk::typical(X11ReservedStrips::shownPixels()))
            panelColor = gfx::Color::hex(std::uint32_t(byte(shown->r) << 16 | byte(shown->g) << 8 | byte(shown->b)));
        if (panelColor && panelColor != was)
            Log::shell("tray: the panel shows " + std::to_string(byte(panelColor->r)) + "," +
                       std::to_string(byte(panelColor->g)) + "," + std::to_string(byte(panelColor->b)));
        return panelColor != was;
    }

    Kind kind() const { return item ? Kind::statusNotifierItem : icon || dock ? Kind::xembed : Kind::none; }

    void deliver(const QImage& next, double scale)
    {
        image = next;
        imageScale = scale;
        if (item)
            item->setIcon(next);
        if (icon)
            showFrame();
        if (dock)
            paintDock();
        // An image a little early takes the slot after the last one, so the rate holds on average.
        const double now = nowMs();
        lastSlot = lastSlot ? std::max(now, *lastSlot + intervalMs()) : now;
        ++delivered;
    }

    double nowMs()
    {
        if (!clock.isValid())
            clock.start();
        return static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }

    double intervalMs() const { return 1000.0 / maxRate; }

    // A new frame in the XEmbed icon: drawn into its window directly once Qt has shown the icon, else
    // through a repaint of Qt's.
    void showFrame()
    {
        square->setFrame(image);
        if (iconSet && paintDirectly())
            return;
        icon->setIcon(squareIcon());
        iconSet = true;
    }

    bool paintDirectly()
    {
        // Qt keeps the widget while the icon shows; looked for again only once it is hidden or gone.
        QWidget* widget = exposeRepaint.widget;
        if (!widget || !widget->isVisible())
            widget = trayIconWidget();
        if (!widget || !widget->isVisible() || !widget->internalWinId() || !widget->windowHandle())
            return false;
        exposeRepaint.widget = widget;
        if (exposeRepaint.window != widget->windowHandle()) { // a new native window after the tray came back
            exposeRepaint.window = widget->windowHandle();
            exposeRepaint.window->installEventFilter(&exposeRepaint);
        }
        const int side = TrayIconSquare::shownSide(widget->size(), widget->devicePixelRatioF());
        return side > 0 && painter.paint(static_cast<std::uint32_t>(widget->internalWinId()), square->square(side));
    }

    void paintDock()
    {
        square->setFrame(image);
        const int side = TrayIconSquare::shownSide(dock->size(), dock->devicePixelRatio());
        if (side > 0 && dock->isExposed())
            painter.paint(dock->xWindow(), square->square(side));
    }

    // The frame filling a square, so the tray does not shrink a wide picture. The icon paints the frame
    // itself at the size the tray shows: an icon of pixmaps would convert every size on every frame and
    // leave each frame's pixmaps in Qt's pixmap cache until it filled.
    QIcon squareIcon() { return QIcon(new TrayFrameIconEngine(square)); }

    QString toolTip() const
    {
        // The name, then what the mascot is doing, which ends with the text beside it.
        return value.isEmpty() ? label : label + QStringLiteral("\n") + value;
    }

    void updateToolTip()
    {
        // Trays read the tool tip aloud and show it on hover.
        if (icon)
            icon->setToolTip(toolTip());
        if (dock)
            dock->setToolTipText(toolTip());
        if (item)
            item->setToolTip(label, value);
    }

    void makeDock()
    {
        auto made = std::make_unique<X11TrayDockWindow>(X11TrayDockWindow::Callbacks{
            .activate = [this] { activated(QSystemTrayIcon::Trigger); },
            .context =
                [this](QPoint global) {
                    menu.popup(global);
                    activated(QSystemTrayIcon::Context);
                },
            .exposed = [this] {
                if (!image.isNull())
                    paintDock();
            },
            .backgroundChanged = [this] {
                if (auto changed = handlers.appearanceChanged)
                    changed();
            },
        });
        if (!made->dock())
            return;
        Log::shell("tray: XEmbed");
        dock = std::move(made);
        updateToolTip();
        dock->setVisible(visible);
    }

    void makeIcon()
    {
        // Qt's tray icon asks for a StatusNotifierItem host first and becomes an item when there is one.
        if (watch && watch->hasStatusNotifierHost()) {
            makeDock();
            return;
        }
        Log::shell("tray: XEmbed");
        icon = std::make_unique<QSystemTrayIcon>();
        icon->setContextMenu(&menu);
        QObject::connect(icon.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) { activated(reason); });
        if (!image.isNull())
            showFrame();
        updateToolTip();
        icon->setVisible(visible);
    }

    void makeItem()
    {
        auto made = std::make_unique<StatusNotifierItem>(bus);
        if (!made->start()) {
            Log::shell("tray: the session bus refused the StatusNotifierItem");
            return;
        }
        Log::shell("tray: StatusNotifierItem");
        watcherOwner = watcherOwnerProgram(bus);
        if (!watcherOwner.isEmpty())
            Log::shell("tray: hosted by " + watcherOwner.toStdString() + ", which draws " +
                       (TrayLabelHosts::drawsLabel(watcherOwner.toStdString()) ? "" : "no ") + "text beside icons");
        item = std::move(made);
        readPanel();
        panelRecheck.start();
        item->setCallbacks(StatusNotifierItem::Callbacks{
            .activate = [this](int x, int y) { clickedAt(x, y, false); },
            .contextMenu = [this](int x, int y) { clickedAt(x, y, true); },
            .menuChosen =
                [this](StatusMenuAction action) {
                    // A copy: quitting stops the item, which takes the handlers away while this one runs.
                    if (auto menuChosen = handlers.menuChosen)
                        menuChosen(action);
                },
            .menuAboutToShow =
                [this] {
                    if (auto refresh = handlers.menuAboutToShow)
                        refresh();
                },
        });
        if (!image.isNull())
            item->setIcon(image);
        item->setLabel(text, guide);
        updateToolTip();
        item->setActive(visible);
    }

    void clickedAt(int x, int y, bool context)
    {
        clickPoint = clickPointInPoints(QPoint(x, y));
        StatusItemClick click;
        if (context) {
            click.button = StatusItemClick::Button::secondary;
            menuPoint = clickPoint;
        } else {
            click.control = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
        }
        if (auto clicked = handlers.clicked)
            clicked(click);
        menuPoint.reset();
    }

    void activated(QSystemTrayIcon::ActivationReason reason)
    {
        StatusItemClick click;
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            click.control = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
            break;
        case QSystemTrayIcon::Context:
            contextOpened = true; // the tray shows the menu itself
            click.button = StatusItemClick::Button::secondary;
            break;
        default: return; // double and middle clicks do nothing
        }
        // A copy: the click may stop the item, which takes the handlers away.
        if (auto clicked = handlers.clicked)
            clicked(click);
        contextOpened = false;
    }

    // The protocol the chain picks for the trays there now; a StatusNotifierItem the bus refuses falls
    // back to an XEmbed tray when there is one.
    void makeChosen(std::optional<TrayAvailabilityWatch::Kind> appeared)
    {
        TrayProtocolChain::Desktop desktop;
        desktop.statusNotifierHost = watch->hasStatusNotifierHost() ||
            appeared == TrayAvailabilityWatch::Kind::statusNotifier;
        desktop.xembedTray = watch->hasXEmbedTray() || appeared == TrayAvailabilityWatch::Kind::xembed;
        if (desktop.statusNotifierHost && desktop.xembedTray) {
            desktop.statusNotifierHostPid = watch->statusNotifierWatcherPid();
            desktop.statusNotifierHostProgram = watcherOwnerProgram(bus).toStdString();
            desktop.xembedTrayPid = watch->xembedTrayPid();
        }
        desktop.drawsLabel = [](std::string_view program) { return TrayLabelHosts::drawsLabel(program); };
        const std::optional<std::string> asked = QaSwitches::fromEnvironment().value("QELVANE_QA_TRAY_PROTOCOL");
        const auto choice = TrayProtocolChain::choose(desktop, asked ? TrayProtocolChain::parse(*asked) : std::nullopt);
        if (!choice)
            return;
        const bool xembed = choice->protocol == TrayProtocolChain::Protocol::xembed;
        Log::debug("tray", std::string(xembed ? "XEmbed" : "StatusNotifierItem") + ": " + choice->why);
        if (xembed) {
            makeIcon();
            return;
        }
        makeItem();
        if (!item && desktop.xembedTray)
            makeIcon();
    }

    void trayAppeared(TrayAvailabilityWatch::Kind appeared)
    {
        if (icon || item || dock)
            return;
        Log::debug("tray", std::string("a system tray appeared (") + TrayAvailabilityWatch::name(appeared) + ")");
        makeChosen(appeared);
        if (kind() == Kind::none)
            return;
        if (auto handler = handlers.trayAppeared)
            handler();
    }
};

QtTrayStatusItemHost::QtTrayStatusItemHost(QDBusConnection bus) : m_parts(std::make_unique<Parts>(std::move(bus)))
{
    Parts& p = *m_parts;
    p.pendingTimer.setSingleShot(true);
    p.pendingTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&p.pendingTimer, &QTimer::timeout, [&p] {
        if (p.pending) {
            const auto [image, scale] = std::move(*p.pending);
            p.pending.reset();
            p.deliver(image, scale);
        }
    });
    QObject::connect(&p.menu, &QMenu::aboutToShow, [&p] {
        if (auto refresh = p.handlers.menuAboutToShow)
            refresh();
    });
    // The menu takes the desktop's look, as the icon's ink does.
    const auto followScheme = [&p] {
        views::MenuPalette::apply(p.menu, p.scheme->preference() == DesktopColorScheme::Preference::dark);
    };
    p.panelRecheck.setSingleShot(true);
    p.panelRecheck.setInterval(1000);
    QObject::connect(&p.panelRecheck, &QTimer::timeout, [&p] {
        if (p.item && p.readPanel())
            if (auto changed = p.handlers.appearanceChanged)
                changed();
    });
    p.scheme = std::make_unique<DesktopColorScheme>(
        [&p, followScheme] {
            followScheme();
            if (p.item) {
                p.readPanel();
                p.panelRecheck.start();
            }
            if (auto changed = p.handlers.appearanceChanged)
                changed();
        },
        p.bus);
    followScheme();
    p.watch = std::make_unique<TrayAvailabilityWatch>([&p](TrayAvailabilityWatch::Kind kind) { p.trayAppeared(kind); },
                                                      p.bus);
    // Our own item where the desktop has a StatusNotifierItem host (only it carries the text as a label),
    // unless that host is also an XEmbed tray that draws no text (TrayProtocolChain).
    if (p.watch->isPresent())
        p.makeChosen(std::nullopt);
}

QtTrayStatusItemHost::~QtTrayStatusItemHost()
{
    m_parts->watch.reset();
    m_parts->item.reset();
    m_parts->dock.reset();
    if (m_parts->icon) {
        m_parts->icon->setContextMenu(nullptr);
        m_parts->icon->hide();
    }
}

bool QtTrayStatusItemHost::isAvailable() const
{
    return m_parts->item || m_parts->dock || (m_parts->icon && QSystemTrayIcon::isSystemTrayAvailable());
}

void QtTrayStatusItemHost::setHandlers(Handlers handlers) { m_parts->handlers = std::move(handlers); }

void QtTrayStatusItemHost::setVisible(bool visible)
{
    m_parts->visible = visible;
    if (m_parts->icon)
        m_parts->icon->setVisible(visible);
    if (m_parts->dock)
        m_parts->dock->setVisible(visible);
    if (m_parts->item)
        m_parts->item->setActive(visible);
}

void QtTrayStatusItemHost::setImage(const gfx::Image& image)
{
    // Only the image's storage is read here, so this library needs nothing else of the graphics one.
    const gfx::Image::Impl& stored = image.impl();
    if (stored.image.isNull())
        return;
    Parts& p = *m_parts;
    // The frame's own pixels, shared: a copy carrying the scale would copy them on every frame.
    const QImage& q = stored.image;
    // The same pixels again would cost the tray a repaint for nothing; a wait for a newer frame ends too,
    // as the tray already shows the newest.
    if (!p.image.isNull() && stored.scale == p.imageScale && q == p.image) {
        p.pending.reset();
        p.pendingTimer.stop();
        return;
    }
    // Coarse timers fire up to a twentieth of their interval early: a frame paced at the set rate goes at
    // once rather than waking the loop again a few milliseconds later.
    const double now = p.nowMs();
    if (!p.lastSlot || now >= *p.lastSlot + 0.9 * p.intervalMs()) {
        p.pending.reset();
        p.pendingTimer.stop();
        p.deliver(q, stored.scale);
        return;
    }
    // Too soon: keep only the newest and hand it over when the interval is up.
    p.pending = std::make_pair(q, stored.scale);
    if (!p.pendingTimer.isActive())
        p.pendingTimer.start(static_cast<int>(std::max(0.0, std::ceil(*p.lastSlot + p.intervalMs() - now))));
}

void QtTrayStatusItemHost::setText(const std::string& text, const std::string& guide)
{
    Parts& p = *m_parts;
    p.text = QString::fromStdString(text);
    p.guide = QString::fromStdString(guide);
    // An XEmbed tray has the text in its tool tip already: the spoken value ends with it.
    if (p.item)
        p.item->setLabel(p.text, p.guide);
}

void QtTrayStatusItemHost::setMenu(const StatusMenu& entries)
{
    Parts& p = *m_parts;
    if (p.item)
        p.item->setMenu(entries);
    // The old entries go later: a menu choice that rebuilds the menu runs inside its own entry's signal.
    for (QAction* old : p.menu.actions()) {
        p.menu.removeAction(old);
        if (old->parent() == &p.menu)
            old->deleteLater();
    }
    for (const StatusMenuEntry& entry : entries) {
        if (entry.separator || !entry.action) {
            p.menu.addSeparator();
            continue;
        }
        QAction* action = p.menu.addAction(QString::fromStdString(entry.title));
        if (!entry.shortcut.empty()) {
            // Shown beside the entry only; the menu is not a window that takes keys.
            action->setShortcut(
                QKeySequence::fromString(QString::fromStdString(entry.shortcut), QKeySequence::PortableText));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        action->setEnabled(entry.enabled);
        action->setCheckable(entry.checkable);
        action->setChecked(entry.checked);
        if (entry.showsUpdateBadge) {
            action->setIcon(updateDot());
            action->setIconVisibleInMenu(true);
            action->setToolTip(QString::fromStdString(entry.badgeDescription));
        }
        const StatusMenuAction chosen = *entry.action;
        QObject::connect(action, &QAction::triggered, [&p, chosen] {
            // A copy: quitting stops the item, which takes the handlers away while this one runs.
            if (auto menuChosen = p.handlers.menuChosen)
                menuChosen(chosen);
        });
    }
}

void QtTrayStatusItemHost::showMenu()
{
    Parts& p = *m_parts;
    if (p.contextOpened)
        return;
    if (p.menuPoint) {
        // The tray asked for the menu where it was clicked.
        p.menu.popup(p.menuPoint->toPoint());
        return;
    }
    p.menu.popup(QCursor::pos());
}

void QtTrayStatusItemHost::setAccessibility(const std::string& label, const std::string& help)
{
    m_parts->label = QString::fromStdString(label);
    m_parts->help = QString::fromStdString(help);
    m_parts->updateToolTip();
}

void QtTrayStatusItemHost::setAccessibilityValue(const std::string& value)
{
    m_parts->value = QString::fromStdString(value);
    m_parts->updateToolTip();
}

void QtTrayStatusItemHost::setMaxUpdateRate(double perSecond)
{
    if (std::isfinite(perSecond) && perSecond > 0)
        m_parts->maxRate = perSecond;
}

std::optional<gfx::Rect> QtTrayStatusItemHost::geometry() const
{
    if (m_parts->item) {
        // Only the click's point is known: a one-point frame there, in points.
        if (!m_parts->clickPoint)
            return std::nullopt;
        return gfx::Rect{m_parts->clickPoint->x(), m_parts->clickPoint->y(), 1, 1};
    }
    if (m_parts->dock) {
        const QPoint at = m_parts->dock->mapToGlobal(QPoint(0, 0));
        const QSize size = m_parts->dock->size();
        return gfx::Rect{double(at.x()), double(at.y()), double(size.width()), double(size.height())};
    }
    if (!m_parts->icon)
        return std::nullopt;
    const QRect rect = m_parts->icon->geometry();
    if (rect.isEmpty())
        return std::nullopt;
    return gfx::Rect{double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

std::optional<bool> QtTrayStatusItemHost::drawsText() const
{
    switch (m_parts->kind()) {
    case Kind::xembed: return false;
    case Kind::statusNotifierItem:
        if (m_parts->watcherOwner.isEmpty())
            return std::nullopt;
        return TrayLabelHosts::drawsLabel(m_parts->watcherOwner.toStdString());
    case Kind::none: break;
    }
    return std::nullopt;
}

QString QtTrayStatusItemHost::watcherOwner() const { return m_parts->watcherOwner; }

gfx::Color QtTrayStatusItemHost::textColor() const
{
    // Our own XEmbed icon knows the tray's colours and what it drew behind the icon.
    if (const auto& dock = m_parts->dock)
        return TrayInk::choose(dock->backgroundColor(), dock->trayForeground(), m_parts->scheme->ink());
    // Our StatusNotifierItem knows what its panel shows only from the screen.
    if (m_parts->item)
        return TrayInk::choose(m_parts->panelColor, std::nullopt, m_parts->scheme->ink());
    return m_parts->scheme->ink();
}

double QtTrayStatusItemHost::imageScale() const
{
    // Trays ask for larger icons on dense screens; two pixels per point also downscales cleanly.
    return std::max(2.0, qApp ? qApp->devicePixelRatio() : 1.0);
}

int QtTrayStatusItemHost::imagesDelivered() const { return m_parts->delivered; }

int QtTrayStatusItemHost::framesDrawnDirectly() const { return m_parts->painter.painted(); }

int QtTrayStatusItemHost::squaresSentToDisplay() const { return m_parts->painter.uploaded(); }

QMenu& QtTrayStatusItemHost::menu() const { return m_parts->menu; }

QtTrayStatusItemHost::Kind QtTrayStatusItemHost::kind() const { return m_parts->kind(); }

QString QtTrayStatusItemHost::statusNotifierService() const
{
    return m_parts->item ? m_parts->item->serviceName() : QString();
}

QString QtTrayStatusItemHost::toolTip() const { return m_parts->toolTip(); }

} // namespace qelvane
