// The live panel as a screen reader reads it: over AT-SPI, from at-spi2-core's own bus and registry, with
// a client on libatspi. What the reader is told must match what the screen shows and the keyboard does.

#include "LiveScreenReader.h"
#include "LiveWalk.h"

#include <nlohmann/json.hpp>

#include "LiveProcess.h"

#include <map>
#include <regex>
#include <set>

namespace qelvane::live {

namespace {

using Json = nlohmann::json;

const std::vector<std::string> kTabs = {"Overview", "Processes", "Shop", "Settings"};
// What a user can act on, as AT-SPI names the roles Qt gives our elements.
const std::set<std::string> kControlRoles = {"push button",   "page tab",     "check box", "slider",     "text",
                                             "toggle button", "radio button", "combo box", "spin button"};

const char* const kRarities[] = {"Starter", "Common", "Rare", "Epic", "Legendary", "Secret"};

// A name as the semantics dump writes it: on one line, without quotes.
std::string asDumped(std::string name)
{
    for (char& c : name)
        if (c == '\n' || c == '"')
            c = ' ';
    return name;
}

bool has(const Json& list, const std::string& word)
{
    for (const Json& item : list)
        if (item.is_string() && item.get<std::string>() == word)
            return true;
    return false;
}

std::string pathOf(const Json& node)
{
    std::string text;
    for (const Json& i : node["path"])
        text += (text.empty() ? "" : "/") + std::to_string(i.get<int>());
    return text;
}

std::string brief(const Json& node)
{
    return node.value("role", "") + " \"" + node.value("name", "") + "\" at " + pathOf(node) + " (actions " +
        node["actions"].dump() + ", states " + node["states"].dump() + ")";
}

// Why a node a user can act on is not fully told, or nothing when it is: a control's role, a name, and an
// action (a text field instead says it is editable).
std::string untold(const Json& node)
{
    // An element that went away while the tree was read tells nothing more (its states could not be read).
    if (node["states"].empty())
        return {};
    const std::string role = node.value("role", "");
    const bool control = kControlRoles.count(role) > 0;
    // Qt's own window and widget nodes offer only SetFocus: they hold the elements, a user acts on those.
    bool acts = false;
    for (const Json& a : node["actions"])
        acts = acts || a != "SetFocus";
    const bool qtContainer = !acts && (role == "filler" || role == "panel" || role == "frame" || role == "window");
    if (qtContainer || (!control && !acts && !has(node["states"], "focusable")))
        return {};
    if (node.value("name", "").empty())
        return "has no name";
    // An item with named actions of its own (a process row's Quit) need not be a control.
    if (!control)
        return acts && !has(node["states"], "focusable") ? "" : "takes focus but its role is " + role;
    // A disabled control (no System Monitor to open) may offer nothing.
    if (!has(node["states"], "enabled"))
        return {};
    if (role == "text") {
        if (!has(node["states"], "editable"))
            return "a text field that is not editable";
        return has(node["interfaces"], "EditableText") ? "" : "a text field without the editable-text interface";
    }
    if (role == "slider")
        return has(node["actions"], "Increase") && has(node["actions"], "Decrease")
            ? ""
            : "a slider without Increase and Decrease";
    return has(node["actions"], "Press") ? "" : "no Press action";
}

// Why a node misleads a reader, or nothing: a state written as words, a choice read as a plain button, a
// label or a field that offers what only a control can do.
std::string misread(const Json& node)
{
    if (node["states"].empty())
        return {};
    const std::string role = node.value("role", ""), said = node.value("description", "");
    for (const char* word : {"Expanded", "Collapsed"})
        if (said.find(word) != std::string::npos)
            return std::string("its state \"") + word + "\" is in its description";
    if (has(node["states"], "expandable") && !has(node["states"], "expanded") && !has(node["states"], "collapsed"))
        return "expandable, but neither expanded nor collapsed";
    if (role == "push button" && has(node["states"], "selected"))
        return "a choice read as a selected push button, not a radio button or page tab";
    // Qt gives a progress bar's value Increase and Decrease too (its own progress bars read the same); they
    // change nothing there.
    if (role != "slider" && role != "spin button" && role != "progress bar" &&
        (has(node["actions"], "Increase") || has(node["actions"], "Decrease")))
        return "offers Increase and Decrease but is no slider";
    bool acts = false;
    for (const Json& a : node["actions"])
        acts = acts || a != "SetFocus";
    if (role == "label" && acts)
        return "a control that reads as a label (actions " + node["actions"].dump() + ")";
    return {};
}

// The node holding `node` in `all` (the same path less its last step), if it was read.
const Json* parentIn(const Json& all, const Json& node)
{
    Json path = node["path"];
    if (path.size() < 2)
        return nullptr;
    path.erase(path.size() - 1);
    for (const Json& other : all)
        if (other["path"] == path)
            return &other;
    return nullptr;
}

} // namespace

class LiveReading : public LiveWalk {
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
        LiveWalk::TearDown(); // the app first, while the bus it talks to is still there
        m_reader.reset();
    }

    // Starts the app with AT-SPI on and waits until the reader finds it with its windows.
    void startReadApp(bool realMetrics = false)
    {
        writeDemoShop();
        startApp(LiveScreenReader::appEnvironment(), realMetrics);
        ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
        Json found;
        waitUntil(
            [&] {
                found = reader().ask({{"cmd", "find"}, {"pid", app().process().pid()}});
                return found.value("ok", false) || app().process().hasEnded();
            },
            60s);
        ASSERT_TRUE(check(found.value("ok", false), "the reader finds qelvane on the accessibility bus", found.dump()));
    }

    LiveScreenReader& reader() { return *m_reader; }

    Json tree()
    {
        const Json answer = reader().ask({{"cmd", "tree"}}, 120s);
        check(answer.value("ok", false), "the reader reads the tree", answer.dump().substr(0, 400));
        return answer.value("nodes", Json::array());
    }
    Json nodes(const std::string& role, const std::string& name, bool prefix = false)
    {
        const Json answer = reader().ask({{"cmd", "nodes"}, {"role", role}, {"name", name}, {"prefix", prefix}});
        check(answer.value("ok", false), "the reader finds " + role + " \"" + name + "\"",
              answer.dump().substr(0, 400));
        return answer.value("nodes", Json::array());
    }
    bool act(const std::string& role, const std::string& name, const std::string& action, bool prefix = false)
    {
        const Json answer = reader().ask(
            {{"cmd", "act"}, {"role", role}, {"name", name}, {"prefix", prefix}, {"action", action}});
        return check(answer.value("ok", false), action + " on " + role + " \"" + name + "\" over AT-SPI",
                     answer.dump());
    }
    // Waits until a node of `role` named `name` satisfies `ok` over AT-SPI.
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

    // Every control on the page is told with a role, a name and its action.
    void controlsAreTold(const std::string& page, const Json& all)
    {
        int controls = 0;
        for (const Json& node : all) {
            const std::string problem = untold(node);
            if (!problem.empty())
                check(false, page + ": a control is told whole", brief(node) + ": " + problem);
            else if (kControlRoles.count(node.value("role", "")))
                ++controls;
        }
        check(controls >= 3, page + ": controls are read", std::to_string(controls) + " found");
        for (const Json& node : all) {
            const std::string problem = misread(node);
            if (!problem.empty())
                check(false, page + ": an element reads as what it is", brief(node) + ": " + problem);
            // A radio button's group says what the choice is about.
            if (node.value("role", "") == "radio button") {
                const Json* group = parentIn(all, node);
                check(group && !group->value("name", "").empty(), page + ": a choice is named",
                      brief(node) + " in " + (group ? brief(*group) : std::string("nothing read")));
            }
        }
    }

    // Presses open every section of the page that reads as collapsed (by its state, or by the word in its
    // description), so that what they hold is read too.
    void expandSections(const std::string& page)
    {
        for (int round = 0; round < 12; ++round) {
            const Json all = tree();
            const Json* closed = nullptr;
            for (const Json& node : all)
                if (!node["states"].empty() && has(node["actions"], "Press") &&
                    (has(node["states"], "collapsed") ||
                     node.value("description", "").find("Collapsed") != std::string::npos)) {
                    closed = &node;
                    break;
                }
            if (!closed)
                return;
            const std::string role = closed->value("role", ""), name = closed->value("name", "");
            // A section below the fold is wheeled into view first, as a reader's user scrolls to it.
            if (!has(closed->operator[]("states"), "showing"))
                bringIntoView(name.substr(0, name.find(',')));
            if (!act(role, name, "Press"))
                return;
            check(waitForNode(role, name,
                              [](const Json& n) {
                                  return !has(n["states"], "collapsed") &&
                                      n.value("description", "").find("Collapsed") == std::string::npos;
                              }),
                  page + ": \"" + name + "\" opens from its Press action", nodes(role, name).dump());
            app().settled();
        }
    }

    std::unique_ptr<LiveScreenReader> m_reader;
};

// Each tab opens from its AT-SPI action and reads as the selected page tab; every control on each page and
// in the CPU detail has a role, a name and its action; the Shop's mascot cards tell rarity and price.
TEST_F(LiveReading, EveryPageAndADetailTellEachControlsRoleNameAndActionAndTabsSwitchByTheirAction)
{
    startReadApp();
    for (const std::string tab : {"Processes", "Shop", "Settings", "Overview"}) {
        if (!act("page tab", tab, "Press"))
            continue;
        check(waitUntil([&] { return tabSelected(tab); }, 8s), tab + ": its tab's Press action opens it on screen");
        check(waitForNode("page tab", tab, [](const Json& n) { return has(n["states"], "selected"); }),
              tab + ": the reader is told its tab is selected");
        app().settled();
        const Json all = tree();
        controlsAreTold(tab, all);
        if (tab == "Shop") {
            // Rarity and price (or owned) are read with each mascot.
            int cards = 0;
            for (const Json& node : all) {
                const std::string name = node.value("name", ""), said = node.value("description", "");
                if (node.value("role", "") != "push button" ||
                    (name.find(" the ") == std::string::npos && name != "Secret mascot"))
                    continue;
                ++cards;
                const bool rarity = std::any_of(std::begin(kRarities), std::end(kRarities),
                                                [&](const char* r) { return said.rfind(r, 0) == 0; });
                check(rarity, "Shop: " + name + " is read with its rarity", "description \"" + said + "\"");
            }
            check(cards >= 4, "Shop: the mascot cards are read", std::to_string(cards) + " found");
            const Json pebble = nodes("push button", "Pebble the Penguin");
            check(!pebble.empty() && pebble[0].value("description", "").find(" Fish") != std::string::npos,
                  "Shop: Pebble's card is read with its price in Fish", pebble.dump());
        }
        shot("read " + tab);
    }

    // A metric's detail, opened and closed by the reader's actions.
    const Json cpu = nodes("push button", "CPU", true);
    if (!check(!cpu.empty(), "Overview: the CPU card reads as a button", tree().dump().substr(0, 2000)))
        return;
    size_t from = app().logSize();
    // Pressed by the start of its name: the reading in the rest may move on between the two questions.
    if (!act("push button", "CPU, ", "Press", true) ||
        !check(waitForPage("detail.cpu", from, 8s), "the CPU card's Press opens its detail"))
        return;
    app().settled();
    controlsAreTold("CPU detail", tree());
    shot("read CPU detail");
    from = app().logSize();
    if (act("push button", "Back to Overview", "Press"))
        check(waitForPage("overview", from, 8s), "the detail's Back action goes back to the Overview");
}

// Every tab, every Settings section opened and both Shop pages read as what they are: choices as named groups
// of checked radio buttons (or page tabs), sliders with names, sections with their expanded or collapsed
// state, and nothing a user acts on as a mere label.
TEST_F(LiveReading, ChoicesSlidersSectionsAndCardsReadAsWhatTheyAreOnEveryTab)
{
    startReadApp();
    for (const std::string tab : {"Overview", "Processes", "Shop", "Settings"}) {
        if (!act("page tab", tab, "Press") ||
            !check(waitUntil([&] { return tabSelected(tab); }, 8s), tab + ": its tab's Press action opens it"))
            continue;
        app().settled();
        if (tab == "Settings")
            expandSections(tab);
        const Json all = tree();
        controlsAreTold(tab, all);
        // The header's sky is a picture whose press would hit nothing; petting is offered by name.
        for (const Json& node : all) {
            const std::string name = node.value("name", "");
            if (name.find(" sky") == std::string::npos || name.find(" sky") > 6 || node["states"].empty())
                continue;
            check(node.value("role", "") != "push button" && has(node["actions"], "Pet the mascot"),
                  tab + ": the sky reads as a picture with its Pet action", brief(node));
        }
        if (tab == "Settings") {
            for (const Json& slider : nodes("slider", "", true))
                check(!slider.value("name", "").empty(), "Settings: a slider is named", brief(slider));
            // The sensitivity slider, and each threshold stepper whose switch is on.
            check(!nodes("slider", "Battery low", true).empty(), "Settings: the battery threshold is a named slider",
                  nodes("slider", "", true).dump().substr(0, 1500));
        }
        if (tab == "Shop") {
            for (const std::string page : {"Earn", "Mascots"}) {
                const Json shown = nodes("", page);
                const std::string role = shown.empty() ? "page tab" : shown[0].value("role", "page tab");
                if (!act(role, page, "Press"))
                    continue;
                app().settled();
                const Json all = tree();
                controlsAreTold("Shop " + page, all);
                if (page == "Earn")
                    for (const Json& node : all)
                        check(node.value("name", "") != " min" && node.value("name", "") != "of active use",
                              "Shop Earn: the time to the next Fish reads as one sentence", brief(node));
            }
        }
        shot("read as what they are " + tab);
    }
    // The footer's load averages: one sentence.
    const Json load = nodes("", "Load", true);
    for (const Json& node : load)
        check(node.value("name", "").size() > 4, "the footer's load reads with its figures", brief(node));
}

// A screen reader quits a process: the row's Quit action opens the confirmation, whose Cancel, Quit and Force
// quit are buttons in the tree, and its Quit ends the process. Rows of one name read apart by pid.
TEST_F(LiveReading, AProcessQuitsThroughItsConfirmationOverAtspi)
{
    LiveProcess sleeper({"/bin/sleep", "600"}, {}, results() / "sleep.log");
    ASSERT_GT(sleeper.pid(), 0);
    const std::string pid = std::to_string(sleeper.pid());
    startReadApp(true);
    // This machine's own readings: without a battery the Uptime card stands in, a button that opens its menu
    // (the keyboard's way to its layout actions), not a label with actions.
    for (const Json& node : nodes("", "Uptime, ", true))
        if (!node["states"].empty())
            check(node.value("role", "") == "push button" && has(node["actions"], "Press") &&
                      has(node["actions"], "Move later") && has(node["states"], "focusable"),
                  "the Uptime card is a button with its layout actions", brief(node));
    ASSERT_TRUE(check(act("page tab", "Processes", "Press") && waitUntil([&] { return tabSelected("Processes"); }, 8s),
                      "Processes opens"));
    app().settled();
    ASSERT_TRUE(check(clickLabel("Search processes"), "the search field is there to click"));
    desktop().type(pid);
    std::string rowName;
    const bool found = waitUntil(
        [&] {
            for (const Json& node : nodes("", "sleep, ", true))
                if (node.value("description", "").find("PID " + pid) != std::string::npos) {
                    rowName = node.value("name", "");
                    return true;
                }
            return app().process().hasEnded();
        },
        15s);
    ASSERT_TRUE(check(found && !rowName.empty(), "the sleep row reads with its pid in its description",
                      nodes("", "sleep", true).dump().substr(0, 2000)));
    ASSERT_TRUE(act("", rowName, "Quit", true));
    bool shown = true;
    for (const std::string button : {"Cancel", "Quit", "Force quit"})
        shown = check(waitForNode(
                          "push button", button,
                          [](const Json& n) { return has(n["states"], "showing") && has(n["actions"], "Press"); }),
                      "the confirmation's " + button + " is a button in the tree", tree().dump().substr(0, 3000)) &&
            shown;
    shot("read quit confirmation");
    if (!shown)
        return;
    ASSERT_TRUE(act("push button", "Quit", "Press"));
    check(waitUntil([&] { return sleeper.hasEnded(); }, 8s), "the confirmation's Quit ends the process");
    check(!app().waitForLabel("Quit sleep", 8s, true).frame.empty(), "the toast tells the quit");
    // Beside the toast the footer's button keeps its symbols alone, and its name for the reader.
    check(waitForNode("push button", "Open System Monitor",
                      [](const Json& n) { return has(n["states"], "showing"); }),
          "the system monitor button keeps its name while the toast shows", tree().dump().substr(0, 3000));
}

// The sensitivity slider's value and a search field's text read back as they change.
TEST_F(LiveReading, ASlidersValueAndASearchFieldsTextReadBack)
{
    startReadApp();
    ASSERT_TRUE(check(act("page tab", "Settings", "Press") && waitUntil([&] { return tabSelected("Settings"); }, 8s),
                      "Settings opens"));
    app().settled();
    Json sliders;
    waitUntil([&] { return !(sliders = nodes("slider", "", true)).empty(); }, 10s);
    if (check(!sliders.empty(), "Settings: a slider is read") &&
        check(sliders[0]["value"].is_object(), "Settings: the slider has a value", sliders[0].dump())) {
        const std::string name = sliders[0].value("name", "");
        const double before = sliders[0]["value"].value("current", -1.0);
        const double top = sliders[0]["value"].value("maximum", -1.0);
        check(before >= 0 && top > 0 && before <= top, "the slider's value lies in its range", sliders[0].dump());
        const std::string step = before < top ? "Increase" : "Decrease";
        if (act("slider", name, step))
            check(waitForNode("slider", name,
                              [&](const Json& n) {
                                  const double now = n["value"].is_object() ? n["value"].value("current", before)
                                                                            : before;
                                  return step == "Increase" ? now > before : now < before;
                              }),
                  "the slider's value reads back changed after " + step, nodes("slider", name).dump());
    }

    ASSERT_TRUE(check(act("page tab", "Processes", "Press") && waitUntil([&] { return tabSelected("Processes"); }, 8s),
                      "Processes opens"));
    const Json fields = nodes("text", "Search processes");
    if (!check(!fields.empty(), "Processes: the search field reads as text", tree().dump().substr(0, 2000)))
        return;
    check(has(fields[0]["states"], "editable"), "the search field is editable", fields[0].dump());
    check(clickLabel("Search processes"), "the search field is there to click");
    desktop().type("qel");
    check(waitForNode("text", "Search processes",
                      [](const Json& n) { return n.value("text", Json()).is_string() && n["text"] == "qel"; }),
          "the search field's text reads back as typed", nodes("text", "Search processes").dump());
    shot("search typed");
}

// Each Tab pressed on the keyboard moves the focus the reader is told of, to the element the ring goes round.
TEST_F(LiveReading, FocusEventsFollowTabPresses)
{
    startReadApp();
    app().settled();
    reader().ask({{"cmd", "events"}}); // what opening the panel brought
    std::optional<Rect> ring = app().panel().focus;
    std::string lastHeard;
    for (int press = 1; press <= 6; ++press) {
        const std::string step = "Tab " + std::to_string(press);
        desktop().key(XK_Tab);
        HostWindow now;
        check(waitUntil(
                  [&] {
                      now = app().panel();
                      return now.focus &&
                          (!ring || now.focus->x != ring->x || now.focus->y != ring->y ||
                           now.focus->width != ring->width);
                  },
                  8s),
              step + ": the ring moves on screen");
        ring = now.focus;
        if (!ring)
            continue;
        // The element the ring goes round: the smallest that holds its centre.
        std::string shown;
        long area = -1;
        for (const Element& e : now.elements)
            if (e.frame.x <= ring->centerX() && ring->centerX() <= e.frame.right() && e.frame.y <= ring->centerY() &&
                ring->centerY() <= e.frame.bottom() && (area < 0 || long(e.frame.width) * e.frame.height < area))
                shown = e.label, area = long(e.frame.width) * e.frame.height;
        Json heard = Json::array();
        const bool told = waitUntil(
            [&] {
                const Json answer = reader().ask({{"cmd", "events"}});
                for (const Json& event : answer.value("events", Json::array()))
                    if (event.value("pid", 0) == app().process().pid())
                        heard.push_back(event);
                for (const Json& event : heard)
                    if (asDumped(event.value("name", "")) == shown)
                        return true;
                return false;
            },
            15s);
        check(told, step + ": the reader is told focus moved to \"" + shown + "\"", "heard " + heard.dump());
        check(shown != lastHeard, step + ": focus moved to another element", shown);
        lastHeard = shown;
    }
}

// Over the Overview's cards each Tab tells the reader of the next card: none is focused twice in a row.
TEST_F(LiveReading, EachTabOverTheCardsTellsTheReaderOfTheNextCard)
{
    startReadApp();
    app().settled();
    ASSERT_TRUE(check(tabTo("CPU", true), "Tab reaches the CPU card"));
    app().settled(2s);
    reader().ask({{"cmd", "events"}});
    std::string lastHeard = "CPU";
    for (int press = 1; press <= 5; ++press) {
        const std::string step = "Tab " + std::to_string(press) + " from " + lastHeard;
        desktop().key(XK_Tab);
        Json heard = Json::array();
        std::string name;
        waitUntil(
            [&] {
                for (const Json& event : reader().ask({{"cmd", "events"}}).value("events", Json::array()))
                    if (event.value("pid", 0) == app().process().pid()) {
                        heard.push_back(event);
                        name = event.value("name", "");
                    }
                return !name.empty();
            },
            4s);
        check(!name.empty(), step + ": the reader is told the focus moved", "heard " + heard.dump());
        if (name.empty())
            continue;
        check(name.rfind(lastHeard, 0) != 0 && lastHeard.rfind(name, 0) != 0,
              step + ": the focus moved to another card", "heard " + heard.dump());
        lastHeard = name.substr(0, name.find(','));
    }
}

// Seven "sleep" rows read apart: each row's description tells its pid and arguments, and so does the tooltip
// the pointer resting on the row brings up. A locked row tells its true reason: another account's process
// is that account's, and Qelvane's own row is Qelvane itself, neither "Owned by the system".
TEST_F(LiveReading, LikeRowsTellTheirArgumentsAndLockedRowsTheirTrueReason)
{
    std::vector<std::unique_ptr<LiveProcess>> sleepers;
    for (int i = 0; i < 6; ++i)
        sleepers.push_back(std::make_unique<LiveProcess>(
            std::vector<std::string>{"/bin/sleep", std::to_string(600 + i)}, Environment{},
            results() / ("sleep" + std::to_string(i) + ".log")));
    // One of nobody's, as another account's process (the suite runs as root where it may switch).
    const bool asNobody = ::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0;
    if (asNobody)
        sleepers.push_back(std::make_unique<LiveProcess>(
            std::vector<std::string>{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                     "/bin/sleep", "700"},
            Environment{}, results() / "nobody.log"));
    startReadApp(true);
    ASSERT_TRUE(check(act("page tab", "Processes", "Press") && waitUntil([&] { return tabSelected("Processes"); }, 8s),
                      "Processes opens"));
    app().settled();
    ASSERT_TRUE(check(clickLabel("Search processes"), "the search field is there to click"));
    desktop().type("sleep");
    // Every sleeper's row, by the arguments in its description.
    std::map<std::string, Json> byArguments;
    waitUntil(
        [&] {
            byArguments.clear();
            for (const Json& node : nodes("", "sleep, ", true)) {
                const std::string said = node.value("description", "");
                for (int i = 0; i < 6; ++i)
                    if (said.find("sleep " + std::to_string(600 + i)) != std::string::npos)
                        byArguments[std::to_string(600 + i)] = node;
                if (said.find("sleep 700") != std::string::npos)
                    byArguments["700"] = node;
            }
            return byArguments.size() >= (asNobody ? 7u : 6u) || app().process().hasEnded();
        },
        20s);
    check(byArguments.size() >= 6, "each sleep row's description tells its arguments",
          nodes("", "sleep", true).dump().substr(0, 3000));
    if (asNobody && check(byArguments.count("700"), "nobody's sleep is listed")) {
        const std::string said = byArguments["700"].value("description", "");
        check(said.find("Owned by nobody") != std::string::npos &&
                  said.find("Owned by the system") == std::string::npos,
              "nobody's process is told as nobody's", said);
    }
    // The tooltip of a row under the pointer: its pid and arguments.
    const HostWindow shown = app().settled(2s);
    const Element* row = shown.find("sleep, ", true);
    if (check(row != nullptr, "a sleep row shows")) {
        desktop().move(row->frame.x + row->frame.width * 3 / 4, row->frame.centerY()); // over its figures
        Json tips;
        waitUntil(
            [&] {
                tips = reader().ask({{"cmd", "nodes"}, {"role", "tool tip"}, {"name", ""}, {"prefix", true}})
                           .value("nodes", Json::array());
                for (const Json& t : tips)
                    if (t.value("name", "").find("PID ") != std::string::npos)
                        return true;
                return false;
            },
            6s);
        std::string tip;
        for (const Json& t : tips)
            if (t.value("name", "").find("PID ") != std::string::npos)
                tip = t.value("name", "");
        shot("a sleep row's tooltip");
        // Whichever sleeper's row comes first (their order follows the moment's CPU figures): its command
        // line with its argument, and its pid.
        check(std::regex_search(tip, std::regex("/bin/sleep [0-9]+\\n")) &&
                  std::regex_search(tip, std::regex("PID [0-9]+")),
              "resting on the row's figures shows its pid and arguments", tips.dump().substr(0, 2000));
        desktop().move(2, LiveDesktop::kScreenHeight - 2);
    }

    // Qelvane's own row.
    ASSERT_TRUE(check(clickLabel("Clear search"), "the search clears"));
    desktop().type("qelvane");
    std::string own;
    waitUntil(
        [&] {
            for (const Json& node : nodes("", "qelvane, ", true))
                if (node.value("description", "").find("PID " + std::to_string(app().process().pid())) !=
                    std::string::npos)
                    own = node.value("description", "");
            return !own.empty() || app().process().hasEnded();
        },
        15s);
    check(own.find("This is Qelvane itself") != std::string::npos && own.find("Owned by the system") == std::string::npos,
          "Qelvane's own row tells it is Qelvane itself", own.empty() ? nodes("", "qelvane", true).dump() : own);
}

} // namespace qelvane::live
