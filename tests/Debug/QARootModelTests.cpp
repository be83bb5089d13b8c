#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

TEST(QARootModelTest, ModelsOfOneFixtureShowTheSameFiguresAndStayIndependent)
{
    VirtualMainLoop loop;
    const auto first = AppModel::snapshot(MetricsFixture::hot, loop, {});
    const auto second = AppModel::snapshot(MetricsFixture::hot, loop, {});
    EXPECT_EQ(first->metrics().snapshot(), second->metrics().snapshot());
    EXPECT_EQ(first->metrics().history(HistoryKey::cpu), second->metrics().history(HistoryKey::cpu));

    first->navigation().show(PanelTab::settings);
    first->settings().general.hasCompletedOnboarding.set(true);
    EXPECT_EQ(second->navigation().tab.get(), PanelTab::overview);
    EXPECT_FALSE(second->settings().general.hasCompletedOnboarding.get());
}

TEST(QARootModelTest, MetricsHoldTheFixtureAtTheReferenceDate)
{
    VirtualMainLoop loop;
    const auto model = AppModel::snapshot(MetricsFixture::lowBattery, loop, {});
    const Date reference = MetricsFixtures::referenceDate();
    EXPECT_EQ(model->clock().now(), reference);
    EXPECT_EQ(model->metrics().lastUpdated(), reference);
    MetricsSnapshot expected = MetricsFixtures::snapshot(MetricsFixture::lowBattery);
    EXPECT_EQ(model->metrics().battery(), expected.battery);
    EXPECT_EQ(model->metrics().cpu(), expected.cpu);
    const auto history = model->metrics().history(HistoryKey::cpu);
    ASSERT_FALSE(history.isEmpty());
    EXPECT_EQ(history.value(history.count() - 1), expected.cpu.total);
    EXPECT_EQ(model->provider().providerName(), "fixture:lowBattery");
    // Nothing samples: the store was loaded, never started.
    EXPECT_FALSE(model->metrics().isStarted());
}

TEST(QARootModelTest, SettingsLiveInMemorySeededOnlyFromSettingsArguments)
{
    VirtualMainLoop loop;
    const std::vector<std::string> arguments = {"qelvane", "--snapshot", "/tmp/x", "-general.hasCompletedOnboarding",
                                                "true",    "-NSFoo.bar", "1"};
    const auto model = AppModel::snapshot(MetricsFixture::normal, loop, arguments);
    EXPECT_TRUE(model->settings().store->isEphemeral());
    EXPECT_EQ(model->settings().store->defaults(), nullptr); // no user defaults file behind it
    EXPECT_TRUE(model->settings().general.hasCompletedOnboarding.get());
    EXPECT_FALSE(model->settings().store->object("NSFoo.bar"));

    // Without the argument the first-run flow is not forced either way.
    const auto plain = AppModel::snapshot(MetricsFixture::normal, loop, {});
    EXPECT_FALSE(plain->settings().general.hasCompletedOnboarding.get());
}

} // namespace
} // namespace qelvane
