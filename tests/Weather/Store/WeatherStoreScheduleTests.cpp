#include "Weather/Store/WeatherStoreFixture.h"

#include <gmock/gmock.h>

namespace qelvane::weathertest {
namespace {

using ::testing::ElementsAre;
using Status = WeatherStore::Status;

class WeatherStoreSchedule : public WeatherStoreTest {};

TEST_F(WeatherStoreSchedule, BeforeStartNothingRuns)
{
    choose(london());
    make();
    loop.runUntilIdle();
    advanceMinutes(60);
    EXPECT_FALSE(store->nextRefresh().peek());
    EXPECT_EQ(store->status().peek(), Status::idle());
    EXPECT_EQ(fetcher->requestCount(), 0u);
    EXPECT_EQ(store->tick().peek(), 0);
}

TEST_F(WeatherStoreSchedule, FreshReportIsDueAfterThirtyMinutesForTheTrayAndTwentyForThePanel)
{
    choose(london());
    writeCache(reportOf(london(), now()));
    startStore();
    EXPECT_EQ(fetcher->requestCount(), 0u);
    EXPECT_DOUBLE_EQ(minutesAfterNow(store->nextRefresh().peek()), 30);

    store->setPanelOpen(true); // the header shows weather
    loop.runUntilIdle();
    EXPECT_DOUBLE_EQ(minutesAfterNow(store->nextRefresh().peek()), 20);

    advanceMinutes(20);
    EXPECT_EQ(fetcher->requestCount(), 1u);
    EXPECT_EQ(store->tick().peek(), 1);
    EXPECT_EQ(store->status().peek(), Status::loading());
}

TEST_F(WeatherStoreSchedule, NothingShowingWeatherRunsNoLoop)
{
    choose(london(), /*menuBar*/ false, /*header*/ false);
    startStore();
    EXPECT_FALSE(store->needsUpdates());
    EXPECT_FALSE(store->nextRefresh().peek());
    EXPECT_EQ(loop.pendingTimerCount(), 0u);

    store->setPanelOpen(true); // neither the header nor the card shows weather
    loop.runUntilIdle();
    EXPECT_FALSE(store->nextRefresh().peek());

    store->setCardVisible(true);
    loop.runUntilIdle();
    EXPECT_EQ(fetcher->requestCount(), 1u); // no report: at once
    fetcher->answer(reportOf(london(), now()));
    loop.runUntilIdle();
    EXPECT_DOUBLE_EQ(minutesAfterNow(store->nextRefresh().peek()), 20);

    store->setPanelOpen(false);
    loop.runUntilIdle();
    EXPECT_FALSE(store->nextRefresh().peek());
    advanceMinutes(120);
    EXPECT_EQ(fetcher->requestCount(), 1u);
}

TEST_F(WeatherStoreSchedule, NoClientNeverFetchesAndShowsTheCachedReport)
{
    choose(london());
    writeCache(reportOf(london(), now()));
    startStore(/*withClient*/ false);
    EXPECT_FALSE(store->needsUpdates());
    EXPECT_FALSE(store->nextRefresh().peek());
    ASSERT_TRUE(store->currentReport());
    EXPECT_EQ(store->currentReport()->location.name, "London");
}

TEST_F(WeatherStoreSchedule, SuccessStoresTheChosenNameAndSaves)
{
    choose(london());
    startStore();
    ASSERT_EQ(fetcher->requestCount(), 1u);
    WeatherReport answer = reportOf(london(), now(), 21.4, 61);
    answer.location.name = "City of London";
    fetcher->answer(answer);
    loop.runUntilIdle();
    ASSERT_TRUE(store->report().peek());
    EXPECT_EQ(store->report().peek()->location, london());
    EXPECT_EQ(store->status().peek(), Status::idle());
    EXPECT_THAT(takeTrace(), ElementsAre("fetch London", "ok London 21.4C code 61"));
    const auto saved = WeatherCache(cacheFile()).load();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->location, london());
}

TEST_F(WeatherStoreSchedule, FailuresBackOffFromOneToThirtyMinutes)
{
    choose(london());
    fetcher->responder = [](const WeatherLocation&) { return WeatherResult(WeatherError::offline()); };
    startStore();
    const std::vector<double> expected{1, 2, 4, 8, 16, 30, 30};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store->failureCount().peek(), int(i + 1));
        EXPECT_EQ(store->status().peek(), Status::failed(WeatherError::offline()));
        ASSERT_TRUE(store->nextRefresh().peek() && store->lastAttempt);
        EXPECT_DOUBLE_EQ(store->nextRefresh().peek()->secondsSince(*store->lastAttempt) / kMinute, expected[i]);
        advanceMinutes(expected[i]);
    }
    const auto lines = takeTrace();
    EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 3),
                ElementsAre("fetch London", "watch network on", "fail London offline backoff 60s"));
    EXPECT_EQ(lines.back(), "fail London offline backoff 1800s");
}

TEST_F(WeatherStoreSchedule, TheBackoffExponentIsClampedForLongOutages)
{
    EXPECT_EQ(WeatherStore::backoffSeconds(0), 0);
    EXPECT_EQ(WeatherStore::backoffSeconds(5), 960);
    EXPECT_EQ(WeatherStore::backoffSeconds(6), 1800);
    EXPECT_EQ(WeatherStore::backoffSeconds(64), 1800);
    EXPECT_EQ(WeatherStore::backoffSeconds(std::numeric_limits<int>::max()), 1800);

    choose(london());
    startStore();
    store->stage().failureCount().set(100); // a day and more offline
    fetcher->answer(WeatherError::server(503));
    loop.runUntilIdle();
    EXPECT_EQ(store->failureCount().peek(), 101);
    EXPECT_EQ(takeTrace().at(2), "fail London server(503) backoff 1800s");
    EXPECT_DOUBLE_EQ(store->nextRefresh().peek()->secondsSince(*store->lastAttempt), 1800);
}

TEST_F(WeatherStoreSchedule, OpeningThePanelGrantsOneEarlyRetryPerOpening)
{
    choose(london());
    writeCache(reportOf(london(), now().addingSeconds(-3 * 3600))); // stale
    fetcher->responder = [](const WeatherLocation&) { return WeatherResult(WeatherError::offline()); };
    startStore();
    for (int i = 0; i < 4; ++i)
        advanceMinutes(store->nextRefresh().peek()->secondsSince(now()) / kMinute);
    ASSERT_EQ(store->failureCount().peek(), 5); // next try 16 min after the last
    EXPECT_DOUBLE_EQ(minutesAfterNow(store->nextRefresh().peek()), 16);

    advanceMinutes(5);
    store->setPanelOpen(true);
    loop.runUntilIdle(); // one minute after the last attempt has passed: at once
    EXPECT_EQ(fetcher->places.size(), 6u);
    EXPECT_EQ(store->failureCount().peek(), 6);
    EXPECT_DOUBLE_EQ(minutesAfterNow(store->nextRefresh().peek()), 30); // used up: the backoff holds

    store->setPanelOpen(false);
    loop.runUntilIdle();
    store->setPanelOpen(true);
    loop.runUntilIdle();
    EXPECT_DOUBLE_EQ(minutesAfterNow(store->nextRefresh().peek()), 1); // a new opening: last attempt + 1 min
    advanceMinutes(1);
    EXPECT_EQ(fetcher->places.size(), 7u);
}

TEST_F(WeatherStoreSchedule, AFreshReportGetsNoEarlyRetry)
{
    choose(london());
    writeCache(reportOf(london(), now()));
    startStore();
    store->retryNow();
    loop.runUntilIdle();
    fetcher->answer(WeatherError::offline());
    loop.runUntilIdle();
    ASSERT_EQ(store->failureCount().peek(), 1);
    advanceMinutes(0.5);
    store->setPanelOpen(true);
    loop.runUntilIdle();
    EXPECT_DOUBLE_EQ(minutesAfterNow(store->nextRefresh().peek()), 0.5); // the backoff, not earlier
}

TEST_F(WeatherStoreSchedule, TwoRefreshesSendOneRequest)
{
    choose(london());
    writeCache(reportOf(london(), now().addingSeconds(-3600))); // due now
    make().start();
    store->retryNow(); // its refresh and the loop's meet
    loop.runUntilIdle();
    EXPECT_EQ(fetcher->requestCount(), 1u);
    EXPECT_THAT(takeTrace(), ElementsAre("fetch London"));
    fetcher->answer(reportOf(london(), now()));
    loop.runUntilIdle();
    EXPECT_EQ(store->status().peek(), Status::idle());
    EXPECT_DOUBLE_EQ(minutesAfterNow(store->nextRefresh().peek()), 30);
}

TEST_F(WeatherStoreSchedule, RetryNowForgetsFailuresAndFetchesAtOnce)
{
    choose(london());
    startStore();
    fetcher->answer(WeatherError::badResponse());
    loop.runUntilIdle();
    advanceMinutes(1);
    fetcher->answer(WeatherError::badResponse());
    loop.runUntilIdle();
    ASSERT_EQ(store->failureCount().peek(), 2);
    store->retryNow();
    EXPECT_EQ(store->failureCount().peek(), 0);
    loop.runUntilIdle();
    EXPECT_EQ(fetcher->requestCount(), 3u);
    EXPECT_EQ(store->status().peek(), Status::loading());
}

TEST_F(WeatherStoreSchedule, ACancelledRequestChangesNothing)
{
    choose(london());
    startStore();
    fetcher->answer(WeatherError::cancelled());
    loop.runUntilIdle();
    EXPECT_EQ(store->failureCount().peek(), 0);
    EXPECT_EQ(store->status().peek(), Status::loading());
}

TEST_F(WeatherStoreSchedule, MachineSleepMovesTheDueFetchToTheWake)
{
    choose(london());
    writeCache(reportOf(london(), now()));
    startStore();
    loop.sleepMachine(std::chrono::hours(2));
    EXPECT_EQ(fetcher->requestCount(), 1u);
    EXPECT_EQ(store->tick().peek(), 1);
}

TEST_F(WeatherStoreSchedule, AReportFromTheFutureCountsAsDue)
{
    choose(london());
    // The clock was set back a day after this fetch.
    writeCache(reportOf(london(), now().addingSeconds(86400)));
    startStore();
    EXPECT_EQ(fetcher->requestCount(), 1u);

    // A little skew is tolerated.
    store->stop();
    store->stage().report().set(reportOf(london(), now().addingSeconds(240)));
    store->stage().failureCount().set(0);
    store->start();
    loop.runUntilIdle();
    EXPECT_DOUBLE_EQ(minutesAfterNow(store->nextRefresh().peek()), 34);
}

TEST_F(WeatherStoreSchedule, AnAttemptFromTheFutureCountsFromNow)
{
    choose(london());
    startStore();
    fetcher->answer(WeatherError::offline());
    loop.runUntilIdle();
    ASSERT_DOUBLE_EQ(minutesAfterNow(store->nextRefresh().peek()), 1);
    // The clock went back a day after that attempt.
    store->lastAttempt = now().addingSeconds(86400);
    store->setCardVisible(true); // any re-evaluation
    loop.runUntilIdle();
    EXPECT_DOUBLE_EQ(minutesAfterNow(store->nextRefresh().peek()), 1);
    advanceMinutes(1);
    EXPECT_EQ(fetcher->requestCount(), 2u);
}

TEST_F(WeatherStoreSchedule, StopEndsLoopRequestAndWatchButKeepsTheReport)
{
    choose(london());
    writeCache(reportOf(london(), now().addingSeconds(-3600)));
    startStore();
    fetcher->answer(WeatherError::offline());
    loop.runUntilIdle();
    advanceMinutes(1);
    ASSERT_EQ(fetcher->pending.size(), 1u);
    store->stop();
    EXPECT_FALSE(store->nextRefresh().peek());
    EXPECT_FALSE(store->isWatchingNetwork());
    EXPECT_EQ(monitors.alive, 0);
    EXPECT_TRUE(store->report().peek());
    EXPECT_EQ(store->failureCount().peek(), 1);
    fetcher->answerIgnoringCancel(reportOf(london(), now()));
    loop.runUntilIdle();
    EXPECT_EQ(store->failureCount().peek(), 1); // the cancelled request's answer is dropped
    advanceMinutes(120);
    EXPECT_EQ(fetcher->requestCount(), 2u);
}

} // namespace
} // namespace qelvane::weathertest
