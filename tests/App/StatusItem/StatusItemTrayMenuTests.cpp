// The tray menu as the desktop shows it: the controller over the real Qt tray host, each entry chosen by
// triggering its QAction, or with the mouse and the keyboard in the open menu.

#include "Model/ShellStatus.h"
#include "App/StatusItem/StatusItemController.h"
#include "Core/Navigation/AppActions.h"
#include "Platform/Shell/PrivateDisplay.h"
#include "Platform/Shell/QtTrayStatusItemHost.h"
#include "StatusItemTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

namespace qelvane {
namespace status_item_tray_menu_test {

using testing::RecordingPanel;
using testing::TestModel;

class RecordingActions final : public AppActions {
public:
    void openActivityMonitor() override { calls.push_back("systemMonitor"); }
    void quitApp() override { calls.push_back("quit"); }
    std::vector<std::string> calls;
};

// The real host with a tray said to be there (the offscreen platform has none): its menu, its actions
// and its handlers are the ones the desktop would use.
class PresentTray final : public StatusItemHost {
public:
    explicit PresentTray(QtTrayStatusItemHost& host) : m_host(host) {}
    bool isAvailable() const override { return true; }
    void setHandlers(Handlers handlers) override { m_host.setHandlers(std::move(handlers)); }
    void setVisible(bool visible) override { m_host.setVisible(visible); }
    void setImage(const gfx::Image& image) override { m_host.setImage(image); }
    void setMenu(const StatusMenu& menu) override { m_host.setMenu(menu); }
    void showMenu() override { m_host.showMenu(); }
    void setAccessibility(const std::string& label, const std::string& help) override
    {
        m_host.setAccessibility(label, help);
    }
    void setAccessibilityValue(const std::string& value) override { m_host.setAccessibilityValue(value); }
    void setMaxUpdateRate(double perSecond) override { m_host.setMaxUpdateRate(perSecond); }
    std::optional<gfx::Rect> geometry() const override { return m_host.geometry(); }
    gfx::Color textColor() const override { return m_host.textColor(); }
    double imageScale() const override { return m_host.imageScale(); }

private:
    QtTrayStatusItemHost& m_host;
};

class StatusItemTrayMenuTest : public ::testing::Test {
protected:
    StatusItemTrayMenuTest()
    {
        t.model->updates().setIsAvailable(true);
        t.model->updates().setCanCheck(true);
        // As the live start does: the item first, the shell's actions after it.
        controller = StatusItemController::make(*t.model, t.loop, tray, panel, &shell);
        controller->checkForUpdates = [this] { ++updateChecks; };
        controller->systemMonitorAvailable = [] { return true; };
        auto owned = std::make_unique<RecordingActions>();
        actions = owned.get();
        t.model->setActions(std::move(owned));
        controller->start();
        t.loop.runUntilIdle();
    }

    QAction* entry(const char* title)
    {
        for (QAction* action : host.menu().actions())
            if (action->text() == QString::fromUtf8(title))
                return action;
        return nullptr;
    }

    // No session bus: the user's own tray never shows up here.
    qelvane::testing::ScopedEnvironment environment{
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qelvane-tests"}};
    TestModel t;
    RecordingPanel panel;
    ShellStatus shell;
    QtTrayStatusItemHost host; // its menu is a widget: WidgetApplicationEnvironment.cpp makes the application
    PresentTray tray{host};
    std::unique_ptr<StatusItemController> controller;
    RecordingActions* actions = nullptr;
    int updateChecks = 0;
};

TEST_F(StatusItemTrayMenuTest, EveryEntryDoesItsJob)
{
    struct Case {
        const char* title;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {"Open Qelvane", [&] { return panel.calls == std::vector<std::string>{"open menu"}; }},
        {"Shop\u2026", [&] { return t.model->navigation().tab.get() == PanelTab::shop; }},
        {"Settings\u2026", [&] { return t.model->navigation().tab.get() == PanelTab::settings; }},
        {"Open System Monitor", [&] { return actions->calls == std::vector<std::string>{"systemMonitor"}; }},
        {"Pause Animation", [&] { return t.model->settings().menuBar.pauseAnimation.peek(); }},
        {"Check for Updates\u2026", [&] { return updateChecks == 1; }},
        {"Quit Qelvane",
         [&] {
             return actions->calls == std::vector<std::string>{"systemMonitor", "quit"};
         }},
    };
    ASSERT_EQ(host.menu().actions().size(), 9);
    for (const Case& c : cases) {
        QPointer<QAction> action = entry(c.title);
        ASSERT_TRUE(action) << c.title;
        EXPECT_TRUE(action->isEnabled()) << c.title;
        action->trigger();
        EXPECT_TRUE(c.done()) << c.title;
        // The menu rebuilt after a change (the pause check) keeps every entry working.
        t.loop.runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(host.menu().actions().size(), 9) << c.title;
    }
    EXPECT_TRUE(entry("Pause Animation")->isChecked());
}

TEST_F(StatusItemTrayMenuTest, QuitFromTheOpenMenuWithTheMouseOrTheKeyboard)
{
    for (const bool keyboard : {false, true}) {
        actions->calls.clear();
        QMenu& menu = host.menu();
        menu.popup(QPoint(0, 0));
        ASSERT_TRUE(menu.isVisible()) << keyboard;
        QAction* quit = entry("Quit Qelvane");
        ASSERT_NE(quit, nullptr);
        if (keyboard) {
            // Up from nothing chosen lands on the last entry.
            QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
            QApplication::sendEvent(&menu, &up);
            ASSERT_EQ(menu.activeAction(), quit);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(&menu, &enter);
        } else {
            const QPointF at = menu.actionGeometry(quit).center();
            const QPointF global = menu.mapToGlobal(at);
            QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&menu, &move);
            QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&menu, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&menu, &release);
        }
        EXPECT_EQ(actions->calls, std::vector<std::string>{"quit"}) << keyboard;
        EXPECT_TRUE(panel.calls.empty()) << keyboard; // the first choice quits; nothing opens
        EXPECT_FALSE(menu.isVisible()) << keyboard;
    }
}

} // namespace status_item_tray_menu_test
} // namespace qelvane
