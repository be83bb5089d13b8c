#pragma once

// The pictures clients draw into windows, from their requests as the X server receives them (the RECORD
// extension): what the app really posts to a tray icon, whatever it counts itself.

#include <X11/Xlib.h>
#include <X11/extensions/record.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qelvane::live {

class LiveDrawRecorder {
public:
    // One picture drawn into `window`: the bytes last put into the drawable it was copied or composited from.
    struct Draw {
        unsigned long window;
        std::size_t picture; // a hash of those bytes; 0 when they were never seen
        unsigned long source;
    };

    // Records every client that connects from now on; false from ok() where the server has no RECORD or RENDER.
    explicit LiveDrawRecorder(const std::string& display)
    {
        m_control = XOpenDisplay(display.c_str());
        m_data = XOpenDisplay(display.c_str());
        if (!m_control || !m_data)
            return;
        int event = 0, error = 0;
        if (!XQueryExtension(m_control, "RENDER", &m_render, &event, &error))
            return;
        int major = 0, minor = 0;
        if (!XRecordQueryVersion(m_control, &major, &minor))
            return;
        XRecordRange* ranges[2] = {XRecordAllocRange(), XRecordAllocRange()};
        ranges[0]->core_requests.first = 61; // ClearArea, CopyArea ... PutImage
        ranges[0]->core_requests.last = 72;
        ranges[1]->ext_requests.ext_major.first = static_cast<unsigned char>(m_render);
        ranges[1]->ext_requests.ext_major.last = static_cast<unsigned char>(m_render);
        ranges[1]->ext_requests.ext_minor.first = 4; // CreatePicture ... Composite
        ranges[1]->ext_requests.ext_minor.last = 8;
        XRecordClientSpec clients = XRecordFutureClients;
        m_context = XRecordCreateContext(m_control, 0, &clients, 1, ranges, 2);
        XFree(ranges[0]);
        XFree(ranges[1]);
        if (!m_context)
            return;
        XSync(m_control, 0);
        m_thread = std::thread([this] {
            XRecordEnableContext(m_data, m_context, &LiveDrawRecorder::intercepted, reinterpret_cast<XPointer>(this));
        });
        m_ok = true;
    }

    ~LiveDrawRecorder()
    {
        if (m_context) {
            XRecordDisableContext(m_control, m_context);
            XSync(m_control, 0);
        }
        if (m_thread.joinable())
            m_thread.join();
        if (m_context)
            XRecordFreeContext(m_control, m_context);
        if (m_data)
            XCloseDisplay(m_data);
        if (m_control)
            XCloseDisplay(m_control);
    }

    LiveDrawRecorder(const LiveDrawRecorder&) = delete;
    LiveDrawRecorder& operator=(const LiveDrawRecorder&) = delete;

    bool ok() const { return m_ok; }

    // The pictures drawn into `window` so far, in order.
    std::vector<Draw> drawsInto(unsigned long window) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<Draw> out;
        for (const Draw& draw : m_draws)
            if (draw.window == window)
                out.push_back(draw);
        return out;
    }

private:
    static void intercepted(XPointer self, XRecordInterceptData* data)
    {
        if (data->category == XRecordFromClient && data->data_len >= 2)
            reinterpret_cast<LiveDrawRecorder*>(self)->request(data->data, std::size_t(data->data_len) * 4);
        XRecordFreeData(data);
    }

    static std::uint32_t word(const unsigned char* at)
    {
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }

    void request(const unsigned char* r, std::size_t length)
    {
        std::lock_guard lock(m_mutex);
        const unsigned char opcode = r[0];
        if (opcode == 72 && length >= 24) { // PutImage: drawable, gc, size, position, depth, then the bytes
            m_pictures[word(r + 4)] = std::hash<std::string_view>{}(
                std::string_view(reinterpret_cast<const char*>(r + 24), length - 24));
            return;
        }
        if (opcode == 62 && length >= 28) { // CopyArea: source, destination
            m_draws.push_back({word(r + 8), picture(word(r + 4)), word(r + 4)});
            return;
        }
        if (opcode != m_render || length < 12)
            return;
        if (r[1] == 4) // CreatePicture: picture, drawable
            m_drawables[word(r + 4)] = word(r + 8);
        if (r[1] == 8 && length >= 36) { // Composite: op, source, mask, destination
            const std::uint32_t source = drawable(word(r + 8)), target = drawable(word(r + 16));
            m_draws.push_back({target, picture(source), source});
        }
    }

    std::uint32_t drawable(std::uint32_t picture) const
    {
        const auto found = m_drawables.find(picture);
        return found == m_drawables.end() ? 0 : found->second;
    }

    std::size_t picture(std::uint32_t drawable) const
    {
        const auto found = m_pictures.find(drawable);
        return found == m_pictures.end() ? 0 : found->second;
    }

    Display* m_control = nullptr;
    Display* m_data = nullptr;
    int m_render = 0;
    XRecordContext m_context = 0;
    std::thread m_thread;
    bool m_ok = false;
    mutable std::mutex m_mutex;
    std::map<std::uint32_t, std::uint32_t> m_drawables; // picture -> drawable
    std::map<std::uint32_t, std::size_t> m_pictures; // drawable -> hash of the bytes last put there
    std::vector<Draw> m_draws;
};

} // namespace qelvane::live
