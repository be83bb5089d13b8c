#include "Model/AppModel.h"
#include "Model/ShellStatus.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/Components/FormStepper.h"
#include "UI/Screens/Settings/SettingsRows.h"

namespace qelvane {

using namespace views;
using namespace settingsrows;

namespace {

// The stepper (only while its switch is on), then the switch. Turning the switch off keeps the value.
View thresholdGroup(Setting<bool>& on, const std::string& label, Binding<double> value,
                    const SettingsRules::StepperSpec& spec, std::function<std::string(double)> format)
{
    Children parts;
    if (on.get())
        parts.add(
            FormStepper{std::move(value), spec.lower, spec.upper, spec.step, std::move(format), label + " threshold"});
    parts.add(toggle(on, label));
    return HStack(VAlign::center, 6, std::move(parts));
}

} // namespace

View SettingsNotificationsSection::body(Ctx&) const
{
    NotificationSettings& n = model->settings().notifications;
    GeneralSettings& general = model->settings().general;
    const bool denied = model->shell().notifications.get() == NotificationPermission::denied;
    // Untracked, like the tray text's choices: a battery does not come and go with a sample.
    const bool hasBattery = model->metrics().peekBattery().has_value();
    const int enabled = SettingsRules::enabledNotifications(n, general, hasBattery);
    return FormDisclosureSection{
        .symbol = "bell",
        .title = "Notifications",
        .summary =
            SettingsRules::notificationsSummary(enabled, denied, SettingsRules::offeredNotifications(hasBattery)),
        .isExpanded = isExpanded,
        .content =
            [model = model, denied, hasBattery] {
                NotificationSettings& n = model->settings().notifications;
                GeneralSettings& general = model->settings().general;
                std::vector<View> rows;
                if (denied) {
                    View open = FormButton{.variant = FormButton::Variant::plain(Theme::Palette::cpu().ink),
                                           .label = Text("Open"),
                                           .action = [model] { model->actions().openNotificationSettings(); }};
                    if (!model->actions().canOpenNotificationSettings())
                        open = open.environment<IsEnabledKey>(false).help(AppActions::kNoNotificationSettingsHelp);
                    rows.push_back(row("bell.slash", "Notifications unavailable",
                                       "No notification service answers on this desktop", std::move(open)));
                }
                rows.push_back(row("cpu", "High CPU", SettingsRules::highCPUCaption(n.highCPU.get()),
                                   thresholdGroup(n.highCPU, "High CPU", bind(n.highCPUThreshold),
                                                  SettingsRules::kHighCPUStepper, SettingsRules::highCPUText)));
                rows.push_back(row("flame", "Running hot", std::nullopt, toggle(n.highTemperature, "Running hot")));
                if (hasBattery) {
                    rows.push_back(row("battery.25percent", "Battery low", std::nullopt,
                                       thresholdGroup(n.batteryLow, "Battery low", bindAsDouble(n.batteryLowThreshold),
                                                      SettingsRules::kBatteryStepper, SettingsRules::batteryText)));
                    rows.push_back(row("battery.100percent.bolt", "Fully charged", std::nullopt,
                                       toggle(n.batteryFull, "Fully charged")));
                }
                rows.push_back(
                    row("internaldrive", "Disk almost full", std::nullopt,
                        thresholdGroup(n.diskAlmostFull, "Disk almost full", bindAsDouble(n.diskFreeThresholdGB),
                                       SettingsRules::kDiskStepper, SettingsRules::diskText)));
                rows.push_back(row("memorychip", "Memory pressure critical", std::nullopt,
                                   toggle(n.memoryCritical, "Memory pressure")));
                rows.push_back(
                    row("rosette", "Achievements", std::nullopt, toggle(n.achievementUnlocked, "Achievements")));
                rows.push_back(row("flame.circle", "Streak reminder", "8 PM, before your streak breaks",
                                   toggle(general.checkInReminders, "Streak reminder")));
                return divided(std::move(rows));
            },
    };
}

View SettingsAdvancedSection::body(Ctx&) const
{
    return FormDisclosureSection{
        .symbol = "slider.horizontal.3",
        .title = "Advanced",
        .summary = "Animation, energy, lists",
        .isExpanded = isExpanded,
        .content =
            [model = model] {
                MenuBarSettings& menuBar = model->settings().menuBar;
                MascotSettings& mascot = model->settings().mascot;
                MonitoringSettings& monitoring = model->settings().monitoring;
                return divided({
                    row("film.stack", "Max frame rate", std::nullopt,
                        segmentedControl<std::int64_t>(menuBar.maxFPS, "Max frame rate",
                                                       {{12, "12"}, {18, "18"}, {24, "24"}})),
                    row("leaf", "Save energy", "10 fps on low battery or in power-saver mode",
                        toggle(menuBar.saveEnergy, "Save energy")),
                    row("pause", "Pause animation", "A still pose for the current mood",
                        toggle(menuBar.pauseAnimation, "Pause animation")),
                    row("figure.walk.motion", "Animate with reduced motion", std::nullopt,
                        toggle(menuBar.animateWithReduceMotion, "Animate with reduced motion")),
                    row("moon.zzz", "Nap when idle", std::nullopt, toggle(mascot.sleepWhenIdle, "Nap when idle")),
                    row("square.grid.3x3", "Per-core CPU", std::nullopt,
                        toggle(monitoring.showPerCoreCPU, "Per-core CPU")),
                    row("list.number", "Process rows", std::nullopt,
                        segmentedControl<std::int64_t>(monitoring.processListSize, "Process rows",
                                                       {{5, "5"}, {8, "8"}, {12, "12"}, {15, "15"}})),
                });
            },
    };
}

} // namespace qelvane
