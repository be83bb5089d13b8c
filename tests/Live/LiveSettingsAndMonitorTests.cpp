#include "LiveWalk.h"

#include <cstdlib>
#include <fstream>

namespace qelvane::live {

// The Notifications section sits near the end of Settings: opening it with a click on its header, just
// above the footer, scrolls the page until its last row shows.
TEST_F(LiveWalk, OpeningTheNotificationsSectionScrollsItIntoView)
{
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    ASSERT_TRUE(check(clickTab("Settings"), "Settings opens"));
    app().settled();
    // Turned down until the header shows near the page's bottom edge, as a user scrolls to it.
    if (!check(bringIntoView("Notifications"), "the Notifications header scrolls into view"))
        return;
    HostWindow panel = app().settled(2s);
    const Element* header = panel.find("Notifications", true); // with its summary
    ASSERT_NE(header, nullptr);
    const Rect area = pageArea(panel);
    check(app().waitForLabel("Streak reminder", 500ms).frame.empty(), "the section starts closed");
    desktop().click(header->frame.centerX(), header->frame.centerY());
    const Element last = app().waitForLabel("Streak reminder", 3s);
    if (!check(!last.frame.empty(), "a click on its header opens the section"))
        return;
    panel = app().settled(3s, 2);
    const Element* shown = panel.find("Streak reminder");
    ASSERT_NE(shown, nullptr);
    check(shown->frame.bottom() <= area.bottom() && shown->frame.y >= area.y,
          "its last row, \"Streak reminder\", shows above the footer",
          "row at y " + std::to_string(shown->frame.y) + "..." + std::to_string(shown->frame.bottom()) +
              ", page " + std::to_string(area.y) + "..." + std::to_string(area.bottom()));
    const Element* top = panel.find("Notifications", true);
    check(top && top->frame.y >= area.y, "its header stays below the tab bar");
    shot("notifications opened");
}

// On LXQt, with GNOME's monitor installed as well, the footer's button starts qps. Both programs are stubs
// on PATH that only leave a mark.
TEST_F(LiveWalk, OpenSystemMonitorStartsTheMonitorOfTheDesktopTheUserRuns)
{
    const std::filesystem::path bin = m_home / "stub-bin";
    std::filesystem::create_directories(bin);
    for (const char* name : {"gnome-system-monitor", "qps"}) {
        const std::filesystem::path stub = bin / name;
        std::ofstream(stub) << "#!/bin/sh\ntouch \"" << (bin / (std::string(name) + ".started")).string() << "\"\n";
        std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
    }
    const char* path = std::getenv("PATH");
    startApp({{"XDG_CURRENT_DESKTOP", "LXQt"}, {"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}});
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    app().settled();
    if (!check(clickLabel("Open System Monitor"), "the footer's system monitor button is there and clicked"))
        return;
    check(waitUntil([&] { return std::filesystem::exists(bin / "qps.started"); }, 5s),
          "LXQt's own monitor, qps, starts");
    check(!std::filesystem::exists(bin / "gnome-system-monitor.started"), "GNOME's monitor does not");
}

} // namespace qelvane::live
