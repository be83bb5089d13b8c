// The live panel read over AT-SPI at twice the scale (QT_SCALE_FACTOR=2), as a screen reader's user with a
// magnifier or mouse review meets it: where the reader says an element is must be where the screen shows it,
// in the screen's pixels, and what each view holds must be read whole.

#include "LiveScreenReader.h"
#include "LiveWalk.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace qelvane::live {

namespace {

using Json = nlohmann::json;

bool has(const Json& list, const std::string& word)
{
    for (const Json& item : list)
        if (item.is_string() && item.get<std::string>() == word)
            return true;
    return false;
}

std::string brief(const Json& node)
{
    return node.value("role", "") + " \"" + node.value("name", "") + "\" (description \"" +
        node.value("description", "") + "\", extents " + node["extents"].dump() + ", states " +
        node["states"].dump() + ", actions " + node["actions"].dump() + ", value " + node["value"].dump() + ")";
}

Rect extentsOf(const Json& node)
{
    const Json& e = node["extents"];
    if (!e.is_array() || e.size() != 4)
        return {};
    return {e[0].get<int>(), e[1].get<int>(), e[2].get<int>(), e[3].get<int>()};
}

// Within `slack` pixels on every side: rounding of a fractional frame at two pixels a point.
bool near(const Rect& a, const Rect& b, int slack = 2)
{
    return std::abs(a.x - b.x) <= slack && std::abs(a.y - b.y) <= slack && std::abs(a.width - b.width) <= slack &&
        std::abs(a.height - b.height) <= slack;
}

std::string text(const Rect& r)
{
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " + std::to_string(r.x) + "," +
        std::to_string(r.y);
}

} // namespace

class LiveReadingScaled : public LiveWalk {
protected:
    void SetUp() override
    {
        LiveWalk::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_reader = std::make_unique<LiveScreenReader>(desktop(), results());
        if (!m_reader->skipReason().empty())
            GTEST_SKIP() << "no screen reader here: " << m_reader->skipReason();
        ASSERT_TRUE(m_reader->ready()) << "the screen reader did not start: " << m_reader->problem();
    }
    void TearDown() override
    {
        LiveWalk::TearDown();
        m_reader.reset();
    }

    // Starts the app at twice the scale with AT-SPI on, opens the panel and waits for the reader to find it.
    void startScaledApp()
    {
        writeDemoShop();
        Environment environment = LiveScreenReader::appEnvironment();
        environment["QT_SCALE_FACTOR"] = "2";
        startApp(environment);
        ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon at twice the scale"));
        Json found;
        waitUntil(
            [&] {
                found = m_reader->ask({{"cmd", "find"}, {"pid", app().process().pid()}});
                return found.value("ok", false) || app().process().hasEnded();
            },
            60s);
        ASSERT_TRUE(check(found.value("ok", false), "the reader finds qelvane on the accessibility bus", found.dump()));
        app().settled();
    }

    Json tree(const std::string& keepAs = {})
    {
        const Json answer = m_reader->ask({{"cmd", "tree"}}, 120s);
        check(answer.value("ok", false), "the reader reads the tree", answer.dump().substr(0, 400));
        const Json nodes = answer.value("nodes", Json::array());
        if (!keepAs.empty())
            std::ofstream(results() / (keepAs + ".json")) << nodes.dump(1);
        return nodes;
    }
    Json nodes(const std::string& role, const std::string& name, bool prefix = false)
    {
        const Json answer = m_reader->ask({{"cmd", "nodes"}, {"role", role}, {"name", name}, {"prefix", prefix}});
        return answer.value("nodes", Json::array());
    }
    // The showing node of `role` named `name`, or null.
    Json showing(const std::string& role, const std::string& name, bool prefix = false)
    {
        for (const Json& node : nodes(role, name, prefix))
            if (has(node["states"], "showing"))
                return node;
        return nullptr;
    }
    bool act(const std::string& role, const std::string& name, const std::string& action, bool prefix = false)
    {
        const Json answer = m_reader->ask(
            {{"cmd", "act"}, {"role", role}, {"name", name}, {"prefix", prefix}, {"action", action}});
        return check(answer.value("ok", false), action + " on " + role + " \"" + name + "\" over AT-SPI",
                     answer.dump());
    }
    Json ask(const Json& command) { return m_reader->ask(command); }
    bool waitForNode(const std::string& role, const std::string& name, const std::function<bool(const Json&)>& ok,
                     std::chrono::milliseconds limit = 15s)
    {
        return waitUntil(
                   [&] {
                       for (const Json& node : nodes(role, name))
                           if (ok(node))
                               return true;
                       return app().process().hasEnded();
                   },
                   limit) &&
            !app().process().hasEnded();
    }
    bool openTab(const std::string& tab)
    {
        const bool opened = act("page tab", tab, "Press") &&
            check(waitUntil([&] { return tabSelected(tab); }, 8s), tab + ": its tab's Press action opens it");
        app().settled();
        return opened;
    }
    // The panel's window on the X screen.
    Rect panelWindow()
    {
        for (const auto& w : desktop().windows())
            if (w.pid == app().process().pid() && w.viewable && w.frame.width >= 300 && w.frame.height >= 300)
                return w.frame;
        return {};
    }

    std::unique_ptr<LiveScreenReader> m_reader;
};

// The window, its tabs and the elements in it are where the screen shows them, in screen pixels; a point
// under the pointer finds the element drawn there; the window is named.
TEST_F(LiveReadingScaled, ExtentsAreInScreenPixelsAndAPointFindsTheElementDrawnThere)
{
    startScaledApp();
    const Rect window = panelWindow();
    ASSERT_TRUE(check(!window.empty(), "the panel's window is mapped"));
    const Json all = tree("tree at 2x");
    const Json* top = nullptr;
    for (const Json& node : all)
        if (node["path"].size() == 1 && extentsOf(node).width >= 300)
            top = &node;
    ASSERT_TRUE(check(top != nullptr, "the reader finds the panel's window", all.dump().substr(0, 1000)));
    check(near(extentsOf(*top), window), "the window's extents are its frame on the screen",
          "window " + text(window) + ", reader " + brief(*top));
    check(!top->value("name", "").empty() && top->value("role", "") != "filler",
          "the panel's window is a named window", brief(*top));
    for (const Json& node : all)
        if (node["path"].size() == 2)
            check(!node.value("name", "").empty(), "the window's content is named", brief(node));

    // Each tab where the screen shows it, and found under a point at its centre.
    const HostWindow shown = app().panel();
    for (const std::string tab : {"Overview", "Processes", "Shop", "Settings"}) {
        const Element* onScreen = tabButton(shown, tab);
        const Json read = showing("page tab", tab);
        if (!check(onScreen && read.is_object(), tab + ": the tab is on screen and read"))
            continue;
        check(near(extentsOf(read), onScreen->frame), tab + ": its extents are where the screen shows it",
              "screen " + text(onScreen->frame) + ", reader " + brief(read));
        const Json hit = ask({{"cmd", "at"}, {"x", onScreen->frame.centerX()}, {"y", onScreen->frame.centerY()}});
        check(hit.value("name", "") == tab, tab + ": the point at its centre finds it", hit.dump());
    }
}

} // namespace qelvane::live
