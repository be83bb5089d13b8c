#include "Platform/Shell/QtTrayStatusItemHost.h"

#include "Platform/Shell/PrivateDisplay.h"
#include "Toolkit/Views/MenuPalette.h"

#include <vector>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace qelvane;
using namespace std::chrono_literals;

namespace {

// The tray menu's shape: open (with the global shortcut), shop, settings, a line, the system monitor,
// pause, a line, the update entry, quit.
StatusMenu trayMenu(bool paused, bool updateBusy)
{
    using Action = StatusMenuAction;
    StatusMenu menu;
    menu.push_back(StatusMenuEntry::item(Action::openPanel, "Open Qelvane", "Ctrl+Alt+P"));
    menu.push_back(StatusMenuEntry::item(Action::openShop, "Shop\u2026"));
    menu.push_back(StatusMenuEntry::item(Action::openSettings, "Settings\u2026", "Ctrl+,"));
    menu.push_back(StatusMenuEntry::divider());
    menu.push_back(StatusMenuEntry::item(Action::openSystemMonitor, "Open System Monitor"));
    StatusMenuEntry pause = StatusMenuEntry::item(Action::togglePause, "Pause Animation");
    pause.checkable = true;
    pause.checked = paused;
    menu.push_back(pause);
    menu.push_back(StatusMenuEntry::divider());
    StatusMenuEntry update = StatusMenuEntry::item(Action::checkForUpdates, "Install Update (2.1)\u2026");
    update.enabled = !updateBusy;
    update.showsUpdateBadge = true;
    update.badgeDescription = "Update available";
    menu.push_back(update);
    menu.push_back(StatusMenuEntry::item(Action::quit, "Quit Qelvane", "Ctrl+Q"));
    return menu;
}

class QtTrayStatusItemHostTest : public ::testing::Test {
protected:
    bool spin(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < timeout.count())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        return done();
    }

    static gfx::Image image(double alpha)
    {
        auto made = gfx::Image::createForPoints({38, 22}, 2);
        made->fill(gfx::Color::black().withAlpha(alpha));
        return *made;
    }

    // No session bus: the user's own tray never shows up here.
    qelvane::testing::ScopedEnvironment m_environment{
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qelvane-tests"}};
    int m_argc = 1;
    char m_name[16] = "shell-tests";
    char* m_argv[2] = {m_name, nullptr};
    QApplication m_app{m_argc, m_argv};
};

QAction* entry(QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

TEST_F(QtTrayStatusItemHostTest, TheMenuCarriesTitlesKeysChecksAndEnabling)
{
    QtTrayStatusItemHost host;
    host.setMenu(trayMenu(true, true));

    const QList<QAction*> actions = host.menu().actions();
    ASSERT_EQ(actions.size(), 9);
    EXPECT_EQ(actions[0]->text(), "Open Qelvane");
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    EXPECT_EQ(actions[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_TRUE(actions[5]->isCheckable());
    EXPECT_TRUE(actions[5]->isChecked());
    EXPECT_EQ(actions[7]->text(), QString::fromUtf8("Install Update (2.1)\u2026"));
    EXPECT_FALSE(actions[7]->isEnabled());
    EXPECT_FALSE(actions[7]->icon().isNull());
    EXPECT_EQ(actions[8]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // A rebuilt menu replaces the old entries.
    host.setMenu(trayMenu(false, false));
    EXPECT_EQ(host.menu().actions().size(), 9);
    EXPECT_TRUE(host.menu().actions()[7]->isEnabled());
    EXPECT_FALSE(host.menu().actions()[5]->isChecked());
}

TEST_F(QtTrayStatusItemHostTest, TheMenuTakesTheDesktopsLightOrDarkLook)
{
    struct Case {
        const char* what;
        const char* gtkSettings;
        bool dark;
    };
    const Case cases[] = {
        {"a dark desktop", "[Settings]\ngtk-application-prefer-dark-theme=1\n", true},
        {"a light desktop", "[Settings]\ngtk-theme-name=Adwaita\n", false},
    };
    const std::filesystem::path config = std::filesystem::temp_directory_path() /
        ("qelvane-tray-menu-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        std::filesystem::create_directories(config / "gtk-3.0");
        std::ofstream(config / "gtk-3.0/settings.ini") << c.gtkSettings;
        qelvane::testing::ScopedEnvironment environment{{"XDG_CONFIG_HOME", config.string()}};
        QtTrayStatusItemHost host;
        host.setMenu(trayMenu(true, true));
        EXPECT_EQ(views::MenuPalette::isDark(host.menu()), c.dark) << c.what;
    }
    std::filesystem::remove_all(config);
}

TEST_F(QtTrayStatusItemHostTest, ChosenEntriesReachTheHandler)
{
    QtTrayStatusItemHost host;
    std::vector<StatusMenuAction> chosen;
    StatusItemHost::Handlers handlers;
    handlers.menuChosen = [&](StatusMenuAction action) { chosen.push_back(action); };
    host.setHandlers(handlers);
    host.setMenu(trayMenu(false, false));
    host.menu().actions()[5]->trigger();
    host.menu().actions()[8]->trigger();
    EXPECT_EQ(chosen, (std::vector<StatusMenuAction>{StatusMenuAction::togglePause, StatusMenuAction::quit}));
}

TEST_F(QtTrayStatusItemHostTest, AChoiceThatRebuildsTheMenuKeepsItsEntryUntilItsSignalIsOver)
{
    QtTrayStatusItemHost host;
    host.setMenu(trayMenu(false, false));
    QPointer<QAction> pause = entry(host.menu(), "Pause Animation");
    ASSERT_TRUE(pause);
    bool aliveAfterRebuild = false;
    StatusItemHost::Handlers handlers;
    handlers.menuChosen = [&](StatusMenuAction) {
        host.setMenu(trayMenu(true, false)); // the check mark changed
        aliveAfterRebuild = !pause.isNull();
    };
    host.setHandlers(handlers);
    pause->trigger();
    EXPECT_TRUE(aliveAfterRebuild);
    EXPECT_FALSE(pause.isNull()); // still there when trigger() returns
    EXPECT_FALSE(host.menu().actions().contains(pause.data()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pause.isNull());
    ASSERT_NE(entry(host.menu(), "Pause Animation"), nullptr);
    EXPECT_TRUE(entry(host.menu(), "Pause Animation")->isChecked());
}

// Outlives the handler below, which checks it after taking the handlers away from the host.
std::weak_ptr<int> g_handlerState;

TEST_F(QtTrayStatusItemHostTest, AChoiceThatStopsTheItemFinishesItsHandler)
{
    QtTrayStatusItemHost host;
    host.setMenu(trayMenu(false, false));
    static QtTrayStatusItemHost* s_host = nullptr;
    static bool s_stateSurvived = false;
    s_host = &host;
    s_stateSurvived = false;
    auto state = std::make_shared<int>(1);
    g_handlerState = state;
    StatusItemHost::Handlers handlers;
    // Quitting stops the item, which clears the handlers while this one still runs.
    handlers.menuChosen = [state](StatusMenuAction) {
        s_host->setHandlers({});
        s_stateSurvived = !g_handlerState.expired();
    };
    state.reset();
    host.setHandlers(handlers);
    handlers = {};
    entry(host.menu(), "Quit Qelvane")->trigger();
    EXPECT_TRUE(s_stateSurvived);
    EXPECT_TRUE(g_handlerState.expired()); // and gone once it is over
}

TEST_F(QtTrayStatusItemHostTest, ImagesComeNoFasterThanTheRateAndTheNewestWins)
{
    QtTrayStatusItemHost host;
    host.setMaxUpdateRate(5);
    host.setImage(image(1.0));
    EXPECT_EQ(host.imagesDelivered(), 1);
    host.setImage(image(0.5));
    host.setImage(image(0.25));
    EXPECT_EQ(host.imagesDelivered(), 1); // both wait; only the newest goes
    EXPECT_TRUE(spin([&] { return host.imagesDelivered() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(host.imagesDelivered(), 2);
}

TEST_F(QtTrayStatusItemHostTest, AFrameLikeTheOneShownIsNotPushedAgain)
{
    QtTrayStatusItemHost host;
    host.setMaxUpdateRate(20);
    host.setImage(image(1.0));
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(spin([&] { return waited.elapsed() > 120; }));
    host.setImage(image(1.0)); // past the interval, yet the same pixels
    EXPECT_EQ(host.imagesDelivered(), 1);
    host.setImage(image(0.5));
    EXPECT_EQ(host.imagesDelivered(), 2);
    // A newer frame waits; the frame after it is the one shown again, which ends the wait.
    host.setImage(image(0.25));
    host.setImage(image(0.5));
    EXPECT_FALSE(spin([&] { return host.imagesDelivered() > 2; }, 300ms));
}

TEST_F(QtTrayStatusItemHostTest, WithoutATrayTheHostSaysSoAndHasNoGeometry)
{
    QtTrayStatusItemHost host; // the offscreen platform has no tray
    EXPECT_FALSE(host.isAvailable());
    EXPECT_FALSE(host.geometry());
    EXPECT_GE(host.imageScale(), 2);
    const gfx::Color text = host.textColor();
    EXPECT_EQ(text.a, 1);
}

// The host on a private X server, with no session bus, in an application of its own.
class QtTrayStatusItemHostX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_display.isRunning())
            GTEST_SKIP() << "needs Xvfb";
        m_environment.emplace(std::initializer_list<std::pair<const char*, std::string>>{
            {"DISPLAY", m_display.name()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qelvane-tests"}});
        m_app.emplace(m_argc, m_argv);
    }

    // Runs the event loop until `done` or the limit.
    static bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
    {
        return qelvane::testing::waitUntil(done, limit,
                                           [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
    }

    // Waits for the host to see the tray, shows it unthrottled and waits for it to ask to dock.
    static bool dockAtFullRate(QtTrayStatusItemHost& host, qelvane::testing::FakeXEmbedTray& tray)
    {
        if (!spinUntil([&] { return host.isAvailable(); }))
            return false;
        host.setMaxUpdateRate(1000);
        host.setVisible(true);
        return spinUntil([&] { return !tray.dockRequests().empty(); });
    }
    // A 22 pt square frame of one colour at 2x.
    static gfx::Image solid(gfx::Color color)
    {
        auto frame = gfx::Image::createForPoints({22, 22}, 2);
        frame->fill(color);
        return *frame;
    }

    qelvane::testing::PrivateDisplay m_display;

private:
    std::optional<qelvane::testing::ScopedEnvironment> m_environment;
    int m_argc = 1;
    char m_name[12] = "shell-tests";
    char* m_argv[2] = {m_name, nullptr};
    std::optional<QApplication> m_app;
};

// The tray starts after the host, as at login.
TEST_F(QtTrayStatusItemHostX11Test, WithoutATrayTheIconIsMadeWhenOneAppearsAndDocksThere)
{
    QtTrayStatusItemHost host;
    EXPECT_FALSE(host.isAvailable());
    int appeared = 0;
    StatusItemHost::Handlers handlers;
    handlers.trayAppeared = [&] {
        ++appeared;
        host.setVisible(true);
    };
    host.setHandlers(handlers);

    spinUntil([] { return false; }, 1s);
    qelvane::testing::FakeXEmbedTray tray(m_display);
    tray.start();
    ASSERT_TRUE(spinUntil([&] { return appeared == 1; }));
    EXPECT_TRUE(host.isAvailable());
    EXPECT_TRUE(spinUntil([&] { return !tray.dockRequests().empty(); })); // the icon asked to dock
    EXPECT_EQ(appeared, 1);
}

TEST_F(QtTrayStatusItemHostX11Test, TheDockedIconShowsTheNewestFrame)
{
    qelvane::testing::FakeXEmbedTray tray(m_display);
    tray.start();
    QtTrayStatusItemHost host;
    ASSERT_TRUE(spinUntil([&] { return host.isAvailable(); }));
    host.setVisible(true);
    ASSERT_TRUE(spinUntil([&] { return !tray.dockRequests().empty(); }));

    // The icon's own window, drawn as the tray shows it: a frame of solid ink fills its middle.
    const auto middle = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("QSystemTrayIconSys")) {
                const QImage shown = w->grab().toImage();
                return shown.pixelColor(shown.width() / 2, shown.height() / 2);
            }
        return QColor();
    };
    auto frame = gfx::Image::createForPoints({22, 22}, 2);
    frame->fill(gfx::Color{1, 0, 0, 1});
    host.setImage(*frame);
    QCoreApplication::processEvents();
    EXPECT_EQ(middle(), QColor(255, 0, 0));
}

// Counts what Qt paints in a widget.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST_F(QtTrayStatusItemHostX11Test, NewFramesReachTheIconsWindowWithoutAQtRepaint)
{
    qelvane::testing::FakeXEmbedTray tray(m_display);
    tray.start();
    QtTrayStatusItemHost host;
    ASSERT_TRUE(dockAtFullRate(host, tray));
    host.setImage(solid({1, 0, 0, 1}));
    spinUntil([] { return false; }, 300ms); // Qt's first paint of the docked icon
    // The icon's widget as it is now (Qt may have made it again while the tray took it).
    QPointer<QWidget> icon;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("QSystemTrayIconSys") && w->isVisible())
            icon = w;
    ASSERT_TRUE(icon);
    PaintCounter counter;
    icon->installEventFilter(&counter);
    const int drawnBefore = host.framesDrawnDirectly();
    for (const gfx::Color color : {gfx::Color{0, 0, 1, 1}, gfx::Color{0, 1, 0, 1}, gfx::Color{1, 0, 0, 1}}) {
        spinUntil([] { return false; }, 5ms); // past the rate's interval
        host.setImage(solid(color));
    }
    spinUntil([] { return false; }, 100ms);
    EXPECT_EQ(host.framesDrawnDirectly() - drawnBefore, 3);
    EXPECT_EQ(host.imagesDelivered(), 4);
    EXPECT_EQ(counter.paints, 0); // every frame went straight to the window
}

// A stride of three frames shown four times: each square goes to the display once, then is copied there.
TEST_F(QtTrayStatusItemHostX11Test, AFrameShownAgainIsNotSentToTheDisplayAgain)
{
    qelvane::testing::FakeXEmbedTray tray(m_display);
    tray.start();
    QtTrayStatusItemHost host;
    ASSERT_TRUE(dockAtFullRate(host, tray));
    std::vector<gfx::Image> stride;
    for (const gfx::Color color : {gfx::Color{1, 0, 0, 1}, gfx::Color{0, 0, 1, 1}, gfx::Color{0, 1, 0, 1}})
        stride.push_back(solid(color));
    host.setImage(stride.back());
    spinUntil([] { return false; }, 300ms); // Qt's first paint of the docked icon
    const int drawnBefore = host.framesDrawnDirectly();
    const int sentBefore = host.squaresSentToDisplay();
    for (int round = 0; round < 4; ++round)
        for (const gfx::Image& frame : stride) {
            spinUntil([] { return false; }, 5ms); // past the rate's interval
            host.setImage(frame);
        }
    spinUntil([] { return false; }, 100ms);
    EXPECT_EQ(host.framesDrawnDirectly() - drawnBefore, 12);
    EXPECT_LE(host.squaresSentToDisplay() - sentBefore, 3);
}

} // namespace
