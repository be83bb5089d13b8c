#pragma once

#include "Model/Notifications/AlertRules.h"
#include "Core/Events/AppEvent.h"
#include "Metrics/Models/MetricsSnapshot.h"
#include "Metrics/Providers/MetricsFixture.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// --simulate-notifications: twenty scripted steps (6,784 simulated seconds) through the alert rules,
// printing every decision with the rules' limits and two checks (the High CPU culprit is the busiest
// process of its sample; a long nominal build posts nothing). Nothing is posted; nothing sleeps.
namespace NotificationSimulation {

struct Step {
    std::string label;
    int seconds = 0;
    MetricsFixture fixture = MetricsFixture::normal;
    bool panelOpen = false;
    std::vector<AppEvent> events;
    std::function<void(MetricsSnapshot&)> tweak;
    std::function<void(MetricsSnapshot&, int t)> timedTweak;
};

// The twenty steps in order.
std::vector<Step> script();
// The rules under test: every switch on, High CPU at 0.9 for 120 s, battery low at 15 %, disk at 10 GB.
AlertRules rules();

// "01:12:24".
std::string clock(int seconds);
// One decision at a tick as its report row; `sample` is the tick's sample (for High CPU posts).
nlohmann::json row(int t, const std::string& step, const AlertDecision& decision, const MetricsSnapshot& sample);

// Runs the steps through the rules and returns the report.
nlohmann::json report(const std::vector<Step>& steps, AlertRules rules);

// Prints the report; 0 when it was printed and both checks passed, else 1.
int run(std::ostream& out);
int run(std::ostream& out, const std::vector<Step>& steps);

} // namespace NotificationSimulation
} // namespace qelvane
