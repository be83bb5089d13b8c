#include "Platform/Shell/QtTrayStatusItemHost.h"

#include "Core/Runtime/Log.h"
#include "Platform/Graphics/ImageImpl.h"
#include "Platform/Shell/TrayAvailabilityWatch.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qelvane {

namespace {

// Tells the host when the desktop's palette (light or dark) changes.
class PaletteWatcher final : public QObject {
public:
    explicit PaletteWatcher(std::function<void()> changed) : m_changed(std::move(changed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && m_changed)
            m_changed();
        return false;
    }

private:
    std::function<void()> m_changed;
};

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
    // Made once a tray exists: Qt settles for good which kind of tray it talks to when the first icon
    // is made (or asked about), so it is not asked before.
    std::unique_ptr<QSystemTrayIcon> icon;
    QMenu menu;
    Handlers handlers;
    PaletteWatcher palette{[this] {
        if (auto changed = handlers.appearanceChanged)
            changed();
    }};
    QTimer pendingTimer;
    std::optional<QImage> pending;
    QElapsedTimer sinceLastImage;
    QIcon image;
    double maxRate = 10;
    int delivered = 0;
    bool visible = false;
    bool contextOpened = false;
    QString label = QStringLiteral("Qelvane");
    QString help;
    QString value;
    std::unique_ptr<TrayAvailabilityWatch> watch;

    void deliver(const QImage& next)
    {
        image = QIcon(QPixmap::fromImage(next));
        if (icon)
            icon->setIcon(image);
        sinceLastImage.restart();
        ++delivered;
    }

    void updateToolTip()
    {
        // Trays read the tool tip aloud and show it on hover: the name, then what the mascot is doing.
        if (icon)
            icon->setToolTip(value.isEmpty() ? label : label + QStringLiteral("\n") + value);
    }

    void makeIcon()
    {
        icon = std::make_unique<QSystemTrayIcon>();
        icon->setContextMenu(&menu);
        QObject::connect(icon.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
            activated(reason);
        });
        if (!image.isNull())
            icon->setIcon(image);
        updateToolTip();
        icon->setVisible(visible);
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
        default:
            return; // double and middle clicks do nothing
        }
        // A copy: the click may stop the item, which takes the handlers away.
        if (auto clicked = handlers.clicked)
            clicked(click);
        contextOpened = false;
    }

    void trayAppeared(TrayAvailabilityWatch::Kind kind)
    {
        if (icon)
            return;
        Log::debug("tray", std::string("a system tray appeared (") + TrayAvailabilityWatch::name(kind) + ")");
        makeIcon();
        if (auto appeared = handlers.trayAppeared)
            appeared();
    }
};

QtTrayStatusItemHost::QtTrayStatusItemHost() : m_parts(std::make_unique<Parts>())
{
    Parts& p = *m_parts;
    p.pendingTimer.setSingleShot(true);
    p.pendingTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&p.pendingTimer, &QTimer::timeout, [&p] {
        if (p.pending) {
            const QImage image = std::move(*p.pending);
            p.pending.reset();
            p.deliver(image);
        }
    });
    QObject::connect(&p.menu, &QMenu::aboutToShow, [&p] {
        if (auto refresh = p.handlers.menuAboutToShow)
            refresh();
    });
    if (qApp)
        qApp->installEventFilter(&p.palette);
    p.watch = std::make_unique<TrayAvailabilityWatch>([&p](TrayAvailabilityWatch::Kind kind) { p.trayAppeared(kind); });
    if (p.watch->isPresent())
        p.makeIcon();
}

QtTrayStatusItemHost::~QtTrayStatusItemHost()
{
    if (qApp)
        qApp->removeEventFilter(&m_parts->palette);
    m_parts->watch.reset();
    if (m_parts->icon) {
        m_parts->icon->setContextMenu(nullptr);
        m_parts->icon->hide();
    }
}

bool QtTrayStatusItemHost::isAvailable() const
{
    return m_parts->icon && QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayStatusItemHost::setHandlers(Handlers handlers)
{
    m_parts->handlers = std::move(handlers);
}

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
    QImage q = stored.image;
    q.setDevicePixelRatio(stored.scale);
    const qint64 interval = static_cast<qint64>(std::ceil(1000.0 / p.maxRate));
    if (!p.sinceLastImage.isValid() || p.sinceLastImage.elapsed() >= interval) {
        p.pending.reset();
        p.pendingTimer.stop();
        p.deliver(q);
        return;
    }
    // Too soon: keep only the newest and hand it over when the interval is up.
    p.pending = std::move(q);
    if (!p.pendingTimer.isActive())
        p.pendingTimer.start(static_cast<int>(std::max<qint64>(0, interval - p.sinceLastImage.elapsed())));
}

void QtTrayStatusItemHost::setMenu(const StatusMenu& entries)
{
    Parts& p = *m_parts;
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
            action->setShortcut(QKeySequence::fromString(QString::fromStdString(entry.shortcut), QKeySequence::PortableText));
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
    if (m_parts->contextOpened)
        return;
    m_parts->menu.popup(QCursor::pos());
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
    if (!m_parts->icon)
        return std::nullopt;
    const QRect rect = m_parts->icon->geometry();
    if (rect.isEmpty())
        return std::nullopt;
    return gfx::Rect{double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

gfx::Color QtTrayStatusItemHost::textColor() const
{
    const QColor c = QGuiApplication::palette().color(QPalette::WindowText);
    return gfx::Color{c.redF(), c.greenF(), c.blueF(), 1.0};
}

double QtTrayStatusItemHost::imageScale() const
{
    // Trays ask for larger icons on dense screens; two pixels per point also downscales cleanly.
    return std::max(2.0, qApp ? qApp->devicePixelRatio() : 1.0);
}

int QtTrayStatusItemHost::imagesDelivered() const
{
    return m_parts->delivered;
}

QMenu& QtTrayStatusItemHost::menu() const
{
    return m_parts->menu;
}

} // namespace qelvane
