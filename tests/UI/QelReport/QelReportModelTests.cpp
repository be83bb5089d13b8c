#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Shop/State/Shop.h"
#include "UI/Screens/QelReport/QelReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace qelvane {
namespace qel_report_model_test {

// A snapshot model on a shop state of the test's making; the day keys it needs come from its own engine.
struct ShopHarness {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;

    explicit ShopHarness(ShopState state = {})
    {
        const std::vector<std::string> args{"-general.hasCompletedOnboarding", "true"};
        model = AppModel::snapshot(MetricsFixture::normal, loop, args, std::move(state));
    }
    Date now() const { return model->clock().now(); }
    std::string key(double daysFromNow) const
    {
        return model->shop().economy().days().dayKey(now().addingSeconds(daysFromNow * 86400));
    }
    QelReport report() const { return QelReport::make(model->shop(), now()); }
};

ShopState stateFor(const std::function<void(ShopState&, const ShopHarness&)>& edit)
{
    ShopHarness probe;
    ShopState state;
    state.today.day = probe.key(0);
    edit(state, probe);
    return state;
}

TEST(QelReportModelTest, AFreshInstall)
{
    ShopHarness h(stateFor([](ShopState&, const ShopHarness&) {}));
    const QelReport r = h.report();
    EXPECT_EQ(r.mascot, MascotID("cat"));
    EXPECT_EQ(r.headline(), r.mascotName + " is warming up");
    EXPECT_EQ(r.toGoText(), "1.0 km to the first kilometer");
    EXPECT_TRUE(r.funFacts().empty());
    EXPECT_FALSE(r.featuredFact().has_value());
    EXPECT_TRUE(r.byMascot.empty());
}

TEST(QelReportModelTest, TodayOfAnEarlierDayStartsAfreshAndALaterOneIsShownAsStored)
{
    for (double offset : {-1.0, 0.0, 1.0}) {
        ShopHarness h(stateFor([offset](ShopState& s, const ShopHarness& probe) {
            s.today.day = probe.key(offset);
            s.today.activeSeconds = 600;
            s.today.panicMoments = 2;
            s.today.passiveFish = 3;
        }));
        const QelReport r = h.report();
        const bool kept = offset >= 0;
        EXPECT_EQ(r.today.activeSeconds, kept ? 600 : 0) << offset;
        EXPECT_EQ(r.today.panicMoments, kept ? 2 : 0) << offset;
        EXPECT_EQ(r.today.qelTimeFish, kept ? 3 : 0) << offset;
    }
}

TEST(QelReportModelTest, APeakWithoutItsTimeIsLeftOut)
{
    ShopHarness h(stateFor([](ShopState& s, const ShopHarness& probe) {
        s.today.peakCPU = 0.93;
        s.today.peakCPUProcess = "Blender";
        s.today.hottestC = 71.4;
        (void)probe;
    }));
    QelReport r = h.report();
    EXPECT_FALSE(r.today.peakCPU || r.today.peakCPUAt || r.today.peakCPUProcess);
    EXPECT_EQ(r.today.hottestC, 71.4);

    ShopHarness timed(stateFor([](ShopState& s, const ShopHarness& probe) {
        s.today.peakCPU = 0.93;
        s.today.peakCPUAt = probe.now();
        s.today.peakCPUProcess = "Blender";
    }));
    r = timed.report();
    EXPECT_EQ(r.today.peakCPU, 0.93);
    EXPECT_EQ(r.today.peakCPUProcess, "Blender");
}

TEST(QelReportModelTest, DistancePerMascot)
{
    ShopHarness h(stateFor([](ShopState& s, const ShopHarness&) {
        s.lifetime.metersRun = 3000;
        s.lifetime.metersByMascot = {{"shiba", 1200}, {"cat", 1200}, {"fox", 0.9}, {"goldenCatX", 600}};
    }));
    std::vector<std::string> rows;
    for (const QelReport::MascotDistance& d : h.report().byMascot)
        rows.push_back(d.id.rawValue() + ":" + d.name);
    ASSERT_EQ(rows.size(), 3u);
    // Equal metres by identifier; under a metre left out; an identifier the catalog lacks capitalised.
    EXPECT_TRUE(rows[0].starts_with("cat:"));
    EXPECT_TRUE(rows[1].starts_with("shiba:"));
    EXPECT_EQ(rows[2], "goldenCatX:Goldencatx");

    ShopHarness single(stateFor([](ShopState& s, const ShopHarness&) {
        s.lifetime.metersRun = 12;
        s.lifetime.metersByMascot.clear();
    }));
    const QelReport r = single.report();
    ASSERT_EQ(r.byMascot.size(), 1u);
    EXPECT_EQ(r.byMascot[0].id, r.mascot);
    EXPECT_EQ(r.byMascot[0].meters, 12);
}

QelReport reportWith(double todayMeters, double lifetimeMeters = 0)
{
    QelReport r;
    r.mascotName = "Mochi";
    r.todayMeters = todayMeters;
    r.lifetimeMeters = lifetimeMeters;
    return r;
}

TEST(QelReportModelTest, ToGoTexts)
{
    const std::vector<std::pair<double, std::string>> cases{
        {0, "1.0 km to the first kilometer"},  {0.4, "1000 m to the first kilometer"},
        {850, "150 m to the first kilometer"}, {1000, "4.0 km to a parkrun"},
        {3700, "1.3 km to a parkrun"},         {8000, "2.0 km to a 10K"},
        {12000, "9.1 km to a half marathon"},  {95000, "5.0 km to an ultramarathon"},
        {100000, "50.0 km to the 150 km"},     {137500, "12.5 km to the 150 km"},
        {150000, "50.0 km to the 200 km"},
    };
    for (const auto& [meters, text] : cases)
        EXPECT_EQ(reportWith(meters).toGoText(), text) << meters;
    EXPECT_EQ(reportWith(0.99).headline(), "Mochi is warming up");
    EXPECT_EQ(reportWith(3200).headline(), "Mochi ran 3.2 km today");
    EXPECT_EQ(reportWith(740).headline(), "Mochi ran 740 m today");
}

TEST(QelReportModelTest, DistancePartsAndMilestones)
{
    EXPECT_EQ(QelReport::distanceParts(999.4).joined(), "999 m");
    EXPECT_EQ(QelReport::distanceParts(999.6).joined(), "1000 m");
    EXPECT_EQ(QelReport::distanceParts(1000).joined(), "1.0 km");
    EXPECT_EQ(QelReport::distanceParts(99949).joined(), "99.9 km");
    EXPECT_EQ(QelReport::distanceParts(100000).joined(), "100 km");
    EXPECT_EQ(QelReport::milestone(1000).title, "parkrun");
    EXPECT_EQ(QelReport::milestone(149999).meters, 150000);
    EXPECT_EQ(QelReport::milestone(150000).shortText, "200 km");
    EXPECT_EQ(QelReport::milestone(21097.4).shortText, "21.1 km");
    // A distance that is not a number stands at the start.
    EXPECT_EQ(QelReport::milestone(std::nan("")).title, "first kilometer");
    EXPECT_EQ(QelReport::milestone(-5).title, "first kilometer");
}

TEST(QelReportModelTest, CountsAndTimes)
{
    EXPECT_EQ(QelReport::count(1.04, "lap", "laps"), "1 lap");
    EXPECT_EQ(QelReport::count(9.96, "lap", "laps"), "10 laps");
    EXPECT_EQ(QelReport::count(0.5, "lap", "laps"), "0.5 laps");
    EXPECT_EQ(QelReport::count(2.5, "lap", "laps"), "2.5 laps");
    EXPECT_EQ(QelReport::count(1204.4, "lap", "laps"), "1,204 laps");
    EXPECT_EQ(QelReport::times(1.0), "Once");
    EXPECT_EQ(QelReport::times(2.04), "Twice");
    EXPECT_EQ(QelReport::times(0.5), "0.5 times");
    EXPECT_EQ(QelReport::times(3), "3 times");
    EXPECT_EQ(QelReport::times(12.44), "12.4 times");
}

std::vector<std::string> ids(const QelReport& r)
{
    std::vector<std::string> out;
    for (const QelReport::FunFact& f : r.funFacts())
        out.push_back(f.id);
    return out;
}

TEST(QelReportModelTest, EachFactAtItsThreshold)
{
    struct Case {
        std::string id;
        std::function<void(QelReport&, double)> set;
        double threshold;
    };
    const std::vector<Case> cases{
        {"catLengths", [](QelReport& r, double v) { r.todayMeters = v; }, 50},
        {"laps", [](QelReport& r, double v) { r.todayMeters = v; }, 400},
        {"eiffel", [](QelReport& r, double v) { r.todayMeters = v; }, 165},
        {"goldenGate", [](QelReport& r, double v) { r.todayMeters = v; }, 1370},
        {"floppies", [](QelReport& r, double v) { r.lifetime.bytesDownloaded = v; }, 1474560},
        {"potter", [](QelReport& r, double v) { r.lifetime.bytesDownloaded = v; }, 6300000},
        {"nap", [](QelReport& r, double v) { r.today.secondsAsleep = v; }, 60},
        {"pets", [](QelReport& r, double v) { r.lifetime.pets = static_cast<std::int64_t>(v); }, 1},
        {"marathons", [](QelReport& r, double v) { r.lifetimeMeters = v; }, 42195},
    };
    for (const Case& c : cases) {
        QelReport at = reportWith(0);
        c.set(at, c.threshold);
        QelReport below = reportWith(0);
        c.set(below, c.threshold - (c.id == "pets" ? 1 : 0.01));
        const std::vector<std::string> got = ids(at);
        EXPECT_NE(std::find(got.begin(), got.end(), c.id), got.end()) << c.id;
        const std::vector<std::string> none = ids(below);
        EXPECT_EQ(std::find(none.begin(), none.end(), c.id), none.end()) << c.id;
    }
}

TEST(QelReportModelTest, FactTexts)
{
    QelReport r = reportWith(3200, 50000);
    r.lifetime.bytesDownloaded = 6'300'000;
    r.today.secondsAsleep = 3720;
    r.lifetime.pets = 1;
    std::vector<std::string> texts;
    for (const QelReport::FunFact& f : r.funFacts())
        texts.push_back(f.text);
    const std::vector<std::string> expected{
        "That's 6,957 cat lengths, nose to tail",
        "8 laps of a running track",
        "As tall as 9.7 Eiffel Towers, stacked",
        "1.2 times across the Golden Gate Bridge",
        "You've downloaded 4 floppy disks' worth",
        "Or every Harry Potter book, 1 times over",
        "Mochi napped 1h 2m today. Very professional",
        "Petted 1 time. Purr level: high",
        "1.2 marathons since you met",
    };
    EXPECT_EQ(texts, expected);
    r.lifetime.bytesDownloaded = 2 * 6'300'000 - 1;
    EXPECT_EQ(r.funFacts()[5].text, "Or every Harry Potter book, 1 times over");
}

TEST(QelReportModelTest, TheFeaturedFactTurnsWithThePanelOpenings)
{
    QelReport r = reportWith(400); // catLengths, laps, eiffel
    ASSERT_EQ(r.funFacts().size(), 3u);
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {0, "catLengths"}, {7, "laps"}, {-1, "eiffel"}, {-3, "catLengths"}, {5, "eiffel"}};
    for (const auto& [rotation, id] : cases) {
        r.rotation = rotation;
        ASSERT_TRUE(r.featuredFact().has_value());
        EXPECT_EQ(r.featuredFact()->id, id) << rotation;
    }
}

TEST(QelReportModelTest, ClockTextInTheLocaleAndZone)
{
    const Calendar berlin = Calendar::named("Europe/Berlin").value_or(Calendar::utc());
    const Date moment = Date::fromUnixSeconds(1772700060); // 5 March 2026, 09:41 in Berlin
    EXPECT_EQ(QelReport::clockText(moment, true, berlin, "en_US"), "Thu 9:41\u202FAM");
    EXPECT_EQ(QelReport::clockText(moment, false, berlin, "en_US"), "9:41\u202FAM");
    EXPECT_EQ(QelReport::clockText(moment, false, berlin, "de_DE"), "09:41");
}

} // namespace qel_report_model_test
} // namespace qelvane
