#include "../PanelRootHarness.h"

#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/Semantics.h"
#include "Toolkit/Views/Stack.h"
#include "Shop/Debug/ShopDemo.h"
#include "UI/Screens/QelReport/QelReportCard.h"
#include "UI/Screens/QelReport/QelReportDetail.h"
#include "UI/Screens/QelReport/QelTrack.h"
#include "UI/Screens/Common/PanelBackground.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qelvane {
namespace qel_track_card_test {

using namespace views;

QelTrack trackAt(double progress)
{
    return QelTrack{.progress = progress,
                    .mascot = "cat",
                    .flag = "5 km",
                    .mascotHeight = 22,
                    .trackHeight = 6,
                    .ticks = {},
                    .sweepDelay = 0.15,
                    .sweepDuration = 1.1};
}

TEST(QelTrackTest, ProgressIsComparedIn300Steps)
{
    EXPECT_EQ(trackAt(0.5), trackAt(0.5014));
    EXPECT_NE(trackAt(0.5), trackAt(0.502));
    EXPECT_EQ(QelTrack::quantised(0.0016), 0);
    EXPECT_EQ(QelTrack::quantised(-2), 0);
    EXPECT_EQ(QelTrack::quantised(1.5), 1);
    EXPECT_EQ(trackAt(1.5), trackAt(1));
    QelTrack other = trackAt(0.5);
    other.flag = "10 km";
    EXPECT_NE(other, trackAt(0.5));
}

TEST(QelTrackTest, GeometryTicksAndPhase)
{
    const QelTrack::Geometry start = QelTrack::geometry(200, 22, 6, 0);
    EXPECT_NEAR(start.laneWidth, 200 - 22 * 0.85 * 0.62 - 2, 1e-9);
    EXPECT_EQ(start.laneY, 25);
    EXPECT_EQ(start.headX, 6); // a round cap at the start
    EXPECT_NEAR(QelTrack::geometry(200, 22, 6, 1.5).headX, start.laneWidth, 1e-9);

    EXPECT_FALSE(QelTrack::drawsTick(0.01));
    EXPECT_FALSE(QelTrack::drawsTick(0.99));
    EXPECT_TRUE(QelTrack::drawsTick(0.5));
    EXPECT_EQ(QelTrack::spritePhase(0.5, true), 4.5);
    EXPECT_EQ(QelTrack::spritePhase(0.5, false), 0.3);
}

TEST(QelTrackTest, PawPrintsFadeBehindTheMascot)
{
    // A short lane: the mascot stands too near the start for a print.
    EXPECT_TRUE(QelTrack::paws(22, 6, QelTrack::geometry(200, 22, 6, 0.1), false).empty());
    const std::vector<QelTrack::Print> prints = QelTrack::paws(22, 6, QelTrack::geometry(800, 22, 6, 1), false);
    ASSERT_EQ(prints.size(), 9u);
    for (std::size_t i = 1; i < prints.size(); ++i) {
        EXPECT_LT(prints[i].center.x, prints[i - 1].center.x);
        EXPECT_LT(prints[i].opacity, prints[i - 1].opacity);
        // Left and right feet alternate.
        EXPECT_NE(prints[i].center.y, prints[i - 1].center.y);
    }
    EXPECT_NEAR(prints[0].opacity, 0.5, 1e-9);
    EXPECT_NEAR(QelTrack::paws(22, 6, QelTrack::geometry(800, 22, 6, 1), true)[0].opacity, 0.74, 1e-9);
}

// Opaque pixels in a band of rows (points from the top) of a 2x image.
int inked(const gfx::Image& image, double fromY, double toY)
{
    int count = 0;
    for (int y = static_cast<int>(fromY * 2); y < static_cast<int>(toY * 2); ++y)
        for (int x = 0; x < image.widthPx(); ++x)
            count += image.pixel(x, image.heightPx() - 1 - y).a > 0.5;
    return count;
}

TEST(QelTrackTest, WithoutASpriteTheRestIsStillDrawn)
{
    gfx::ensureGuiApplication();
    uitest::PanelHarness h;
    const View track = View(trackAt(0.6)).frame(240, std::nullopt);
    const auto without = ImageRenderer(track).proposal({240, std::nullopt}).render();
    const auto with =
        ImageRenderer(track, Env().with<AppModelKey>(h.model.get())).proposal({240, std::nullopt}).render();
    ASSERT_TRUE(without && with);
    EXPECT_EQ(without->heightPx(), (22 + 6 + 16) * 2);
    // The lane is there either way; only the sprite row differs.
    EXPECT_GT(inked(*without, 23, 27), 300);
    EXPECT_GT(inked(*with, 0, 20), inked(*without, 0, 20) + 50);
}

QelReport reportAt(double today)
{
    QelReport r;
    r.mascotName = "Mochi";
    r.todayMeters = today;
    return r;
}

TEST(QelReportCardTest, ProgressTowardTheNextMilestone)
{
    EXPECT_NEAR(QelReportCard::progress(reportAt(3200)), 0.64, 1e-12);
    EXPECT_EQ(QelReportCard::flag(reportAt(3200)), "5 km");
    EXPECT_NEAR(QelReportCard::progress(reportAt(5000)), 0.5, 1e-12);
    EXPECT_EQ(QelReportCard::flag(reportAt(5000)), "10 km");
    EXPECT_EQ(QelReportCard::progress(reportAt(0)), 0);
    EXPECT_EQ(QelReportCard::flag(reportAt(0)), "1 km");
    EXPECT_EQ(MilestoneBar::fillWidth(100, 0), 6);
    EXPECT_EQ(MilestoneBar::fillWidth(100, 0.5), 50);
    EXPECT_EQ(MilestoneBar::fillWidth(100, 2), 100);
}

TEST(QelReportCardTest, CompactLargeCardsAndTheirFacts)
{
    const QelReport r = reportAt(1400); // four facts
    ASSERT_EQ(r.funFacts().size(), 4u);
    auto large = [](double height) { return CardContext{.size = CardSize::large, .height = height}; };
    EXPECT_TRUE(QelReportCard::isCompact(large(150)));
    EXPECT_FALSE(QelReportCard::isCompact(large(0)));
    EXPECT_FALSE(QelReportCard::isCompact(large(200)));
    EXPECT_TRUE(QelReportCard::listedFacts(r, large(150)).empty());
    const std::vector<QelReport::FunFact> listed = QelReportCard::listedFacts(r, large(216));
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].id, "catLengths");
    EXPECT_EQ(listed[2].id, "eiffel");
}

TEST(QelReportCardTest, SweepDelayAndSpokenLabel)
{
    EXPECT_NEAR(QelReportCard::sweepDelay(CardContext{.size = CardSize::medium, .rank = 0, .playEntrance = true}), 0.19,
                1e-12);
    EXPECT_NEAR(QelReportCard::sweepDelay(CardContext{.size = CardSize::medium, .rank = 3, .playEntrance = true}),
                0.274, 1e-12);
    EXPECT_NEAR(QelReportCard::sweepDelay(CardContext{.size = CardSize::medium, .rank = 5, .playEntrance = false}),
                0.15, 1e-12);
    EXPECT_EQ(QelReportCard::spokenLabel(reportAt(0)),
              "Qel Report. Mochi is warming up. 1.0 km to the first kilometer");
    EXPECT_EQ(QelReportCard::spokenLabel(reportAt(60)),
              "Qel Report. Mochi ran 60 m today. That's 130 cat lengths, nose to tail");
    EXPECT_EQ(QelReportCard::unitSize(24), 14);
    EXPECT_EQ(QelReportCard::unitSize(30), 17);
}

ShopState demoShop(ShopDemo profile)
{
    return ShopDemos::state(profile, MetricsFixtures::referenceDate(), Calendar::current());
}

View cardColumn()
{
    const std::pair<CardSize, Size> sizes[] = {{CardSize::small, {112, 104}},
                                               {CardSize::medium, {172, 160}},
                                               {CardSize::wide, {352, 104}},
                                               {CardSize::large, {352, 216}}};
    std::vector<View> cards;
    for (const auto& [size, frame] : sizes)
        cards.push_back(
            View(QelReportCard{CardContext{.size = size, .height = frame.height}}).frame(frame.width, frame.height));
    return VStack(HAlign::leading, 8, Children(std::move(cards)))
        .padding(12)
        .frame(376, std::nullopt)
        .background(PanelBackground{});
}

TEST(QelReportCardTest, TheCardOnAFreshAndARichShop)
{
    gfx::ensureGuiApplication();
    const auto folder = std::filesystem::path(QELVANE_BUILD_DIR) / "ui";
    std::filesystem::create_directories(folder);
    for (const auto& [name, profile] : {std::pair{"new", ShopDemo::newUser}, std::pair{"rich", ShopDemo::rich}}) {
        VirtualMainLoop loop;
        const std::vector<std::string> args{"-general.hasCompletedOnboarding", "true"};
        std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, args, demoShop(profile));
        const QelReport report = QelReport::make(model->shop(), model->clock().now());
        if (profile == ShopDemo::newUser) {
            EXPECT_EQ(report.todayMeters, 0);
            EXPECT_TRUE(report.funFacts().empty());
        } else {
            EXPECT_GE(report.funFacts().size(), 3u);
        }
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const auto image =
                ImageRenderer(cardColumn(), Env().with<AppModelKey>(model.get())).colorScheme(scheme).render();
            ASSERT_TRUE(image);
            EXPECT_EQ(image->widthPx(), 752);
            const std::string file = std::string("qelreport-card-") + name +
                (scheme == ColorScheme::dark ? "-dark" : "-light") + ".png";
            EXPECT_TRUE(image->writePng(folder / file));
        }
    }
}

TEST(QelReportCardTest, IsOneElementThatOpensTheReport)
{
    uitest::PanelHarness h;
    h.mountAt(View(QelReportCard{CardContext{.size = CardSize::medium}}).frame(172, 160), Size{172, 160}, h.env());
    const std::vector<SemanticElement> elements = semanticsOf(*h.host);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_TRUE(elements[0].label.starts_with("Qel Report. "));
    ASSERT_TRUE(elements[0].press);
    elements[0].press();
    h.settle();
    EXPECT_EQ(h.nav().detail.get(), MetricDetail::qelReport);
}

} // namespace qel_track_card_test
} // namespace qelvane

namespace qelvane {
namespace {

// A row's portrait is one moment of the mascot's run: it draws that frame, not the whole loop, and leaves
// the header's bookkeeping alone.
TEST(QelReportDetailTest, ARowsPortraitDrawsOneFrame)
{
    uitest::PanelHarness h;
    MascotRenderer& renderer = h.model->renderer();
    const MascotID fox("fox");
    const std::size_t stills = renderer.cachedStillCount();
    h.mountAt(views::View(MascotDistanceRow{.entry = {fox, "Fox", 1200}, .fraction = 0.5, .equipped = false}),
              {320, 40}, h.env());
    EXPECT_FALSE(renderer.isCached(renderer.colorKey(fox, MascotMood::running, {}, 44, 0)));
    EXPECT_EQ(renderer.cachedStillCount(), stills + 1);
    EXPECT_FALSE(renderer.lastHeaderColorKey(fox));
}

} // namespace
} // namespace qelvane
