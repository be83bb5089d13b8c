/*
 * Answers the panel's questions about its surroundings and funnels changes from Qt, the X server,
 * the contrast setting and the session into one handler through notify(). Most sources are hooked
 * up in the constructor, which needs a live QGuiApplication; the session is joined at the first
 * watch(). Changes that arrive before a handler is set are dropped. Answers are read afresh at
 * each call, and only the screens' ids are remembered.
 */
#include "Platform/Shell/QtPanelDesktop.h"

#include "Platform/Shell/X11Connection.h"
#include "Ports/ReduceMotionSource.h"
#include "Ports/UserIdleSource.h"
#include "Metrics/Readers/SystemInfoReader.h"
#include "Platform/Linux/CodePages.h"
#include "Platform/Shell/DesktopContrast.h"
#include "Ports/SessionPauseSource.h"
#include "Platform/Shell/QtPanelWindow.h"

#include <QAbstractNativeEventFilter>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstring>

namespace qelvane {

namespace {

PanelRect toRect(const QRect& r) { return {double(r.x()), double(r.y()), double(r.width()), double(r.height())}; }

} // namespace

// Property changes of _NET_CURRENT_DESKTOP on the root windows: the window manager switched workspaces.
struct QtPanelDesktop::SpaceWatch final : QAbstractNativeEventFilter {
    xcb_atom_t atom = XCB_ATOM_NONE;
    std::function<void()> changed;

    // Runs for the native events Qt receives, before Qt handles them. It only looks: returning
    // false lets Qt process the event as usual.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || atom == XCB_ATOM_NONE)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client, so it is masked off: 0x9c and 0x1c
        // both count as a property notify (28).
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        if (static_cast<const xcb_property_notify_event_t*>(message)->atom == atom && changed)
            changed();
        return false;
    }
};

QtPanelDesktop::QtPanelDesktop(MainLoop& loop, UserIdleSource* idle, ReduceMotionSource* reduceMotion,
                               SessionPauseSource* sessionPause, DesktopContrast* contrast)
    : m_idle(idle), m_reduceMotion(reduceMotion), m_sessionPause(sessionPause), m_contrast(contrast), m_loop(loop)
{
    if (m_contrast)
        m_contrast->setOnChange([this] { notify(Notice::accessibilityChanged); });
    // Screens already connected emit no screenAdded, so they are hooked up and numbered here.
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        notify(Notice::screensChanged);
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen* screen) {
        // Forgotten before the notice goes out: a later QScreen could be allocated at the same
        // address and would otherwise inherit this id.
        m_ids.erase(screen);
        notify(Notice::screensChanged);
    });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { notify(Notice::screensChanged); });

    if (xcb_connection_t* connection = X11Connection::qt()) {
        m_spaceWatch = std::make_unique<SpaceWatch>();
        m_spaceWatch->atom = X11Connection::atom(connection, "_NET_CURRENT_DESKTOP");
        m_spaceWatch->changed = [this] { notify(Notice::spaceChanged); };
        // Ask for the root windows' property changes on top of what Qt already listens to.
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it)) {
            const xcb_window_t root = it.data->root;
            auto* attributes = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root),
                                                               nullptr);
            // Setting an event mask replaces the one this client had, and Qt shares the
            // connection. Starting from the current mask keeps the events Qt selected coming.
            uint32_t mask = attributes ? attributes->your_event_mask : 0;
            std::free(attributes);
            mask |= XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        }
        // xcb buffers requests; without the flush the new masks could sit unsent.
        xcb_flush(connection);
        // The application does not own the filter, so the destructor must take it out before
        // m_spaceWatch is freed.
        qGuiApp->installNativeEventFilter(m_spaceWatch.get());
    }
}

QtPanelDesktop::~QtPanelDesktop()
{
    // The contrast source outlives this object, and its callback captures `this`.
    if (m_contrast)
        m_contrast->setOnChange({});
    // The application may already be gone at shutdown, and then there is nothing to remove the
    // filter from.
    if (m_spaceWatch && qGuiApp)
        qGuiApp->removeNativeEventFilter(m_spaceWatch.get());
}

int QtPanelDesktop::idOf(QScreen* screen)
{
    // The next number is used up only when the screen is new, so ids are never handed out twice:
    // with screens 1 and 2, unplugging the second and connecting it again makes it 3.
    const auto [it, inserted] = m_ids.try_emplace(screen, m_nextId);
    if (inserted)
        ++m_nextId;
    return it->second;
}

void QtPanelDesktop::watchScreen(QScreen* screen)
{
    // Numbers the screen on connection, so ids follow that order and not the order of later
    // queries.
    idOf(screen);
    connect(screen, &QScreen::geometryChanged, this, [this] { notify(Notice::screensChanged); });
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { notify(Notice::screensChanged); });
}

void QtPanelDesktop::notify(Notice notice)
{
    if (m_handler)
        m_handler(notice);
}

std::unique_ptr<PanelWindow> QtPanelDesktop::makeWindow(double contentHeight)
{
    return std::make_unique<QtPanelWindow>(contentHeight, &m_loop);
}

std::vector<PanelScreen> QtPanelDesktop::screens()
{
    std::vector<PanelScreen> list;
    for (QScreen* screen : QGuiApplication::screens())
        list.push_back({idOf(screen), toRect(screen->geometry()), toRect(screen->availableGeometry())});
    return list;
}

std::optional<int> QtPanelDesktop::mainScreen()
{
    // There is no primary screen while none is connected, hence the empty result.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return idOf(screen);
    return std::nullopt;
}

PanelPoint QtPanelDesktop::mouseLocation()
{
    const QPoint p = QCursor::pos();
    return {double(p.x()), double(p.y())};
}

std::optional<double> QtPanelDesktop::secondsSinceLastInput() { return m_idle ? m_idle->idleSeconds() : std::nullopt; }

bool QtPanelDesktop::reduceMotion() { return m_reduceMotion && m_reduceMotion->reduceMotion(); }

bool QtPanelDesktop::increaseContrast() { return m_contrast && m_contrast->increaseContrast(); }

void QtPanelDesktop::watch(std::function<void(Notice)> handler)
{
    // A later call replaces the handler but does not join the session again: its handlers stay
    // registered, so a second one would report each sleep twice.
    m_handler = std::move(handler);
    if (!m_sessionPause || m_watchingSession)
        return;
    m_watchingSession = true;
    // The machine preparing to sleep (or the session locking) puts the screens out.
    // The session outlives this object and keeps its handlers: the handler checks that this is still here.
    m_sessionPause->watch([this, alive = std::weak_ptr<bool>(m_alive)](bool paused) {
        // Only the start of a pause is reported; resuming sends no notice. The weak pointer
        // expires along with m_alive, and `this` is not touched after that.
        if (paused && !alive.expired())
            notify(Notice::screensSlept);
    });
}

std::optional<std::uint64_t> QtPanelDesktop::memoryFootprint() { return SystemInfoReader::selfMemoryBytes(); }

std::optional<std::uint64_t> QtPanelDesktop::releaseCodePages() { return CodePages::release(); }

} // namespace qelvane
