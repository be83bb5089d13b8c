#pragma once

// The desktop the live suite plays the user on: a private X server (Xvfb on a free display), a session bus,
// a small window manager and an XEmbed tray at the top right, each started here and ended by its id. Or, as
// the second session, openbox with an LXQt panel along the bottom of a 2560 x 1440 screen, the panel at twice
// the size (as LXQt's scale setting runs every Qt program) and hosting StatusNotifierItems. The
// test's own X connection finds windows in the tree, moves the pointer, clicks, turns the wheel and types
// through XTest, and takes screenshots.

#include "LiveProcess.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <png.h>
#include <poll.h>

// Xlib's short macro names clash with GoogleTest's.
#undef None
#undef Bool
#undef Status

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace qelvane::live {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    int centerX() const { return x + width / 2; }
    int centerY() const { return y + height / 2; }
    int bottom() const { return y + height; }
    int right() const { return x + width; }
    bool contains(const Rect& o) const
    {
        return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
    }
    bool empty() const { return width <= 0 || height <= 0; }
};

// One screenshot: 8-bit RGB rows.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    bool savePNG(const std::filesystem::path& path) const
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return false;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(file);
            return false;
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * width * 3]));
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return true;
    }
    // How many pixels differ by more than a little in `area` (image coordinates) from `other`.
    int differingPixels(const Image& other, const Rect& area) const
    {
        int count = 0;
        for (int y = std::max(0, area.y); y < std::min({height, other.height, area.bottom()}); ++y)
            for (int x = std::max(0, area.x); x < std::min({width, other.width, area.right()}); ++x) {
                const unsigned char *a = at(x, y), *b = other.at(x, y);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24)
                    ++count;
            }
        return count;
    }
};

class LiveDesktop {
public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 900;

    enum class Session { xfwm4Trayer, lxqtBottomAtTwice };
    // The LXQt session's scale, for the programs started on it.
    static constexpr int kLxqtScale = 2;

    // Starts everything under `folder` (logs there); check ready() and skipReason().
    explicit LiveDesktop(const std::filesystem::path& folder, Session session = Session::xfwm4Trayer)
        : m_folder(folder), m_session(session)
    {
        if (session == Session::lxqtBottomAtTwice)
            m_width = 2560, m_height = 1440;
        std::filesystem::create_directories(folder / "home");
        const auto xvfb = programPath("Xvfb");
        if (!xvfb) {
            m_skipReason = "Xvfb is not installed";
            return;
        }
        // A display of our own, away from the low numbers a desktop or another tool uses (or within
        // QELVANE_LIVE_DISPLAYS, "first-last", on a machine that hands out ranges); the next one when a
        // server already holds it.
        int first = 400, count = 500;
        if (const char* range = std::getenv("QELVANE_LIVE_DISPLAYS")) {
            int low = 0, high = -1;
            if (std::sscanf(range, "%d-%d", &low, &high) == 2 && low > 0 && high >= low)
                first = low, count = high - low + 1;
        }
        int fds[2];
        for (int attempt = 0; attempt < 12 && m_display.empty(); ++attempt) {
            const int candidate = first + (::getpid() * 7 + attempt * 13) % count;
            if (std::filesystem::exists("/tmp/.X" + std::to_string(candidate) + "-lock"))
                continue;
            if (::pipe(fds) != 0)
                return;
            m_xvfb = LiveProcess({*xvfb, ":" + std::to_string(candidate), "-displayfd", std::to_string(fds[1]),
                                  "-nolisten", "tcp", "-noreset", "-screen", "0",
                                  std::to_string(m_width) + "x" + std::to_string(m_height) + "x24"},
                                 {}, folder / "xvfb.log", fds[1]);
            ::close(fds[1]);
            const auto number = readLine(fds[0], 15s);
            ::close(fds[0]);
            if (number && !number->empty())
                m_display = ":" + *number;
            else
                m_xvfb.stop();
        }
        if (m_display.empty()) {
            m_skipReason = "Xvfb did not start (see " + (folder / "xvfb.log").string() + ")";
            return;
        }
        m_x = XOpenDisplay(m_display.c_str());
        // Windows come and go while the tree is read: such errors are expected, not fatal.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        int event, error, major, minor;
        if (!m_x || !XTestQueryExtension(m_x, &event, &error, &major, &minor)) {
            m_skipReason = "no X connection with XTest on " + m_display;
            return;
        }
        const auto bus = programPath("dbus-daemon");
        if (!bus) {
            m_skipReason = "no dbus-daemon on PATH";
            return;
        }
        if (::pipe(fds) != 0)
            return;
        m_bus = LiveProcess({*bus, "--session", "--nofork", "--print-address=" + std::to_string(fds[1])},
                            baseEnvironment(), folder / "bus.log", fds[1]);
        ::close(fds[1]);
        const auto address = readLine(fds[0], 10s);
        ::close(fds[0]);
        if (!address || address->empty()) {
            m_skipReason = "the session bus did not start";
            return;
        }
        m_busAddress = *address;
        if (session == Session::lxqtBottomAtTwice) {
            startLxqt();
            return;
        }

        const auto wm = programPath("xfwm4");
        const auto tray = programPath("trayer");
        if (!wm || !tray) {
            m_skipReason = "xfwm4 or trayer missing (scripts/setup installs them)";
            return;
        }
        m_wm = LiveProcess({*wm, "--compositor=off", "--sm-client-disable"}, environment(), folder / "xfwm4.log");
        if (!waitUntil([&] { return windowManagerRuns(); }, 15s)) {
            m_problem = "xfwm4 did not take the screen";
            return;
        }
        m_tray = LiveProcess({*tray, "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "28",
                              "--SetDockType", "true", "--SetPartialStrut", "true", "--transparent", "false", "--tint",
                              "0x303040", "--iconspacing", "4"},
                             environment(), folder / "trayer.log");
        if (!waitUntil([&] { return trayRuns(); }, 15s)) {
            m_problem = "trayer did not take the tray selection";
            return;
        }
        m_ready = true;
    }
    ~LiveDesktop()
    {
        m_panel.stop();
        m_tray.stop();
        m_wm.stop();
        if (m_x)
            XCloseDisplay(m_x);
        m_bus.stop();
        m_xvfb.stop();
    }

    bool ready() const { return m_ready; }
    Session session() const { return m_session; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Starts the LXQt panel again in `theme` (none: the system's), painted `background` ("#rrggbb") when
    // given; true once it shows at the bottom again.
    bool restyleLxqtPanel(const std::string& theme, const std::string& background = {})
    {
        m_panel.stop();
        waitUntil([&] { return desktopPanel().empty(); }, 5s);
        return startLxqtPanel(theme, background);
    }
    // The LXQt panel's window (empty on the other session, or before it shows).
    Rect desktopPanel() const
    {
        for (const WindowInfo& w : windows())
            if (w.viewable && w.wmClass == "lxqt-panel/lxqt-panel" && w.frame.width > 100)
                return w.frame;
        return {};
    }
    // The atoms of a window's property of atoms (_NET_WM_STATE, _NET_WM_WINDOW_TYPE), by name.
    std::vector<std::string> atomNames(Window w, const char* property) const
    {
        std::vector<std::string> names;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_x, w, atom(property), 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
                Success &&
            data && format == 32)
            for (unsigned long i = 0; i < count; ++i)
                if (char* name = XGetAtomName(m_x, reinterpret_cast<Atom*>(data)[i])) {
                    names.emplace_back(name);
                    XFree(name);
                }
        if (data)
            XFree(data);
        return names;
    }
    // Set when no X server (or a program the session needs) could be started here: the suite skips.
    const std::string& skipReason() const { return m_skipReason; }
    // Set when the server started but the desktop around it did not: the suite fails.
    const std::string& problem() const { return m_problem; }

    // What a program started on this desktop needs.
    Environment environment() const
    {
        Environment e = baseEnvironment();
        e["DISPLAY"] = m_display;
        e["DBUS_SESSION_BUS_ADDRESS"] = m_busAddress;
        return e;
    }
    Display* x() const { return m_x; }

    // Input, as the user gives it.
    void move(int x, int y)
    {
        XTestFakeMotionEvent(m_x, -1, x, y, CurrentTime);
        XSync(m_x, False);
    }
    void press(unsigned button)
    {
        XTestFakeButtonEvent(m_x, button, True, CurrentTime);
        XSync(m_x, False);
    }
    void release(unsigned button)
    {
        XTestFakeButtonEvent(m_x, button, False, CurrentTime);
        XSync(m_x, False);
    }
    void click(int x, int y, unsigned button = 1)
    {
        move(x, y);
        std::this_thread::sleep_for(30ms);
        press(button);
        std::this_thread::sleep_for(40ms);
        release(button);
    }
    // Wheel notches at the pointer: positive scrolls down (button 5), negative up (button 4).
    void wheel(int notches, std::chrono::milliseconds gap = 15ms)
    {
        const unsigned button = notches > 0 ? 5 : 4;
        for (int i = 0; i < std::abs(notches); ++i) {
            press(button);
            release(button);
            std::this_thread::sleep_for(gap);
        }
    }
    // A drag with the left button in `steps` moves.
    void drag(int fromX, int fromY, int toX, int toY, int steps = 24)
    {
        move(fromX, fromY);
        std::this_thread::sleep_for(50ms);
        press(1);
        std::this_thread::sleep_for(120ms);
        for (int i = 1; i <= steps; ++i) {
            move(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
            std::this_thread::sleep_for(16ms);
        }
        std::this_thread::sleep_for(250ms);
        release(1);
    }
    // A key with modifiers held (keysyms, e.g. {XK_Control_L}, XK_3).
    void key(KeySym symbol, std::initializer_list<KeySym> modifiers = {})
    {
        for (const KeySym m : modifiers)
            XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, m), True, CurrentTime);
        const KeyCode code = XKeysymToKeycode(m_x, symbol);
        XTestFakeKeyEvent(m_x, code, True, CurrentTime);
        XSync(m_x, False);
        std::this_thread::sleep_for(20ms);
        XTestFakeKeyEvent(m_x, code, False, CurrentTime);
        for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
            XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, *m), False, CurrentTime);
        XSync(m_x, False);
    }
    void type(const std::string& text)
    {
        for (const char c : text) {
            const bool upper = c >= 'A' && c <= 'Z';
            const KeySym symbol = c == ' ' ? XK_space : static_cast<KeySym>(upper ? c - 'A' + 'a' : c);
            if (upper)
                key(symbol, {XK_Shift_L});
            else
                key(symbol);
            std::this_thread::sleep_for(15ms);
        }
    }

    // The screen's pixels.
    Image screenshot(Rect area = {0, 0, kScreenWidth, kScreenHeight}) const
    {
        Image image;
        XImage* x = XGetImage(m_x, DefaultRootWindow(m_x), area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
        if (!x)
            return image;
        image.width = area.width;
        image.height = area.height;
        image.rgb.resize(static_cast<size_t>(area.width) * area.height * 3);
        for (int y = 0; y < area.height; ++y)
            for (int col = 0; col < area.width; ++col) {
                const unsigned long p = XGetPixel(x, col, y);
                unsigned char* out = &image.rgb[(static_cast<size_t>(y) * area.width + col) * 3];
                out[0] = (p >> 16) & 0xff;
                out[1] = (p >> 8) & 0xff;
                out[2] = p & 0xff;
            }
        XDestroyImage(x);
        return image;
    }

    // Every window below `root` (depth first), with its frame on the screen while viewable.
    struct WindowInfo {
        Window id = 0;
        Rect frame;
        bool viewable = false;
        std::string wmClass;
        long pid = 0;
    };
    std::vector<WindowInfo> windows() const
    {
        std::vector<WindowInfo> all;
        collect(DefaultRootWindow(m_x), all);
        return all;
    }
    // The windows of the tray's own children: the icons docked in it.
    std::vector<WindowInfo> trayIcons() const
    {
        std::vector<WindowInfo> icons;
        const Window owner = XGetSelectionOwner(m_x, atom("_NET_SYSTEM_TRAY_S0"));
        if (!owner)
            return icons;
        // trayer's window tree: its top level holds sockets, each holding one embedded client.
        std::vector<WindowInfo> all = windows();
        for (const WindowInfo& w : all)
            if (w.viewable && hasProperty(w.id, "_XEMBED_INFO") && w.frame.width > 4 && w.frame.width < 64)
                icons.push_back(w);
        return icons;
    }

    Atom atom(const char* name) const { return XInternAtom(m_x, name, False); }

private:
    // openbox, then the LXQt panel at the bottom with only its task bar and its StatusNotifierItem host, from
    // a configuration in the desktop's own home.
    void startLxqt()
    {
        const auto wm = programPath("openbox");
        const auto panel = programPath("lxqt-panel");
        if (!wm || !panel) {
            m_skipReason = "openbox or lxqt-panel missing (scripts/setup installs them)";
            return;
        }
        m_wm = LiveProcess({*wm, "--sm-disable"}, environment(), m_folder / "openbox.log");
        if (!waitUntil([&] { return windowManagerRuns(); }, 15s)) {
            m_problem = "openbox did not take the screen";
            return;
        }
        if (!startLxqtPanel({}, {})) {
            m_problem = "lxqt-panel did not show at the bottom";
            return;
        }
        m_ready = true;
    }
    // The panel from a fresh configuration: LXQt's `theme` (none: the system's) and the panel's own
    // `background` colour ("#rrggbb", none: the theme's).
    bool startLxqtPanel(const std::string& theme, const std::string& background)
    {
        const auto config = m_folder / "home/.config/lxqt";
        std::filesystem::create_directories(config);
        std::filesystem::remove(config / "lxqt.conf");
        if (!theme.empty())
            std::ofstream(config / "lxqt.conf") << "[General]\ntheme=" << theme << "\n";
        std::ofstream(config / "panel.conf")
            << "[General]\n__userfile__=true\n\n"
               "[panel1]\nplugins=taskbar,statusnotifier\nposition=Bottom\n"
               "desktop=0\nalignment=-1\npanelSize=32\niconSize=22\n"
               "lineCount=1\nwidth=100\nwidth-percent=true\n"
            << (background.empty() ? "" : "background-color=" + background + "\nopacity=100\n")
            << "\n[taskbar]\ntype=taskbar\ngroupingEnabled=false\n\n"
               "[statusnotifier]\ntype=statusnotifier\nalignment=Right\n";
        Environment e = environment();
        e["QT_SCALE_FACTOR"] = std::to_string(kLxqtScale);
        e["QT_QPA_PLATFORM"] = "xcb"; // not the headless platform the test itself may run under
        m_panel = LiveProcess({programPath("lxqt-panel").value_or("lxqt-panel")}, e, m_folder / "lxqt-panel.log");
        return waitUntil([&] { return !desktopPanel().empty() && reservesBottom(); }, 20s);
    }
    bool reservesBottom() const
    {
        const Rect p = desktopPanel();
        return p.bottom() == m_height && hasProperty(topLevelOf(p), "_NET_WM_STRUT_PARTIAL");
    }
    Window topLevelOf(const Rect& frame) const
    {
        for (const WindowInfo& w : windows())
            if (w.viewable && w.wmClass == "lxqt-panel/lxqt-panel" && w.frame.x == frame.x && w.frame.y == frame.y &&
                w.frame.width == frame.width)
                return w.id;
        return 0;
    }
    static std::optional<std::string> programPath(const std::string& name)
    {
        for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
            const std::string path = std::string(dir) + "/" + name;
            if (::access(path.c_str(), X_OK) == 0)
                return path;
        }
        return std::nullopt;
    }
    static std::optional<std::string> readLine(int fd, std::chrono::milliseconds limit)
    {
        std::string line;
        const auto end = Clock::now() + limit;
        while (line.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd p{fd, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
                return std::nullopt;
            char buffer[256];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0)
                return std::nullopt;
            line.append(buffer, static_cast<size_t>(got));
        }
        return line.substr(0, line.find('\n'));
    }
    Environment baseEnvironment() const
    {
        const auto home = m_folder / "home";
        return {{"HOME", home.string()},
                {"XDG_CONFIG_HOME", (home / ".config").string()},
                {"XDG_DATA_HOME", (home / ".local/share").string()},
                {"XDG_CACHE_HOME", (home / ".cache").string()},
                {"XDG_RUNTIME_DIR", home.string()},
                {"DISPLAY", m_display},
                {"NO_AT_BRIDGE", "1"}};
    }
    bool windowManagerRuns() const { return hasProperty(DefaultRootWindow(m_x), "_NET_SUPPORTING_WM_CHECK"); }
    bool trayRuns() const { return XGetSelectionOwner(m_x, atom("_NET_SYSTEM_TRAY_S0")) != 0; }
    bool hasProperty(Window w, const char* name) const
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        const int ok = XGetWindowProperty(m_x, w, atom(name), 0, 1, False, AnyPropertyType, &type, &format, &count,
                                          &after, &data);
        if (data)
            XFree(data);
        return ok == Success && type != 0;
    }
    void collect(Window w, std::vector<WindowInfo>& all) const
    {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_x, w, &root, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count; ++i) {
            WindowInfo info;
            info.id = children[i];
            XWindowAttributes a;
            if (!XGetWindowAttributes(m_x, children[i], &a))
                continue;
            info.viewable = a.map_state == IsViewable;
            Window child;
            int x = 0, y = 0;
            XTranslateCoordinates(m_x, children[i], DefaultRootWindow(m_x), 0, 0, &x, &y, &child);
            info.frame = {x, y, a.width, a.height};
            XClassHint hint{};
            if (XGetClassHint(m_x, children[i], &hint)) {
                info.wmClass = std::string(hint.res_name ? hint.res_name : "") + "/" +
                    (hint.res_class ? hint.res_class : "");
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
            Atom type;
            int format;
            unsigned long n, after;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(m_x, children[i], atom("_NET_WM_PID"), 0, 1, False, XA_CARDINAL, &type, &format, &n,
                                   &after, &data) == Success &&
                data && n == 1)
                info.pid = *reinterpret_cast<long*>(data);
            if (data)
                XFree(data);
            all.push_back(info);
            collect(children[i], all);
        }
        if (children)
            XFree(children);
    }

    std::filesystem::path m_folder;
    Session m_session = Session::xfwm4Trayer;
    int m_width = kScreenWidth, m_height = kScreenHeight;
    LiveProcess m_xvfb, m_bus, m_wm, m_tray, m_panel;
    Display* m_x = nullptr;
    std::string m_display, m_busAddress, m_skipReason, m_problem;
    bool m_ready = false;
};

} // namespace qelvane::live
