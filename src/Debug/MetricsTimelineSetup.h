#pragma once

#include "Model/AppModel.h"
#include "Model/Notifications/AlertRules.h"
#include "Debug/MetricsTimeline.h"
#include "Metrics/Providers/MockMetricsProvider.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// What the metrics timelines share: a wired, unstarted model around the mock provider (live, seed 7), the
// alert rules, a log of every sampling pass and of every posted alert, and the scripted panel flag.
struct MetricsTimeline::Setup {
    struct Entry {
        double t = 0;
        MetricKinds kinds;
        Date date;
    };

    MainLoop& loop;
    std::string scenario; // as passed, for the report
    std::function<Date()> wallNow;
    StatusTextSource statusTextSource;
    std::string providerName;
    MockMetricsProvider* mock = nullptr;
    std::unique_ptr<AppModel> model;
    std::optional<AlertRules> rules;
    Date start;
    std::vector<Entry> log;
    std::map<std::string, std::int64_t> samplesByKind;
    std::vector<std::string> alerts;
    bool panelOpen = false;

    // `clock` is the model's; `wallNow` dates the logs and times t() (both follow the loop in tests). With
    // `provider` the model samples through it ("real", named by its providerName) instead of the mock.
    using ProviderFactory = AppModel::ProviderFactory;
    Setup(MainLoop& loop, std::unique_ptr<AppClock> clock, std::function<Date()> wallNow, StatusTextSource statusText,
          std::unique_ptr<Executor> worker, ProviderFactory provider = nullptr);
    bool real() const { return mock == nullptr; }
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    // Seconds since the start, to one decimal.
    double t() const;
    // The tray text beside the mascot, "–" when the metric has nothing to show.
    std::string statusText() const;
    // The mock's pinned values: CPU its own, this GPU load and CPU temperature, thermal state nominal.
    void pin(double gpu, double cpuC);
    // The report of a timeline: scenario, provider, seconds, pass, checks, alerts, samplesByKind.
    nlohmann::json report(int seconds, const std::vector<Check>& checks) const;
};

} // namespace qelvane
