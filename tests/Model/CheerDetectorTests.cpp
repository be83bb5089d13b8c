#include "Model/AppModel.h"
#include "Model/CheerDetector.h"
#include "Model/Notifications/AlertRules.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

// Feeds one sample a second: `seconds` samples at `load` with `top` on top; gives the last episode seen.
struct Feed {
    CheerDetector detector;
    Date now = Date::fromUnixSeconds(1'800'000'000);

    std::optional<CheerDetector::Episode> run(double load, int seconds, std::optional<std::string> top = std::nullopt)
    {
        std::optional<CheerDetector::Episode> seen;
        for (int i = 0; i < seconds; ++i) {
            now = now.addingSeconds(1);
            if (auto episode = detector.update(load, top, now))
                seen = episode;
        }
        return seen;
    }
};

TEST(CheerDetectorTest, ShortSpikeGivesNoCheer)
{
    Feed feed;
    EXPECT_FALSE(feed.run(0.95, 60, "make"));
    EXPECT_TRUE(feed.detector.isTracking());
    EXPECT_FALSE(feed.run(0.05, 60));
    EXPECT_FALSE(feed.detector.isTracking());
}

TEST(CheerDetectorTest, LongBuildThatCalmsCheersOnceNamingTheMostFrequentTopProcess)
{
    Feed feed;
    feed.run(0.95, 100, "cc1plus");
    feed.run(0.95, 50, "ld");
    const auto episode = feed.run(0.05, 60);
    ASSERT_TRUE(episode);
    EXPECT_EQ(episode->culprit, "cc1plus");
    // From the first heavy sample to the last: the smoothed load lags the samples by a few seconds.
    EXPECT_GE(episode->duration, 148);
    EXPECT_LE(episode->duration, 152);
    EXPECT_FALSE(feed.detector.isTracking());
}

TEST(CheerDetectorTest, CooldownSwallowsASecondCheerWithinTenMinutes)
{
    Feed feed;
    feed.run(0.95, 150, "cc1plus");
    ASSERT_TRUE(feed.run(0.05, 30));
    // A second build that calms about 5 minutes after the cheer: no cheer, and the spell is dropped.
    feed.run(0.95, 150, "cc1plus");
    EXPECT_FALSE(feed.run(0.05, 30));
    EXPECT_FALSE(feed.detector.isTracking());
    // After the cooldown a long build cheers again.
    feed.run(0.05, 300);
    feed.run(0.95, 200, "rustc");
    const auto again = feed.run(0.05, 30);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->culprit, "rustc");
}

TEST(CheerDetectorTest, OwnProcessTakesNoBlame)
{
    Feed feed;
    feed.run(0.95, 150, "qelvane");
    const auto episode = feed.run(0.05, 30);
    ASSERT_TRUE(episode);
    EXPECT_EQ(episode->culprit, std::nullopt);
    EXPECT_EQ(AppModel::cheerText(*episode).rfind("Your computer calmed down after 2m ", 0), 0u);
}

// The cheer and the high-CPU notification name a helper process the way the process list does.
TEST(CheerDetectorTest, TextsNameATaggedCulpritAsTheProcessListDoes)
{
    const CheerDetector::Episode episode{150, "Google Chrome Helper (Renderer)"};
    EXPECT_EQ(AppModel::cheerText(episode).rfind("Chrome (Renderer) calmed down after 2m ", 0), 0u)
        << AppModel::cheerText(episode);
    ProcessRow busiest;
    busiest.name = "Slack Helper (GPU)";
    EXPECT_EQ(AlertRules::highCPUBody("Vadiz", busiest), "Vadiz has the zoomies. Slack (GPU) is the busiest.");
}

TEST(CheerDetectorTest, LongSpellLingeringHalfBusyEndsTwoMinutesAfterItsLastHeavyMoment)
{
    Feed feed;
    feed.run(0.95, 150, "cc1plus");
    feed.run(0.45, 100);
    EXPECT_TRUE(feed.detector.isTracking());
    feed.run(0.45, 40);
    EXPECT_FALSE(feed.detector.isTracking());
    EXPECT_FALSE(feed.run(0.05, 30));
}

TEST(CheerDetectorTest, TiesNameTheSameProcessEveryTime)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        Feed feed;
        for (int i = 0; i < 75; ++i) {
            feed.run(0.95, 1, "zed");
            feed.run(0.95, 1, "alpha");
        }
        const auto episode = feed.run(0.05, 30);
        ASSERT_TRUE(episode);
        EXPECT_EQ(episode->culprit, "alpha");
    }
}

} // namespace
} // namespace qelvane
