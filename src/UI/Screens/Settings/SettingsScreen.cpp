#include "UI/Screens/Settings/SettingsScreen.h"

#include "Model/AppModel.h"
#include "Model/ShellStatus.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/ScrollView.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/PanelPageHeight.h"
#include "UI/Screens/Settings/SettingsAbout.h"
#include "UI/Screens/Settings/SettingsUpdates.h"
#include "UI/Screens/Settings/SettingsCardChips.h"
#include "UI/Screens/Settings/SettingsMenuBarPreview.h"
#include "UI/Screens/Settings/SettingsRows.h"
#include "UI/Screens/Settings/SettingsSensitivityRow.h"
#include "UI/Screens/Settings/SettingsWeatherSection.h"

namespace qelvane {

using namespace views;
using namespace settingsrows;

namespace {

SettingsScreen::ShortcutFieldMaker& shortcutFieldMaker()
{
    static SettingsScreen::ShortcutFieldMaker maker;
    return maker;
}

// The shortcut's keycaps on a capsule, for hosts that have no recorder.
View keycapsOnly(AppModel& model)
{
    std::string text;
    for (const std::string& cap : model.shell().hotKeyKeycaps.get())
        text += (text.empty() ? "" : " ") + cap;
    const Shape capsule = Shape::capsule();
    return Text(text)
        .font(Theme::Typography::label())
        .foregroundStyle(Hierarchy::secondary)
        .padding(EdgeInsets{0, 10, 0, 10})
        .frame(std::nullopt, 24)
        .background(ZStack(
            {capsule.fill(Theme::Surface::controlFill()), capsule.strokeBorder(Theme::Surface::hairline(), 0.5)}))
        .opacity(model.settings().general.globalShortcutEnabled.get() ? 1 : 0.5);
}

} // namespace

void SettingsScreen::installShortcutField(ShortcutFieldMaker maker) { shortcutFieldMaker() = std::move(maker); }

void SettingsScreen::expandOnAppear(bool expandAll, Local& local)
{
    if (!expandAll)
        return;
    local.notificationsOpen.set(true);
    local.advancedOpen.set(true);
}

Binding<bool> SettingsScreen::revealingOnOpen(Observable<bool>& open, ScrollController* scroll, const char* key)
{
    return Binding<bool>::through({.get = [&open] { return open.get(); },
                                   .peek = [&open] { return open.peek(); },
                                   .set =
                                       [&open, scroll, key](bool value) {
                                           open.set(value);
                                           // The section opens at the bottom of the page, below sight.
                                           if (value && scroll)
                                               scroll->reveal(Key(std::string(key)));
                                       },
                                   .source = &open,
                                   .mapping = "settings.reveal"});
}

View SettingsScreen::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const bool expandAll = cx.env<SettingsExpandAllKey>();
    // The first evaluation applies the rule at once, so a capture (one layout, no appear pass) shows the
    // sections open; later appearances apply it through onAppear.
    if (local.firstEvaluation) {
        local.firstEvaluation = false;
        expandOnAppear(expandAll, local);
    }
    Children parts;
    parts.add(SettingsMenuBarPreview{});
    parts.add(SettingsGeneralSection{model});
    parts.add(SettingsMenuBarSection{model});
    parts.add(SettingsMascotSection{model});
    parts.add(View(SettingsWeatherSection{}).id(Key(std::string(weatherKey))));
    parts.add(SettingsDisplaySection{model});
    ScrollController* scroll = cx.env<EnclosingScrollKey>();
    parts.add(VStack(
        HAlign::center, disclosureSpacing,
        {View(SettingsNotificationsSection{model, revealingOnOpen(local.notificationsOpen, scroll, notificationsKey)})
             .id(Key(std::string(notificationsKey))),
         View(SettingsAdvancedSection{model, revealingOnOpen(local.advancedOpen, scroll, advancedKey)})
             .id(Key(std::string(advancedKey)))}));
    parts.add(SettingsUpdates{});
    parts.add(SettingsAbout{});
    return pageHeight(VStack(HAlign::leading, spacing, std::move(parts))
                          .padding(EdgeInsets{topPadding, 0, 0, 0})
                          .onAppear([&local, expandAll] { expandOnAppear(expandAll, local); }),
                      "settings");
}

View SettingsGeneralSection::body(Ctx&) const
{
    const SettingsScreen::ShortcutFieldMaker& maker = shortcutFieldMaker();
    View recorder = layoutQAFrame(maker ? maker(*model) : keycapsOnly(*model), "settings.shortcut");
    return FormSection{
        .title = "General",
        .content =
            [model = model, recorder] {
                GeneralSettings& general = model->settings().general;
                MonitoringSettings& monitoring = model->settings().monitoring;
                return divided({
                    row("power", "Launch at login", std::nullopt, toggle(general.launchAtLogin, "Launch at login")),
                    row("circle.lefthalf.filled", "Appearance", std::nullopt,
                        segmentedControl<AppearancePreference>(general.appearance, "Appearance",
                                                               {{AppearancePreference::system, "Auto"},
                                                                {AppearancePreference::light, "Light"},
                                                                {AppearancePreference::dark, "Dark"}})),
                    row("keyboard", "Shortcut", std::nullopt,
                        HStack(VAlign::center, 6,
                               {recorder, toggle(general.globalShortcutEnabled, "Open with shortcut")})),
                    row("timer", "Update every", std::nullopt,
                        segmentedControl<double>(monitoring.updateInterval, "Update every",
                                                 {{1.0, "1s"}, {2.0, "2s"}, {3.0, "3s"}, {5.0, "5s"}})),
                });
            },
    };
}

View SettingsMenuBarSection::body(Ctx&) const
{
    return FormSection{
        .title = "Tray",
        .content =
            [model = model] {
                MenuBarSettings& menuBar = model->settings().menuBar;
                std::vector<View> rows;
                rows.push_back(row("pawprint", "Show mascot",
                                   SettingsRules::showMascotCaption(menuBar.showMascot.get()),
                                   toggle(menuBar.showMascot, "Show mascot")));
                // Some trays show the icon alone; the text is then only in its tooltip.
                const bool trayDrawsNoText = model->shell().trayDrawsText.get() == std::optional<bool>(false);
                rows.push_back(row("textformat", "Text next to mascot",
                                   trayDrawsNoText ? std::optional<std::string>(SettingsRules::kTrayDrawsNoTextCaption)
                                                   : std::nullopt,
                                   menu<MenuBarTextMetric>(
                                       menuBar.textMetric, "Text next to mascot",
                                       // Untracked: a GPU or battery does not come and go with a
                                       // sample, and the section need not redraw on each one.
                                       SettingsRules::textMetricChoices(
                                           model->metrics().peekGPU().has_value(),
                                           model->metrics().peekBattery().has_value(), menuBar.textMetric.get(),
                                           model->metrics().peekThermal().hottestC().has_value()))));
                // A tray that draws no text has no side to put it on.
                if (SettingsRules::showsTextPosition(menuBar.textMetric.get(), model->shell().trayDrawsText.get()))
                    rows.push_back(row("arrow.left.and.right", "Text position", std::nullopt,
                                       segmentedControl<MenuBarTextPosition>(menuBar.textPosition, "Text position",
                                                                             {{MenuBarTextPosition::left, "Left"},
                                                                              {MenuBarTextPosition::right, "Right"}})));
                rows.push_back(row("speedometer", "Speed follows",
                                   SettingsRules::speedSourceCaption(menuBar.speedSource.get()),
                                   menu<LoadSource>(menuBar.speedSource, "Speed follows",
                                                    {{LoadSource::cpu, "CPU"},
                                                     {LoadSource::gpu, "GPU"},
                                                     {LoadSource::memory, "Memory"},
                                                     {LoadSource::network, "Network"},
                                                     {LoadSource::busiest, "Busiest"}})));
                return divided(std::move(rows));
            },
    };
}

View SettingsMascotSection::body(Ctx&) const
{
    return FormSection{
        .title = "Mascot",
        .content =
            [model = model] {
                AppSettings& settings = model->settings();
                MascotSettings& mascot = settings.mascot;
                return divided({
                    SettingsSensitivityRow{bind(settings.menuBar.speedSensitivity)},
                    row("theatermasks", "Mood reactions", "Umbrella offline, sweat when hot",
                        toggle(mascot.stateReactions, "Mood reactions")),
                    row("text.bubble", "Mood line in the header", std::nullopt,
                        toggle(mascot.showMoodLine, "Show mood line")),
                    row("fish", "Golden Fish", "Catch it in the header for bonus Fish",
                        toggle(mascot.goldenFish, "Golden Fish")),
                });
            },
    };
}

View SettingsDisplaySection::body(Ctx&) const
{
    return FormSection{
        .title = "Display",
        .content =
            [model = model] {
                AppSettings& settings = model->settings();
                MonitoringSettings& monitoring = settings.monitoring;
                return divided({
                    row("thermometer.medium", "Temperature", std::nullopt,
                        segmentedControl<TemperatureUnit>(
                            monitoring.temperatureUnit, "Temperature",
                            {{TemperatureUnit::celsius, "°C"}, {TemperatureUnit::fahrenheit, "°F"}})),
                    row("network", "Network units", std::nullopt,
                        segmentedControl<NetworkUnit>(monitoring.networkUnit, "Network units",
                                                      {{NetworkUnit::bytes, "MB/s"}, {NetworkUnit::bits, "Mbps"}})),
                    SettingsCardChips{SettingsCardChips::hiddenBinding(settings)},
                });
            },
    };
}

} // namespace qelvane
