#include "Core/Runtime/SerialExecutor.h"
#include "Weather/Store/WeatherStoreFixture.h"

#include <gmock/gmock.h>

#include <future>

namespace qelvane::weathertest {
namespace {

using ::testing::ElementsAre;
using Status = WeatherStore::Status;

class WeatherStorePlaces : public WeatherStoreTest {};

TEST_F(WeatherStorePlaces, APlaceChangeCancelsTheRequestAndShowsTheNewPlacesCachedReport)
{
    choose(london());
    startStore();
    fetcher->answer(WeatherError::offline());
    loop.runUntilIdle();
    advanceMinutes(1);
    ASSERT_EQ(fetcher->pending.size(), 1u);
    ASSERT_EQ(store->failureCount().peek(), 1);
    writeCache(reportOf(paris(), now())); // fresh: no fetch for Paris
    takeTrace();

    settings.location.set(paris());
    loop.runUntilIdle();
    EXPECT_THAT(takeTrace(), ElementsAre("cancel London", "watch network off"));
    EXPECT_EQ(store->failureCount().peek(), 0);
    EXPECT_EQ(store->status().peek(), Status::idle());
    EXPECT_FALSE(store->lastAttempt);
    ASSERT_TRUE(store->currentReport());
    EXPECT_EQ(store->currentReport()->location.name, "Paris");
    EXPECT_DOUBLE_EQ(minutesAfterNow(store->nextRefresh().peek()), 30);

    fetcher->answerIgnoringCancel(reportOf(london(), now())); // arrives anyway: dropped
    loop.runUntilIdle();
    EXPECT_EQ(store->currentReport()->location.name, "Paris");
    EXPECT_EQ(fetcher->requestCount(), 2u);
}

TEST_F(WeatherStorePlaces, ANewPlaceWithoutACachedReportIsFetchedAtOnce)
{
    choose(london());
    writeCache(reportOf(london(), now()));
    startStore();
    settings.location.set(paris());
    loop.runUntilIdle();
    EXPECT_FALSE(store->currentReport());
    ASSERT_EQ(fetcher->requestCount(), 1u);
    EXPECT_EQ(fetcher->places[0].name, "Paris");
}

TEST_F(WeatherStorePlaces, AnAnswerForAPlaceNoLongerChosenIsDropped)
{
    choose(london());
    startStore();
    settings.location.set(paris());
    // The answer comes before the store has seen the change.
    fetcher->answer(reportOf(london(), now()));
    EXPECT_THAT(takeTrace(), ElementsAre("fetch London", "drop London"));
    EXPECT_FALSE(store->report().peek());
    loop.runUntilIdle();
    EXPECT_FALSE(store->report().peek());
    EXPECT_EQ(takeTrace().back(), "fetch Paris");
}

TEST_F(WeatherStorePlaces, ClearingThePlaceRemovesReportAndFileAndStopsTheLoop)
{
    choose(london());
    writeCache(reportOf(london(), now()));
    startStore();
    ASSERT_TRUE(store->report().peek());
    settings.location.set(std::nullopt);
    loop.runUntilIdle();
    EXPECT_FALSE(store->report().peek());
    EXPECT_FALSE(store->nextRefresh().peek());
    EXPECT_FALSE(std::filesystem::exists(cacheFile()));
    advanceMinutes(120);
    EXPECT_EQ(fetcher->requestCount(), 0u);
}

TEST_F(WeatherStorePlaces, TheSamePlaceUnderANewNameKeepsReportAndSchedule)
{
    choose(london());
    writeCache(reportOf(london(), now()));
    startStore();
    advanceMinutes(10);
    const auto due = store->nextRefresh().peek();
    WeatherLocation renamed = london();
    renamed.name = "Londres";
    settings.location.set(renamed);
    loop.runUntilIdle();
    EXPECT_EQ(store->nextRefresh().peek(), due);
    EXPECT_TRUE(store->currentReport());
    EXPECT_EQ(fetcher->requestCount(), 0u);

    WeatherLocation nearby = paris(); // no id: coordinates decide
    nearby.id = 0;
    choose(paris());
    loop.runUntilIdle();
    store->stage().report().set(reportOf(paris(), now()));
    nearby.latitude += 0.005;
    nearby.name = "Paris centre";
    settings.location.set(nearby);
    loop.runUntilIdle();
    EXPECT_TRUE(store->currentReport());
}

TEST_F(WeatherStorePlaces, ALearntTimeZoneIsKeptWhenThePlaceHasNone)
{
    struct Case {
        std::string chosenZone;
        std::string answerZone;
        std::string kept;
    };
    for (const Case& c : {Case{"", "Europe/London", "Europe/London"}, Case{"auto", "Europe/London", "Europe/London"},
                          Case{"Europe/Dublin", "Europe/London", "Europe/Dublin"}, Case{"auto", "", "auto"}}) {
        SCOPED_TRACE(c.chosenZone + " " + c.answerZone);
        WeatherLocation chosen = london();
        chosen.timezone = c.chosenZone;
        choose(chosen);
        startStore();
        WeatherReport answer = reportOf(london(), now());
        answer.location.timezone = c.answerZone;
        answer.location.name = "Elsewhere";
        fetcher->answer(answer);
        loop.runUntilIdle();
        ASSERT_TRUE(store->report().peek());
        EXPECT_EQ(store->report().peek()->location.timezone, c.kept);
        EXPECT_EQ(store->report().peek()->location.name, "London");
        store.reset();
        fetcher->pending.clear();
        std::filesystem::remove(cacheFile());
    }
}

TEST_F(WeatherStorePlaces, SavesAndClearsReachTheFileInOrder)
{
    choose(london());
    auto writer = std::make_unique<SerialExecutor>("weather-cache-test");
    SerialExecutor& worker = *writer;
    store = std::make_unique<WeatherStore>(WeatherStore::Dependencies{
        .loop = loop,
        .settings = settings,
        .clock = &clock,
        .client = fetcher,
        .cache = WeatherCache(cacheFile()),
        .pathMonitors = {},
        .cacheWriter = std::move(writer),
    });
    store->start();
    loop.runUntilIdle();
    // A slow save: the clear must wait for it.
    std::promise<void> release;
    worker.submit([gate = release.get_future().share()] { gate.wait(); });
    fetcher->answer(reportOf(london(), now()));
    settings.location.set(std::nullopt);
    loop.runUntilIdle();
    release.set_value();
    std::promise<void> drained;
    worker.submit([&] { drained.set_value(); });
    ASSERT_EQ(drained.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(std::filesystem::exists(cacheFile()));
}

} // namespace
} // namespace qelvane::weathertest
