// The tray item on a real Xfce panel: a desktop of its own (Xvfb, a session bus, xfwm4 and an xfce4-panel
// holding only the Status Tray), the real app docked in it, and what each frame sends the panel counted:
// NewIcon signals on the bus (dbus-monitor), the pictures drawn into the XEmbed icon's window (the X server's
// RECORD extension) and the icon's pixels on the screen.

#include "LiveProcess.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include "LiveDrawRecorder.h" // before None and the others go
#include <poll.h>

#undef None
#undef Bool
#undef Status

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace qelvane::live {
namespace {

std::string text(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<std::string> program(const std::string& name)
{
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (::access((std::string(dir) + "/" + name).c_str(), X_OK) == 0)
            return std::string(dir) + "/" + name;
    return std::nullopt;
}

std::optional<std::string> line(int fd, std::chrono::milliseconds limit)
{
    std::string got;
    const auto end = Clock::now() + limit;
    while (got.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            return std::nullopt;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return std::nullopt;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got.substr(0, got.find('\n'));
}

constexpr const char* kPanel = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="28"/>%PANEL_LOOK%
      <property name="plugin-ids" type="array"><value type="int" value="1"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
)";

class LiveXfceTray : public ::testing::Test {
protected:
    void SetUp() override { startDesktop(""); }

    // `look`: properties of the panel's own (its background), empty for the theme's.
    void startDesktop(const std::string& look)
    {
        m_folder = std::filesystem::temp_directory_path() / ("qelvane-xfce-tray-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "home/.config/xfce4/xfconf/xfce-perchannel-xml");
        std::string config = kPanel;
        config.replace(config.find("%PANEL_LOOK%"), 12, look);
        std::ofstream(m_folder / "home/.config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml") << config;
        const auto xvfb = program("Xvfb"), bus = program("dbus-daemon"), wm = program("xfwm4"),
                   panel = program("xfce4-panel"), monitor = program("dbus-monitor");
        if (!xvfb || !bus || !wm || !panel || !monitor)
            GTEST_SKIP() << "needs Xvfb, dbus-daemon, xfwm4, xfce4-panel and dbus-monitor (scripts/setup)";
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        m_xvfb = LiveProcess({*xvfb, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                              "1280x800x24"},
                             {}, m_folder / "xvfb.log", fds[1]);
        ::close(fds[1]);
        const auto number = line(fds[0], 15s);
        ::close(fds[0]);
        if (!number)
            GTEST_SKIP() << "Xvfb did not start";
        m_env = {{"HOME", (m_folder / "home").string()},
                 {"XDG_CONFIG_HOME", (m_folder / "home/.config").string()},
                 {"XDG_DATA_HOME", (m_folder / "home/.local/share").string()},
                 {"XDG_CACHE_HOME", (m_folder / "home/.cache").string()},
                 {"XDG_RUNTIME_DIR", (m_folder / "home").string()},
                 {"DISPLAY", ":" + *number},
                 {"NO_AT_BRIDGE", "1"}};
        m_x = XOpenDisplay(m_env["DISPLAY"].c_str());
        ASSERT_NE(m_x, nullptr);
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        ASSERT_EQ(::pipe(fds), 0);
        m_bus = LiveProcess({*bus, "--session", "--nofork", "--print-address=" + std::to_string(fds[1])}, m_env,
                            m_folder / "bus.log", fds[1]);
        ::close(fds[1]);
        const auto address = line(fds[0], 10s);
        ::close(fds[0]);
        ASSERT_TRUE(address) << "the session bus did not start";
        m_env["DBUS_SESSION_BUS_ADDRESS"] = *address;
        m_wm = LiveProcess({*wm, "--compositor=off", "--sm-client-disable"}, m_env, m_folder / "xfwm4.log");
        m_panel = LiveProcess({*panel, "--disable-wm-check"}, m_env, m_folder / "panel.log");
        ASSERT_TRUE(waitUntil([&] { return XGetSelectionOwner(m_x, XInternAtom(m_x, "_NET_SYSTEM_TRAY_S0", 0)); }, 20s))
            << "the panel's status tray did not take the tray selection";
        m_monitor = LiveProcess({*monitor, "--session", "type='signal',member='NewIcon'"}, m_env,
                                m_folder / "signals.log");
        std::this_thread::sleep_for(2s); // the tray's StatusNotifierWatcher and its host register
    }

    void stopDesktop()
    {
        m_app.stop();
        m_monitor.stop();
        m_panel.stop();
        m_wm.stop();
        if (m_x)
            XCloseDisplay(m_x);
        m_x = nullptr;
        m_bus.stop();
        m_xvfb.stop();
    }

    void TearDown() override
    {
        stopDesktop();
        if (!HasFailure())
            std::filesystem::remove_all(m_folder);
    }

    void startApp(bool paused, Environment extra = {})
    {
        const auto home = m_folder / "app";
        std::filesystem::create_directories(home / "run");
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        Environment e = m_env;
        e["HOME"] = home.string();
        e["XDG_CONFIG_HOME"] = (home / ".config").string();
        e["XDG_DATA_HOME"] = (home / ".local/share").string();
        e["XDG_CACHE_HOME"] = (home / ".cache").string();
        e["XDG_RUNTIME_DIR"] = (home / "run").string();
        e["QT_QPA_PLATFORM"] = "xcb";
        e["QELVANE_DEBUG_LOG"] = "1";
        e["QELVANE_QA_NO_NOTIFICATIONS"] = "1";
        e["QELVANE_QA_NO_MOVE_OFFER"] = "1";
        e["QELVANE_QA_NO_HOTKEY"] = "1";
        e["QT_ACCESSIBILITY"] = "0";
        for (const auto& [name, value] : extra)
            e[name] = value;
        std::vector<std::string> argv = {std::string(QELVANE_BUILD_DIR) + "/qelvane", "--skip-onboarding"};
        if (paused) // a setting of the in-memory session
            argv.insert(argv.end(), {"-menuBar.pauseAnimation", "true"});
        m_app = LiveProcess(argv, e, m_folder / "app.log");
        m_appPid = m_app.pid();
    }

    int newIcons() const
    {
        const std::string all = text(m_folder / "signals.log");
        int count = 0;
        for (size_t at = all.find("member=NewIcon"); at != std::string::npos; at = all.find("member=NewIcon", at + 1))
            ++count;
        return count;
    }

    // The app's windows docked in the panel's tray (an _XEMBED_INFO window of its process, viewable).
    std::vector<Window> dockedIcons() const
    {
        std::vector<Window> found;
        collect(DefaultRootWindow(m_x), false, found);
        return found;
    }

    // The icon's pixels on the screen.
    std::vector<unsigned long> pixels(Window icon) const
    {
        std::vector<unsigned long> out;
        XWindowAttributes a;
        if (!XGetWindowAttributes(m_x, icon, &a))
            return out;
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(m_x, icon, DefaultRootWindow(m_x), 0, 0, &x, &y, &child);
        XImage* image = XGetImage(m_x, DefaultRootWindow(m_x), x, y, a.width, a.height, AllPlanes, ZPixmap);
        if (!image)
            return out;
        for (int row = 0; row < a.height; ++row)
            for (int col = 0; col < a.width; ++col)
                out.push_back(XGetPixel(image, col, row));
        XDestroyImage(image);
        return out;
    }

    std::filesystem::path m_folder;
    Environment m_env;
    Display* m_x = nullptr;
    LiveProcess m_xvfb, m_bus, m_wm, m_panel, m_monitor, m_app;
    long m_appPid = 0;

private:
    void collect(Window w, bool insidePanel, std::vector<Window>& found) const
    {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_x, w, &root, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count; ++i) {
            const Window c = children[i];
            XWindowAttributes a;
            if (!XGetWindowAttributes(m_x, c, &a))
                continue;
            bool panel = insidePanel;
            XClassHint hint{};
            if (XGetClassHint(m_x, c, &hint)) {
                panel = panel || std::string(hint.res_name ? hint.res_name : "") == "xfce4-panel";
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
            Atom type;
            int format;
            unsigned long n, after;
            unsigned char* data = nullptr;
            long pid = 0;
            if (XGetWindowProperty(m_x, c, XInternAtom(m_x, "_NET_WM_PID", 0), 0, 1, 0, XA_CARDINAL, &type, &format,
                                   &n, &after, &data) == 0 &&
                data && n == 1)
                pid = *reinterpret_cast<long*>(data);
            if (data)
                XFree(data);
            data = nullptr;
            const Atom info = XInternAtom(m_x, "_XEMBED_INFO", 0);
            const bool embedded = XGetWindowProperty(m_x, c, info, 0, 2, 0, AnyPropertyType, &type, &format, &n,
                                                     &after, &data) == 0 &&
                type != 0;
            if (data)
                XFree(data);
            if (panel && embedded && pid == m_appPid && a.map_state == IsViewable)
                found.push_back(c);
            collect(c, panel, found);
        }
        if (children)
            XFree(children);
    }
};

// Xfce's status tray fetches and redraws every StatusNotifierItem picture; the app docks an XEmbed window
// there instead, and the frames it draws reach the screen.
TEST_F(LiveXfceTray, TheMascotDocksAsAnXEmbedIconAndPostsTheTrayNoPictures)
{
    startApp(false);
    std::vector<Window> icons;
    ASSERT_TRUE(waitUntil([&] { return !(icons = dockedIcons()).empty(); }, 20s))
        << "no XEmbed icon of the app in the panel's tray; newIcon signals: " << newIcons();
    std::this_thread::sleep_for(2s);
    const int before = newIcons();
    const auto first = pixels(icons.front());
    bool changed = false;
    waitUntil([&] { return changed = pixels(icons.front()) != first; }, 4s);
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(changed) << "the mascot did not move in the tray";
    EXPECT_EQ(newIcons(), before) << "pictures were posted over the bus as well";
    EXPECT_EQ(newIcons(), 0);
}

// On the StatusNotifierItem protocol (asked for here), a frame the tray already shows posts nothing: with the
// animation paused every sample republishes the same still frame.
TEST_F(LiveXfceTray, AStillFramePostsNoNewIcon)
{
    startApp(true, {{"QELVANE_QA_TRAY_PROTOCOL", "statusNotifierItem"}});
    ASSERT_TRUE(waitUntil([&] { return newIcons() > 0; }, 20s)) << "the item posted no picture at all";
    std::this_thread::sleep_for(3s); // samples arrive every second or two; each republishes the still
    const int settled = newIcons();
    std::this_thread::sleep_for(4s);
    EXPECT_EQ(newIcons(), settled) << "an unchanged frame was posted again";
}

// Moving, each change of frame posts one picture, fetched once by the host: never the same picture twice in
// a row, never a burst per frame.
TEST_F(LiveXfceTray, EachChangedFramePostsOneNewIcon)
{
    startApp(false, {{"QELVANE_QA_TRAY_PROTOCOL", "statusNotifierItem"}});
    ASSERT_TRUE(waitUntil([&] { return newIcons() > 0; }, 20s));
    std::this_thread::sleep_for(2s);
    const auto everything = m_folder / "bus.txt";
    LiveProcess watch({*program("dbus-monitor"), "--session"}, m_env, everything);
    std::this_thread::sleep_for(4s);
    watch.stop();
    const std::string log = text(everything);
    // The host's fetches and our replies, in order: a reply's pictures run from IconPixmap to the next property.
    int signals = 0, fetches = 0;
    std::vector<std::string> pictures;
    for (size_t at = 0; (at = log.find('\n', at)) != std::string::npos; ++at) {
        const size_t end = log.find('\n', at + 1);
        const std::string line = log.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        if (line.find("member=NewIcon") != std::string::npos)
            ++signals;
        if (line.find("member=GetAll") != std::string::npos && line.find("/StatusNotifierItem") != std::string::npos)
            ++fetches;
        if (line.find("string \"IconPixmap\"") != std::string::npos) {
            const size_t stop = log.find("string \"OverlayIconName\"", at);
            pictures.push_back(log.substr(at, stop == std::string::npos ? 0 : stop - at));
        }
    }
    EXPECT_GT(signals, 0);
    EXPECT_LE(signals, 4 * 31); // the frame pump's cap
    EXPECT_LE(std::abs(fetches - signals), 1) << "each posted picture is fetched once";
    ASSERT_GE(pictures.size(), 2u);
    for (size_t i = 1; i < pictures.size(); ++i)
        EXPECT_NE(pictures[i], pictures[i - 1]) << "picture " << i << " was posted again unchanged";
}

// The XEmbed icon the app docks there, read off the requests the X server receives from it: a frame the icon
// already shows draws nothing, and each changed frame draws one picture, never the one already shown.
TEST_F(LiveXfceTray, TheXEmbedIconDrawsAStillFrameOnce)
{
    LiveDrawRecorder recorder(m_env["DISPLAY"]);
    if (!recorder.ok())
        GTEST_SKIP() << "the X server records no requests (RECORD)";
    startApp(true); // with the animation paused every sample republishes the same still frame
    std::vector<Window> icons;
    ASSERT_TRUE(waitUntil([&] { return !(icons = dockedIcons()).empty(); }, 20s));
    ASSERT_TRUE(waitUntil([&] { return !recorder.drawsInto(icons.front()).empty(); }, 10s))
        << "nothing was drawn into the icon";
    std::this_thread::sleep_for(3s);
    const size_t settled = recorder.drawsInto(icons.front()).size();
    std::this_thread::sleep_for(4s);
    EXPECT_EQ(recorder.drawsInto(icons.front()).size(), settled) << "an unchanged frame was drawn again";
}

TEST_F(LiveXfceTray, EachChangedFrameDrawsOnePictureIntoTheXEmbedIcon)
{
    LiveDrawRecorder recorder(m_env["DISPLAY"]);
    if (!recorder.ok())
        GTEST_SKIP() << "the X server records no requests (RECORD)";
    startApp(false);
    std::vector<Window> icons;
    ASSERT_TRUE(waitUntil([&] { return !(icons = dockedIcons()).empty(); }, 20s));
    ASSERT_TRUE(waitUntil([&] { return !recorder.drawsInto(icons.front()).empty(); }, 10s));
    std::this_thread::sleep_for(2s);
    const size_t from = recorder.drawsInto(icons.front()).size();
    std::this_thread::sleep_for(4s);
    const auto draws = recorder.drawsInto(icons.front());
    ASSERT_GE(draws.size(), from + 4) << "the mascot hardly moved in the tray";
    int unseen = 0, again = 0;
    for (size_t i = from; i < draws.size(); ++i) {
        unseen += draws[i].picture == 0;
        again += draws[i].picture == draws[i - 1].picture;
    }
    EXPECT_EQ(unseen, 0) << "draws from pixels never sent, of " << draws.size() - from;
    EXPECT_EQ(again, 0) << "draws of the picture shown already, of " << draws.size() - from;
}

double luminance(unsigned long pixel)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(((pixel >> 16) & 0xff) / 255.0) + 0.7152 * channel(((pixel >> 8) & 0xff) / 255.0) +
        0.0722 * channel((pixel & 0xff) / 255.0);
}

// The mascot reads on light and dark panels alike: its pixels stand out at least 3:1 from the panel's colour
// (the commonest pixel of the icon). The light panel is the GTK theme's own, with no theme
// daemon telling the desktop is light; the dark one is painted so by the panel while the theme stays light.
TEST_F(LiveXfceTray, TheMascotsInkStandsOutFromLightAndDarkPanels)
{
    struct Case {
        const char* what;
        std::string look;
    };
    const Case cases[] = {
        {"the theme's light panel", ""},
        {"a panel painted dark", R"(
      <property name="background-style" type="uint" value="1"/>
      <property name="background-rgba" type="array">
        <value type="double" value="0.12"/><value type="double" value="0.12"/>
        <value type="double" value="0.14"/><value type="double" value="1"/>
      </property>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stopDesktop();
        startDesktop(c.look);
        startApp(true); // a still mascot: one picture to read
        std::vector<Window> icons;
        ASSERT_TRUE(waitUntil([&] { return !(icons = dockedIcons()).empty(); }, 20s));
        std::this_thread::sleep_for(2s);
        const auto shown = pixels(icons.front());
        ASSERT_FALSE(shown.empty());
        std::map<unsigned long, int> counts;
        for (const unsigned long p : shown)
            ++counts[p & 0xffffff];
        const unsigned long panel =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        int standOut = 0; // the mascot's pixels, not a stray dot
        for (const unsigned long p : shown) {
            const double a = luminance(p), b = luminance(panel);
            if ((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 3.0)
                ++standOut;
        }
        EXPECT_GE(standOut, 30) << "pixels standing out at least 3:1 from the panel's " << std::hex << panel;
    }
}

} // namespace
} // namespace qelvane::live
