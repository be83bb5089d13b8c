// The built program with a desktop the test plays: a private X server with an XEmbed tray, or a private
// session bus with a StatusNotifierWatcher, each possibly starting after the app, and the user's pointer
// and keyboard on the tray menu. Skipped without Xvfb, libXtst or dbus-daemon.

#include "Platform/Shell/PrivateBus.h"
#include "Platform/Shell/PrivateDisplay.h"
#include "Platform/Shell/TrayHostSide.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <regex>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace qelvane {
namespace live_tray_process_test {

using namespace std::chrono_literals;
using qelvane::testing::FakeInput;
using qelvane::testing::FakeStatusNotifierWatcher;
using qelvane::testing::FakeXEmbedTray;
using qelvane::testing::PrivateBus;
using qelvane::testing::PrivateDisplay;
using qelvane::testing::TrayHostSide;

constexpr unsigned long kUp = 0xff52; // XK_Up
constexpr unsigned long kReturn = 0xff0d; // XK_Return

std::string contents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A returning user's scratch home (a first run would open the panel at launch).
struct ScratchHome {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
        ("qelvane-tray-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ScratchHome()
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "config/qelvane");
        std::filesystem::create_directories(path / "runtime");
        std::filesystem::permissions(path / "runtime", std::filesystem::perms::owner_all);
        std::ofstream(path / "config/qelvane/defaults.json") << R"({"general.hasCompletedOnboarding": true})";
    }
    ~ScratchHome() { std::filesystem::remove_all(path); }
    std::filesystem::path shopFile() const { return path / "data/Qelvane/shop.json"; }
};

// The live program with its log in the scratch home and `environment` on top of the test's own.
class LiveProgram {
public:
    LiveProgram(const ScratchHome& home, std::map<std::string, std::string> environment)
        : m_log(home.path / "qelvane.log")
    {
        environment["XDG_DATA_HOME"] = (home.path / "data").string();
        environment["XDG_CONFIG_HOME"] = (home.path / "config").string();
        environment["XDG_RUNTIME_DIR"] = (home.path / "runtime").string();
        environment["XDG_CACHE_HOME"] = (home.path / "cache").string();
        environment["QELVANE_QA_NO_NOTIFICATIONS"] = "1";
        environment["QELVANE_QA_NO_MOVE_OFFER"] = "1"; // the checkout may lie in /tmp
        environment["QELVANE_DEBUG_LOG"] = "1";
        environment["QELVANE_DEFAULT_MALLOC"] = "1";
        environment["QELVANE_QA_NO_HOTKEY"] = "1";
        std::vector<std::string> entries;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            if (!environment.count(name) && name != "QELVANE_ALLOW_MULTIPLE")
                entries.push_back(text);
        }
        for (const auto& [name, value] : environment)
            entries.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& entry : entries)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const char* buildDir = std::getenv("QELVANE_BUILD_DIR");
        std::string program = std::string(buildDir ? buildDir : QELVANE_BUILD_DIR) + "/qelvane";
        char mock[] = "--mock";
        char* argv[] = {program.data(), mock, nullptr};
        const int log = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(log, STDERR_FILENO);
            ::execve(program.c_str(), argv, envp.data());
            ::_exit(127);
        }
        ::close(log);
    }
    ~LiveProgram()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    std::string log() const { return contents(m_log); }
    bool waitForLog(const std::string& line, std::chrono::milliseconds limit = 20s) const
    {
        return testing::waitUntil([&] { return log().find(line) != std::string::npos; }, limit);
    }
    // The exit status, or -1 when it did not end normally within the limit (a crash, or still running).
    int waitForExit(std::chrono::milliseconds limit = 20s)
    {
        int status = 0;
        const bool ended = testing::waitUntil([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }, limit);
        if (!ended)
            return -1;
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void signal(int number) const { ::kill(m_pid, number); }

private:
    std::filesystem::path m_log;
    pid_t m_pid = -1;
    bool m_reaped = false;
};

// The frame of a window in root coordinates.
std::optional<PrivateDisplay::Frame> frameOf(const PrivateDisplay& display, xcb_window_t window)
{
    xcb_connection_t* c = display.connection();
    auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    auto* origin = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, display.root(), 0, 0),
                                                   nullptr);
    std::optional<PrivateDisplay::Frame> frame;
    if (shown && geometry && origin)
        frame = PrivateDisplay::Frame{window, origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    std::free(geometry);
    std::free(origin);
    return frame;
}

// "Quit Qelvane" from the tray menu, as the user chooses it on an XEmbed tray.
TEST(LiveTrayProcessTest, QuitFromTheTrayMenuSavesAndExitsAtTheFirstChoice)
{
    for (const bool keyboard : {false, true}) {
        PrivateDisplay display;
        if (!display.isRunning())
            GTEST_SKIP() << "needs Xvfb";
        FakeInput input(display.name());
        if (!input.isReady())
            GTEST_SKIP() << "needs libXtst";
        ScratchHome home;
        FakeXEmbedTray tray(display);
        tray.start();
        LiveProgram app(home,
                        {{"DISPLAY", display.name()},
                         {"QT_QPA_PLATFORM", "xcb"},
                         {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home.path / "no-bus").string()}});
        ASSERT_TRUE(app.waitForLog("model started")) << app.log();
        ASSERT_TRUE(testing::waitUntil([&] { return !tray.dockRequests().empty(); }, 20s)) << app.log();
        std::optional<PrivateDisplay::Frame> icon;
        ASSERT_TRUE(
            testing::waitUntil([&] { return (icon = frameOf(display, tray.dockRequests().front())).has_value(); }, 20s))
            << app.log();

        // A right click opens the menu at the pointer.
        input.click(icon->x + icon->width / 2, icon->y + icon->height / 2, 3);
        std::optional<PrivateDisplay::Frame> menu;
        ASSERT_TRUE(testing::waitUntil(
            [&] {
                for (const auto& frame : display.shownWindows())
                    if (frame.window != icon->window && frame.height > 100)
                        menu = frame;
                return menu.has_value();
            },
            20s))
            << app.log();
        std::this_thread::sleep_for(300ms); // the menu takes the pointer and the keyboard
        if (keyboard) {
            input.press(kUp); // from nothing chosen: the last entry, "Quit Qelvane"
            input.press(kReturn);
        } else {
            input.moveTo(menu->x + menu->width / 2, menu->y + menu->height - 14);
            std::this_thread::sleep_for(100ms);
            input.click(menu->x + menu->width / 2, menu->y + menu->height - 14, 1);
        }

        EXPECT_EQ(app.waitForExit(), 0) << (keyboard ? "keyboard\n" : "mouse\n") << app.log();
        const std::string log = app.log();
        EXPECT_NE(log.find("qelvane-shell: terminated, shop saved"), std::string::npos) << log;
        EXPECT_EQ(log.find("panel open"), std::string::npos) << log;
        EXPECT_TRUE(std::filesystem::exists(home.shopFile())) << log;
    }
}

TEST(LiveTrayProcessTest, AnXEmbedTrayStartingAfterTheAppGetsTheIcon)
{
    PrivateDisplay display;
    if (!display.isRunning())
        GTEST_SKIP() << "needs Xvfb";
    ScratchHome home;
    LiveProgram app(home,
                    {{"DISPLAY", display.name()},
                     {"QT_QPA_PLATFORM", "xcb"},
                     {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home.path / "no-bus").string()}});
    ASSERT_TRUE(app.waitForLog("qelvane-tray: no system tray")) << app.log();
    std::this_thread::sleep_for(1500ms);
    FakeXEmbedTray tray(display);
    tray.start();
    EXPECT_TRUE(app.waitForLog("qelvane-tray: a system tray appeared (XEmbed)", 10s)) << app.log();
    EXPECT_TRUE(testing::waitUntil([&] { return !tray.dockRequests().empty(); }, 10s)) << app.log();
    app.signal(SIGTERM);
    EXPECT_EQ(app.waitForExit(), 0) << app.log();
}

// An X11 session whose tray speaks only StatusNotifierItem.
TEST(LiveTrayProcessTest, AStatusNotifierWatcherStartingAfterTheAppGetsTheIcon)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "needs dbus-daemon";
    PrivateDisplay display;
    if (!display.isRunning())
        GTEST_SKIP() << "needs Xvfb";
    ASSERT_NE(QCoreApplication::instance(), nullptr); // the bus clients' (WidgetApplicationEnvironment.cpp)
    ScratchHome home;
    LiveProgram app(
        home, {{"DISPLAY", display.name()}, {"QT_QPA_PLATFORM", "xcb"}, {"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
    ASSERT_TRUE(app.waitForLog("qelvane-tray: no system tray")) << app.log();
    std::this_thread::sleep_for(1s);
    FakeStatusNotifierWatcher watcher(bus.connect("tray"));
    ASSERT_TRUE(watcher.start(true));
    EXPECT_TRUE(app.waitForLog("qelvane-tray: a system tray appeared (StatusNotifierWatcher)", 10s)) << app.log();
    // The icon registers with the tray that appeared.
    EXPECT_TRUE(testing::waitUntil([&] { return watcher.itemsRegistered() >= 1; }, 10s)) << app.log();
    app.signal(SIGTERM);
    EXPECT_EQ(app.waitForExit(), 0) << app.log();
}

// A desktop whose tray hosts StatusNotifierItems: the app's own item carries the metric as its label, a
// click the tray reports at the bottom of the screen opens the panel above it, and Quit from the menu
// over the bus saves and exits.
TEST(LiveTrayProcessTest, AStatusNotifierItemShowsTheLabelOpensThePanelAboveABottomTrayAndQuitsFromItsMenu)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "needs dbus-daemon";
    PrivateDisplay display;
    if (!display.isRunning())
        GTEST_SKIP() << "needs Xvfb";
    ASSERT_NE(QCoreApplication::instance(), nullptr); // the bus clients' (WidgetApplicationEnvironment.cpp)
    FakeStatusNotifierWatcher watcher(bus.connect("tray"));
    ASSERT_TRUE(watcher.start(true));
    ScratchHome home;
    std::ofstream(home.path / "config/qelvane/defaults.json")
        << R"({"general.hasCompletedOnboarding": true, "menuBar.textMetric": "cpu"})";
    LiveProgram app(home,
                    {{"DISPLAY", display.name()},
                     {"QT_QPA_PLATFORM", "xcb"},
                     {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                     {"QELVANE_LOG_PANEL_FRAME", "1"}});
    ASSERT_TRUE(app.waitForLog("qelvane-shell: tray: StatusNotifierItem")) << app.log();
    ASSERT_TRUE(testing::waitUntil([&] { return !watcher.services().isEmpty(); }, 20s)) << app.log();
    TrayHostSide tray(bus.connect("desktop"), watcher.services().front());

    // The label is the CPU reading, and the icon is the mascot alone in both sizes.
    QVariantMap properties;
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            properties = tray.itemProperties();
            return properties.value("XAyatanaLabel").toString().endsWith('%');
        },
        20s))
        << properties.value("XAyatanaLabel").toString().toStdString() << app.log();
    EXPECT_EQ(properties.value("XAyatanaLabelGuide").toString(), "100%");
    EXPECT_EQ(properties.value("Title").toString(), "Qelvane");
    const auto pixmaps = TrayHostSide::pixmaps(properties.value("IconPixmap"));
    ASSERT_EQ(pixmaps.size(), 2u);
    EXPECT_EQ(pixmaps[0].width, 22);
    EXPECT_EQ(pixmaps[1].width, 44);
    // The mascot fills its square's width and most of its height, in light ink (no desktop preference
    // here).
    for (const auto& pixmap : pixmaps) {
        const QImage icon = TrayHostSide::image(pixmap);
        int top = icon.height(), bottom = -1, left = icon.width(), right = -1;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (qAlpha(icon.pixel(x, y)) >= 128) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                    EXPECT_GT(qGray(icon.pixel(x, y)), 200) << x << "," << y;
                }
        ASSERT_GE(bottom, 0) << "no ink";
        EXPECT_GE(right - left + 1, icon.width() * 8 / 10) << icon.width();
        EXPECT_GE(bottom - top + 1, icon.height() / 2) << icon.height();
    }
    EXPECT_TRUE(TrayHostSide::toolTip(properties.value("ToolTip"))
                    .second.endsWith(properties.value("XAyatanaLabel").toString()));

    // A click in a bottom tray of the 800 x 600 screen: the panel opens above it.
    ASSERT_EQ(tray.itemCall("Activate", {700, 588}).type(), QDBusMessage::ReplyMessage) << app.log();
    ASSERT_TRUE(app.waitForLog("panel open (statusItem)")) << app.log();
    ASSERT_TRUE(app.waitForLog("panel-frame ")) << app.log();
    {
        const std::string log = app.log();
        const std::size_t at = log.find("panel-frame ");
        long long x = 0, y = 0, width = 0, height = 0;
        std::istringstream(log.substr(at + 12)) >> x >> y >> width >> height;
        EXPECT_LE(y + height, 588) << log;
        EXPECT_GE(y, 0) << log;
        EXPECT_LE(x + width, 800) << log;
    }

    // Quit from the menu the tray shows.
    const auto [revision, entries] = tray.menu();
    int quit = -1;
    for (const auto& entry : entries)
        if (entry.properties.value("label").toString() == "Quit Qelvane")
            quit = entry.id;
    ASSERT_GE(quit, 0) << app.log();
    tray.menuEvent(quit, "clicked");
    EXPECT_EQ(app.waitForExit(), 0) << app.log();
    const std::string log = app.log();
    EXPECT_NE(log.find("qelvane-shell: terminated, shop saved"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(home.shopFile())) << log;
}

} // namespace live_tray_process_test
} // namespace qelvane

namespace qelvane {
namespace live_tray_process_test {

// The screen as a PNG at `path`, for looking at the live panel.
void saveScreen(const PrivateDisplay& display, const std::string& path)
{
    xcb_connection_t* c = display.connection();
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, display.root()), nullptr);
    if (!geometry)
        return;
    const int w = geometry->width;
    const int h = geometry->height;
    std::free(geometry);
    auto* image = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, display.root(), 0, 0, w, h, ~0U),
                                      nullptr);
    if (!image)
        return;
    // 24-bit screens come as 32-bit pixels, blue first.
    QImage(xcb_get_image_data(image), w, h, w * 4, QImage::Format_RGB32).save(QString::fromStdString(path));
    std::free(image);
}

// A click on the tray icon shows the panel with its tab bar and footer; a click on a tab switches the page
// and the window springs to the page's height.
TEST(LivePanelProcessTest, ATrayClickShowsThePanelAndTheWindowFollowsTheTabs)
{
    PrivateDisplay display;
    if (!display.isRunning())
        GTEST_SKIP() << "needs Xvfb";
    FakeInput input(display.name());
    if (!input.isReady())
        GTEST_SKIP() << "needs libXtst";
    ScratchHome home;
    FakeXEmbedTray tray(display);
    tray.start();
    LiveProgram app(home,
                    {{"DISPLAY", display.name()},
                     {"QT_QPA_PLATFORM", "xcb"},
                     {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home.path / "no-bus").string()}});
    ASSERT_TRUE(app.waitForLog("model started")) << app.log();
    ASSERT_TRUE(testing::waitUntil([&] { return !tray.dockRequests().empty(); }, 20s)) << app.log();
    std::optional<PrivateDisplay::Frame> icon;
    ASSERT_TRUE(
        testing::waitUntil([&] { return (icon = frameOf(display, tray.dockRequests().front())).has_value(); }, 20s))
        << app.log();

    input.click(icon->x + icon->width / 2, icon->y + icon->height / 2, 1);
    // The Overview: full header 128, tab bar 44, the grid's page 556 (4 above the default grid's 552 pt),
    // its padding 12 and the footer 32; the window is capped 24 pt short of the 600 pt screen.
    ASSERT_TRUE(app.waitForLog("qelvane-shell: panel height 772 page overview 556")) << app.log();
    std::optional<PrivateDisplay::Frame> panel;
    const auto panelOfHeight = [&](int height) {
        return testing::waitUntil(
            [&] {
                for (const auto& frame : display.shownWindows())
                    if (frame.width == 376 && frame.height == height)
                        panel = frame;
                return panel.has_value();
            },
            10s);
    };
    ASSERT_TRUE(panelOfHeight(576)) << app.log();
    std::this_thread::sleep_for(500ms); // the opening fade
    if (const char* shot = std::getenv("QELVANE_LIVE_SCREENSHOT"))
        saveScreen(display, std::string(shot) + "-overview.png");

    // The Processes tab, 150 pt in, in the middle of the tab bar under the header.
    input.click(panel->x + 150, panel->y + 128 + 22, 1);
    // The compact header 56, tab bar 44, the page (its rows are this machine's), its padding and the footer;
    // the window follows the height logged last, as samples change the page.
    ASSERT_TRUE(app.waitForLog("page processes ")) << app.log();
    const auto lastProcessesHeight = [&]() -> std::optional<int> {
        const std::string log = app.log();
        const std::regex line("panel height (\\d+) page processes (\\d+)");
        std::optional<int> last;
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
            const int total = std::stoi((*it)[1].str());
            EXPECT_NEAR(total, 56 + 44 + std::stoi((*it)[2].str()) + 12 + 32, 1) << it->str();
            last = total;
        }
        return last;
    };
    panel.reset();
    EXPECT_TRUE(testing::waitUntil(
        [&] {
            const std::optional<int> height = lastProcessesHeight();
            for (const auto& frame : display.shownWindows())
                if (height && frame.width == 376 && frame.height == *height)
                    panel = frame;
            return panel.has_value();
        },
        10s))
        << app.log();
    if (const char* shot = std::getenv("QELVANE_LIVE_SCREENSHOT")) {
        std::this_thread::sleep_for(500ms);
        saveScreen(display, std::string(shot) + "-processes.png");
    }
    app.signal(SIGTERM);
    EXPECT_EQ(app.waitForExit(), 0) << app.log();
}

} // namespace live_tray_process_test
} // namespace qelvane
