#pragma once

// The real qelvane in the live mode on a LiveDesktop: its own home and XDG folders, its debug log in a file,
// and the elements of its windows as assistive technology reads them (QELVANE_QA_SEMANTICS), so a test
// knows where a button is before it clicks there.

#include "LiveDesktop.h"

#include <fstream>
#include <sstream>

namespace qelvane::live {

struct Element {
    int depth = 0;
    Rect frame;
    int traits = 0;
    std::string label;
    bool selected() const { return traits & 2; }
};

struct HostWindow {
    bool visible = false;
    Rect frame;
    std::optional<Rect> focus; // the view the keyboard's focus ring goes round
    std::vector<Element> elements;
    // The first element with exactly `label` (or beginning with it, when `prefix`).
    const Element* find(const std::string& label, bool prefix = false) const
    {
        for (const Element& e : elements)
            if (prefix ? e.label.rfind(label, 0) == 0 : e.label == label)
                return &e;
        return nullptr;
    }
    std::vector<const Element*> all(const std::string& label, bool prefix = false) const
    {
        std::vector<const Element*> found;
        for (const Element& e : elements)
            if (prefix ? e.label.rfind(label, 0) == 0 : e.label == label)
                found.push_back(&e);
        return found;
    }
};

inline std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class LiveApp {
public:
    // The app's files live in `home` (kept between starts, for the restart check); `log` collects its
    // standard error.
    LiveApp(LiveDesktop& desktop, const std::filesystem::path& home, const std::filesystem::path& log,
            const Environment& extra = {}, std::vector<std::string> arguments = {"--mock"},
            std::vector<std::string> launcher = {})
        : m_desktop(desktop), m_home(home), m_log(log), m_semantics(log.parent_path() / "semantics")
    {
        std::filesystem::remove_all(m_semantics);
        std::filesystem::create_directories(m_semantics);
        Environment e = desktop.environment();
        e["HOME"] = home.string();
        e["XDG_CONFIG_HOME"] = (home / ".config").string();
        e["XDG_DATA_HOME"] = (home / ".local/share").string();
        e["XDG_CACHE_HOME"] = (home / ".cache").string();
        e["XDG_RUNTIME_DIR"] = (home / "run").string();
        std::filesystem::create_directories(home / "run");
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        e["QT_QPA_PLATFORM"] = "xcb";
        e["QELVANE_DEBUG_LOG"] = "1";
        e["QELVANE_QA_SEMANTICS"] = m_semantics.string();
        e["QELVANE_QA_NO_NOTIFICATIONS"] = "1";
        e["QELVANE_QA_NO_MOVE_OFFER"] = "1"; // the checkout may lie in /tmp
        e["QELVANE_QA_NO_HOTKEY"] = "1";
        e["QELVANE_DEFAULT_MALLOC"] = "1";
        e["QT_ACCESSIBILITY"] = "0";
        e["QELVANE_QA_SKY_PHASE"] = "day"; // the same sky whatever the hour, for steps that read pixels
        for (const auto& [name, value] : extra)
            e[name] = value;
        m_logStart = std::filesystem::exists(log) ? std::filesystem::file_size(log) : 0;
        // A launcher (a namespace's shell, say) runs the program itself, given as its last words.
        std::vector<std::string> argv = std::move(launcher);
        argv.push_back(std::string(QELVANE_BUILD_DIR) + "/qelvane");
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        m_process = LiveProcess(argv, e, log);
    }

    LiveProcess& process() { return m_process; }
    const std::filesystem::path& home() const { return m_home; }
    std::filesystem::path dataFolder() const { return m_home / ".local/share/Qelvane"; }
    std::filesystem::path settingsFile() const { return m_home / ".config/qelvane/defaults.json"; }

    // This start's part of the log.
    std::string log() const
    {
        const std::string all = fileText(m_log);
        return all.size() > m_logStart ? all.substr(m_logStart) : std::string();
    }
    size_t logSize() const { return log().size(); }
    // Waits for `text` in the log after `from` (a logSize() taken before the action).
    bool waitForLog(const std::string& text, std::chrono::milliseconds limit = 10s, size_t from = 0)
    {
        return waitUntil([&] { return log().find(text, from) != std::string::npos || m_process.hasEnded(); }, limit) &&
            log().find(text, from) != std::string::npos;
    }

    // The panel's window as last written: the visible host with the most elements.
    HostWindow panel() const
    {
        HostWindow best;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_semantics, error)) {
            if (entry.path().extension() != ".txt")
                continue;
            const HostWindow host = parse(fileText(entry.path()));
            if (host.visible && host.elements.size() > best.elements.size())
                best = host;
        }
        return best;
    }
    // Waits until `found` gives an element on the panel; returns it (empty frame when it never did).
    Element waitForElement(const std::function<const Element*(const HostWindow&)>& found,
                           std::chrono::milliseconds limit = 8s)
    {
        Element result;
        waitUntil(
            [&] {
                const HostWindow p = panel();
                if (const Element* e = found(p)) {
                    result = *e;
                    return true;
                }
                return m_process.hasEnded();
            },
            limit);
        return result;
    }
    Element waitForLabel(const std::string& label, std::chrono::milliseconds limit = 8s, bool prefix = false)
    {
        return waitForElement([&](const HostWindow& p) { return p.find(label, prefix); }, limit);
    }
    // Waits until the panel's elements stop moving: `quietGaps` gaps of 150 ms in a row without a change.
    // After a burst of input ask for more than one: on a loaded machine the app can fall that far behind
    // the events it was sent, and one quiet gap then ends the wait halfway.
    HostWindow settled(std::chrono::milliseconds limit = 5s, int quietGaps = 1)
    {
        HostWindow last = panel();
        int quiet = 0;
        waitUntil(
            [&] {
                std::this_thread::sleep_for(150ms);
                const HostWindow now = panel();
                quiet = sameLayout(now, last) ? quiet + 1 : 0;
                last = now;
                return quiet >= quietGaps;
            },
            limit, Wait::forAsLongAsSaid);
        return last;
    }

private:
    static bool sameLayout(const HostWindow& a, const HostWindow& b)
    {
        if (a.visible != b.visible || a.elements.size() != b.elements.size())
            return false;
        for (size_t i = 0; i < a.elements.size(); ++i) {
            const Rect &p = a.elements[i].frame, &q = b.elements[i].frame;
            if (p.x != q.x || p.y != q.y || p.width != q.width)
                return false;
        }
        return true;
    }
    static HostWindow parse(const std::string& text)
    {
        HostWindow host;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            if (line.rfind("window ", 0) == 0) {
                std::string word, state;
                fields >> word >> state >> host.frame.x >> host.frame.y >> host.frame.width >> host.frame.height;
                host.visible = state == "visible";
                continue;
            }
            if (line.rfind("focus ", 0) == 0) {
                std::string word;
                Rect f;
                fields >> word >> f.x >> f.y >> f.width >> f.height;
                host.focus = f;
                continue;
            }
            Element e;
            fields >> e.depth >> e.frame.x >> e.frame.y >> e.frame.width >> e.frame.height >> e.traits;
            const auto open = line.find('"');
            const auto close = line.rfind('"');
            if (open == std::string::npos || close <= open)
                continue;
            e.label = line.substr(open + 1, close - open - 1);
            host.elements.push_back(e);
        }
        return host;
    }

    LiveDesktop& m_desktop;
    std::filesystem::path m_home, m_log, m_semantics;
    size_t m_logStart = 0;
    LiveProcess m_process;
};

} // namespace qelvane::live
