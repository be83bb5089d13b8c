#include "App/Notifications/AlertRules.h"
#include "Debug/LoadSpawner.h"
#include "Debug/MetricsTimeline.h"
#include "Metrics/Models/ProcessMetrics.h"
#include "Metrics/Readers/GPUReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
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
    EXPECT_EQ(checks[2].detail, "9 rows of 7 accounts (avahi, colord, geoclue, messagebus, polkitd, rtkit), search "
                                "avahi-daemon: 1");

    const auto bare = MetricsTimeline::searchChecks(MetricsTimeline::processSearch({row("bash")}, [](std::string_view) { return 0; }));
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
    EXPECT_EQ(MetricsTimeline::culpritRecordJSON(MetricsTimeline::culpritRecord(1, alert, busiest, std::nullopt, alive))
                  ["processSampleAgeSeconds"],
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
    for (const auto& [cores, count] : std::vector<std::pair<long, int>>{{1, 2}, {4, 2}, {5, 3}, {8, 6}, {10, 8}, {12, 8}, {16, 8}})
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
    return MetricsTimeline::gpuProbe(reader, [&clock] { clock.advance(1); }, reads);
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
