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
        node.value("description", "") + "\", extents " + node["extents"].dump() + ", states " + node["states"].dump() +
        ", actions " + node["actions"].dump() + ", value " + node["value"].dump() + ")";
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
    // Presses open every section of the shown page that reads as collapsed, so that what they hold is read.
    void expandSections()
    {
        for (int round = 0; round < 12; ++round) {
            std::string role, name;
            bool below = false;
            for (const Json& node : tree())
                if (has(node["states"], "collapsed") && has(node["actions"], "Press")) {
                    role = node.value("role", ""), name = node.value("name", "");
                    below = !has(node["states"], "showing");
                    break;
                }
            if (name.empty())
                return;
            if (below)
                bringIntoView(name.substr(0, name.find(',')));
            if (!act(role, name, "Press") ||
                !check(waitForNode(role, name, [](const Json& n) { return !has(n["states"], "collapsed"); }),
                       "\"" + name + "\" opens from its Press action"))
                return;
            app().settled();
        }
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
    check(!top->value("name", "").empty() && top->value("role", "") != "filler", "the panel's window is a named window",
          brief(*top));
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

// Settings as a reader's user works them: a number typed into a slider is taken, a drop-down is a combo box
// whose text is the chosen option, every group is named, and a switch that cannot be switched says so.
TEST_F(LiveReadingScaled, SettingsSlidersTakeANumberDropDownsAreComboBoxesGroupsAreNamed)
{
    startScaledApp();
    ASSERT_TRUE(openTab("Settings"));
    expandSections();
    const Json all = tree("settings at 2x");

    // A slider and a stepper, each set to a number over AT-SPI.
    for (const auto& [name, target] : {std::pair<std::string, double>{"Sensitivity", 80},
                                       std::pair<std::string, double>{"Battery low threshold", 30}}) {
        bringIntoView(name == "Sensitivity" ? "Sensitivity" : "Battery low");
        app().settled();
        const Json slider = showing("slider", name);
        if (!check(slider.is_object() && slider["value"].is_object(), name + ": a slider with a value is read",
                   nodes("slider", name).dump()))
            continue;
        const Json answer = ask({{"cmd", "set"}, {"role", "slider"}, {"name", name}, {"value", target}});
        check(answer.value("ok", false), name + ": the reader sets its value", answer.dump());
        check(waitForNode("slider", name,
                          [&](const Json& n) {
                              return n["value"].is_object() &&
                                  std::abs(n["value"].value("current", -1.0) - target) < 0.5;
                          }),
              name + ": the value set reads back",
              "asked " + std::to_string(target) + ", " + nodes("slider", name).dump());
    }

    // The drop-downs: combo boxes whose text is the chosen option; picking another changes it.
    for (const std::string name : {"Text next to mascot", "Speed follows"}) {
        const Json combo = nodes("combo box", name);
        check(!combo.empty(), name + ": reads as a combo box", nodes("", name).dump());
        if (combo.empty())
            continue;
        check(combo[0]["text"].is_string() && !combo[0]["text"].get<std::string>().empty() &&
                  combo[0].value("description", "").empty(),
              name + ": its text is the chosen option, not its description", brief(combo[0]));
        check(has(combo[0]["actions"], "Press"), name + ": it presses open its menu", brief(combo[0]));
    }
    bringIntoView("Text next to mascot");
    app().settled();
    if (act("combo box", "Text next to mascot", "CPU %"))
        check(waitForNode("combo box", "Text next to mascot",
                          [](const Json& n) { return n["text"].is_string() && n["text"] == "CPU %"; }),
              "the combo box's text follows the option picked", nodes("combo box", "Text next to mascot").dump());

    // Every group a reader enters is named.
    for (const Json& node : all)
        if (node.value("role", "") == "panel" && node["path"].size() > 2 && !node["states"].empty())
            check(!node.value("name", "").empty(), "Settings: a group is named", brief(node));

    // A switch that cannot be switched is read as unavailable, not as one that is on or off to switch.
    bringIntoView("Download and install automatically");
    app().settled();
    const Json locked = showing("check box", "Download and install updates automatically");
    if (check(locked.is_object(), "the locked updates switch is read where it shows",
              nodes("check box", "Download and install updates automatically").dump()))
        check(!has(locked["states"], "enabled") && !has(locked["states"], "sensitive") &&
                  !has(locked["actions"], "Toggle"),
              "the locked updates switch reads as disabled", brief(locked));
}

// The Shop read whole: an out-of-reach Buy is a button that cannot be pressed yet beside a progress bar with a
// count; the Earn page's streak, golden fish and ledger read as sentences, not fragments.
TEST_F(LiveReadingScaled, ShopReadsWholeAButtonThatCannotBePressedYetAndProgressWithItsCount)
{
    startScaledApp();
    ASSERT_TRUE(openTab("Shop"));
    ASSERT_TRUE(act("page tab", "Earn", "Press"));
    app().settled();
    const Json earn = tree("earn at 2x");
    bool streak = false, golden = false, ledger = false;
    for (const Json& node : earn) {
        const std::string name = node.value("name", "");
        check(name != "day streak" && name.rfind("+", 0) != 0 && name.rfind("\u2212", 0) != 0,
              "Earn: no fragment of a sentence is read alone", brief(node));
        streak = streak ||
            (name.size() > 11 && name.substr(name.size() - 11) == " day streak" &&
             std::isdigit(static_cast<unsigned char>(name[0])));
        golden = golden || (name.rfind("Golden Fish, ", 0) == 0 && name.find(" of ") != std::string::npos);
        ledger = ledger || (name.find(", +") != std::string::npos && name.find(" Fish, ") != std::string::npos);
    }
    check(streak, "Earn: the streak reads as one sentence");
    check(golden, "Earn: the golden fish caught today read as a count");
    check(ledger, "Earn: a Recent Fish entry reads as one line with its amount");

    ASSERT_TRUE(act("page tab", "Mascots", "Press"));
    app().settled();
    bringIntoView("Stardust the Unicorn");
    app().settled();
    ASSERT_TRUE(act("push button", "Stardust the Unicorn", "Press"));
    // Below the stage: on a short screen it may be scrolled out of the window, and still read.
    Json need;
    waitUntil(
        [&] {
            const Json found = nodes("push button", "Need ", true);
            if (!found.empty())
                need = found[0];
            return !found.empty();
        },
        10s);
    if (check(need.is_object(), "Stardust's page: the Need button reads as a button", tree().dump().substr(0, 3000)))
        check(!has(need["states"], "enabled") && !has(need["states"], "sensitive") && !has(need["actions"], "Press"),
              "Stardust's page: the Need button cannot be pressed yet", brief(need));
    Json bar;
    for (const Json& node : nodes("progress bar", "", true))
        if (node.value("name", "").find(" of ") != std::string::npos)
            bar = node;
    if (check(bar.is_object() && bar["value"].is_object(), "Stardust's page: the Fish saved read as a progress bar",
              nodes("", "", true).dump().substr(0, 200))) {
        const double have = bar["value"].value("current", -1.0), price = bar["value"].value("maximum", -1.0);
        check(price == 2000 && have > 0 && have < price, "the progress bar holds the balance toward the price",
              brief(bar));
    }
}

// The CPU detail's chart reads each load it plots, and the core view each core's load.
TEST_F(LiveReadingScaled, TheCpuDetailReadsEverySeriesAndEveryCore)
{
    startScaledApp();
    const size_t from = app().logSize();
    ASSERT_TRUE(act("push button", "CPU, ", "Press", true));
    ASSERT_TRUE(check(waitForPage("detail.cpu", from, 8s), "the CPU card's Press opens its detail"));
    app().settled();
    const Json all = tree("cpu detail at 2x");
    const Json* chart = nullptr;
    const Json* cores = nullptr;
    for (const Json& node : all) {
        const std::string name = node.value("name", "");
        if (name.find(" history. Now ") != std::string::npos)
            chart = &node;
        if (name.find(" average ") != std::string::npos)
            cores = &node;
    }
    if (check(chart != nullptr, "CPU detail: the chart is read"))
        check(chart->value("name", "").find("System history. Now ") != std::string::npos &&
                  chart->value("name", "").find("User history. Now ") != std::string::npos,
              "CPU detail: the chart reads the user and the system load it plots", brief(*chart));
    if (check(cores != nullptr, "CPU detail: the cores are read"))
        check(cores->value("description", "").rfind("Core 1 ", 0) == 0 &&
                  cores->value("description", "").find("Core 2 ") != std::string::npos,
              "CPU detail: each core's load is read", brief(*cores));
}

} // namespace qelvane::live
