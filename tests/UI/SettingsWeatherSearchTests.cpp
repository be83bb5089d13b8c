/*
 * Drives the city search of the weather settings from typed text to a stored place, on virtual
 * time and without a network. Text set on the field becomes the query of a `WeatherSearch`, which
 * waits for a pause and then asks `ScriptedPlaces`; the answer comes back through the loop, fills
 * the results and highlights a row, and submitting writes the place to `WeatherSettings`. One
 * fixture works on the state object alone, others mount the real section and send it clicks and
 * keys. Nothing timed happens until a test advances the loop, so each expectation depends on how
 * far it was moved.
 */
#include "Core/Runtime/Log.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Settings/DefaultsStore.h"
#include "Core/Settings/WeatherSettings.h"
#include "PanelRootHarness.h"
#include "Toolkit/Views/Input.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/Screens/Settings/SettingsWeatherSection.h"
#include "UI/Screens/Settings/WeatherSectionState.h"
#include "Weather/Model/WeatherFormat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace qelvane {
namespace settings_weather_search_test {

using namespace std::chrono_literals;
using Mode = WeatherSectionState::Mode;
using Note = WeatherSectionState::Note;

// Builds a place whose latitude follows from its id (id 3 gives 24.0), so places with different
// ids also differ in position. The country name is "Vietnam" whatever code or zone is passed,
// which is why a row for Huelva is later looked up as "Huelva, Vietnam".
WeatherLocation place(std::int64_t id, std::string name, std::optional<std::string> code = "VN",
                      std::string zone = "Asia/Ho_Chi_Minh")
{
    WeatherLocation p;
    p.id = id;
    p.name = std::move(name);
    p.country = "Vietnam";
    p.countryCode = std::move(code);
    p.latitude = 21.0 + id;
    p.longitude = 105.8;
    p.timezone = std::move(zone);
    return p;
}

// Answers each search on the loop with what the script holds for its text (no places otherwise), and
// records when each request went out.
class ScriptedPlaces final : public WeatherFetching {
public:
    explicit ScriptedPlaces(VirtualMainLoop& loop) : m_loop(loop) {}
    HttpCall forecast(const WeatherLocation&, ForecastCompletion completion) override
    {
        // The failure is posted instead of called directly, so a caller gets its handle back
        // before the completion runs.
        m_loop.post([completion] { completion(WeatherError::offline()); });
        return {};
    }
    HttpCall search(const std::string& query, const std::string&, SearchCompletion completion) override
    {
        // Recorded before the script is consulted, so a query the script doesn't know still counts
        // as sent.
        sent.push_back({query, m_loop.now()});
        const auto it = script.find(query);
        // The text must match a key exactly, including case. An unknown text gives a successful
        // answer with an empty list, not a failure, and so leads to the "no places" path.
        PlaceSearchResult result = it == script.end() ? PlaceSearchResult(std::vector<WeatherLocation>{}) : it->second;
        // The completion and result are captured by copy because the local `result` is gone when
        // the loop runs this. The empty handle returned below has no link to the posted answer.
        m_loop.post([completion, result] { completion(result); });
        return {};
    }

    struct Sent {
        std::string query;
        // Loop time, not wall time, so it can be compared exactly with `loop.now()` in a test.
        Duration at;
    };
    std::vector<Sent> sent;
    std::map<std::string, PlaceSearchResult> script;

private:
    VirtualMainLoop& m_loop;
};

struct WeatherSearchTest : ::testing::Test {
    // The order of these members matters: `client` keeps a reference to `loop`, `state` is built
    // from `settings` and a pointer to `client`, and C++ constructs members in the order of
    // declaration and destroys them in reverse.
    VirtualMainLoop loop;
    std::shared_ptr<DefaultsStore> store = DefaultsStore::ephemeral({});
    WeatherSettings settings{store};
    ScriptedPlaces client{loop};
    WeatherSectionState state{settings, std::make_unique<WeatherSearch>(loop, &client, "en")};
    std::vector<WeatherLocation> four{place(1, "Hanoi"), place(2, "Haiphong"), place(3, "Hue"), place(4, "Halong")};

    WeatherSearch& search() { return *state.search(); }
    void type(const std::string& text) { state.field().set(text); }
    // Works out the note from the search's present state, query and results at each call, leaving
    // the network argument at its default.
    std::optional<Note> note() const
    {
        const WeatherSearch& s = *state.search();
        return WeatherSectionState::note(s.state(), s.query(), !s.results().empty());
    }
    void showFour()
    {
        // The script has to be filled before time moves, since it is read when the request goes
        // out. One second covers both the 280 ms pause and the posted answer.
        client.script["Ha"] = four;
        type("Ha");
        loop.advanceBy(1s);
    }
};

TEST_F(WeatherSearchTest, OneLetterShowsTheHintAndSendsNothing)
{
    type("H");
    // Two seconds is well past the 280 ms pause, so an empty `sent` means no request was waiting,
    // not that it was merely late.
    loop.advanceBy(2s);
    EXPECT_TRUE(client.sent.empty());
    ASSERT_TRUE(note());
    EXPECT_EQ(note()->symbol, "globe.europe.africa");
    EXPECT_EQ(note()->text, "Type a city: Hanoi, London, Reykjav\u00EDk, \u041C\u043E\u0441\u043A\u0432\u0430\u2026");
}

TEST_F(WeatherSearchTest, ASecondLetterSearchesAtOnceAndAsksAfterThePause)
{
    type("H");
    // Virtual time stands still between statements, so this is also the moment the second letter
    // is typed.
    const Duration typedAt = loop.now();
    type("Ha");
    EXPECT_EQ(search().state().kind(), WeatherSearch::State::Kind::searching);
    EXPECT_EQ(note(), (Note{"hourglass", "Searching\u2026"}));
    // 279 ms plus 1 ms brackets the pause: one step short nothing has gone out, and at exactly 280
    // ms a single request has. The searching state and its note don't wait for that request.
    loop.advanceBy(279ms);
    EXPECT_TRUE(client.sent.empty());
    loop.advanceBy(1ms);
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].query, "Ha");
    EXPECT_EQ(client.sent[0].at - typedAt, 280ms);
}

TEST_F(WeatherSearchTest, ResultsHighlightTheFirstRow)
{
    EXPECT_EQ(state.highlighted.peek(), std::nullopt);
    showFour();
    EXPECT_EQ(search().results().size(), 4u);
    // Nobody moved the highlight; the arrival of the results set it to the first row, so Return
    // has something to pick.
    EXPECT_EQ(state.highlighted.peek(), 0);
    EXPECT_FALSE(note()) << "the list shows, no note";
}

TEST_F(WeatherSearchTest, ArrowsMoveRoundTheResults)
{
    struct Case {
        std::optional<int> from;
        int delta;
        std::optional<int> to;
    };
    // With four rows, indexes run from 0 to 3 and wrap: 3 plus 1 gives 0, and 0 minus 1 gives 3.
    // With no row highlighted, either direction lands on 0, so up does not start from the last
    // row.
    const Case cases[] = {{std::nullopt, 1, 0}, {std::nullopt, -1, 0}, {3, 1, 0}, {0, -1, 3}, {1, 1, 2}, {2, -1, 1}};
    showFour();
    for (const Case& c : cases) {
        state.highlighted.set(c.from);
        EXPECT_TRUE(state.move(c.delta));
        EXPECT_EQ(state.highlighted.peek(), c.to) << (c.from ? *c.from : -1) << " by " << c.delta;
    }
}

TEST_F(WeatherSearchTest, ArrowsWithoutResultsAreConsumedAndMoveNothing)
{
    // "Zz" is not in the script, so the search finishes with an empty list. `move` still returns
    // true, meaning the arrow key counts as used.
    type("Zz");
    loop.advanceBy(1s);
    ASSERT_TRUE(search().results().empty());
    EXPECT_TRUE(state.move(1));
    EXPECT_TRUE(state.move(-1));
    EXPECT_EQ(state.highlighted.peek(), std::nullopt);
}

TEST_F(WeatherSearchTest, ReturnBeforeThePausePicksThatTextsFirstResult)
{
    client.script["Hue"] = std::vector<WeatherLocation>{place(3, "Hue"), place(9, "Huelva", "ES", "Europe/Madrid")};
    type("Hue");
    state.submit();
    // `submit` came before the request was even sent, so there is nothing to pick yet. The choice
    // is made once the answer for "Hue" arrives, and it takes the first of the two places.
    EXPECT_FALSE(settings.location.peek());
    loop.advanceBy(1s);
    ASSERT_TRUE(settings.location.peek());
    EXPECT_EQ(settings.location.peek()->name, "Hue");
    EXPECT_EQ(search().query(), "");
    EXPECT_EQ(state.mode(), Mode::place);
}

TEST_F(WeatherSearchTest, ReturnPicksTheHighlightedRow)
{
    showFour();
    // The highlight starts at 0 and two steps bring it to 2, the third of the four places, Hue.
    // Picking the first row regardless would give Hanoi.
    state.move(1);
    state.move(1);
    state.submit();
    loop.advanceBy(10ms);
    ASSERT_TRUE(settings.location.peek());
    EXPECT_EQ(settings.location.peek()->name, "Hue");
}

TEST_F(WeatherSearchTest, EscapeLeavesTheSearchOnlyWithAPlace)
{
    type("Ha");
    // False tells the caller that Escape was not used here. Without a stored place there is no row
    // to return to, so query and mode stay as they were.
    EXPECT_FALSE(state.escape()) << "no place: passed on";
    EXPECT_EQ(search().query(), "Ha");
    EXPECT_EQ(state.mode(), Mode::noPlace);

    // With a place stored, the same key is consumed: it ends editing and empties both field and
    // query. The search is idle at once, without the loop being advanced.
    settings.location.set(place(1, "Hanoi"));
    state.beginEditing();
    EXPECT_EQ(state.mode(), Mode::editing);
    EXPECT_TRUE(state.focused.peek());
    type("Lon");
    EXPECT_TRUE(state.escape());
    EXPECT_EQ(state.mode(), Mode::place);
    EXPECT_EQ(search().query(), "");
    EXPECT_EQ(state.field().peek(), "");
    EXPECT_EQ(search().state().kind(), WeatherSearch::State::Kind::idle);
}

TEST_F(WeatherSearchTest, ClearingTheFieldKeepsEditingAndFocus)
{
    settings.location.set(place(1, "Hanoi"));
    state.beginEditing();
    showFour();
    // Unlike Escape, this empties the text and results but stays in editing with the focus kept,
    // so the user can type another city straight away. The empty query brings the hint back.
    state.clearSearch();
    EXPECT_EQ(state.mode(), Mode::editing);
    EXPECT_TRUE(state.focused.peek());
    EXPECT_EQ(state.field().peek(), "");
    EXPECT_TRUE(search().results().empty());
    ASSERT_TRUE(note());
    EXPECT_EQ(note()->symbol, "globe.europe.africa");
}

TEST(WeatherSearchNotesTest, OneNotePerState)
{
    using State = WeatherSearch::State;
    struct Case {
        State state;
        std::string query;
        bool results;
        std::optional<Note> expected;
    };
    const Case cases[] = {
        {State::failed(WeatherError::offline()), "Hanoi", false,
         Note{"wifi.slash", "You're offline. Try again when you're connected."}},
        {State::failed(WeatherError::server(503)), "Hanoi", false,
         Note{"exclamationmark.triangle", "Open-Meteo is unavailable (503)"}},
        {State::failed(WeatherError::badResponse()), "Hanoi", false,
         Note{"exclamationmark.triangle", "Unexpected answer from Open-Meteo"}},
        {State::searching(), "Hanoi", false, Note{"hourglass", "Searching\u2026"}},
        {State::searching(), "Hanoi", true, std::nullopt},
        {State::empty(), "  Xyzzy ", false, Note{"magnifyingglass", "No places match \u201CXyzzy\u201D"}},
        {State::idle(), " H ", false,
         Note{"globe.europe.africa",
              "Type a city: Hanoi, London, Reykjav\u00EDk, \u041C\u043E\u0441\u043A\u0432\u0430\u2026"}},
        {State::idle(), "\u00C5", false,
         Note{"globe.europe.africa",
              "Type a city: Hanoi, London, Reykjav\u00EDk, \u041C\u043E\u0441\u043A\u0432\u0430\u2026"}},
        {State::results(), "Ha", false, std::nullopt},
        {State::idle(), "Ha", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeatherSectionState::note(c.state, c.query, c.results), c.expected) << c.query;
}

TEST(WeatherSearchNotesTest, AServiceOutOfReachOnAConnectedComputerIsNotCalledOffline)
{
    using State = WeatherSearch::State;
    using Note = WeatherSectionState::Note;
    struct Case {
        State state;
        bool networkUp;
        std::optional<Note> expected;
    };
    // `networkUp` changes the wording of the offline failure alone: true blames the service, false
    // the connection. The timeout and searching rows pass true and keep their usual text. The
    // table above omits the argument and gets the same offline text as false.
    const Case cases[] = {
        {State::failed(WeatherError::offline()), true,
         Note{"exclamationmark.icloud", "Couldn't reach Open-Meteo. Try again in a moment."}},
        {State::failed(WeatherError::offline()), false,
         Note{"wifi.slash", "You're offline. Try again when you're connected."}},
        // Other failures say what they are either way.
        {State::failed(WeatherError::timedOut()), true,
         Note{"exclamationmark.triangle", "Open-Meteo took too long to answer"}},
        {State::searching(), true, Note{"hourglass", "Searching\u2026"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeatherSectionState::note(c.state, "Hanoi", false, c.networkUp), c.expected) << c.networkUp;
}

TEST(WeatherSearchLocalTimeTest, KnownZonesShowTheirClockUnknownOnesNothing)
{
    // Hanoi is seven hours ahead of UTC, so noon here is 19:00 there.
    const Date noonUTC = Date::fromUnixSeconds(1'773'144'000); // 2026-03-10 12:00 UTC
    const WeatherLocation hanoi = place(1, "Hanoi");
    // The expected text goes through the same formatter with the zone's calendar, so the
    // comparison doesn't fix a 12-hour or 24-hour style.
    EXPECT_EQ(WeatherSectionState::localTime(hanoi, noonUTC),
              WeatherFormat::string(noonUTC, "jmm", *Calendar::named("Asia/Ho_Chi_Minh")));
    EXPECT_NE(WeatherSectionState::localTime(hanoi, noonUTC).find("7"), std::string::npos) << "19:00 or 7:00 PM";
    // A zone name that can't be resolved gives no text at all, rather than a time from some
    // fallback zone that would look right but be wrong.
    for (const char* zone : {"", "Mars/Olympus_Mons", "not a zone"})
        EXPECT_EQ(WeatherSectionState::localTime(place(2, "Nowhere", "VN", zone), noonUTC), "") << zone;
}

TEST(WeatherSectionModeTest, ModeTable)
{
    // The first argument says whether a place is stored, the second whether it is being edited.
    // Editing counts only with a place: (false, true) is still `noPlace`.
    EXPECT_EQ(WeatherSectionState::mode(false, false), Mode::noPlace);
    EXPECT_EQ(WeatherSectionState::mode(false, true), Mode::noPlace);
    EXPECT_EQ(WeatherSectionState::mode(true, false), Mode::place);
    EXPECT_EQ(WeatherSectionState::mode(true, true), Mode::editing);
}

TEST_F(WeatherSearchTest, PickingTurnsTheHeaderOnOnlyWhenBothDisplaysAreOff)
{
    struct Case {
        bool header;
        bool tray;
        bool headerAfter;
        bool trayAfter;
    };
    const Case cases[] = {
        {false, false, true, false}, {true, false, true, false}, {false, true, false, true}, {true, true, true, true}};
    // The cases share one `state` and `settings`, so both switches are written anew before each
    // pick. Only (false, false) changes, to (true, false): a picked place would otherwise be
    // displayed nowhere. A switch the user already has on is left alone.
    for (const Case& c : cases) {
        settings.showInHeader.set(c.header);
        settings.showInMenuBar.set(c.tray);
        state.pick(place(1, "Hanoi"));
        EXPECT_EQ(settings.showInHeader.peek(), c.headerAfter) << c.header << c.tray;
        EXPECT_EQ(settings.showInMenuBar.peek(), c.trayAfter) << c.header << c.tray;
        EXPECT_EQ(state.highlighted.peek(), std::nullopt);
        EXPECT_FALSE(state.editing.peek());
    }
}

TEST_F(WeatherSearchTest, PickingLogsThePlace)
{
    uitest::CapturedShellLog log;
    // Declared after `log`, so it is destroyed first and does not outlive the object it writes to.
    ScopedLogSink scope(log);
    state.pick(place(1, "Hanoi"));
    // A place without a country code is logged with "?" between the brackets.
    state.pick(place(2, "Atlantis", std::nullopt));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"weather place set Hanoi (VN)", "weather place set Atlantis (?)"}));
}

TEST_F(WeatherSearchTest, RemovingKeepsBothStoredToggles)
{
    // One switch is on, so `pick` changes neither, and any difference found after `clear` would
    // come from the removal itself.
    settings.showInHeader.set(false);
    settings.showInMenuBar.set(true);
    state.pick(place(1, "Hanoi"));
    state.clear();
    EXPECT_FALSE(settings.location.peek());
    // Looks in the store as well as in the setting, since a place left under this key would still
    // be stored after the removal.
    EXPECT_FALSE(store->object("weather.location"));
    EXPECT_FALSE(settings.showInHeader.peek());
    EXPECT_TRUE(settings.showInMenuBar.peek());
    EXPECT_EQ(state.mode(), Mode::noPlace);
}

// The section on the snapshot model.
struct WeatherSectionViewTest : ::testing::Test {
    uitest::PanelHarness h;
    WeatherSettings& weather() { return h.model->settings().weather; }
    void mount(std::optional<WeatherSearchSnapshot> snapshot = std::nullopt)
    {
        // The snapshot reaches the section through the environment; without one the key holds
        // `nullopt`. Every call mounts a new section, so a test should set the place first.
        h.mountAt(views::View(SettingsWeatherSection{}), {352, 600}, h.env().with<WeatherSearchSnapshotKey>(snapshot));
    }
};

TEST_F(WeatherSectionViewTest, FlagsComeFromTheCountryCodeOrShowTheGlobe)
{
    struct Case {
        std::optional<std::string> code;
        std::string flag;
    };
    // A flag is a pair of regional indicator symbols, counted from U+1F1E6 for A: G is 6 further
    // on, U+1F1EC, and B is 1 further on, U+1F1E7. Lower case works too. Three letters, a digit or
    // a missing code give no flag.
    const Case cases[] = {
        {"gb", "\U0001F1EC\U0001F1E7"}, {"VN", "\U0001F1FB\U0001F1F3"}, {"GBR", ""}, {"G1", ""}, {std::nullopt, ""}};
    for (const Case& c : cases) {
        const WeatherLocation somewhere = place(1, "Somewhere", c.code);
        EXPECT_EQ(somewhere.flag(), c.flag);
        weather().location.set(somewhere);
        mount();
        ASSERT_TRUE(h.component<FlagTile>());
        // Without a flag, the check looks for the British one in particular, because "GBR" cut
        // down to its first two letters would produce it.
        if (!c.flag.empty())
            EXPECT_TRUE(h.text(c.flag)) << *c.code;
        else
            EXPECT_FALSE(h.text("\U0001F1EC\U0001F1E7"));
    }
}

TEST_F(WeatherSectionViewTest, ThePlaceRowOffersChangeAndRemoveByName)
{
    weather().location.set(place(1, "Hanoi"));
    mount();
    EXPECT_TRUE(h.element("Remove Hanoi"));
    EXPECT_TRUE(h.text("Change"));
    EXPECT_TRUE(h.text("Real sky, rain and sun over Hanoi"));
    EXPECT_FALSE(h.text("Search for a city"));
    // The element is found by its accessible label, and the help text under the pointer at its
    // centre must name the same city.
    const auto frame = h.element("Remove Hanoi");
    ASSERT_TRUE(frame);
    EXPECT_EQ(h.host->helpAt(uitest::FormHarness::centre(*frame)), "Remove Hanoi");
}

TEST_F(WeatherSectionViewTest, WithoutAPlaceTheSwitchesShowOffAndTheCaptionAsksForACity)
{
    weather().showInHeader.set(true);
    weather().location.set(std::nullopt);
    mount();
    EXPECT_TRUE(h.text("Pick a city first"));
    EXPECT_TRUE(h.text("Search for a city"));
    // "Cancel" would lead back to the stored place, and here there is none.
    EXPECT_FALSE(h.text("Cancel"));
    EXPECT_TRUE(weather().showInHeader.peek()) << "stored value unchanged";
}

TEST_F(WeatherSectionViewTest, ASnapshotInEditingShowsTheFieldWithCancel)
{
    weather().location.set(place(1, "Hanoi"));
    // Query, results and highlight all come from the snapshot, so no loop time is needed. Hanoi is
    // still stored, but editing replaces its row with the field.
    mount(WeatherSearchSnapshot{.query = "Lon",
                                .results = {place(5, "London", "GB", "Europe/London")},
                                .state = WeatherSearch::State::results(),
                                .editing = true,
                                .highlighted = 0});
    EXPECT_TRUE(h.text("Cancel"));
    EXPECT_TRUE(h.text("Lon"));
    EXPECT_TRUE(h.text("London"));
    EXPECT_FALSE(h.element("Remove Hanoi"));
}

// The live field on a scripted search: keys type, move the highlight, pick and leave.
struct WeatherSectionKeysTest : WeatherSectionViewTest {
    // Shares the harness's loop, so `h.pass` moves both the typing pause and the scripted answers.
    ScriptedPlaces client{h.loop};

    void SetUp() override
    {
        weather().location.set(std::nullopt);
        mount();
        // Has to follow `mount`, because the section's local state is looked up on the mounted
        // view. Replacing it swaps in a search that asks `client`.
        h.local<SettingsWeatherSection>().state = std::make_unique<WeatherSectionState>(
            weather(), std::make_unique<WeatherSearch>(h.loop, &client, "en"));
        weather().location.set(place(7, "Elsewhere")); // evaluates the section again with the scripted search
        weather().location.set(std::nullopt);
        h.settle();
    }
    // Looked up afresh at each call, so it gives the replaced state and not the one the section
    // started with.
    WeatherSectionState& state() { return *h.local<SettingsWeatherSection>().state; }
    // Sends one key press through the host and returns whether something used it. The harness
    // settles before returning, so callers can check state and text directly.
    bool key(int code, std::string text = {})
    {
        views::InputEvent e;
        e.kind = views::InputEvent::Kind::keyDown;
        e.key = code;
        e.text = std::move(text);
        const bool taken = h.host->handle(e);
        h.settle();
        return taken;
    }
    static constexpr int down = 0x01000015;
    static constexpr int up = 0x01000013;
};

TEST_F(WeatherSectionKeysTest, TypingArrowsAndReturnPickAPlace)
{
    client.script["Lon"] = std::vector<WeatherLocation>{place(1, "London", "GB", "Europe/London"),
                                                        place(2, "Londrina", "BR", "America/Sao_Paulo"),
                                                        place(3, "Longyearbyen", "SJ", "Arctic/Longyearbyen")};
    const auto field = h.element("Search for a city");
    ASSERT_TRUE(field);
    // The click gives the field the focus; the letters sent next go through the host and not
    // directly to the field.
    h.clickIn(*field);
    EXPECT_TRUE(state().focused.peek());
    for (const char* letter : {"L", "o", "n"})
        key(0, letter);
    EXPECT_EQ(state().search()->query(), "Lon");
    EXPECT_EQ(state().search()->state().kind(), WeatherSearch::State::Kind::searching);
    // 300 ms passes the 280 ms pause and sends the request; the short second pass leaves time for
    // the posted answer to arrive and be shown.
    h.pass(300ms);
    h.pass(10ms);
    ASSERT_TRUE(h.text("Londrina"));
    EXPECT_EQ(state().highlighted.peek(), 0);
    // Three rows: up from 0 wraps to 2, then down twice goes through 0 to 1. Return therefore
    // picks Londrina, which is neither the first row nor the last.
    EXPECT_TRUE(key(up));
    EXPECT_EQ(state().highlighted.peek(), 2);
    EXPECT_TRUE(key(down));
    EXPECT_TRUE(key(down));
    EXPECT_EQ(state().highlighted.peek(), 1);
    EXPECT_FALSE(key(views::KeyboardShortcut::escapeKey)) << "no place: Escape passes on";
    EXPECT_TRUE(key(views::KeyboardShortcut::returnKey));
    h.pass(10ms);
    ASSERT_TRUE(weather().location.peek());
    EXPECT_EQ(weather().location.peek()->name, "Londrina");
    EXPECT_TRUE(h.element("Remove Londrina"));
    EXPECT_TRUE(weather().showInHeader.peek());
}

TEST_F(WeatherSectionKeysTest, ChangeFocusesTheFieldAndEscapeReturnsToThePlace)
{
    weather().location.set(place(1, "Hanoi"));
    h.settle();
    const auto change = h.element("Change");
    ASSERT_TRUE(change);
    h.clickIn(*change);
    h.pass(10ms);
    EXPECT_TRUE(h.text("Cancel"));
    EXPECT_TRUE(state().focused.peek());
    // One letter is below the two needed for a search, so this checks the field and Escape without
    // any request.
    key(0, "x");
    EXPECT_EQ(state().field().peek(), "x");
    EXPECT_TRUE(key(views::KeyboardShortcut::escapeKey));
    h.pass(1s);
    EXPECT_TRUE(h.element("Remove Hanoi"));
    EXPECT_EQ(state().field().peek(), "");
}

TEST_F(WeatherSectionViewTest, ChangeAnimatesWithTheSmoothSpringOrFadesWithReducedMotion)
{
    weather().location.set(place(1, "Hanoi"));
    for (bool reduce : {false, true}) {
        // Mounting again for each setting brings the "Change" button back after the previous
        // round's click had started editing. The state must be fetched after the mount for the
        // same reason.
        h.mountAt(views::View(SettingsWeatherSection{}), {352, 600}, h.env().with<views::ReduceMotionKey>(reduce));
        WeatherSectionState& state = *h.local<SettingsWeatherSection>().state;
        // The spy has to be in place before the click, since it looks at the animation that comes
        // with the change of `editing`.
        uitest::AnimationSpy<bool> spy(state.editing);
        const auto change = h.element("Change");
        ASSERT_TRUE(change);
        h.clickIn(*change);
        ASSERT_TRUE(spy.seen);
        EXPECT_EQ(*spy.seen, reduce ? Theme::Motion::fade() : Theme::Motion::smooth()) << reduce;
    }
}

TEST_F(WeatherSectionKeysTest, ThePointerHighlightsBesideTheKeyboardAndClearsOnlyItsOwn)
{
    client.script["Hu"] = std::vector<WeatherLocation>{place(1, "Hue"), place(2, "Huelva", "ES", "Europe/Madrid")};
    state().field().set("Hu");
    h.pass(300ms);
    h.pass(10ms);
    const auto second = h.element("Huelva, Vietnam");
    const auto first = h.element("Hue, Vietnam");
    ASSERT_TRUE(second && first);
    // Hover and keyboard highlight are separate values: the pointer sets the first to 1 while the
    // second stays 0, so moving the mouse does not change what Return would pick.
    h.move(uitest::FormHarness::centre(*second));
    h.pass(300ms);
    EXPECT_EQ(state().hovered.peek(), 1);
    EXPECT_EQ(state().highlighted.peek(), 0) << "the keyboard row stays";
    // Going from row 1 to row 0 is both a leave and an enter. If leaving cleared the hover without
    // checking whose it was, a late leave from row 1 would wipe out the 0 just set.
    h.move(uitest::FormHarness::centre(*first));
    h.pass(300ms);
    EXPECT_EQ(state().hovered.peek(), 0)
        << "entering the next row takes the hover, leaving the last clears nothing of it";
    // A point near the bottom left of the 352 by 600 area, away from both rows, so that leaving
    // the last row is tested with no other row to enter.
    h.move({1, 590});
    h.pass(300ms);
    EXPECT_EQ(state().hovered.peek(), std::nullopt);
}

} // namespace settings_weather_search_test
} // namespace qelvane
