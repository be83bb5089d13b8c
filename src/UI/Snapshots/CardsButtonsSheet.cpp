#include "UI/Snapshots/CardsButtonsSheet.h"

#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/Components/FormSegmented.h"
#include "UI/DesignSystem/Components/QelButton.h"
#include "UI/DesignSystem/Components/QelCardButton.h"
#include "UI/DesignSystem/Components/QelSegmented.h"
#include "UI/DesignSystem/MetricColor.h"
#include "UI/DesignSystem/StatusLevel.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Snapshots/SheetParts.h"

namespace qelvane {

namespace {

using namespace views;
namespace Typography = Theme::Typography;

using sheet::kMargin;
using sheet::label;

View title(const std::string& text) { return Text(text).font(Typography::title()).foregroundStyle(Hierarchy::primary); }

// A card as the Overview shows one: a dot and a title, a number and a caption.
View card(const std::string& caption, const views::ColorPair& dot, const std::string& value, bool hovered,
          std::optional<StatusLevel> alert, std::optional<SkyTint> tint)
{
    const View content = VStack(
        HAlign::leading, 6,
        {
            HStack(VAlign::center, 6,
                   {StatusDot{dot, 6}, Text("CPU").font(Typography::label()).foregroundStyle(Hierarchy::secondary)}),
            Text(value).font(Typography::cardNumber()).foregroundStyle(Hierarchy::primary),
            label(caption),
        });
    return content.padding(12)
        .frame(View::Flex{.maxWidth = 1e9, .alignment = Alignment::topLeading()})
        .background(CardBackground{hovered, 14, alert})
        .offset(0, hovered ? -QelCardButton::hoverLift : 0)
        .environment<CardHoveredKey>(hovered)
        .environment<SkyTintKey>(tint)
        .frame(138, 96);
}

View cards()
{
    const views::ColorPair ok = statusColor(StatusLevel::ok), crit = statusColor(StatusLevel::critical);
    return VStack(HAlign::leading, 10,
                  {
                      title("Cards"),
                      HStack(VAlign::top, 12,
                             {
                                 card("at rest", ok, "23%", false, std::nullopt, std::nullopt),
                                 card("hovered", ok, "23%", true, std::nullopt, std::nullopt),
                                 card("critical", crit, "97%", false, StatusLevel::critical, std::nullopt),
                                 card("dawn tint", ok, "23%", false, StatusLevel::warn,
                                      SkyTint{SkyPhase::dawn, SkyTint::Weather::clear}),
                                 card("storm tint, critical", crit, "97%", false, StatusLevel::critical,
                                      SkyTint{SkyPhase::night, SkyTint::Weather::storm}),
                             }),
                  });
}

View dots()
{
    Children row;
    for (StatusLevel level : {StatusLevel::ok, StatusLevel::warn, StatusLevel::critical})
        for (double size : {6.0, 8.0})
            row.add(StatusDot{statusColor(level), size});
    row.add(label("ok, warn, critical at 6 and 8 pt"));
    return VStack(HAlign::leading, 10, {title("Status dots"), HStack(VAlign::center, 14, std::move(row))});
}

// The four looks a button is shown in.
struct States {
    bool pressed, hovered, enabled;
};
constexpr States kStates[] = {{false, false, true}, {false, true, true}, {true, true, true}, {false, false, false}};

View houseButtons()
{
    const MetricColor& cpu = Theme::Palette::cpu();
    Children plain, icons;
    for (const States& s : kStates) {
        const QelButton::Look look = QelButton::look(s.pressed, s.hovered, s.enabled, false);
        plain.add(QelButton::face(QelButton::Kind::plain, cpu.ink, Text("Customize"), look)
                      .frame(84, 24, Alignment::leading()));
        icons.add(QelButton::face(QelButton::Kind::icon, {}, Symbol("gearshape.fill"), look)
                      .frame(84, 24, Alignment::leading()));
    }
    return VStack(
        HAlign::leading, 10,
        {
            title("House buttons"),
            HStack(VAlign::center, 0,
                   {label("").frame(60, std::nullopt), label("at rest").frame(84, std::nullopt, Alignment::leading()),
                    label("hovered").frame(84, std::nullopt, Alignment::leading()),
                    label("pressed").frame(84, std::nullopt, Alignment::leading()),
                    label("disabled").frame(84, std::nullopt, Alignment::leading())}),
            HStack(VAlign::center, 0,
                   {label("plain").frame(60, std::nullopt, Alignment::leading()),
                    HStack(VAlign::center, 0, std::move(plain))}),
            HStack(VAlign::center, 0,
                   {label("icon").frame(60, std::nullopt, Alignment::leading()),
                    HStack(VAlign::center, 0, std::move(icons))}),
        });
}

const std::vector<std::pair<std::string, std::string>>& ranges()
{
    static const std::vector<std::pair<std::string, std::string>> r{{"1h", "1H"}, {"24h", "24H"}, {"7d", "7D"}};
    return r;
}

View segmentedControls(CardsButtonsSheet::Local& my)
{
    using Segmented = QelSegmented<std::string>;
    using Size = QelSegmentedMetrics::Size;
    const std::vector<std::pair<std::string, std::string>> tabs{{"cpu", "CPU"}, {"memory", "Memory"}, {"disk", "Disk"}};
    auto row = [](const std::string& name, View control) {
        return HStack(VAlign::center, 10, {label(name).frame(90, std::nullopt, Alignment::leading()), control});
    };
    return VStack(HAlign::leading, 10,
                  {
                      title("Segmented controls"),
                      row("inline, 44 pt", Segmented{{&my.range}, ranges(), Size::inlined, 44}),
                      row("inline, hugging", Segmented{{&my.range}, ranges(), Size::inlined, 0}),
                      row("tab", Segmented{{&my.tab}, tabs, Size::tab, 0}),
                      row("no match", Segmented{{&my.none}, ranges(), Size::inlined, 44}),
                      row("no options", Segmented{{&my.none}, {}, Size::inlined, 44}),
                  });
}

View formButtons()
{
    struct Row {
        std::string name;
        FormButton::Variant variant;
        std::string title;
    };
    const Row rows[] = {
        {"primary", FormButton::Variant::primary(Theme::Palette::cpu()), "Update"},
        {"plain", FormButton::Variant::plain(Theme::Palette::cpu().ink), "Later"},
        {"coin", FormButton::Variant::coin(), "Buy"},
        {"secondary", FormButton::Variant::secondary(), "Cancel"},
        {"destructive", FormButton::Variant::destructive(), "Quit"},
    };
    constexpr double cell = 92;
    Children header;
    header.add(label("").frame(76, std::nullopt));
    for (bool large : {false, true})
        for (const char* state : {"at rest", "hovered", "pressed", "disabled"})
            header.add(
                label(std::string(large ? "large, " : "") + state).frame(cell, std::nullopt, Alignment::leading()));
    Children lines;
    lines.add(title("Form buttons"));
    lines.add(HStack(VAlign::center, 0, std::move(header)));
    for (const Row& r : rows) {
        Children cells;
        cells.add(label(r.name).frame(76, std::nullopt, Alignment::leading()));
        for (bool large : {false, true})
            for (const States& s : kStates) {
                const FormButton::Look look = FormButton::look(r.variant.kind, s.pressed, s.hovered, s.enabled, false);
                cells.add(FormButton::face(r.variant, large, false, Text(r.title), look)
                              .frame(cell, 40, Alignment::leading()));
            }
        lines.add(HStack(VAlign::center, 0, std::move(cells)));
    }
    lines.add(HStack(VAlign::center, 10,
                     {
                         label("full width, cut").frame(76, std::nullopt, Alignment::leading()),
                         FormButton::face(FormButton::Variant::primary(Theme::Palette::memory()), false, true,
                                          Text("Download and install the update, then restart"),
                                          FormButton::look(FormButton::Kind::primary, false, false, true, false))
                             .frame(220, 40),
                         FormButton::face(FormButton::Variant::coin(), true, true, Text("Buy for 120 fish"),
                                          FormButton::look(FormButton::Kind::coin, false, false, true, false))
                             .frame(220, 40),
                     }));
    return VStack(HAlign::leading, 6, std::move(lines));
}

View pickers(CardsButtonsSheet::Local& my)
{
    using Picker = FormSegmented<std::string>;
    auto row = [](const std::string& name, View control) {
        return HStack(VAlign::center, 10, {label(name).frame(90, std::nullopt, Alignment::leading()), control});
    };
    return VStack(HAlign::leading, 10,
                  {
                      title("Form pickers"),
                      row("26 pt",
                          Picker{{{"light", "Light", "sun.max.fill"}, {"dark", "Dark", "moon.fill"}, {"auto", "Auto"}},
                                 {&my.appearance},
                                 26,
                                 false}),
                      row("26 pt, text", Picker{{{"c", "°C"}, {"f", "°F"}}, {&my.unit}, 26, false}),
                      row("28 pt, 228 filled",
                          View(Picker{{{"mascots", "Mascots", "pawprint.fill"}, {"earn", "Earn", "fish.fill", true}},
                                      {&my.shop},
                                      28,
                                      true})
                              .frame(228, 28)),
                      row("28 pt, badge",
                          Picker{{{"mascots", "Mascots", "pawprint.fill", false}, {"earn", "Earn", "fish.fill", true}},
                                 {&my.none},
                                 28,
                                 false}),
                  });
}

} // namespace

View CardsButtonsSheet::body(Ctx& cx, Local& local) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    return VStack(
               HAlign::leading, 22,
               {
                   VStack(
                       HAlign::leading, 2,
                       {
                           Text("Cards and buttons").font(Typography::greeting()).foregroundStyle(Hierarchy::primary),
                           label(dark ? "dark appearance" : "light appearance"),
                       }),
                   cards(),
                   HStack(VAlign::top, 40,
                          {VStack(HAlign::leading, 22, {dots(), houseButtons()}), segmentedControls(local)}),
                   formButtons(),
                   pickers(local),
               })
        .padding(kMargin)
        .frame(width, std::nullopt, Alignment::topLeading())
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()));
}

} // namespace qelvane
