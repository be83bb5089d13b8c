#include "Model/Notifications/AlertRules.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Debug/LoadSpawner.h"
#include "Debug/MetricsTimeline.h"
#include "Debug/MetricsTimelineSetup.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "Metrics/Models/ProcessMetrics.h"
#include "Metrics/Readers/GPU/GPUReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace qelvane {
namespace metrics_timeline_system_test {

ProcessRow row(std::string name, int pid = 10, bool privileged = false, std::optional<std::string> user = std::nullopt)
{
    ProcessRow r;
    r.name = std::move(name);
    r.pid = pid;
    r.isPrivileged = privileged;
    r.user = std::move(user);
    return r;
}

TEST(MetricsTimelineCulprit, EntryCountsWithinTheFirstFiveAndDropNeedsAList)
{
    std::vector<ProcessRow> top{row("a"), row("b"), row("c"), row("d"), row("e"), row("yes")};
    EXPECT_FALSE(MetricsTimeline::culpritRank(top, "yes")); // sixth place
    top[4] = row("yes");
    EXPECT_EQ(MetricsTimeline::culpritRank(top, "yes"), 5);
    top[1] = row("yes");
    EXPECT_EQ(MetricsTimeline::culpritRank(top, "yes"), 2);
    EXPECT_FALSE(MetricsTimeline::culpritRank({}, "yes"));

    ProcessMetrics processes;
    EXPECT_FALSE(MetricsTimeline::culpritDropped(processes, "yes")); // an empty list is no drop
    processes.topMemory = {row("yes")};
    EXPECT_TRUE(MetricsTimeline::culpritDropped(processes, "yes"));
    processes.topCPU = {row("cc1"), row("yes")};
    EXPECT_FALSE(MetricsTimeline::culpritDropped(processes, "yes"));
}

TEST(MetricsTimelineCulprit, ProcessSearchCountsRootAndServiceAccounts)
{
    std::vector<ProcessRow> all{row("systemd", 1, true, "root"), row("bash", 100)};
    const char* users[] = {"polkitd", "avahi", "messagebus", "colord", "rtkit", "geoclue", "uuidd", "avahi"};
    int pid = 200;
    for (const char* user : users)
        all.push_back(row(std::string(user) + "-daemon", pid++, true, std::string(user)));
    all.push_back(row("nobody-knows", pid++, true, std::nullopt)); // a row without a user counts, adds no account
    const auto search = MetricsTimeline::processSearch(all, [](std::string_view q) { return q == "systemd" ? 3 : 1; });
    EXPECT_EQ(search.systemdFound, 3u);
    EXPECT_EQ(search.all, all.size());
    EXPECT_EQ(search.rootRows, 10u);
    EXPECT_TRUE(search.pidOneListed);
    EXPECT_EQ(search.serviceRows, 9u);
    EXPECT_EQ(search.accounts.size(), 7u);
    EXPECT_EQ(search.serviceName, "avahi-daemon");
    const auto checks = MetricsTimeline::searchChecks(search);
    ASSERT_EQ(checks.size(), 3u);
    for (const auto& c : checks)
        EXPECT_TRUE(c.pass) << c.name;
    EXPECT_EQ(checks[2].detail,
              "9 rows of 7 accounts (avahi, colord, geoclue, messagebus, polkitd, rtkit), search "
              "avahi-daemon: 1");

    const auto bare = MetricsTimeline::searchChecks(
        MetricsTimeline::processSearch({row("bash")}, [](std::string_view) { return 0; }));
    for (const auto& c : bare)
        EXPECT_FALSE(c.pass) << c.name;
}

TEST(MetricsTimelineCulprit, AlertRecord)
{
    Alert alert{AlertKind::highCPU, "Your computer is working hard", "Vadiz says yes is the busiest."};
    const std::vector<ProcessRow> busiest{row("yes", 4242), row("cc1", 7)};
    const auto alive = [](int pid) { return pid == 4242; };
    struct Case {
        std::optional<double> age;
        bool pass;
    };
    for (const Case& c : {Case{5.04, true}, Case{5.1, false}, Case{3.0, true}, Case{0, true}, Case{std::nullopt, false},
                          Case{-0.2, false}}) {
        const auto record = MetricsTimeline::culpritRecord(12.34, alert, busiest, c.age, alive);
        EXPECT_EQ(MetricsTimeline::culpritPass(record), c.pass) << (c.age ? *c.age : -1);
    }
    const auto record = MetricsTimeline::culpritRecord(12.34, alert, busiest, 3.0, alive);
    const nlohmann::json j = MetricsTimeline::culpritRecordJSON(record);
    EXPECT_EQ(j["t"], 12.3);
    EXPECT_EQ(j["latestProcessSample"][0], "yes (4242) 0%");
    EXPECT_EQ(j["namedIsBusiestInLatestSample"], true);
    EXPECT_EQ(j["namedPidRunningAtFireTime"], true);
    EXPECT_EQ(MetricsTimeline::culpritRecordJSON(
                  MetricsTimeline::culpritRecord(1, alert, busiest, std::nullopt, alive))["processSampleAgeSeconds"],
              -1);

    Alert other = alert;
    other.body = "Vadiz says cc1 is the busiest.";
    EXPECT_FALSE(MetricsTimeline::culpritPass(MetricsTimeline::culpritRecord(1, other, busiest, 3.0, alive)));
    const auto empty = MetricsTimeline::culpritRecord(1, alert, {}, 3.0, alive);
    EXPECT_TRUE(empty.latestProcessSample.empty());
    EXPECT_FALSE(empty.namedIsBusiest);
    EXPECT_FALSE(empty.namedPidRunning);
    EXPECT_FALSE(MetricsTimeline::culpritPass(empty));
    EXPECT_FALSE(MetricsTimeline::culpritPass(std::nullopt));
}

TEST(MetricsTimelineCulprit, LoadCount)
{
    for (const auto& [cores, count] :
         std::vector<std::pair<long, int>>{{1, 2}, {4, 2}, {5, 3}, {8, 6}, {10, 8}, {12, 8}, {16, 8}})
        EXPECT_EQ(MetricsTimeline::loadCount(cores), count) << cores;
}

TEST(MetricsTimelineSoak, PercentRounding)
{
    EXPECT_EQ(MetricsTimeline::soakPercent(1.0, 1.0315, 45), 0.07);
    EXPECT_EQ(MetricsTimeline::soakPercent(0, 0.5, 2), 25);
    EXPECT_EQ(MetricsTimeline::soakPercent(0, 0.000125, 1), 0.01); // half away from zero
    EXPECT_FALSE(MetricsTimeline::soakPercent(0, 1, 0));
    EXPECT_FALSE(MetricsTimeline::soakPercent(0, std::nan(""), 1));
    EXPECT_GE(MetricsTimeline::processCPUSeconds(), 0);
}

// An accelerator that reports the next scripted utilization (percent); none for a missing reading.
class ScriptedAccelerator final : public GPUAccelerator {
public:
    explicit ScriptedAccelerator(std::vector<std::optional<double>> script) : m_script(std::move(script)) {}
    const std::string& name() const override { return m_name; }
    std::optional<int64_t> cores() const override { return std::nullopt; }
    std::optional<Reading> read(uint64_t) override
    {
        const auto next = m_index < m_script.size() ? m_script[m_index] : std::optional<double>(50);
        ++m_index;
        if (!next)
            return std::nullopt;
        return Reading{*next, std::nullopt, std::nullopt, std::nullopt};
    }

private:
    std::string m_name = "scripted";
    std::vector<std::optional<double>> m_script;
    std::size_t m_index = 0;
};

nlohmann::json probe(std::vector<std::optional<double>> script, int reads)
{
    ManualUptimeClock clock;
    GPUReader reader({[script] {
                          GPUReader::Accelerators found;
                          found.push_back(std::make_unique<ScriptedAccelerator>(script));
                          return found;
                      },
                      &clock});
    return MetricsTimeline::gpuProbe(
        reader, [&clock] { clock.advance(1); }, reads);
}

TEST(MetricsTimelineGPU, ZerosHeldPublishedAndTheMedian)
{
    const auto held = probe({50, 0, 50, 50}, 4);
    EXPECT_EQ(held["publishedZeros"], 0);
    EXPECT_EQ(held["glitchesHeld"], 1);
    EXPECT_EQ(held["pass"], true);
    EXPECT_EQ(held["values"], (nlohmann::json{0.5, 0.5, 0.5, 0.5}));

    const auto twice = probe({50, 0, 0, 50}, 4);
    EXPECT_EQ(twice["publishedZeros"], 1);
    EXPECT_EQ(twice["pass"], false);

    const auto missing = probe({50, std::nullopt, 50, 50}, 4);
    EXPECT_EQ(missing["publishedZeros"], 0);

    const auto idle = probe({5, 5, 5, 5}, 4);
    EXPECT_EQ(idle["steadyLoad"], false);
    EXPECT_EQ(idle["pass"], false);

    const auto edge = probe({10, 10, 10, 10}, 4);
    EXPECT_EQ(edge["medianUtilization"], 0.1);
    EXPECT_EQ(edge["steadyLoad"], true);
    EXPECT_EQ(edge["reads"], 4);
    EXPECT_EQ(edge["criterion"], "P1-26: 60 reads under steady load publish 0 zeros");
}

bool gone(int pid)
{
    errno = 0;
    const bool noProcess = ::kill(pid, 0) == -1 && errno == ESRCH;
    errno = 0;
    const bool notOurChild = ::waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD;
    return noProcess && notOurChild;
}

TEST(MetricsTimelineLoad, AnInterruptLeavesNoChildAndNoZombie)
{
    if (!std::filesystem::exists("/usr/bin/yes"))
        GTEST_SKIP() << "no /usr/bin/yes";
    {
        YesSpawner missing("/nonexistent/yes");
        EXPECT_FALSE(missing.spawn());
    }
    YesSpawner spawner;
    const auto a = spawner.spawn();
    const auto b = spawner.spawn();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(::kill(*a, 0), 0);
    EXPECT_EQ(spawner.running().size(), 2u);
    YesSpawner::killChildren(); // what SIGINT and SIGTERM do first
    EXPECT_TRUE(gone(*a));
    EXPECT_TRUE(gone(*b));
    EXPECT_TRUE(spawner.running().empty());

    const auto c = spawner.spawn();
    ASSERT_TRUE(c);
    spawner.terminate(*c);
    EXPECT_TRUE(gone(*c));
}

} // namespace metrics_timeline_system_test
} // namespace qelvane

namespace qelvane {
namespace metrics_timeline_real_test {

// This machine as the real timeline sees it, scripted: the normal fixture, "yes" on top of the CPU list
// while the load lives, and a full process list with root and service-account rows when asked for.
class ScriptedSystem final : public MetricsProviding {
public:
    ScriptedSystem(MainLoop& loop, const AppClock& clock, const bool& yesAlive)
        : m_loop(loop), m_clock(clock), m_yes(yesAlive)
    {}
    std::string providerName() const override { return "system"; }
    void sample(MetricKinds kinds, Completion completion) override
    {
        MetricsSnapshot s = MetricsFixtures::snapshot(MetricsFixture::normal);
        s.timestamp = m_clock.now();
        if (m_yes) {
            ProcessRow yes;
            yes.pid = 4343;
            yes.name = "yes";
            yes.cpuPercent = 99;
            s.processes.topCPU.insert(s.processes.topCPU.begin(), yes);
        }
        if (kinds.contains(MetricKinds::allProcesses)) {
            std::vector<ProcessRow> all = s.processes.topCPU;
            all.push_back(metrics_timeline_system_test::row("systemd", 1, true, "root"));
            all.push_back(metrics_timeline_system_test::row("avahi-daemon", 700, true, "avahi"));
            all.push_back(metrics_timeline_system_test::row("dbus-daemon", 701, true, "messagebus"));
            s.processes.all = all;
        }
        m_loop.postAfter(
            std::chrono::milliseconds(5),
            [completion = std::move(completion), s = std::move(s)]() mutable { completion(std::move(s)); });
    }

private:
    MainLoop& m_loop;
    const AppClock& m_clock;
    const bool& m_yes;
};

class ScriptedLoad final : public LoadSpawner {
public:
    explicit ScriptedLoad(bool& alive) : m_alive(alive) {}
    std::optional<int> spawn() override
    {
        ++spawned;
        m_alive = true;
        return 4343;
    }
    void terminate(int) override { m_alive = false; }
    void terminateAll() override
    {
        ++endedAll;
        m_alive = false;
    }
    int spawned = 0;
    int endedAll = 0;

private:
    bool& m_alive;
};

class QuickWorker final : public Executor {
public:
    explicit QuickWorker(MainLoop& loop) : m_loop(loop) {}
    void submit(Task job) override { m_loop.post(std::move(job)); }
    void submitAfter(Duration delay, Task job) override { m_loop.postAfter(delay, std::move(job)); }
    bool isCurrent() const override { return m_loop.isLoopThread(); }

private:
    MainLoop& m_loop;
};

TEST(MetricsTimelineReal, TheCulpritAndTheProcessListOnAScriptedMachine)
{
    VirtualMainLoop loop;
    bool yesAlive = false;
    auto clock = std::make_unique<LoopDateClock>(loop);
    const LoopDateClock* wall = clock.get();
    MetricsTimeline::Setup setup(
        loop, std::move(clock), [wall] { return wall->now(); }, nullptr, std::make_unique<QuickWorker>(loop),
        [&yesAlive](Executor&, MainLoop& l, const AppClock& c) -> std::unique_ptr<MetricsProviding> {
            return std::make_unique<ScriptedSystem>(l, c, yesAlive);
        });
    setup.scenario = "real";
    ASSERT_TRUE(setup.real());
    ScriptedLoad load(yesAlive);
    std::ostringstream out;
    const nlohmann::json report = MetricsTimeline::timeline(
        setup, [&loop] { loop.advanceBy(std::chrono::seconds(1)); }, out, &load);
    EXPECT_EQ(report["seconds"], 70);
    EXPECT_EQ(report["provider"], "system");
    EXPECT_EQ(load.spawned, 1);
    EXPECT_EQ(load.endedAll, 1);
    EXPECT_FALSE(yesAlive);
    std::map<std::string, nlohmann::json> byName;
    for (const auto& check : report["checks"])
        byName[check["name"].get<std::string>()] = check;
    const auto passes = [&](const std::string& name) {
        EXPECT_TRUE(byName.contains(name)) << name;
        return byName.contains(name) && byName[name]["pass"].get<bool>();
    };
    EXPECT_TRUE(passes("yes enters the culprit list within 6 s (P0-04)"))
        << byName["yes enters the culprit list within 6 s (P0-04)"];
    EXPECT_TRUE(passes("culprit drops yes within 6 s after kill (P0-04)"));
    EXPECT_TRUE(passes("search covers every process: systemd found (P0-12)"));
    EXPECT_TRUE(passes("root rows merged on the Processes tab, pid 1 listed (P1-37)"));
    EXPECT_TRUE(passes("service-account processes merged too: avahi-daemon found by search (P1-37)"));
    EXPECT_TRUE(passes("no ps fallback without a process list: no root rows on Overview or closed (P1-37)"));
    EXPECT_FALSE(byName.contains("cpuTemperature history has a gap after sensors stop"));
    std::istringstream lines(out.str());
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    ASSERT_EQ(rows.size(), 70u);
    EXPECT_NE(rows[18].find("spawned yes pid 4343"), std::string::npos) << rows[18];
}

} // namespace metrics_timeline_real_test
} // namespace qelvane
