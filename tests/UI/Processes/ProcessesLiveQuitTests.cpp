#include "ProcessesFakes.h"

#include "Model/AppModel.h"
#include "Metrics/Procs/SpawnedChild.h"
#include "Metrics/Readers/Processes/ProcessReader.h"
#include "UI/Screens/Processes/ProcessesScreen.h"

#include <gtest/gtest.h>

#include <csignal>

namespace qelvane {
namespace processes_live_quit_test {

using namespace processestest;

// The model over this machine's processes, quitting through the live quitter.
struct LiveHarness {
    VirtualMainLoop loop;
    FakeList list;
    std::unique_ptr<ProcessQuitter> quitter = ProcessQuitter::live();
    EventBus events;
    std::vector<AppEvent> posted;
    EventBus::Token token = events.subscribe([this](const AppEvent& e) { posted.push_back(e); });
    ProcessesModel model{{.list = list, .quitter = *quitter, .events = events, .loop = &loop, .listLength = [] {
                              return std::int64_t{8};
                          }}};

    void sample() { list.metrics = ProcessReader::live()->sample(8, true, {}).metrics; }
    std::optional<ProcessRow> rowOf(pid_t pid)
    {
        model.query().set(std::to_string(pid));
        for (const ProcessRow& r : model.page().shown)
            if (r.pid == pid)
                return r;
        return std::nullopt;
    }
};

TEST(ProcessesLiveQuit, ASleepFoundByPidQuitsAndStaysGone)
{
    test::SpawnedChild child;
    ASSERT_GT(child.pid(), 0);
    LiveHarness h;
    h.sample();
    const auto row = h.rowOf(child.pid());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "sleep");
    ASSERT_TRUE(row->startTicks);
    h.model.ask(row->pid);
    h.model.quit(*row, false);
    EXPECT_EQ(h.model.live().toast->text, "Quit sleep");
    EXPECT_TRUE(h.model.page().shown.empty()) << "the row goes at once";
    ASSERT_TRUE(child.waitUntilZombie());
    h.loop.advanceBy(durationFromSeconds(3));
    EXPECT_TRUE(h.model.quitPIDs().empty());
    EXPECT_FALSE(h.model.live().toast) << "no still-running toast";
    ASSERT_EQ(h.posted.size(), 1u);
    EXPECT_EQ(h.posted[0], AppEvent::processQuit("sleep", false));
}

TEST(ProcessesLiveQuit, AChildIgnoringTheTerminateSignalIsStillRunning)
{
    test::SpawnedChild child({"/bin/sh", "-c", "trap '' TERM; exec sleep 60"});
    ASSERT_GT(child.pid(), 0);
    LiveHarness h;
    // The shell becomes sleep once it has set the signal aside.
    std::optional<ProcessRow> row;
    for (int i = 0; i < 500 && !(row && row->name == "sleep"); ++i) {
        ::usleep(10000);
        h.sample();
        row = h.rowOf(child.pid());
    }
    ASSERT_TRUE(row && row->name == "sleep");
    h.model.quit(*row, false);
    EXPECT_EQ(h.model.live().toast->text, "Quit sleep");
    h.loop.advanceBy(durationFromSeconds(2.9));
    EXPECT_TRUE(h.model.page().shown.empty());
    h.loop.advanceBy(durationFromSeconds(0.1));
    ASSERT_TRUE(h.model.live().toast);
    EXPECT_EQ(h.model.live().toast->text, "sleep is still running.");
    EXPECT_EQ(h.model.page().shown.size(), 1u) << "the row is back";
    EXPECT_EQ(::kill(child.pid(), 0), 0);
}

TEST(ProcessesLiveQuit, CannedListsAreNeverSignalled)
{
    // A mock or fixture list's pid may name a real process of the user.
    test::SpawnedChild child;
    ASSERT_GT(child.pid(), 0);
    VirtualMainLoop loop;
    const auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    const auto quitter = ProcessesScreen::quitterFor(*model);
    const ProcessQuitter::Target target{child.pid(), std::nullopt};
    EXPECT_EQ(quitter->quit(target, true), ProcessQuitter::Result::failed);
    EXPECT_FALSE(quitter->isRunning(target));
    EXPECT_EQ(::kill(child.pid(), 0), 0) << "nothing was signalled";

    FakeList list;
    EventBus events;
    ProcessesModel screen({.list = list, .quitter = *quitter, .events = events, .loop = &loop, .listLength = [] {
                               return std::int64_t{8};
                           }});
    screen.quit(row(child.pid(), "Firefox", 1, 1), false);
    EXPECT_EQ(screen.live().toast->text, "Firefox didn't quit. Try Force quit.");
    EXPECT_EQ(::kill(child.pid(), 0), 0);
}

} // namespace processes_live_quit_test
} // namespace qelvane
