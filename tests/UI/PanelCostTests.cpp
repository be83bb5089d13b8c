#include "PanelRootHarness.h"

#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Graphics/TextEngine.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "UI/Screens/Header/HeaderView.h"
#include "UI/Sky/SkyDemo.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Screens/Common/OverviewCard.h"
#include "UI/Screens/Overview/OverviewScreen.h"
#include "UI/Screens/Common/AppearOnce.h"
#include "UI/DesignSystem/Components/TickerStyle.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Root/PanelPages.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <typeinfo>
#include <algorithm>

namespace qelvane {
namespace panel_cost_tests {

using uitest::PanelHarness;
using namespace std::chrono_literals;

// The open panel, hosted as the live app hosts it, on a virtual loop whose motion runs on the loop's time too,
// with a count of the updates
// the host asks for and of the frames that repaint anything.
struct OpenPanel : PanelHarness {
    int wakes = 0;
    bool paints = false; // frames paint their damage at 2x, as the window does
    std::optional<gfx::Image> image;

    explicit OpenPanel(bool reduceMotion, QaSwitches qa = {})
    {
        model->setQaSwitches(std::move(qa));
        // As the live panel hosts it.
        size = views::Size{376, 640};
        host = std::make_unique<views::Host>(
            PanelRootView::hosted(*model,
                                  {.dark = false, .reduceMotion = reduceMotion, .loop = &loop, .frameClock = &clock}),
            env());
        host->setClock(std::make_shared<views::LoopAnimationClock>(loop));
        settle();
        host->setOnNeedsUpdate([this] { ++wakes; });
    }
    // Frames at 30 Hz for `seconds`; the frames whose damage was not empty.
    int frames(double seconds)
    {
        int repainted = 0;
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            loop.advanceBy(durationFromSeconds(1.0 / 30));
            if (host->needsUpdate())
                host->update(*size);
            const auto damage = host->takeDamageRegion();
            if (!damage.empty())
                ++repainted;
            if (paints && !damage.empty()) {
                if (!image || image->widthPx() != static_cast<int>(size->width) * 2)
                    image = gfx::Image::createForPoints(*size, 2);
                gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
                host->draw(canvas, damage);
            }
        }
        return repainted;
    }
    // Past the entrance and the first height report, the window at the height the panel asks for (as the
    // live window follows it), then `seconds` more; false when no height was asked.
    bool atAskedHeight(double seconds)
    {
        frames(3);
        if (heights.empty())
            return false;
        size = views::Size{376, heights.back()};
        frames(seconds);
        return true;
    }
};

QaSwitches hiddenHeader()
{
    QaSwitches qa;
    qa.set("QELVANE_QA_NO_HEADER");
    return qa;
}

TEST(PanelCostTest, ReducedMotionWithoutTheHeaderRepaintsOnlyForASample)
{
    OpenPanel panel(true, hiddenHeader());
    ASSERT_TRUE(panel.atAskedHeight(1));
    panel.wakes = 0;
    EXPECT_EQ(panel.frames(5), 0);
    EXPECT_EQ(panel.wakes, 0);

    // A sample does repaint, once, and then the panel is still again.
    MetricsSnapshot sample = MetricsFixtures::snapshot(MetricsFixture::busy);
    sample.timestamp = sample.timestamp.addingSeconds(10);
    panel.model->metrics().apply(std::move(sample), MetricKinds::all, true);
    const int repainted = panel.frames(1);
    EXPECT_GE(repainted, 1);
    EXPECT_LE(repainted, 2);
    panel.wakes = 0;
    EXPECT_EQ(panel.frames(5), 0);
    EXPECT_EQ(panel.wakes, 0);
}

// The Overview card cell a node sits in (the keyed view the grid places), or null outside every card.
bool isCardCell(const views::Node& node)
{
    static const std::set<std::string> ids = [] {
        std::set<std::string> all;
        for (const OverviewCardKind& kind : OverviewCardRegistry::all())
            all.insert(kind.id);
        return all;
    }();
    return node.key() && ids.count(node.key()->text());
}

// Whether the node or one of its ancestors is one that `is` picks.
template<typename Pick>
bool withinOne(const views::Node& node, Pick is)
{
    for (const views::Node* n = &node; n; n = n->parent())
        if (is(*n))
            return true;
    return false;
}

// The id of the Overview card a node sits in, or empty outside every card.
std::string cardOf(const views::Node& node)
{
    for (const views::Node* n = &node; n; n = n->parent())
        if (isCardCell(*n))
            return n->key()->text();
    return {};
}

TEST(PanelCostTest, ASampleRebuildsNoScreenAndMeasuresNoCardFromOutside)
{
    OpenPanel panel(false);
    ASSERT_TRUE(panel.atAskedHeight(2));

    for (const MetricsFixture fixture : {MetricsFixture::busy, MetricsFixture::normal}) {
        SCOPED_TRACE(fixture == MetricsFixture::busy ? "busy" : "normal");
        std::vector<const views::Node*> built, measured;
        panel.host->setWorkProbe([&](views::Host::Work work, const views::Node& node) {
            (work == views::Host::Work::body ? built : measured).push_back(&node);
        });
        MetricsSnapshot sample = MetricsFixtures::snapshot(fixture);
        sample.timestamp = panel.model->metrics().snapshot().timestamp.addingSeconds(2);
        panel.model->metrics().apply(std::move(sample), MetricKinds::all, true);
        panel.host->update(*panel.size);
        panel.host->setWorkProbe(nullptr);

        EXPECT_FALSE(built.empty()) << "the cards read the new values";
        std::size_t insideCards = 0;
        for (const views::Node* n : built) {
            EXPECT_NE(typeid(n->desc()), typeid(views::ComponentDesc<PanelRootView>));
            EXPECT_NE(typeid(n->desc()), typeid(views::ComponentDesc<OverviewScreen>)) << "the grid stays as built";
        }
        // A card's frame is fixed: whatever changes inside it, the card keeps its size, so neither the card
        // nor the grid around it is measured again; what changed inside is.
        for (const views::Node* n : measured) {
            EXPECT_FALSE(isCardCell(*n)) << n->key()->text();
            for (const views::Node* a = n->parent(); a; a = a->parent())
                if (isCardCell(*a)) {
                    ++insideCards;
                    break;
                }
        }
        EXPECT_GT(insideCards, 0u) << "some text in a card changed its size";
        panel.frames(2);
    }
}

TEST(PanelCostTest, FramesBetweenSamplesRunNoBodyAndMeasureNothing)
{
    // The header's sky and whatever else moves on an untouched Overview: frames repaint, views stay as built.
    OpenPanel panel(false);
    panel.paints = true;
    ASSERT_TRUE(panel.atAskedHeight(3));

    std::map<std::string, int> work; // by kind of view, for the message
    panel.host->setWorkProbe([&](views::Host::Work w, const views::Node& node) {
        ++work[std::string(w == views::Host::Work::body ? "body " : "measure ") + typeid(node.desc()).name()];
    });
    const int repainted = panel.frames(3);
    panel.host->setWorkProbe(nullptr);
    EXPECT_GT(repainted, 0) << "the sky moves";
    for (const auto& [what, count] : work)
        ADD_FAILURE() << count << " x " << what;
}

TEST(PanelCostTest, FramesOfTheSkyAloneDrawNoOtherViewOfTheHeader)
{
    // The sky's frames are put together from pictures of what lies under and over it: nothing else in the
    // header is drawn again, however often the sky moves.
    OpenPanel panel(false);
    panel.paints = true;
    ASSERT_TRUE(panel.atAskedHeight(3));

    const auto inHeader = [](const views::Node& node) {
        return withinOne(
            node, [](const views::Node& n) { return typeid(n.desc()) == typeid(views::ComponentDesc<HeaderView>); });
    };
    int sky = 0;
    std::map<std::string, int> others; // by kind of view, for the message
    panel.host->setWorkProbe(
        [&](views::Host::Work w, const views::Node& node) {
            if (w != views::Host::Work::draw || !inHeader(node))
                return;
            if (node.desc().composesOwnFrames())
                ++sky;
            else
                ++others[typeid(node.desc()).name()];
        },
        true);
    const std::size_t composited = panel.host->compositedFrames();
    panel.frames(2);
    panel.host->setWorkProbe(nullptr);
    EXPECT_GT(sky, 30) << "the sky moves";
    EXPECT_GE(panel.host->compositedFrames() - composited, static_cast<std::size_t>(sky) - 2);
    for (const auto& [what, count] : others)
        ADD_FAILURE() << count << " x " << what;
}

TEST(PanelCostTest, BetweenSamplesTheOverviewsFramesDrawOnlyTheViewsThatComposeThem)
{
    // The sky and the memory card's waves move on an untouched Overview. Each of their frames is put together
    // from kept pictures: no card, no text and no view around them is drawn again.
    OpenPanel panel(false);
    panel.paints = true;
    ASSERT_TRUE(panel.atAskedHeight(3));

    std::set<const views::Node*> composers;
    std::map<std::string, int> others; // by kind of view, for the message
    panel.host->setWorkProbe(
        [&](views::Host::Work w, const views::Node& node) {
            if (w != views::Host::Work::draw)
                return;
            if (node.desc().composesOwnFrames())
                composers.insert(&node);
            else
                ++others[typeid(node.desc()).name()];
        },
        true);
    const std::size_t composited = panel.host->compositedFrames();
    const int repainted = panel.frames(2);
    panel.host->setWorkProbe(nullptr);
    EXPECT_GT(repainted, 20) << "the sky and the waves move";
    EXPECT_GE(composers.size(), 2u) << "both the sky and the liquid compose their frames";
    EXPECT_GE(panel.host->compositedFrames() - composited, static_cast<std::size_t>(repainted));
    for (const auto& [what, count] : others)
        ADD_FAILURE() << count << " x " << what;
}

TEST(PanelCostTest, ASampleThatKeepsEveryReadingsSizeMeasuresOnlyTheViewsItChanged)
{
    // The same readings again, a second later: the cards' charts take the new sample and their texts stay as
    // wide, so nothing around the views that changed is measured again (before, every view from a changed
    // chart or text up to its card's frame was).
    OpenPanel panel(false);
    ASSERT_TRUE(panel.atAskedHeight(2));

    std::map<const views::Node*, const views::ViewDesc*> before;
    const std::function<void(const views::Node&)> record = [&](const views::Node& n) {
        before[&n] = &n.desc();
        for (const auto& c : n.children())
            record(*c);
    };
    record(*panel.host->root());
    std::vector<const views::Node*> measured;
    panel.host->setWorkProbe([&](views::Host::Work work, const views::Node& node) {
        if (work == views::Host::Work::measure)
            measured.push_back(&node);
    });
    MetricsSnapshot sample = panel.model->metrics().snapshot();
    sample.timestamp = sample.timestamp.addingSeconds(1);
    panel.model->metrics().apply(std::move(sample), MetricKinds::all, true);
    panel.host->update(*panel.size);
    panel.host->setWorkProbe(nullptr);

    const auto changedOrInside = [&](const views::Node* n) {
        for (; n; n = n->parent())
            if (const auto it = before.find(n); it == before.end() || it->second != &n->desc())
                return true;
        return false;
    };
    // Within the cards (the header's greeting and sky follow the clock, not the readings).
    const auto inCard = [](const views::Node* n) { return withinOne(*n, isCardCell); };
    std::size_t inCards = 0;
    for (const views::Node* n : measured)
        if (inCard(n)) {
            ++inCards;
            EXPECT_TRUE(changedOrInside(n)) << "measured around a change: " << typeid(n->desc()).name();
        }
    EXPECT_GT(inCards, 0u) << "the charts measure their new samples";
}

TEST(PanelCostTest, TheOpeningsFirstFrameBuildsNoCardAndTheCardsArriveBeforeTheyShow)
{
    // The cards enter transparent, one after another: the opening builds the header, tabs and grid, and each
    // card is built as its own entrance starts. Nothing the user sees differs: the panel asks for the height
    // it asks for when every card is built at once (Reduce Motion), and no card is drawn before it is built.
    // The cards built in a subtree.
    const std::function<std::size_t(const views::Node&)> cardsUnder = [&](const views::Node& node) {
        std::size_t n = typeid(node.desc()) == typeid(views::ComponentDesc<CardChrome>) ? 1 : 0;
        for (const auto& child : node.children())
            n += cardsUnder(*child);
        return n;
    };
    const auto cards = [&](const views::Host& host) { return cardsUnder(*host.root()); };
    // The opacity of each card still waiting to be built, from the entrance wrapped around it.
    const auto waitingOpacities = [&](const views::Host& host) {
        std::vector<double> out;
        const std::function<void(const views::Node&)> walk = [&](const views::Node& node) {
            if (typeid(node.desc()) == typeid(views::ComponentDesc<BuiltWhenSeen>)) {
                if (cardsUnder(node) == 0 && node.parent())
                    out.push_back(host.presented(*node.parent(), views::AnimationSlot::effect)
                                      .value_or(views::AnimatableVector{{1}, 1})
                                      .v[0]);
                return;
            }
            for (const auto& child : node.children())
                walk(*child);
        };
        walk(*host.root());
        return out;
    };
    OpenPanel atOnce(true);
    const std::size_t all = cards(*atOnce.host);
    ASSERT_GT(all, 3u);
    atOnce.frames(1);

    OpenPanel panel(false);
    panel.paints = true;
    EXPECT_EQ(cards(*panel.host), 0u);
    std::size_t last = 0;
    std::vector<std::size_t> arrivals;
    for (int frame = 0; frame < 20; ++frame) {
        panel.frames(1.0 / 30);
        const std::size_t now = cards(*panel.host);
        EXPECT_GE(now, last);
        for (const double opacity : waitingOpacities(*panel.host))
            EXPECT_EQ(opacity, 0) << "a card shows before it is built, frame " << frame;
        if (now > last)
            arrivals.push_back(now);
        last = now;
    }
    EXPECT_EQ(last, all) << "every card built within the entrance";
    EXPECT_GT(arrivals.size(), 2u) << "spread over frames, not all in one";
    EXPECT_EQ(panel.heights, atOnce.heights);
}

TEST(PanelCostTest, TheOverviewsNumbersShowInFontsLookedUpAhead)
{
    // A face or size first looked up in the first opening costs it up to 2 ms; the tray looks these up before.
    const auto prepared = TickerStyle::preparedKeys();
    int lookups = 0;
    std::vector<TickerStyle::FontKey> unprepared;
    TickerStyle::setLookupObserver([&](const TickerStyle::FontKey& key) {
        ++lookups;
        if (std::find(prepared.begin(), prepared.end(), key) == prepared.end())
            unprepared.push_back(key);
    });
    {
        OpenPanel panel(false);
        panel.paints = true;
        panel.frames(2); // the entrance, drawn
        MetricsSnapshot sample = MetricsFixtures::snapshot(MetricsFixture::busy);
        sample.timestamp = sample.timestamp.addingSeconds(10);
        panel.model->metrics().apply(std::move(sample), MetricKinds::all, true);
        panel.frames(1); // new numbers
    }
    TickerStyle::setLookupObserver(nullptr);
    EXPECT_GT(lookups, 0);
    for (const auto& key : unprepared)
        ADD_FAILURE() << "size " << key.size << ", weight " << static_cast<int>(key.weight) << ", rounded "
                      << key.rounded << ", tabular digits " << key.monoDigits << " is not looked up ahead";
}

TEST(PanelCostTest, TheOpeningsFirstFrameLaysItsTextOutInFacesLookedUpAhead)
{
    // Each face first looked up in the opening's first frame costs it 1 to 3 ms; the tray looks these up before,
    // after the caches of an earlier opening went.
    gfx::Text::releaseThreadCaches();
    Theme::Typography::prepareOpeningFaces();
    const std::size_t prepared = gfx::text::fontMetricsKept();
    EXPECT_GT(prepared, 0u);
    OpenPanel panel(false); // built and laid out, as for its first frame
    EXPECT_EQ(gfx::text::fontMetricsKept(), prepared) << "a face looked up for the first time in the first frame";
}

TEST(PanelCostTest, ASlideDrawsThePageComingInOnceAndStampsItOnEveryLaterFrame)
{
    // The page coming in is drawn into its bitmap on the first frame that shows it; every later frame of the
    // slide moves and fades that bitmap and draws nothing inside it (the Processes page holds still).
    OpenPanel panel(false);
    panel.paints = true;
    ASSERT_TRUE(panel.atAskedHeight(3));
    const std::string key(rawValue(PanelTab::processes));
    // Whether the view lies inside the drawing cache the page slides as.
    const auto insidePage = [&](const views::Node& node) {
        bool belowCache = false;
        for (const views::Node* n = node.parent(); n; n = n->parent()) {
            if (n->key() && n->key()->text() == key)
                return belowCache;
            belowCache = belowCache || n->desc().cachesDrawing();
        }
        return false;
    };
    std::vector<int> drawn; // per frame, views drawn inside the page
    panel.host->setWorkProbe(
        [&](views::Host::Work w, const views::Node& node) {
            if (w == views::Host::Work::draw && insidePage(node))
                ++drawn.back();
        },
        true);
    PanelPages::select(panel.nav(), PanelTab::processes, false);
    for (int i = 0; i < 30 && (i < 2 || panel.host->isAnimating()); ++i) {
        drawn.push_back(0);
        panel.frames(1.0 / 30 - 1e-9);
    }
    panel.host->setWorkProbe(nullptr);
    const auto first = std::find_if(drawn.begin(), drawn.end(), [](int n) { return n > 0; });
    ASSERT_NE(first, drawn.end()) << "the page is drawn";
    EXPECT_GT(drawn.end() - first, 5) << "the slide runs on";
    for (auto it = first + 1; it != drawn.end(); ++it)
        EXPECT_EQ(*it, 0) << "frame " << (it - drawn.begin()) << " of the slide";
}

// A sample two seconds on in which only the CPU's readings move, by `change`.
void moveTheCPU(PanelHarness& panel, double change)
{
    MetricsSnapshot next = panel.model->metrics().snapshot();
    next.timestamp = next.timestamp.addingSeconds(2);
    next.cpu.total = std::clamp(next.cpu.total + change, 0.05, 0.95);
    next.cpu.user = std::clamp(next.cpu.user + change, 0.03, 0.9);
    panel.model->metrics().apply(std::move(next), MetricKinds::all, true);
}

TEST(PanelCostTest, ASamplesGaugesSettleInComposedFramesThatDrawNothingAroundThem)
{
    // After a sample the CPU card's ring and numbers settle over some ten frames. Those frames draw the card's
    // gauge row alone between kept pictures: after the sample's own frame, nothing else in the card and
    // nothing around it is drawn for them, and no area is walked for them.
    OpenPanel panel(false);
    panel.paints = true;
    ASSERT_TRUE(panel.atAskedHeight(3));
    const auto inCPUCard = [](const views::Node& node) { return cardOf(node) == "cpu"; };
    const auto inGroup = [](const views::Node& node) {
        return withinOne(node, [](const views::Node& n) { return n.desc().composesFramesTogether(); });
    };
    moveTheCPU(panel, 0.07);
    panel.frames(2); // the first settling makes the pictures

    moveTheCPU(panel, -0.11);
    std::vector<int> aroundGauges, inGauges; // per frame, CPU card's views drawn outside and inside its row
    panel.host->setWorkProbe(
        [&](views::Host::Work w, const views::Node& node) {
            // The card's sparkline composes its own frames as it slides; that is not drawing around the gauges.
            if (w != views::Host::Work::draw || !inCPUCard(node) || node.desc().composesOwnFrames())
                return;
            ++(inGroup(node) ? inGauges : aroundGauges).back();
        },
        true);
    std::uint64_t walked = 0;
    for (int frame = 0; frame < 30; ++frame) {
        aroundGauges.push_back(0);
        inGauges.push_back(0);
        const std::uint64_t before = views::Host::walkedAreasSinceLaunch();
        panel.frames(1.0 / 30 - 1e-9);
        if (frame >= 2)
            walked += views::Host::walkedAreasSinceLaunch() - before;
    }
    panel.host->setWorkProbe(nullptr);
    EXPECT_GT(std::count_if(inGauges.begin() + 2, inGauges.end(), [](int n) { return n > 0; }), 5)
        << "the gauges settle over several frames";
    for (std::size_t frame = 2; frame < aroundGauges.size(); ++frame)
        EXPECT_EQ(aroundGauges[frame], 0) << "frame " << frame;
    EXPECT_EQ(walked, 0u);
}

TEST(PanelCostTest, ASampleDrawsNothingInsideTheCardsWhoseReadingsItLeftAlone)
{
    // A sample that moves the CPU's readings alone: in its frame and the frames after it, the other cards draw
    // only what moves on its own inside them (a sparkline taking its new point, the memory card's waves), and
    // the CPU card does draw.
    OpenPanel panel(false);
    panel.paints = true;
    ASSERT_TRUE(panel.atAskedHeight(3));
    // A gauge composing its own frames, alone or in a group, between kept pictures.
    const auto movesOnItsOwn = [](const views::Node& node) {
        return withinOne(node, [](const views::Node& n) {
            return n.desc().composesOwnFrames() || n.desc().composesFramesTogether();
        });
    };
    moveTheCPU(panel, 0.07);
    panel.frames(2);

    for (const double change : {-0.11, 0.2}) {
        SCOPED_TRACE(change);
        moveTheCPU(panel, change);
        int inCPUCard = 0;
        std::map<std::string, int> others; // by card and kind of view, for the message
        panel.host->setWorkProbe(
            [&](views::Host::Work w, const views::Node& node) {
                if (w != views::Host::Work::draw)
                    return;
                const std::string card = cardOf(node);
                if (card == "cpu")
                    ++inCPUCard;
                else if (!card.empty() && !movesOnItsOwn(node))
                    ++others[card + ": " + typeid(node.desc()).name()];
            },
            true);
        panel.frames(1);
        panel.host->setWorkProbe(nullptr);
        EXPECT_GT(inCPUCard, 0) << "the CPU card shows its new readings";
        for (const auto& [what, count] : others)
            ADD_FAILURE() << count << " x " << what;
    }
}

} // namespace panel_cost_tests
} // namespace qelvane
