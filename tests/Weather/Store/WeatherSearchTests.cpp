/*
 * Exercises the place search behind a text field: a pause after typing, one request, then a list,
 * an empty result or an error. Time is virtual, so the tests step the loop by exact milliseconds
 * and nothing really waits. A search starts 280 ms after the last change and the fake source
 * answers 100 ms later, so a result is due 380 ms after typing. The tests look at the model
 * between those two moments, where changing, clearing or destroying it must stop a late answer
 * from getting through.
 */
#include "Core/Runtime/DesktopSession.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Weather/Store/WeatherSearch.h"

#include "Weather/WeatherTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace weather_search_test {

using namespace qelvane;
using namespace qelvane::weathertest;
using namespace std::chrono_literals;
using State = WeatherSearch::State;
// What resolve() handed over: outer absent while it has not answered.
using Resolved = std::optional<std::optional<WeatherLocation>>;
// The outer optional is filled and the inner one empty: an answer came, and it was no place. Built
// from nullopt alone, the outer one would be empty and mean no answer yet.
const Resolved answeredNothing(std::in_place, std::nullopt);

namespace {

WeatherLocation place(std::int64_t id, std::string name)
{
    WeatherLocation p;
    p.id = id;
    p.name = std::move(name);
    p.timezone = "auto";
    return p;
}

// Ids and names count from 1, so places("Paris", 3)[0] is "Paris 1" with id 1.
std::vector<WeatherLocation> places(const std::string& stem, int count)
{
    std::vector<WeatherLocation> list;
    for (int i = 0; i < count; ++i)
        list.push_back(place(i + 1, stem + " " + std::to_string(i + 1)));
    return list;
}

// A place source on the virtual loop: answers after `delay` from a table (no places for a text not in
// it); a cancelled search answers cancelled.
class FakeSource final : public WeatherFetching {
public:
    explicit FakeSource(MainLoop& loop) : m_loop(loop) {}

    HttpCall forecast(const WeatherLocation&, ForecastCompletion completion) override
    {
        // These tests ask for no forecast. The answer still goes through the loop, so it would
        // never arrive during the call itself.
        m_loop.post([completion] { completion(WeatherError::offline()); });
        return {};
    }

    HttpCall search(const std::string& query, const std::string& language, SearchCompletion completion) override
    {
        searches.emplace_back(query, language);
        // Copies of a call share their cancelled state. Once the model cancels the copy it was
        // given, both the list below and the pending answer see it.
        const HttpCall call = HttpCall::group();
        calls.push_back(call);
        const auto it = answers.find(query);
        // The answer is picked when the search starts, so later changes to the table don't affect
        // a search already out.
        PlaceSearchResult result = it == answers.end() ? PlaceSearchResult(std::vector<WeatherLocation>{}) : it->second;
        // A cancelled search still completes, on time and with a cancelled error. The model
        // therefore has to cope with an answer after it has cancelled.
        m_loop.postAfter(delay, [call, result, completion] {
            completion(call.isCancelled() ? PlaceSearchResult(WeatherError::cancelled()) : result);
        });
        return call;
    }

    std::vector<std::pair<std::string, std::string>> searches;
    std::vector<HttpCall> calls;
    std::map<std::string, PlaceSearchResult> answers;
    Duration delay = 100ms;

private:
    MainLoop& m_loop;
};

// The member order matters: the model uses the loop and the source, so it is built last and
// destroyed first.
struct SearchModel {
    VirtualMainLoop loop;
    FakeSource source{loop};
    WeatherSearch model{loop, &source, "fr"};

    // Types each text with `gap` between them.
    void type(std::initializer_list<const char*> texts, Duration gap = 100ms)
    {
        // Time passes between the texts but not after the last one, so on return the pause for
        // that text has just begun.
        bool first = true;
        for (const char* text : texts) {
            if (!first)
                loop.advanceBy(gap);
            first = false;
            model.setQuery(text);
        }
    }

    // For cases where the model answers at once. The callback writes to a local variable, so it
    // must not run after this returns; tests that wait for a search keep the result in a shared
    // pointer.
    std::optional<std::optional<WeatherLocation>> resolve(int highlighted)
    {
        std::optional<std::optional<WeatherLocation>> outcome;
        // Assigning fills the outer optional even when p is empty, which marks that an answer was
        // given.
        model.resolve(highlighted, [&](std::optional<WeatherLocation> p) { outcome = std::move(p); });
        return outcome;
    }
};

} // namespace

TEST(WeatherSearch, NewModelIsIdle)
{
    SearchModel m;
    EXPECT_EQ(m.model.query(), "");
    EXPECT_TRUE(m.model.results().empty());
    EXPECT_EQ(m.model.state(), State::idle());
    EXPECT_TRUE(m.model.resultsAreCurrent());
    EXPECT_EQ(m.resolve(0), answeredNothing);
}

TEST(WeatherSearch, TypingPausesBeforeOneSearch)
{
    SearchModel m;
    m.source.answers["Paris"] = places("Paris", 3);
    // One letter is too short to search for: the model stays idle however long it waits.
    m.model.setQuery("P");
    m.loop.advanceBy(1s);
    EXPECT_TRUE(m.source.searches.empty());
    EXPECT_EQ(m.model.state(), State::idle());

    // The gaps of 100 ms are shorter than the pause, so each text starts it again and the first
    // two are never sent.
    m.type({"Par", "Pari", "Paris"});
    EXPECT_EQ(m.model.state(), State::searching());
    m.loop.advanceBy(200ms);
    m.model.setQuery("Paris"); // the same text does not restart the pause
    // 200 + 79 = 279 ms after the last change, one short of the pause; the next millisecond sends
    // the search.
    m.loop.advanceBy(79ms);
    EXPECT_TRUE(m.source.searches.empty());
    m.loop.advanceBy(1ms);
    ASSERT_EQ(m.source.searches.size(), 1u);
    EXPECT_EQ(m.source.searches[0], (std::pair<std::string, std::string>{"Paris", "fr"}));
    m.loop.advanceBy(100ms);
    EXPECT_EQ(m.model.state(), State::results());
    EXPECT_EQ(m.model.results(), places("Paris", 3));
    EXPECT_TRUE(m.model.resultsAreCurrent());

    // Another text: searching at once, the old list stays until the answer.
    m.model.setQuery("Panama");
    EXPECT_EQ(m.model.state(), State::searching());
    EXPECT_FALSE(m.model.resultsAreCurrent());
    EXPECT_EQ(m.model.results(), places("Paris", 3));
    // Panama is not in the table, so the source answers with no places. That gives the empty
    // state, not a failure.
    m.loop.advanceBy(1s);
    EXPECT_EQ(m.model.state(), State::empty());
    EXPECT_TRUE(m.model.results().empty());
    EXPECT_EQ(m.source.searches.size(), 2u);

    // A change while a search is out cancels it; only the newest text reaches the model.
    m.source.answers["Rome"] = places("Rome", 1);
    m.source.answers["Romania"] = places("Romania", 4);
    m.model.setQuery("Rome");
    // Past the pause at 280 ms but before the answer at 380 ms, so the search for Rome is out when
    // the text changes.
    m.loop.advanceBy(300ms);
    m.model.setQuery("Romania");
    // Romania is still in its pause, so the last call is the one for Rome.
    EXPECT_TRUE(m.source.calls.back().isCancelled());
    m.loop.advanceBy(1s);
    EXPECT_EQ(m.model.results(), places("Romania", 4));
}

TEST(WeatherSearch, TrailingSpaceSearchesAgainAfterThePause)
{
    SearchModel m;
    m.source.answers["Paris"] = places("Paris", 2);
    m.type({"Paris"});
    m.loop.advanceBy(1s);
    ASSERT_EQ(m.model.state(), State::results());
    m.model.setQuery("Paris ");
    // The trimmed text is the same, so the list still counts as current and the state changes only
    // when the pause ends.
    EXPECT_EQ(m.model.state(), State::results());
    EXPECT_TRUE(m.model.resultsAreCurrent());
    m.loop.advanceBy(280ms);
    EXPECT_EQ(m.model.state(), State::searching());
    ASSERT_EQ(m.source.searches.size(), 2u);
    EXPECT_EQ(m.source.searches[1].first, "Paris");
    m.loop.advanceBy(1s);
    EXPECT_EQ(m.model.state(), State::results());
}

TEST(WeatherSearch, ResolveHighlightedRow)
{
    SearchModel m;
    m.source.answers["Lisbon"] = places("Lisbon", 3);
    m.type({"Lisbon"});
    m.loop.advanceBy(1s);
    EXPECT_EQ(m.resolve(2), Resolved(std::in_place, places("Lisbon", 3)[2]));
    // A row outside the list, above or below, gives no place. It neither falls back to the first
    // row nor starts a search.
    EXPECT_EQ(m.resolve(5), answeredNothing);
    EXPECT_EQ(m.resolve(-1), answeredNothing);
    EXPECT_EQ(m.source.searches.size(), 1u);
}

TEST(WeatherSearch, ReturnRightAfterTypingWaitsForTheSearch)
{
    SearchModel m;
    m.source.answers["Lisbon"] = places("Lisbon", 3);
    m.type({"Lis", "Lisbon"}, 50ms);
    // Shared with the callback, which runs later from the loop.
    const auto outcome = std::make_shared<std::optional<std::optional<WeatherLocation>>>();
    m.model.resolve(2, [outcome](std::optional<WeatherLocation> p) { *outcome = std::move(p); });
    // The search went out at 280 ms and its answer is due at 380 ms, so nothing has come yet.
    // Resolving does not cut the pause short: otherwise the answer would be here by now.
    m.loop.advanceBy(300ms);
    EXPECT_FALSE(*outcome);
    m.loop.advanceBy(100ms);
    ASSERT_TRUE(*outcome);
    EXPECT_EQ(**outcome, places("Lisbon", 3)[0]); // the first place, not the highlighted row

    // A change while waiting gives nothing.
    for (const Duration changeAt : {Duration(100ms), Duration(330ms)}) {
        SearchModel n;
        n.source.answers["Lisbon"] = places("Lisbon", 3);
        n.model.setQuery("Lisbon");
        const auto result = std::make_shared<std::optional<std::optional<WeatherLocation>>>();
        n.model.resolve(0, [result](std::optional<WeatherLocation> p) { *result = std::move(p); });
        n.loop.advanceBy(changeAt);
        n.model.setQuery("Lisbo");
        n.loop.advanceBy(2s);
        ASSERT_TRUE(*result);
        EXPECT_FALSE(**result);
    }
}

TEST(WeatherSearch, ErrorEmptiesTheListUntilTheNextChange)
{
    SearchModel m;
    m.source.answers["Paris"] = places("Paris", 2);
    m.source.answers["Parix"] = WeatherError::offline();
    m.type({"Paris"});
    m.loop.advanceBy(1s);
    m.model.setQuery("Parix");
    m.loop.advanceBy(1s);
    EXPECT_EQ(m.model.state(), State::failed(WeatherError::offline()));
    EXPECT_TRUE(m.model.results().empty());
    // The empty list belongs to the text that failed, so it counts as current and resolving
    // answers at once.
    EXPECT_TRUE(m.model.resultsAreCurrent());
    EXPECT_EQ(m.resolve(0), answeredNothing);
    m.model.setQuery("P");
    EXPECT_EQ(m.model.state(), State::idle());
    EXPECT_EQ(m.source.searches.size(), 2u); // nothing retries by itself

    // A cancelled search changes nothing.
    SearchModel n;
    n.source.answers["Paris"] = WeatherError::cancelled();
    n.type({"Paris"});
    n.loop.advanceBy(1s);
    // The source reports a cancelled search that the model did not cancel. It is not shown as an
    // error, and the state stays as it was.
    EXPECT_EQ(n.model.state(), State::searching());
}

TEST(WeatherSearch, ClearDuringASearch)
{
    SearchModel m;
    m.source.answers["Paris"] = places("Paris", 2);
    m.type({"Paris"});
    m.loop.advanceBy(300ms); // the search is out
    ASSERT_EQ(m.source.searches.size(), 1u);
    m.model.clear();
    EXPECT_TRUE(m.source.calls[0].isCancelled());
    EXPECT_EQ(m.model.query(), "");
    EXPECT_EQ(m.model.state(), State::idle());
    // Runs past the moment when the cancelled search completes, to show that its answer does not
    // bring the old state back.
    m.loop.advanceBy(2s);
    EXPECT_EQ(m.model.state(), State::idle());
    EXPECT_TRUE(m.model.results().empty());
    EXPECT_TRUE(m.model.resultsAreCurrent());
}

TEST(WeatherSearch, NoSourceStaysIdle)
{
    VirtualMainLoop loop;
    // A null source is allowed: texts long enough to search for leave the model idle.
    WeatherSearch model(loop, nullptr, "en");
    for (const char* text : {"P", "Paris", "東京"}) {
        model.setQuery(text);
        loop.advanceBy(1s);
        EXPECT_EQ(model.state(), State::idle()) << text;
        EXPECT_TRUE(model.results().empty());
    }
}

TEST(WeatherSearch, ModelGoneBeforeTheAnswer)
{
    VirtualMainLoop loop;
    FakeSource source(loop);
    source.answers["Paris"] = places("Paris", 1);
    auto model = std::make_unique<WeatherSearch>(loop, &source, "en");
    model->setQuery("Paris");
    loop.advanceBy(300ms);
    // Destroyed while its search is out. The source keeps the completion and calls it at 380 ms,
    // so the completion must not touch the dead model.
    model.reset();
    loop.advanceBy(1s); // the answer finds no model
    EXPECT_EQ(source.searches.size(), 1u);
}

TEST(WeatherSearch, PreferredLanguage)
{
    using Env = std::map<std::string, std::string>;
    // LANGUAGE comes first, and the first entry of its list counts; an empty one is skipped.
    // LC_ALL and LC_MESSAGES each come before LANG. Region, encoding and modifier are cut off, so
    // "fr_FR@euro" becomes "fr". C and POSIX mean English, and LC_ALL set to C does so even when
    // LANG names German.
    const std::pair<Env, std::string> cases[] = {
        {{{"LANG", "de_CH.UTF-8"}}, "de"},
        {{{"LANGUAGE", "pt_BR:en"}, {"LANG", "de_DE.UTF-8"}}, "pt"},
        {{{"LANGUAGE", ""}, {"LC_ALL", "fr_FR@euro"}, {"LANG", "de_DE"}}, "fr"},
        {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "de_DE"}}, "ja"},
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LANG", "POSIX"}}, "en"},
        {{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, "en"},
        {{}, "en"},
        {{{"LANG", "fil_PH"}}, "fil"},
    };
    for (const auto& [env, expected] : cases) {
        const auto language = WeatherSearch::preferredLanguage(
            DesktopSession([&env](const char* name) -> std::optional<std::string> {
                const auto it = env.find(name);
                return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
            }));
        EXPECT_EQ(language, expected);
    }
}

} // namespace weather_search_test
