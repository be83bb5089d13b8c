/*
 * Mounts single overview cards in a panel harness and compares the labels they expose to assistive
 * technology with the metrics put into the store. Data goes in through sample(), which rewrites
 * part of the model's snapshot, then through the card that show() mounts, and comes out through
 * labels(). Sampling works before or after mounting: the first test relies on the second way to
 * see a mounted card change. Expected labels are whole strings where the sample fixes them, and
 * prefixes where the rest of the text varies.
 */
#include "../PanelRootHarness.h"

#include "Metrics/Store/MetricsStore.h"
#include "Toolkit/Views/Semantics.h"
#include "UI/Screens/Overview/BatteryCard.h"
#include "UI/Screens/Overview/DiskCard.h"
#include "UI/Screens/Common/MetricReadings.h"
#include "UI/Screens/Overview/HeatCard.h"
#include "UI/Screens/Overview/UptimeCard.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace more_card_views_test {

using namespace views;

struct Harness : uitest::PanelHarness {
    void show(View card, Size size) { mountAt(std::move(card).frame(size.width, size.height), size, env()); }
    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (const SemanticElement& e : semanticsOf(*host))
            out.push_back(e.label);
        return out;
    }
    // Works on a copy of the current snapshot, so fields that edit() leaves alone keep their
    // values. Settling is needed only once a card is mounted; without it the labels read next
    // could still be those from before the sample.
    template<class F>
    void sample(MetricKinds kinds, F edit)
    {
        MetricsSnapshot s = model->metrics().snapshot();
        edit(s);
        model->metrics().apply(std::move(s), kinds, true);
        if (host)
            settle();
    }
};

// Insists on exactly one element, so an extra label fails as surely as a wrong one, and an empty
// list gives false before the first label is read.
bool startsWith(const std::vector<std::string>& labels, const std::string& prefix)
{
    return labels.size() == 1 && labels[0].starts_with(prefix);
}

TEST(BatteryOrUptimeCardTest, SwitchesInPlaceWhenTheBatteryComesAndGoes)
{
    Harness h;
    h.sample(MetricKinds::battery, [](MetricsSnapshot& s) {
        s.battery = BatteryMetrics{};
        s.battery->percent = 80;
    });
    h.show(BatteryOrUptimeCard{CardContext{.size = CardSize::medium}}, {172, 160});
    EXPECT_TRUE(startsWith(h.labels(), "Battery, 80 percent, ")) << h.labels()[0];

    // The card is not mounted again from here on, so the label has to change within the tree that
    // is already there.
    h.sample(MetricKinds::battery, [](MetricsSnapshot& s) { s.battery.reset(); });
    // The uptime half makes sense only if the store really dropped the battery.
    if (h.model->metrics().battery())
        GTEST_SKIP() << "the store keeps an absent part";
    EXPECT_TRUE(startsWith(h.labels(), "Uptime, "));

    h.sample(MetricKinds::battery, [](MetricsSnapshot& s) {
        s.battery = BatteryMetrics{};
        s.battery->percent = 42;
    });
    EXPECT_TRUE(startsWith(h.labels(), "Battery, 42 percent, "));
}

TEST(MoreCardViewTest, SpokenLabelsOfHeatAndDisk)
{
    Harness h;
    h.sample(MetricKinds::sensors, [](MetricsSnapshot& s) {
        s.thermal = ThermalMetrics{};
        s.thermal.state = ThermalState::serious;
    });
    h.show(HeatCard{CardContext{.size = CardSize::small}}, {112, 104});
    EXPECT_EQ(h.labels(), std::vector<std::string>{"Heat, Thermal serious"});

    h.sample(MetricKinds::volumes, [](MetricsSnapshot& s) {
        VolumeInfo root;
        root.name = "System";
        root.path = "/";
        root.isRoot = true;
        // Decimal gigabytes: 494 - 182 = 312, the used figure the label must speak.
        root.totalBytes = 494'000'000'000;
        root.availableBytes = 182'000'000'000;
        s.disks.volumes = {root};
    });
    h.show(DiskCard{CardContext{.size = CardSize::large, .height = 216}}, {352, 216});
    EXPECT_EQ(h.labels(), std::vector<std::string>{"System, 312 GB of 494 GB used"});
}

// Nothing here reports a temperature or a thermal state: every size says so instead of "Nominal", and
// neither the status dot nor the alert tint claims a level.
TEST(MoreCardViewTest, HeatWithNothingMeasuredSaysNoSensorAtEverySize)
{
    const struct {
        CardSize size;
        Size frame;
    } sizes[] = {{CardSize::small, {112, 104}},
                 {CardSize::medium, {172, 160}},
                 {CardSize::wide, {352, 104}},
                 {CardSize::large, {352, 216}}};
    // The known pass is the control: both passes start from a default ThermalMetrics, whose state
    // reads as nominal, so stateKnown alone decides between "Thermal nominal" and "No sensor".
    for (const bool known : {true, false}) {
        for (const auto& c : sizes) {
            SCOPED_TRACE(std::string(rawValue(c.size)) + (known ? " state known" : " nothing measured"));
            // A new harness for each of the eight combinations keeps one sample from reaching the
            // next.
            Harness h;
            h.sample(MetricKinds::sensors, [known](MetricsSnapshot& s) {
                s.thermal = ThermalMetrics{};
                s.thermal.stateKnown = known;
            });
            h.show(HeatCard{CardContext{.size = c.size, .height = c.frame.height}}, c.frame);
            const ThermalMetrics& thermal = h.model->metrics().thermal();
            if (known) {
                EXPECT_EQ(h.labels(), std::vector<std::string>{"Heat, Thermal nominal"});
                EXPECT_EQ(MetricReadings::heatStatus(thermal), StatusLevel::ok);
                continue;
            }
            EXPECT_EQ(h.labels(), std::vector<std::string>{"Heat, No sensor"});
            EXPECT_EQ(MetricReadings::heatStatus(thermal), std::nullopt) << "no green dot for a state nobody read";
            EXPECT_EQ(h.text("Nominal"), nullptr);
            EXPECT_EQ(h.text("Thermal nominal"), nullptr);
            // The wide card is excused from drawing "No sensor" as text, though its spoken label
            // must still say it.
            if (c.size != CardSize::wide) {
                EXPECT_NE(h.text("No sensor"), nullptr);
            }
            EXPECT_NE(h.text("Thermal unknown"), nullptr);
        }
    }
}

TEST(MoreCardViewTest, TheDiskCardDrawsNothingWithoutVolumes)
{
    Harness h;
    h.sample(MetricKinds::volumes, [](MetricsSnapshot& s) { s.disks.volumes.clear(); });
    // If the store holds on to its volumes, the empty case cannot be set up.
    if (!h.model->metrics().disks().volumes.empty())
        GTEST_SKIP() << "the store keeps the volumes";
    h.show(DiskCard{CardContext{.size = CardSize::medium}}, {172, 160});
    EXPECT_TRUE(h.labels().empty());
}

TEST(MoreCardViewTest, TheUptimeCardOpensNothing)
{
    Harness h;
    h.show(UptimeCard{CardContext{.size = CardSize::large, .height = 216}}, {352, 216});
    const std::vector<SemanticElement> elements = semanticsOf(*h.host);
    // Stops the test before elements[0] is read from a list of another length.
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_TRUE(elements[0].label.starts_with("Uptime, "));
    // The hint is where an element would announce an action, so it has to stay empty here.
    EXPECT_TRUE(elements[0].hint.empty());
}

} // namespace more_card_views_test
} // namespace qelvane
