#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Core/Settings/LoadSource.h"
#include "Core/Settings/MenuBarTextMetric.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qelvane {

class GeneralSettings;
class NotificationSettings;
struct AppInfo;

// What the Settings screen works out from the settings without drawing: the notifications summary, the
// threshold steppers, the captions that come and go, the sensitivity slider's mapping and curve, the
// Overview card chips and the about block's version line.
namespace SettingsRules {

// Notifications.
constexpr int kNotificationSwitches = 8;
// How many of the switches shown are on: seven alert kinds and the streak reminder, the two battery alerts
// only on a computer with a battery (without one they are not shown, so they do not count).
int enabledNotifications(const NotificationSettings& notifications, const GeneralSettings& general,
                         bool hasBattery = true);
// How many switches the section shows: 8, or 6 without a battery.
int offeredNotifications(bool hasBattery);
// "Off" when none is on (blocked or not), "Unavailable" when no notification service answers, else "3 of 8 on"
// (of `total`, the switches shown).
std::string notificationsSummary(int enabled, bool denied, int total = kNotificationSwitches);

// A threshold stepper: its range, step and how it shows a value.
struct StepperSpec {
    double lower;
    double upper;
    double step;
};
constexpr StepperSpec kHighCPUStepper{0.5, 0.99, 0.05};
constexpr StepperSpec kBatteryStepper{5, 50, 5};
constexpr StepperSpec kDiskStepper{5, 100, 5};
std::string highCPUText(double fraction); // "90%"
std::string batteryText(double percent); // "15%"
std::string diskText(double gigabytes); // "10 GB"
// What an Int setting seen as a Double stores: the value truncated toward zero; none for a value that is
// not a number or does not fit.
std::optional<std::int64_t> truncatedInt(double value);

// Captions that depend on a value.
std::optional<std::string> showMascotCaption(bool showMascot);
// Under the text choice when the tray in use draws no text beside icons.
inline constexpr const char* kTrayDrawsNoTextCaption = "This tray shows icons only: the text is in its tooltip";
std::optional<std::string> speedSourceCaption(LoadSource source);
std::optional<std::string> highCPUCaption(bool on);

// Sensitivity: the slider shows p = 2(1 - s), from Calm (0, s = 1) to Hyper (1, s = 0.5).
double positionFromSensitivity(double sensitivity);
double sensitivityFromPosition(double position);
std::string sensitivitySubtitle(double sensitivity);
// The curve of a w × h box: y(x) = h - (h - 2) x^s - 1, y down; x is clamped to 0...1.
double curveY(double x, double sensitivity, double height);
struct CurvePoint {
    double x;
    double y;
    bool operator==(const CurvePoint&) const = default;
};
// The 25 points of the line, x from 0 to w in 24 equal steps.
std::vector<CurvePoint> curvePoints(double sensitivity, double width, double height);
// Where the dot for the current load sits; a load outside 0...1 (or not a number) is clamped.
CurvePoint loadMarker(double load, double sensitivity, double width, double height);

// Overview card chips.
std::string cardID(MetricDetail detail);
// cpu, memory, network, disk, gpu, heat, battery, qelReport, weather.
const std::vector<MetricDetail>& defaultChipCards();
int visibleCards(const std::vector<MetricDetail>& cards, const std::vector<std::string>& hidden);
std::string chipCount(const std::vector<MetricDetail>& cards, const std::vector<std::string>& hidden); // "9 of 9"
// A click: a shown card's id goes to the end of the list, a hidden card's id leaves it everywhere.
std::vector<std::string> toggledChip(const std::vector<std::string>& hidden, const std::string& id);
// The cards this computer can show, in order: a kind it has nothing for (a GPU card without a GPU) is
// neither offered nor counted.
std::vector<MetricDetail> offeredChipCards(const std::vector<MetricDetail>& cards,
                                           const std::function<bool(const std::string& id)>& available);
// The "Text next to mascot" choices: GPU % only with a GPU, CPU temp only with a temperature and Battery %
// only with a battery, but the current choice always stays, so the menu still names it.
std::vector<std::pair<MenuBarTextMetric, std::string>> textMetricChoices(bool hasGPU, bool hasBattery,
                                                                         MenuBarTextMetric current,
                                                                         bool hasTemperature = true);
// Whether the "Text position" row shows: only with a text chosen and a tray that draws text beside icons
// (`trayDrawsText` absent: not known yet, so it shows).
bool showsTextPosition(MenuBarTextMetric metric, std::optional<bool> trayDrawsText);
// The chips' three rows: the first four cards, the next three, the rest.
std::array<std::vector<MetricDetail>, 3> chipRows(const std::vector<MetricDetail>& cards);

// About.
std::string versionText(const AppInfo& info); // "Version 2.1.0 (42)"

} // namespace SettingsRules

} // namespace qelvane
