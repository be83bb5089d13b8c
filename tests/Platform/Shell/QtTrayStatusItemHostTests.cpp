#include "Platform/Shell/QtTrayStatusItemHost.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>

#include <gtest/gtest.h>

#include <chrono>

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

class QtTrayStatusItemHostTest : public testing::Test {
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

    int m_argc = 1;
    char m_name[16] = "shell-tests";
    char* m_argv[2] = {m_name, nullptr};
    QApplication m_app{m_argc, m_argv};
};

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

TEST_F(QtTrayStatusItemHostTest, WithoutATrayTheHostSaysSoAndHasNoGeometry)
{
    QtTrayStatusItemHost host; // the offscreen platform has no tray
    EXPECT_FALSE(host.isAvailable());
    EXPECT_FALSE(host.geometry());
    EXPECT_GE(host.imageScale(), 2);
    const gfx::Color text = host.textColor();
    EXPECT_EQ(text.a, 1);
}

} // namespace
