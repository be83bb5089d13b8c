#include "Platform/Shell/QtTrayStatusItemHost.h"

#include "Core/Runtime/Log.h"
#include "Core/Runtime/QaSwitches.h"
#include "Platform/Shell/DesktopColorScheme.h"
#include "Platform/Shell/StatusNotifierTrayIcon.h"
#include "Platform/Shell/TrayAvailabilityWatch.h"
#include "Platform/Shell/TrayLabelHosts.h"
#include "Platform/Shell/TrayProtocolChain.h"
#include "Platform/Shell/XEmbedTrayIcon.h"
#include "Toolkit/Graphics/ImageImpl.h"
#include "Toolkit/Views/MenuPalette.h"

#include <QAction>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cmath>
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

} // namespace

struct QtTrayStatusItemHost::Parts {
    explicit Parts(QDBusConnection busIn) : bus(std::move(busIn)) {}

    QDBusConnection bus;
    // Made once a tray exists: Qt settles for good which kind of tray it talks to when the first icon is made
    // (or asked about), so it is not asked before. Made at most once.
    std::unique_ptr<TrayIcon> icon;
    QMenu menu;
    Handlers handlers;
    std::unique_ptr<DesktopColorScheme> scheme;
    QTimer pendingTimer;
    std::optional<std::pair<QImage, double>> pending; // a frame and its pixels per point
    QElapsedTimer clock;
    std::optional<double> lastSlot; // ms on `clock`: the moment the last image counts for
    QImage image;
    double imageScale = 1;
    double maxRate = 10;
    int delivered = 0;
    bool visible = false;
    QString label = QStringLiteral("Qelvane");
    QString help;
    QString value;
    QString text;
    QString guide;
    std::unique_ptr<TrayAvailabilityWatch> watch;

    Kind kind() const
    {
        if (!icon)
            return Kind::none;
        return icon->protocol() == TrayProtocolChain::Protocol::xembed ? Kind::xembed : Kind::statusNotifierItem;
    }

    const StatusNotifierTrayIcon* item() const { return dynamic_cast<const StatusNotifierTrayIcon*>(icon.get()); }
    const XEmbedTrayIcon* xembed() const { return dynamic_cast<const XEmbedTrayIcon*>(icon.get()); }

    void deliver(const QImage& next, double scale)
    {
        image = next;
        imageScale = scale;
        if (icon)
            icon->showImage(next, scale);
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

    QString toolTip() const { return TrayIcon::toolTipText(label, value); }

    void updateToolTip()
    {
        // Trays read the tool tip aloud and show it on hover.
        if (icon)
            icon->setToolTip(label, value);
    }

    TrayIcon::Events events()
    {
        // Copies of the handlers: a click or a choice may stop the item, which takes them away while they run.
        return {
            .clicked =
                [this](StatusItemClick click) {
                    if (auto clicked = handlers.clicked)
                        clicked(click);
                },
            .menuChosen =
                [this](StatusMenuAction action) {
                    if (auto menuChosen = handlers.menuChosen)
                        menuChosen(action);
                },
            .menuAboutToShow =
                [this] {
                    if (auto refresh = handlers.menuAboutToShow)
                        refresh();
                },
            .appearanceChanged =
                [this] {
                    if (auto changed = handlers.appearanceChanged)
                        changed();
                },
        };
    }

    // The icon of the protocol's, given what the host holds so far; none when it cannot be made here.
    std::unique_ptr<TrayIcon> make(TrayProtocolChain::Protocol protocol)
    {
        std::unique_ptr<TrayIcon> made;
        if (protocol == TrayProtocolChain::Protocol::statusNotifierItem)
            made = StatusNotifierTrayIcon::make(bus, events());
        else // Qt's tray icon asks for a StatusNotifierItem host first and becomes an item when there is one.
            made = XEmbedTrayIcon::make(watch && watch->hasStatusNotifierHost() ? XEmbedTrayIcon::Window::own
                                                                                : XEmbedTrayIcon::Window::qt,
                                        menu, events());
        if (!made)
            return nullptr;
        if (!image.isNull())
            made->showImage(image, imageScale);
        made->setLabel(text, guide);
        made->setToolTip(label, value);
        made->setVisible(visible);
        return made;
    }

    // The icon of the protocol the chain picks for the trays there now.
    void makeChosen(std::optional<TrayAvailabilityWatch::Kind> appeared)
    {
        TrayProtocolChain::Desktop desktop;
        desktop.statusNotifierHost = watch->hasStatusNotifierHost() ||
            appeared == TrayAvailabilityWatch::Kind::statusNotifier;
        desktop.xembedTray = watch->hasXEmbedTray() || appeared == TrayAvailabilityWatch::Kind::xembed;
        if (desktop.statusNotifierHost && desktop.xembedTray) {
            desktop.statusNotifierHostPid = watch->statusNotifierWatcherPid();
            desktop.statusNotifierHostProgram = StatusNotifierTrayIcon::watcherOwnerProgram(bus).toStdString();
            desktop.xembedTrayPid = watch->xembedTrayPid();
        }
        desktop.drawsLabel = [](std::string_view program) { return TrayLabelHosts::drawsLabel(program); };
        const std::optional<std::string> asked = QaSwitches::fromEnvironment().value("QELVANE_QA_TRAY_PROTOCOL");
        icon = TrayProtocolChain::first(desktop, asked ? TrayProtocolChain::parse(*asked) : std::nullopt,
                                        [this](const TrayProtocolChain::Choice& choice) {
                                            const bool xembed = choice.protocol == TrayProtocolChain::Protocol::xembed;
                                            Log::debug("tray", std::string(xembed ? "XEmbed" : "StatusNotifierItem") +
                                                           ": " + choice.why);
                                            return make(choice.protocol);
                                        });
    }

    void trayAppeared(TrayAvailabilityWatch::Kind appeared)
    {
        if (icon)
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
    p.scheme = std::make_unique<DesktopColorScheme>(
        [&p, followScheme] {
            followScheme();
            if (p.icon)
                p.icon->schemeChanged();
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
    m_parts->icon.reset();
}

bool QtTrayStatusItemHost::isAvailable() const
{
    return m_parts->icon && m_parts->icon->isAvailable();
}

void QtTrayStatusItemHost::setHandlers(Handlers handlers) { m_parts->handlers = std::move(handlers); }

void QtTrayStatusItemHost::setVisible(bool visible)
{
    m_parts->visible = visible;
    if (m_parts->icon)
        m_parts->icon->setVisible(visible);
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
    if (p.icon)
        p.icon->setLabel(p.text, p.guide);
}

void QtTrayStatusItemHost::setMenu(const StatusMenu& entries)
{
    Parts& p = *m_parts;
    if (p.icon)
        p.icon->setMenu(entries);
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
    if (p.icon)
        p.icon->showMenu(p.menu);
    else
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
    return m_parts->icon ? m_parts->icon->geometry() : std::nullopt;
}

std::optional<bool> QtTrayStatusItemHost::drawsText() const
{
    return m_parts->icon ? m_parts->icon->drawsText() : std::nullopt;
}

QString QtTrayStatusItemHost::watcherOwner() const
{
    const StatusNotifierTrayIcon* item = m_parts->item();
    return item ? item->watcherOwner() : QString();
}

gfx::Color QtTrayStatusItemHost::textColor() const
{
    const gfx::Color ink = m_parts->scheme->ink();
    return m_parts->icon ? m_parts->icon->textColor(ink) : ink;
}

double QtTrayStatusItemHost::imageScale() const
{
    // Trays ask for larger icons on dense screens; two pixels per point also downscales cleanly.
    return std::max(2.0, qApp ? qApp->devicePixelRatio() : 1.0);
}

int QtTrayStatusItemHost::imagesDelivered() const { return m_parts->delivered; }

int QtTrayStatusItemHost::framesDrawnDirectly() const
{
    const XEmbedTrayIcon* icon = m_parts->xembed();
    return icon ? icon->framesDrawnDirectly() : 0;
}

int QtTrayStatusItemHost::squaresSentToDisplay() const
{
    const XEmbedTrayIcon* icon = m_parts->xembed();
    return icon ? icon->squaresSentToDisplay() : 0;
}

QMenu& QtTrayStatusItemHost::menu() const { return m_parts->menu; }

QtTrayStatusItemHost::Kind QtTrayStatusItemHost::kind() const { return m_parts->kind(); }

QString QtTrayStatusItemHost::statusNotifierService() const
{
    const StatusNotifierTrayIcon* item = m_parts->item();
    return item ? item->serviceName() : QString();
}

QString QtTrayStatusItemHost::toolTip() const { return m_parts->toolTip(); }

} // namespace qelvane
