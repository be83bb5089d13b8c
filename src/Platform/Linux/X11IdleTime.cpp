#include "Platform/Linux/X11IdleTime.h"

#include "Core/Runtime/DesktopSession.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

namespace qelvane {

namespace {

using OpenDisplay = Display* (*)(const char*);
using CloseDisplay = int (*)(Display*);
using Free = int (*)(void*);
using QueryExtension = Bool (*)(Display*, int*, int*);
using AllocInfo = XScreenSaverInfo* (*)();
using QueryInfo = Status (*)(Display*, Drawable, XScreenSaverInfo*);

struct Library {
    void* handle = nullptr;
    explicit Library(const char* name) : handle(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library()
    {
        if (handle)
            dlclose(handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    template<typename F>
    F symbol(const char* name) const
    {
        return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
    }
};

bool isX11Session()
{
    const DesktopSession& session = DesktopSession::process();
    return session.x11Display() && session.sessionType() != "wayland";
}

} // namespace

struct X11IdleTime::Connection {
    Library x11{"libX11.so.6"};
    Library xss{"libXss.so.1"};
    CloseDisplay closeDisplay = x11.symbol<CloseDisplay>("XCloseDisplay");
    Free free = x11.symbol<Free>("XFree");
    QueryInfo queryInfo = xss.symbol<QueryInfo>("XScreenSaverQueryInfo");
    AllocInfo allocInfo = xss.symbol<AllocInfo>("XScreenSaverAllocInfo");
    Display* display = nullptr;
    XScreenSaverInfo* info = nullptr;

    bool open()
    {
        const auto openDisplay = x11.symbol<OpenDisplay>("XOpenDisplay");
        const auto queryExtension = xss.symbol<QueryExtension>("XScreenSaverQueryExtension");
        if (!openDisplay || !queryExtension || !closeDisplay || !free || !queryInfo || !allocInfo)
            return false;
        display = openDisplay(nullptr);
        int event = 0, error = 0;
        if (!display || !queryExtension(display, &event, &error))
            return false;
        info = allocInfo();
        return info != nullptr;
    }

    ~Connection()
    {
        if (info)
            free(info);
        if (display)
            closeDisplay(display);
    }
};

X11IdleTime::X11IdleTime() = default;
X11IdleTime::~X11IdleTime() = default;

std::optional<double> X11IdleTime::idleSeconds()
{
    if (m_failed)
        return std::nullopt;
    if (!m_connection) {
        if (!isX11Session()) {
            m_failed = true;
            return std::nullopt;
        }
        m_connection = std::make_unique<Connection>();
        if (!m_connection->open()) {
            m_connection.reset();
            m_failed = true;
            return std::nullopt;
        }
    }
    Display* display = m_connection->display;
    if (!m_connection->queryInfo(display, DefaultRootWindow(display), m_connection->info))
        return std::nullopt;
    return static_cast<double>(m_connection->info->idle) / 1000.0;
}

} // namespace qelvane
