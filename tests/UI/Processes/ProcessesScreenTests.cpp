#include "UI/PanelRootHarness.h"

#include "UI/Screens/Processes/ProcessesScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qelvane {
namespace {

using uitest::PanelHarness;

// The Processes page while `shown` holds, else nothing: the page comes and goes inside one host.
struct ShownPage {
    Observable<bool>* shown;
    bool operator==(const ShownPage&) const = default;
    views::View body(views::Ctx&) const { return shown->get() ? views::View(ProcessesScreen{}) : views::View(); }
};

TEST(ProcessesScreen, ASeededSearchAsksForEveryProcessWhileShown)
{
    ::setenv(ProcessesScreen::queryVariable, "Safari", 1);
    PanelHarness h;
    Observable<bool> shown{true};
    h.mountAt(ShownPage{&shown}, views::Size{380, 500}, h.env());
    ::unsetenv(ProcessesScreen::queryVariable);
    EXPECT_TRUE(h.model->metrics().wantsAllProcesses());
    EXPECT_TRUE(h.element("Search processes")) << "the live page has the text field";
    shown.set(false);
    h.settle();
    EXPECT_FALSE(h.model->metrics().wantsAllProcesses());
}

TEST(ProcessesScreen, BrowsingDoesNotAskForEveryProcess)
{
    PanelHarness h;
    h.mountAt(ProcessesScreen{}, views::Size{380, 500}, h.env());
    EXPECT_FALSE(h.model->metrics().wantsAllProcesses());
    EXPECT_TRUE(h.element("Xcode, 18%")) << "the fixture's busiest process";
}

TEST(ProcessesScreen, ASceneStateIsShownAndTheStoreIsLeftAlone)
{
    PanelHarness h;
    ProcessesSnapshotState state;
    state.query = "Safari";
    state.toast = ProcessesToast{"Quit Slack", false, 1};
    h.mountAt(views::View(ProcessesScreen{}).environment<ProcessesSnapshotStateKey>(state), views::Size{380, 500}, h.env(true));
    EXPECT_FALSE(h.model->metrics().wantsAllProcesses());
    EXPECT_TRUE(h.element("Safari")) << "the query as plain text";
    EXPECT_TRUE(h.element("Quit Slack"));
    EXPECT_TRUE(h.element("1 match"));
}

TEST(ProcessesScreen, TheFooterOpensTheSystemMonitor)
{
    PanelHarness h;
    h.mountAt(ProcessesScreen{}, views::Size{380, 500}, h.env());
    const auto button = h.element("Open System Monitor");
    ASSERT_TRUE(button);
    h.clickIn(*button);
    EXPECT_EQ(h.monitors, 1);
}

} // namespace
} // namespace qelvane
