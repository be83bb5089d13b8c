/*
 * Checks the report of how far a mascot has run: the share card, the ticks on the milestone track,
 * the detail page and the button that copies the card as an image. Texts and numbers come from
 * static helpers called with a fixed date and a named calendar. Views are mounted in a panel
 * harness or rendered to pictures, with models made from fixtures and shop states. The button
 * tests work through the shared clipboard hook, which they replace first and put back last, and
 * they move a virtual clock forward to see the label and symbol change.
 */
#include "UI/PanelRootHarness.h"

#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/Semantics.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/TextField.h"
#include "Shop/Debug/ShopDemo.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/Screens/Details/DetailBodyKey.h"
#include "UI/Screens/Details/DetailScreen.h"
#include "UI/Screens/Root/DetailRouter.h"
#include "UI/Screens/QelReport/QelReportDetail.h"
#include "UI/Screens/QelReport/QelReportShareCard.h"
#include "UI/Screens/Common/QelReportStyle.h"
#include "UI/Screens/Common/PanelBackground.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qelvane {
namespace qel_report_detail_test {

using namespace views;

const Calendar& berlin()
{
    // Made once, on first use. Dates are built and read with the same calendar, so 9:41 reads back
    // as 9:41 even if the zone is not found and UTC steps in.
    static const Calendar zone = Calendar::named("Europe/Berlin").value_or(Calendar::utc());
    return zone;
}

// The date lies before the change to summer time, so every hour of this day exists once and Berlin
// is one hour ahead of UTC.
Date berlinAt(int hour, int minute = 0) { return *berlin().date(2026, 3, 5, hour, minute); }

TEST(QelReportShareCardTest, DayTextIsEnglishWhateverTheLocale)
{
    EXPECT_EQ(QelReportShareCard::dayText(berlinAt(9, 41), berlin()), "Thu, Mar 5");
    EXPECT_EQ(QelReportShareCard::dayText(berlinAt(23, 30), berlin()), "Thu, Mar 5");
    // The day is the zone's: 23:30 in Berlin is already the 6th in Tokyo.
    const Calendar tokyo = Calendar::named("Asia/Tokyo").value_or(Calendar::utc());
    // 23:30 in Berlin is 22:30 UTC, which is 7:30 the next morning in Tokyo. The same moment must
    // give another weekday as well as another date.
    EXPECT_EQ(QelReportShareCard::dayText(berlinAt(23, 30), tokyo), "Fri, Mar 6");
}

TEST(QelReportShareCardTest, TheSkyOfTheHourAndTheAppearance)
{
    struct Case {
        int hour;
        bool dark;
        SkyPhase phase;
        bool lightText;
    };
    // In the light appearance the phase follows the hour through night, dawn, day and dusk. In the
    // dark one the cases know only dusk and night: 5, 10 and 19 are dusk, 4 and 20 are night, so
    // both edges are covered. Text is light on dusk and night and dark on day and dawn.
    const std::vector<Case> cases{
        {21, false, SkyPhase::night, true}, {10, false, SkyPhase::day, false}, {6, false, SkyPhase::dawn, false},
        {18, false, SkyPhase::dusk, true},  {5, true, SkyPhase::dusk, true},   {10, true, SkyPhase::dusk, true},
        {19, true, SkyPhase::dusk, true},   {20, true, SkyPhase::night, true}, {4, true, SkyPhase::night, true},
    };
    for (const Case& c : cases) {
        const SkyConditions sky = QelReportShareCard::sky(berlinAt(c.hour), c.dark, berlin());
        EXPECT_EQ(sky.phase, c.phase) << c.hour << " dark " << c.dark;
        EXPECT_EQ(QelReportShareCard::lightText(sky), c.lightText) << c.hour << " dark " << c.dark;
        // The whole sky is compared, not just its phase, so no weather other than the calm preset
        // can slip in.
        EXPECT_EQ(sky, SkyConditions::preset(c.phase, SkyConditions::Preset::calm));
    }
}

// Only today's distance varies between callers. The lifetime of 12,300 m is fixed and is what the
// card prints as 12.3 km.
QelReport reportAt(double today)
{
    QelReport r;
    r.mascotName = "Mochi";
    r.mascot = "cat";
    r.todayMeters = today;
    r.lifetimeMeters = 12'300;
    return r;
}

bool shows(uitest::PanelHarness& h, const std::string& text) { return h.element(text).has_value(); }

TEST(QelReportShareCardTest, TheFeaturedFactOrTheWayToGo)
{
    uitest::PanelHarness h;
    // With nothing run today the next milestone is the first kilometer, so the full 1.0 km is
    // still to go.
    h.mountAt(View(QelReportShareCard{reportAt(0), berlinAt(10)}), Size{360, 204}, h.env());
    EXPECT_TRUE(shows(h, "1.0 km to the first kilometer"));
    EXPECT_TRUE(shows(h, "12.3 km lifetime"));
    QelReport withFacts = reportAt(400);
    // The rotation is an index into the fun facts: 1 must show the second entry, and the fact
    // takes the place of the way to go.
    withFacts.rotation = 1;
    h.mountAt(View(QelReportShareCard{withFacts, berlinAt(10)}), Size{360, 204}, h.env());
    EXPECT_TRUE(shows(h, withFacts.funFacts()[1].text));
    EXPECT_FALSE(shows(h, withFacts.toGoText()));
}

TEST(QelReportHeroTest, TicksForEachNextMilestone)
{
    struct Case {
        double next;
        std::vector<std::pair<double, std::string>> ticks;
    };
    // A tick stands at an earlier milestone divided by the next one: 5 km of 21.0975 km is 0.237.
    // Milestones close to the start are left out. On the way to 42.195 km the 5 km mark would
    // stand at 0.118 and has no tick, while 21.1 km of 150 km at 0.141 keeps its own.
    const std::vector<Case> cases{
        {1000, {}},
        {5000, {{0.2, "1 km"}}},
        {10000, {{0.5, "5 km"}}},
        {21097.5, {{0.237, "5 km"}, {0.474, "10 km"}}},
        {42195, {{0.237, "10 km"}, {0.5, "21.1 km"}}},
        {100000, {{0.211, "21.1 km"}, {0.422, "42.2 km"}}},
        {150000, {{0.141, "21.1 km"}, {0.281, "42.2 km"}, {0.667, "100 km"}}},
    };
    for (const Case& c : cases) {
        // One meter short of the milestone, so that this milestone is the next one to reach.
        const std::vector<QelTrack::Tick> got = QelReportHero::ticks(QelReport::milestone(c.next - 1));
        ASSERT_EQ(got.size(), c.ticks.size()) << c.next;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // The expected positions are rounded to three decimals and can be off by 0.0005, which
            // the tolerance just covers.
            EXPECT_NEAR(got[i].position, c.ticks[i].first, 0.0006) << c.next;
            EXPECT_EQ(got[i].label, c.ticks[i].second) << c.next;
        }
    }
}

TEST(QelReportDetailTest, PeakText)
{
    const Date at = berlinAt(14, 5);
    // The process name is shortened from Google Chrome Helper (Renderer) to Chrome (Renderer). The
    // escapes are the narrow no-break space that the American time format puts before PM and a
    // middle dot. The checks below drop the time or the process, and its joining word or dot must
    // go with it.
    EXPECT_EQ(QelReportDetail::peakText(0.87, at, std::string("Google Chrome Helper (Renderer)"), berlin(), "en_US"),
              "87% at 2:05\u202FPM \u00B7 Chrome (Renderer)");
    EXPECT_EQ(QelReportDetail::peakText(0.87, std::nullopt, std::string("Firefox"), berlin(), "en_US"),
              "87% \u00B7 Firefox");
    EXPECT_EQ(QelReportDetail::peakText(0.87, at, std::nullopt, berlin(), "en_US"), "87% at 2:05\u202FPM");
    // The locale changes only the time: German uses the 24-hour clock and has no PM, so the
    // special space goes as well.
    EXPECT_EQ(QelReportDetail::peakText(0.87, at, std::nullopt, berlin(), "de_DE"), "87% at 14:05");
}

TEST(QelReportDetailTest, CounterTextsTintsAndBars)
{
    // 45.6 percent is rounded to the nearest whole number, not cut to 45.
    EXPECT_EQ(QelReportDetail::marathonText(0.456), "46%");
    EXPECT_EQ(QelReportDetail::marathonText(1), "100%");
    EXPECT_EQ(QelReportDetail::marathonText(0), "0%");
    EXPECT_EQ(QelReportDetail::panicText(0), "None");
    EXPECT_EQ(QelReportDetail::panicText(3), "3");

    // Six colors in a fixed order. The seventh entry is the first one again, which checks that the
    // tint wraps round for longer lists.
    const std::vector<const MetricColor*> order{
        &QelReportStyle::color(), &Theme::Palette::netDown(),   &Theme::Palette::memory(), &Theme::Palette::battery(),
        &Theme::Palette::netUp(), &Theme::Palette::diskWrite(), &QelReportStyle::color()};
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(QelReportDetail::tint(i), order[i]->base) << i;

    EXPECT_EQ(QelReportDetail::barFraction(10'000, 10'000), 1);
    EXPECT_EQ(QelReportDetail::barFraction(2'500, 10'000), 0.25);
    EXPECT_EQ(QelReportDetail::barFraction(0.5, 0.5), 0.5); // the first row counts as at least 1 m
    EXPECT_EQ(QelReportDetail::barWidth(200, 0.25), 50);
    // A share of 0.001 of 200 points would be 0.2 and could not be seen, so a bar is held at 5
    // points. At 0.25 the plain product of 50 applies.
    EXPECT_EQ(QelReportDetail::barWidth(200, 0.001), 5);
    EXPECT_EQ(QelReportDetail::emptyLifetimeText("Mochi"), "Every step Mochi runs lands here.");
}

ShopState demoShop(ShopDemo profile)
{
    // The shop is filled as of the fixtures' reference date and not the real one, so the result
    // does not change from day to day.
    return ShopDemos::state(profile, MetricsFixtures::referenceDate(), Calendar::current());
}

struct DetailHarness : uitest::PanelHarness {
    void showDetail(Size size = {352, 1200})
    {
        // Only the width is fixed. The page takes the height it needs and sits at the top left of
        // the mounted area.
        mountAt(View(QelReportDetail{}).frame(size.width, std::nullopt, Alignment::topLeading()), size, env(true));
    }
};

TEST(QelReportDetailTest, AFreshInstallAndTheHottestInFahrenheit)
{
    DetailHarness fresh;
    // The harness's own model is replaced before showDetail() mounts the page. The empty shop
    // state stands for a first start with nothing run.
    fresh.model = AppModel::snapshot(MetricsFixture::normal, fresh.loop, std::vector<std::string>{}, ShopState{});
    fresh.showDetail();
    // The expected mascot name comes from the same shop and clock as the page, so the test does
    // not depend on which mascot is the default.
    const QelReport r = QelReport::make(fresh.model->shop(), fresh.model->clock().now());
    EXPECT_TRUE(shows(fresh, "None"));
    EXPECT_TRUE(shows(fresh, "Every step " + r.mascotName + " runs lands here."));
    EXPECT_FALSE(shows(fresh, "Fun conversions"));
    EXPECT_TRUE(shows(fresh, "0%"));
    EXPECT_TRUE(shows(fresh, "0 m"));
    EXPECT_TRUE(shows(fresh, "1.0 km to the first kilometer"));

    ShopState hot;
    // The day key must be that of the model's clock for the reading to belong to today. It is
    // taken from the first model, which was made from the same fixture.
    hot.today.day = fresh.model->shop().economy().days().dayKey(fresh.model->clock().now());
    hot.today.hottestC = 71.4;
    DetailHarness h;
    h.model = AppModel::snapshot(MetricsFixture::normal, h.loop, std::vector<std::string>{}, hot);
    h.model->settings().monitoring.temperatureUnit.set(TemperatureUnit::fahrenheit);
    h.showDetail();
    EXPECT_TRUE(shows(h, "Hottest"));
    // 71.4 °C is 160.52 °F, shown as 161. Rounding to 71 °C before converting would give 160, so
    // the order of the two steps matters.
    EXPECT_TRUE(shows(h, "161\u00B0F"));
}

TEST(QelReportDetailTest, MascotRowsSpeakTheirDistance)
{
    DetailHarness h;
    h.model = AppModel::snapshot(MetricsFixture::normal, h.loop, std::vector<std::string>{}, demoShop(ShopDemo::rich));
    h.showDetail();
    const QelReport r = QelReport::make(h.model->shop(), h.model->clock().now());
    // An empty list would let the loop below pass without checking a thing.
    ASSERT_FALSE(r.byMascot.empty());
    for (const QelReport::MascotDistance& d : r.byMascot)
        EXPECT_TRUE(shows(h, d.name + ", " + QelReport::distanceParts(d.meters).joined())) << d.name;
    EXPECT_TRUE(shows(h, "Fun conversions"));
}

TEST(QelReportDetailTest, TheDetailOnAFreshAndARichShop)
{
    gfx::ensureGuiApplication();
    const auto folder = std::filesystem::path(QELVANE_BUILD_DIR) / "ui";
    // Succeeds quietly when the folder is already there, so the test can run again in the same
    // build directory.
    std::filesystem::create_directories(folder);
    for (const auto& [name, profile] : {std::pair{"new", ShopDemo::newUser}, std::pair{"rich", ShopDemo::rich}}) {
        VirtualMainLoop loop;
        std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, std::vector<std::string>{},
                                                             demoShop(profile));
        const View page = View(DetailScreen{MetricDetail::qelReport})
                              .padding(12)
                              .frame(376, std::nullopt)
                              .background(PanelBackground{});
        // The environment holds a bare pointer to the model, which therefore has to live until the
        // last picture of this profile is rendered.
        const Env env = Env().with<AppModelKey>(model.get()).with<DetailBodyKey>(&DetailRouter::body);
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const auto image = ImageRenderer(page, env).colorScheme(scheme).render();
            ASSERT_TRUE(image);
            // The page is 376 points wide and is rendered at two pixels a point.
            EXPECT_EQ(image->widthPx(), 752);
            // Two profiles in two schemes give four files, such as qelreport-detail-rich-dark.png.
            // A later run writes over them.
            const std::string file = std::string("qelreport-detail-") + name +
                (scheme == ColorScheme::dark ? "-dark" : "-light") + ".png";
            EXPECT_TRUE(image->writePng(folder / file));
        }
    }
}

TEST(QelReportShareButtonTest, CopiesThePostcardAndSaysSoFor1Point6Seconds)
{
    gfx::ensureGuiApplication();
    uitest::PanelHarness h;
    std::vector<gfx::Image> copied;
    // setHook returns the hook it replaces. It is kept and set again at the end because the
    // clipboard hook is shared by the whole test program.
    const Clipboard::Hook before = Clipboard::setHook({});
    const QelReport report = QelReport::make(h.model->shop(), h.model->clock().now());
    h.mountAt(View(QelReportShareButton{report}), Size{160, 40}, h.env());
    ASSERT_TRUE(shows(h, "Copy image"));

    // Presses the first element that has both the label and an action, and returns false if there
    // is none, so a missing button fails the test at the call.
    auto press = [&](const std::string& label) {
        for (const SemanticElement& e : semanticsOf(*h.host))
            if (e.label == label && e.press)
                return e.press(), true;
        return false;
    };
    ASSERT_TRUE(press("Copy image"));
    h.settle();
    const std::optional<gfx::Image> first = Clipboard::image();
    ASSERT_TRUE(first);
    // The card is 360 by 204 points, copied at two pixels a point.
    EXPECT_EQ(first->widthPx(), 720);
    EXPECT_EQ(first->heightPx(), 408);
    // The corners are cut round.
    EXPECT_LT(first->pixel(0, 0).a, 0.1);
    // The center, at half of 720 by 408, must be opaque. This rules out an image that passes the
    // corner check by being empty.
    EXPECT_GT(first->pixel(360, 204).a, 0.9);
    EXPECT_TRUE(shows(h, "Copied"));

    // A second click while "Copied" shows copies again.
    Clipboard::setImage(*gfx::Image::create(2, 2));
    // The clipboard now holds a tiny 2 by 2 image, so a width of 720 after the next press can only
    // come from a new copy.
    h.pass(std::chrono::milliseconds(500));
    ASSERT_TRUE(press("Copied"));
    h.settle();
    ASSERT_TRUE(Clipboard::image());
    EXPECT_EQ(Clipboard::image()->widthPx(), 720);
    // This is 2.0 s after the first click but 1.5 s after the second. If the first click's 1.6 s
    // still counted, the label would have gone back already.
    h.pass(std::chrono::milliseconds(1500));
    EXPECT_TRUE(shows(h, "Copied"));
    // 1.7 s after the second click, just past its 1.6 s.
    h.pass(std::chrono::milliseconds(200));
    EXPECT_TRUE(shows(h, "Copy image"));
    Clipboard::setHook(before);
}

// The symbol is replaced down-up when the label changes: on its way shortly after the click, then at rest, and
// again when "Copied" goes.
TEST(QelReportShareButtonTest, TheSymbolIsReplacedOnItsWay)
{
    gfx::ensureGuiApplication();
    uitest::PanelHarness h;
    const Clipboard::Hook before = Clipboard::setHook({});
    const QelReport report = QelReport::make(h.model->shop(), h.model->clock().now());
    h.mountAt(View(QelReportShareButton{report}), Size{160, 40}, h.env());
    const auto frame = [&] { return ImageRenderer::render(*h.host, Proposal::of(Size{160, 40}), 2); };
    // Taken before the press, so the times given to at() below count from the click.
    const Duration start = h.loop.now();
    // Moves the clock to a point measured from the start, not by a step, so the calls have to come
    // in rising order of time.
    const auto at = [&](double seconds) {
        h.loop.advanceTo(start + durationFromSeconds(seconds));
        h.settle();
        return frame();
    };
    const auto idle = frame();
    for (const SemanticElement& e : semanticsOf(*h.host))
        if (e.label == "Copy image" && e.press)
            e.press();
    h.settle();
    ASSERT_TRUE(shows(h, "Copied"));
    // The initializers run from left to right, which keeps the times rising. All four lie before
    // 1.6 s, so the label is still Copied in each of them.
    const auto early = at(0.03), midway = at(0.08), rest = at(0.8), later = at(1.2);
    ASSERT_TRUE(idle && early && midway && rest && later);
    EXPECT_TRUE(rest->pixelsEqual(*later)) << "at rest";
    EXPECT_FALSE(early->pixelsEqual(*rest)) << "the old symbol is still going";
    EXPECT_FALSE(midway->pixelsEqual(*rest)) << "the new symbol is still coming";
    EXPECT_FALSE(midway->pixelsEqual(*early));
    // 1.65 s is 0.05 s after the label goes back, while the symbol is still moving. By 2.5 s it
    // rests, and the picture must match the one from before the click pixel for pixel.
    const auto back = at(1.65), home = at(2.5);
    ASSERT_TRUE(back && home);
    EXPECT_TRUE(shows(h, "Copy image"));
    EXPECT_TRUE(home->pixelsEqual(*idle));
    EXPECT_FALSE(back->pixelsEqual(*home)) << "the way back is replaced too";
    Clipboard::setHook(before);
}

} // namespace qel_report_detail_test
} // namespace qelvane
