#include "Platform/Shell/StatusNotifierTrayIcon.h"

#include "Core/Runtime/Log.h"
#include "Platform/Shell/StatusNotifierItem.h"
#include "Platform/Shell/TrayInk.h"
#include "Platform/Shell/TrayLabelHosts.h"
#include "Platform/Shell/X11ReservedStrips.h"
#include "Ports/PanelGeometry.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace qelvane {

namespace {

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

} // namespace

QString StatusNotifierTrayIcon::watcherOwnerProgram(const QDBusConnection& bus)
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

std::unique_ptr<StatusNotifierTrayIcon> StatusNotifierTrayIcon::make(QDBusConnection bus, Events events)
{
    auto item = std::make_unique<StatusNotifierItem>(bus);
    if (!item->start()) {
        Log::shell("tray: the session bus refused the StatusNotifierItem");
        return nullptr;
    }
    Log::shell("tray: StatusNotifierItem");
    return std::unique_ptr<StatusNotifierTrayIcon>(
        new StatusNotifierTrayIcon(std::move(item), std::move(bus), std::move(events)));
}

StatusNotifierTrayIcon::StatusNotifierTrayIcon(std::unique_ptr<StatusNotifierItem> item, QDBusConnection bus,
                                               Events events)
    : m_item(std::move(item)), m_events(std::move(events)), m_watcherOwner(watcherOwnerProgram(bus))
{
    if (!m_watcherOwner.isEmpty())
        Log::shell("tray: hosted by " + m_watcherOwner.toStdString() + ", which draws " +
                   (TrayLabelHosts::drawsLabel(m_watcherOwner.toStdString()) ? "" : "no ") + "text beside icons");
    m_panelRecheck.setSingleShot(true);
    m_panelRecheck.setInterval(1000);
    QObject::connect(&m_panelRecheck, &QTimer::timeout, [this] {
        if (readPanel())
            if (auto changed = m_events.appearanceChanged)
                changed();
    });
    readPanel();
    m_panelRecheck.start();
    m_item->setCallbacks(StatusNotifierItem::Callbacks{
        .activate = [this](int x, int y) { clickedAt(x, y, false); },
        .contextMenu = [this](int x, int y) { clickedAt(x, y, true); },
        .menuChosen =
            [this](StatusMenuAction action) {
                // A copy: quitting stops the item, which takes the handlers away while this one runs.
                if (auto menuChosen = m_events.menuChosen)
                    menuChosen(action);
            },
        .menuAboutToShow =
            [this] {
                if (auto refresh = m_events.menuAboutToShow)
                    refresh();
            },
    });
}

StatusNotifierTrayIcon::~StatusNotifierTrayIcon() = default;

bool StatusNotifierTrayIcon::readPanel()
{
    const std::optional<gfx::Color> was = m_panelColor;
    // In whole steps of a byte, so our own icon in the strip does not count as a change.
    const auto byte = [](double v) { return int(std::lround(v * 255)); };
    m_panelColor.reset();
    if (const auto shown = TrayInk::typical(X11ReservedStrips::shownPixels()))
        m_panelColor = gfx::Color::hex(std::uint32_t(byte(shown->r) << 16 | byte(shown->g) << 8 | byte(shown->b)));
    if (m_panelColor && m_panelColor != was)
        Log::shell("tray: the panel shows " + std::to_string(byte(m_panelColor->r)) + "," +
                   std::to_string(byte(m_panelColor->g)) + "," + std::to_string(byte(m_panelColor->b)));
    return m_panelColor != was;
}

void StatusNotifierTrayIcon::clickedAt(int x, int y, bool context)
{
    m_clickPoint = clickPointInPoints(QPoint(x, y));
    StatusItemClick click;
    if (context) {
        click.button = StatusItemClick::Button::secondary;
        m_menuPoint = m_clickPoint;
    } else {
        click.control = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    }
    if (auto clicked = m_events.clicked)
        clicked(click);
    m_menuPoint.reset();
}

void StatusNotifierTrayIcon::showImage(const QImage& image, double) { m_item->setIcon(image); }

void StatusNotifierTrayIcon::setVisible(bool visible) { m_item->setActive(visible); }

void StatusNotifierTrayIcon::setToolTip(const QString& label, const QString& value) { m_item->setToolTip(label, value); }

void StatusNotifierTrayIcon::setLabel(const QString& text, const QString& guide) { m_item->setLabel(text, guide); }

void StatusNotifierTrayIcon::setMenu(const StatusMenu& menu) { m_item->setMenu(menu); }

void StatusNotifierTrayIcon::showMenu(QMenu& menu)
{
    // The host asked for the menu where it was clicked.
    if (m_menuPoint) {
        menu.popup(m_menuPoint->toPoint());
        return;
    }
    TrayIcon::showMenu(menu);
}

std::optional<gfx::Rect> StatusNotifierTrayIcon::geometry() const
{
    // Only the click's point is known: a one-point frame there, in points.
    if (!m_clickPoint)
        return std::nullopt;
    return gfx::Rect{m_clickPoint->x(), m_clickPoint->y(), 1, 1};
}

gfx::Color StatusNotifierTrayIcon::textColor(gfx::Color schemeInk) const
{
    return TrayInk::choose(m_panelColor, std::nullopt, schemeInk);
}

std::optional<bool> StatusNotifierTrayIcon::drawsText() const
{
    if (m_watcherOwner.isEmpty())
        return std::nullopt;
    return TrayLabelHosts::drawsLabel(m_watcherOwner.toStdString());
}

void StatusNotifierTrayIcon::schemeChanged()
{
    readPanel();
    m_panelRecheck.start();
}

QString StatusNotifierTrayIcon::serviceName() const { return m_item->serviceName(); }

} // namespace qelvane
