#include "UI/Snapshots/FormsSheet.h"

#include "Core/Util/Format.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/FormMenu.h"
#include "UI/DesignSystem/Components/FormQelToggle.h"
#include "UI/DesignSystem/Components/FormRow.h"
#include "UI/DesignSystem/Components/FormSection.h"
#include "UI/DesignSystem/Components/FormSlider.h"
#include "UI/DesignSystem/Components/FormStepper.h"
#include "UI/DesignSystem/MetricColor.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Snapshots/SheetParts.h"

#include <cstdio>

namespace qelvane {

namespace {

using namespace views;
namespace Typography = Theme::Typography;

using sheet::kMargin;
constexpr double kColumn = 340;

using sheet::label;

View columnTitle(const std::string& text)
{
    return Text(text).font(Typography::title()).foregroundStyle(Hierarchy::primary);
}

std::string seconds(double v) { return Format::general(v) + " s"; }

std::string whole(double v) { return Format::general(v); }

const std::vector<std::pair<std::string, std::string>>& units()
{
    static const std::vector<std::pair<std::string, std::string>> u{{"c", "Celsius"}, {"f", "Fahrenheit"}};
    return u;
}

View settingsForm(FormsSheet::Local& my)
{
    const views::ColorPair accent = Theme::Palette::cpu().base;
    return VStack(
               HAlign::leading, 18,
               {
                   FormSection{
                       .title = "General",
                       .footer =
                           "Qelvane starts with your desktop session and keeps its mascot in the tray. Turning the "
                           "tray text off leaves only the mascot, which still shows the busiest metric.",
                       .content =
                           [&my, accent] {
                               return Children{
                                   FormRow{.symbol = "power",
                                           .tint = Theme::Status::ok(),
                                           .title = "Launch at login",
                                           .trailing =
                                               [&my, accent] {
                                                   return View(
                                                       FormQelToggle{{&my.launchAtLogin}, accent, "Launch at login"});
                                               }},
                                   FormDivider{42},
                                   FormRow{.symbol = "bolt.fill",
                                           .tint = Theme::Palette::memory().base,
                                           .title = "Tray text",
                                           .caption = "Show the busiest metric beside the mascot",
                                           .trailing =
                                               [&my, accent] {
                                                   return View(FormQelToggle{{&my.trayText}, accent, "Tray text"});
                                               }},
                                   FormDivider{42},
                                   FormRow{.symbol = "clock.fill",
                                           .tint = Theme::Palette::netDown().base,
                                           .title = "Refresh every",
                                           .trailing =
                                               [&my] {
                                                   return View(FormStepper{{&my.interval}, 1, 10, 1, seconds});
                                               }},
                                   FormDivider{42},
                                   FormRow{.symbol = "thermometer.medium",
                                           .tint = Theme::Palette::heat().base,
                                           .title = "Temperature",
                                           .trailing =
                                               [&my] {
                                                   return View(FormMenu<std::string>{units(), {&my.unit}});
                                               }},
                               };
                           },
                   },
                   FormSection{
                       .title = "Mascot",
                       .content =
                           [&my, accent] {
                               return Children{
                                   FormRow{.symbol = "pawprint.fill",
                                           .title = "Sounds",
                                           .caption = "Purrs when you open the panel",
                                           .trailing =
                                               [&my, accent] {
                                                   return View(FormQelToggle{{&my.sounds}, accent, "Sounds"});
                                               }},
                                   FormDivider{38},
                                   VStack(
                                       HAlign::leading, 6,
                                       {
                                           Text("Speed").font(Typography::body()).foregroundStyle(Hierarchy::primary),
                                           FormSlider{.value = {&my.speed},
                                                      .detents = {0.25, 0.5, 0.75},
                                                      .accent = &Theme::Palette::cpu(),
                                                      .minLabel = "Calm",
                                                      .maxLabel = "Busy",
                                                      .accessibilityLabel = "Speed"},
                                       })
                                       .padding(EdgeInsets{8, 12, 8, 12}),
                               };
                           },
                   },
                   FormDisclosureSection{
                       .symbol = "exclamationmark.triangle",
                       .title = "Alerts",
                       .summary = "On, 90%",
                       .isExpanded = {&my.alertsOpen},
                       .content =
                           [&my, accent] {
                               return Children{
                                   FormRow{.symbol = "flame.fill",
                                           .title = "Critical alerts",
                                           .trailing =
                                               [&my, accent] {
                                                   return View(
                                                       FormQelToggle{{&my.criticalAlerts}, accent, "Critical alerts"});
                                               }},
                                   FormDivider{38},
                                   FormRow{.symbol = "gearshape.fill",
                                           .title = "Threshold",
                                           .caption = "Percent of capacity",
                                           .trailing =
                                               [&my] {
                                                   return View(FormStepper{{&my.threshold}, 50, 100, 5, whole});
                                               }},
                               };
                           },
                   },
                   FormDisclosureSection{
                       .symbol = "gearshape.fill",
                       .title = "Advanced",
                       .summary = "3 changed",
                       .isExpanded = {&my.advancedOpen},
                       .content = [] { return Children{FormRow{.symbol = "lock.fill", .title = "Never built"}}; },
                   },
               })
        .frame(kColumn, std::nullopt, Alignment::topLeading());
}

View state(const std::string& name, View control)
{
    return HStack(VAlign::center, 10, {label(name).frame(120, std::nullopt, Alignment::leading()), control, Spacer(0)});
}

View controlStates(FormsSheet::Local& my)
{
    const views::ColorPair accent = Theme::Palette::cpu().base;
    const views::ColorPair green = Theme::Status::ok();
    using Menu = FormMenu<std::string>;
    const std::vector<std::pair<std::string, std::string>> longOptions{{"short", "Short"},
                                                                       {"long", "Every metric, one after another"}};
    return VStack(HAlign::leading, 12,
                  {
                      columnTitle("Switches"),
                      state("off", FormQelToggle{{&my.off}, accent, "off"}),
                      state("on", FormQelToggle{{&my.on}, accent, "on"}),
                      state("on, green", FormQelToggle{{&my.on}, green, "on"}),
                      state("disabled off",
                            View(FormQelToggle{{&my.off}, accent, "disabled"}).environment<IsEnabledKey>(false)),
                      state("disabled on",
                            View(FormQelToggle{{&my.on}, accent, "disabled"}).environment<IsEnabledKey>(false)),
                      columnTitle("Menus"),
                      state("Celsius", Menu{units(), {&my.unit}}),
                      state("no match", Menu{units(), {&my.none}}),
                      state("no options", Menu{{}, {&my.unit}}),
                      state("long title", Menu{longOptions, {&my.longChoice}}),
                      columnTitle("Steppers"),
                      state("0…10 at 0", FormStepper{{&my.stepperLow}, 0, 10, 3, whole}),
                      state("0…10 at 10", FormStepper{{&my.stepperHigh}, 0, 10, 3, whole}),
                      state("0…10 at −2", FormStepper{{&my.stepperBelow}, 0, 10, 3, whole}),
                      columnTitle("Sliders"),
                      state("at 0",
                            View(FormSlider{.value = {&my.sliderLow},
                                            .accent = &Theme::Palette::memory(),
                                            .accessibilityLabel = "low"})
                                .frame(180, std::nullopt)),
                      state("1.4 of 0…1",
                            View(FormSlider{.value = {&my.sliderOutside},
                                            .detents = {0.5},
                                            .accent = &Theme::Palette::battery(),
                                            .minLabel = "0",
                                            .accessibilityLabel = "outside"})
                                .frame(180, std::nullopt)),
                      state("empty range 3…3",
                            View(FormSlider{.value = {&my.sliderEmpty},
                                            .lower = 3,
                                            .upper = 3,
                                            .accent = &Theme::Palette::heat(),
                                            .accessibilityLabel = "empty"})
                                .frame(180, std::nullopt)),
                      columnTitle("Tiles and glyphs"),
                      HStack(VAlign::center, 12,
                             {
                                 FormIconTile{"bolt.fill", Theme::Palette::memory().base, 20},
                                 FormIconTile{"bolt.fill", Theme::Palette::memory().base, 40},
                                 FormIconTile{"wifi", Theme::Palette::netDown().base, 40},
                                 FormGlyph{"wifi"},
                                 FormGlyph{"lock.fill"},
                                 label("20, 40, 40, glyphs"),
                             }),
                  })
        .frame(kColumn, std::nullopt, Alignment::topLeading());
}

} // namespace

View FormsSheet::body(Ctx& cx, Local& local) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    return VStack(HAlign::leading, 20,
                  {
                      VStack(HAlign::leading, 2,
                             {
                                 Text("Form kit").font(Typography::greeting()).foregroundStyle(Hierarchy::primary),
                                 label(dark ? "dark appearance" : "light appearance"),
                             }),
                      HStack(VAlign::top, 32, {settingsForm(local), controlStates(local)}),
                  })
        .padding(kMargin)
        .frame(width, std::nullopt, Alignment::topLeading())
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()));
}

} // namespace qelvane
