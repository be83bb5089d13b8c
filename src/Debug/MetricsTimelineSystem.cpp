#include "Model/AppModel.h"
#include "Model/Notifications/AlertRules.h"
#include "Core/Runtime/RealTimeMainLoop.h"
#include "Core/Runtime/SerialExecutor.h"
#include "Core/Util/JSONOutput.h"
#include "Debug/LoadSpawner.h"
#include "Debug/MetricsTimeline.h"
#include "Metrics/Providers/SystemMetricsProvider.h"
#include "Metrics/Readers/GPU/GPUReader.h"
#include "Metrics/Store/MetricsStore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <ostream>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

namespace qelvane {

namespace metrics_timeline_system {

using namespace std::chrono_literals;

// A model on this machine's readers with in-memory settings, unstarted.
std::unique_ptr<AppModel> systemModel(MainLoop& loop)
{
    return std::make_unique<AppModel>(AppModel::Parts{
        .loop = loop,
        .store = DefaultsStore::ephemeral({}),
        .clock = std::make_unique<SystemClock>(),
        .samplingWorker = std::make_unique<SerialExecutor>("timeline-sampling"),
        .makeProvider = [](Executor&, MainLoop& l, const AppClock&) -> std::unique_ptr<MetricsProviding> {
            return std::make_unique<SystemMetricsProvider>(l);
        },
    });
}

std::string percentText(double percent)
{
    std::string text = MetricsTimeline::decimalText(percent);
    if (text.ends_with(".0"))
        text.resize(text.size() - 2);
    return text + "%";
}

} // namespace metrics_timeline_system

std::optional<int> MetricsTimeline::culpritRank(const std::vector<ProcessRow>& topCPU, std::string_view name)
{
    const std::size_t head = std::min<std::size_t>(5, topCPU.size());
    const auto inHead = std::find_if(topCPU.begin(), topCPU.begin() + static_cast<std::ptrdiff_t>(head),
                                     [&](const ProcessRow& row) { return row.name == name; });
    if (inHead == topCPU.begin() + static_cast<std::ptrdiff_t>(head))
        return std::nullopt;
    return static_cast<int>(inHead - topCPU.begin()) + 1;
}

bool MetricsTimeline::culpritDropped(const ProcessMetrics& processes, std::string_view name)
{
    // Empty lists say nothing about whether it left.
    if (processes.topCPU.empty() && processes.topMemory.empty())
        return false;
    return std::none_of(processes.topCPU.begin(), processes.topCPU.end(),
                        [&](const ProcessRow& row) { return row.name == name; });
}

MetricsTimeline::ProcessSearch MetricsTimeline::processSearch(
    const std::vector<ProcessRow>& all, const std::function<std::size_t(std::string_view)>& searchCount)
{
    ProcessSearch s;
    s.systemdFound = searchCount("systemd");
    s.all = all.size();
    std::set<std::string> accounts;
    std::optional<std::string> firstService;
    for (const ProcessRow& row : all) {
        s.pidOneListed = s.pidOneListed || row.pid == 1;
        if (!row.isPrivileged)
            continue;
        ++s.rootRows;
        if (row.user && *row.user == "root")
            continue;
        ++s.serviceRows;
        if (row.user)
            accounts.insert(*row.user);
        if (!firstService || row.name < *firstService)
            firstService = row.name;
    }
    s.accounts.assign(accounts.begin(), accounts.end());
    if (firstService) {
        s.serviceName = *firstService;
        s.serviceListed = true;
        s.serviceFound = searchCount(s.serviceName);
    }
    return s;
}

std::vector<MetricsTimeline::Check> MetricsTimeline::searchChecks(const ProcessSearch& s)
{
    std::string names;
    for (std::size_t i = 0; i < s.accounts.size() && i < 6; ++i)
        names += (i ? ", " : "") + s.accounts[i];
    const std::string service = s.serviceName.empty() ? "?" : s.serviceName;
    return {
        {"search covers every process: systemd found (P0-12)", s.systemdFound > 0,
         std::to_string(s.systemdFound) + " rows, all = " + std::to_string(s.all)},
        {"root rows merged on the Processes tab, pid 1 listed (P1-37)", s.rootRows > 0 && s.pidOneListed,
         std::to_string(s.rootRows) + " root rows"},
        {"service-account processes merged too: " + service + " found by search (P1-37)",
         s.serviceRows > 0 && s.serviceListed && s.serviceFound > 0,
         std::to_string(s.serviceRows) + " rows of " + std::to_string(s.accounts.size()) + " accounts (" + names +
             "), search " + service + ": " + std::to_string(s.serviceFound)},
    };
}

std::optional<double> MetricsTimeline::soakPercent(double cpuBefore, double cpuAfter, double wallSeconds)
{
    const double percent = JSONOutput::roundedDecimal((cpuAfter - cpuBefore) / wallSeconds * 10'000, 0) / 100;
    if (!std::isfinite(percent))
        return std::nullopt;
    return JSONOutput::roundedDecimal(percent, 2);
}

double MetricsTimeline::processCPUSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1'000'000;
}

int MetricsTimeline::soak(int seconds, std::ostream& out)
{
    using namespace std::chrono_literals;
    RealTimeMainLoop loop;
    auto model = metrics_timeline_system::systemModel(loop);
    AppSettings& settings = model->settings();
    const auto profile = [&settings](bool needs) {
        settings.menuBar.textMetric.set(needs ? MenuBarTextMetric::cpuTemperature : MenuBarTextMetric::none);
        settings.menuBar.speedSource.set(needs ? LoadSource::busiest : LoadSource::cpu);
        settings.notifications.highTemperature.set(needs);
        settings.mascot.stateReactions.set(needs);
    };
    profile(false);
    MetricsStore& store = model->metrics();
    std::string phase = "warmup";
    std::map<std::string, std::int64_t> passes;
    store.setOnApply([&](MetricKinds kinds) { ++passes[phase + ":" + kinds.names()]; });
    store.start();
    loop.runFor(5s);
    nlohmann::json report = nlohmann::json::object();
    for (const auto& [key, needs] : {std::pair{"A_lean", false}, {"B_needs", true}, {"A_lean_again", false}}) {
        profile(needs);
        phase = key;
        loop.runFor(2s);
        const double before = processCPUSeconds();
        const auto start = std::chrono::steady_clock::now();
        loop.runFor(std::chrono::seconds(seconds));
        const double after = processCPUSeconds();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto percent = soakPercent(before, after, wall);
        report[key] = {{"cpuPercent", percent ? nlohmann::json(*percent) : nlohmann::json(nullptr)},
                       {"needs", store.menuBarNeeds().names()},
                       {"gpuSampled", store.gpu().has_value()},
                       {"tempSampled", store.thermal().cpuC.has_value()}};
    }
    store.stop();
    nlohmann::json samples = nlohmann::json::object();
    for (const auto& [key, count] : passes)
        if (!key.starts_with("warmup"))
            samples[key] = count;
    report["samples"] = samples;
    report["seconds"] = seconds;
    // The soak checks nothing; only a report that cannot be printed fails it.
    return exitCode(true, printReport(report, out));
}

nlohmann::json MetricsTimeline::gpuProbe(GPUReader& reader, const std::function<void()>& wait, int reads)
{
    std::vector<double> values;
    for (int i = 0; i < reads; ++i) {
        if (i > 0 && wait)
            wait();
        const auto sample = reader.sample();
        values.push_back(sample ? JSONOutput::roundedDecimal(sample->utilization, 3) : -1.0);
    }
    if (wait)
        wait();
    const auto zeros = std::count(values.begin(), values.end(), 0.0);
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? -1 : sorted[sorted.size() / 2];
    const bool steady = median >= 0.1;
    return {{"reads", values.size()},
            {"publishedZeros", zeros},
            {"glitchesHeld", reader.glitchesHeld()},
            {"medianUtilization", median},
            {"steadyLoad", steady},
            {"criterion", "P1-26: 60 reads under steady load publish 0 zeros"},
            {"pass", zeros == 0 && steady},
            {"values", values}};
}

int MetricsTimeline::gpuProbe(std::ostream& out)
{
    auto reader = GPUReader::live();
    RealTimeMainLoop loop;
    const nlohmann::json report = gpuProbe(*reader, [&loop] { loop.runFor(std::chrono::seconds(1)); });
    const bool printed = printReport(report, out);
    return exitCode(report.value("pass", false), printed);
}

MetricsTimeline::CulpritRecord MetricsTimeline::culpritRecord(double t, const Alert& alert,
                                                              const std::vector<ProcessRow>& busiest,
                                                              std::optional<double> age,
                                                              const std::function<bool(int pid)>& alive)
{
    CulpritRecord r;
    r.t = tenths(t);
    r.title = alert.title;
    r.body = alert.body;
    for (std::size_t i = 0; i < busiest.size() && i < 5; ++i)
        r.latestProcessSample.push_back(busiest[i].name + " (" + std::to_string(busiest[i].pid) + ") " +
                                        metrics_timeline_system::percentText(busiest[i].cpuPercent));
    if (age)
        r.processSampleAgeSeconds = JSONOutput::roundedDecimal(*age, 1);
    if (!busiest.empty()) {
        r.namedIsBusiest = alert.body.find(busiest.front().name + " is the busiest") != std::string::npos;
        r.namedPidRunning = alive && alive(busiest.front().pid);
    }
    return r;
}

nlohmann::json MetricsTimeline::culpritRecordJSON(const CulpritRecord& r)
{
    return {{"t", r.t},
            {"title", r.title},
            {"body", r.body},
            {"latestProcessSample", r.latestProcessSample},
            {"processSampleAgeSeconds",
             r.processSampleAgeSeconds ? nlohmann::json(*r.processSampleAgeSeconds) : nlohmann::json(-1)},
            {"namedIsBusiestInLatestSample", r.namedIsBusiest},
            {"namedPidRunningAtFireTime", r.namedPidRunning}};
}

bool MetricsTimeline::culpritPass(const std::optional<CulpritRecord>& record)
{
    if (!record || !record->processSampleAgeSeconds)
        return false;
    const double age = *record->processSampleAgeSeconds;
    return record->namedIsBusiest && record->namedPidRunning && age >= 0 && age <= 5;
}

int MetricsTimeline::loadCount(long cores) { return static_cast<int>(std::clamp(cores - 2, 2L, 8L)); }

int MetricsTimeline::culprit(std::ostream& out)
{
    using namespace std::chrono_literals;
    RealTimeMainLoop loop;
    auto model = metrics_timeline_system::systemModel(loop);
    AppSettings& settings = model->settings();
    settings.notifications.highCPU.set(true);
    settings.notifications.highCPUThreshold.set(0.6);
    model->samplingPolicy().highCPUSustain = 20;
    AlertPreferences preferences = AlertPreferences::from(settings.notifications);
    preferences.highCPUSustain = 20;
    AlertRules rules(preferences, "Vadiz");
    MetricsStore& store = model->metrics();
    const Date start = Date::now();
    std::optional<CulpritRecord> record;
    store.addObserver([&](const MetricsSnapshot& sample) {
        const Date now = Date::now();
        for (const AlertDecision& decision : rules.evaluate(sample, now, false)) {
            const Alert* alert = decision.alert();
            if (!alert || alert->kind != AlertKind::highCPU)
                continue;
            record = culpritRecord(now.secondsSince(start), *alert, sample.processes.topCPUExcludingSelf(),
                                   store.age(MetricKinds::processes, now), [](int pid) { return ::kill(pid, 0) == 0; });
        }
    });
    store.start();
    loop.runFor(3s);

    YesSpawner yes;
    int launched = 0;
    for (int i = 0, n = loadCount(::sysconf(_SC_NPROCESSORS_ONLN)); i < n; ++i)
        launched += yes.spawn() ? 1 : 0;

    nlohmann::json timeline = nlohmann::json::array();
    for (int poll = 0; poll < 45 && !record; ++poll) {
        loop.runFor(1s);
        const Date now = Date::now();
        const auto age = store.age(MetricKinds::processes, now);
        const auto& top = store.processes().topCPU;
        timeline.push_back(
            {{"t", tenths(now.secondsSince(start))},
             {"demand", "menuBar"},
             {"cpu", JSONOutput::roundedDecimal(store.cpu().total, 3)},
             {"needs", store.menuBarNeeds().names()},
             {"processAge", age ? nlohmann::json(JSONOutput::roundedDecimal(*age, 1)) : nlohmann::json(nullptr)},
             {"topCPU",
              top.empty() ? nlohmann::json(nullptr)
                          : nlohmann::json(top.front().name + " " +
                                           metrics_timeline_system::percentText(top.front().cpuPercent))}});
    }
    yes.terminateAll();
    store.stop();
    const bool pass = culpritPass(record);
    const nlohmann::json report = {{"scenario", "culprit"},
                                   {"yesProcesses", launched},
                                   {"timeline", timeline},
                                   {"alert", record ? culpritRecordJSON(*record) : nlohmann::json(nullptr)},
                                   {"pass", pass}};
    return exitCode(pass, printReport(report, out));
}

} // namespace qelvane
