#include "UI/Screens/Settings/SettingsWeatherSection.h"

#include "Model/AppModel.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Input.h"
#include "Toolkit/Views/InputEvent.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/TextField.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Settings/SettingsRows.h"
#include "UI/Screens/Common/WeatherGlyph.h"
#include "Weather/Model/WeatherCondition.h"
#include "Weather/Model/WeatherFormat.h"

#include <cmath>
#include <numbers>

namespace qelvane {

using namespace views;
using namespace settingsrows;

namespace {

constexpr int upArrowKey = 0x01000013; // the toolkit's key codes
constexpr int downArrowKey = 0x01000015;

View symbol(const std::string& name, double size, gfx::FontWeight weight = gfx::FontWeight::regular)
{
    return Symbol(name).font(Theme::Typography::symbol(size, weight)).frame(size, size);
}

// Switches between the place row and the search in one motion (a fade with reduced motion).
std::optional<Animation> sectionAnimation(bool reduceMotion)
{
    return FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade() : Theme::Motion::smooth());
}

Binding<bool> constantOff()
{
    return Binding<bool>::through(
        {.get = [] { return false; }, .peek = [] { return false; }, .set = [](bool) {}, .mapping = "off"});
}

// A small still spinner: three quarters of a ring.
View activityIndicator(double opacity)
{
    return CanvasView([](gfx::Canvas& canvas, Size box) {
               const double r = std::min(box.width, box.height) / 2 - 1;
               gfx::Path arc;
               const int steps = 24;
               for (int i = 0; i <= steps; ++i) {
                   const double a = -std::numbers::pi / 2 + 1.5 * std::numbers::pi * i / steps;
                   const gfx::Point p{box.width / 2 + r * std::cos(a), box.height / 2 + r * std::sin(a)};
                   if (i == 0)
                       arc.moveTo(p);
                   else
                       arc.lineTo(p);
               }
               canvas.strokePath(arc, gfx::Color{0.5, 0.5, 0.55, 1}, gfx::StrokeStyle::rounded(1.6));
           })
        .frame(12, 12)
        .opacity(opacity)
        .accessibilityLabel("Searching");
}

struct Shown {
    std::string query;
    std::vector<WeatherLocation> results;
    WeatherSearch::State state = WeatherSearch::State::idle();
    std::optional<int> highlighted;
};

} // namespace

View FlagTile::body(Ctx&) const
{
    const Shape circle = Shape::circle();
    View mark = flag.empty() ? symbol("globe", 0.5 * size).foregroundStyle(Hierarchy::secondary)
                             : Text(flag).font(Theme::Typography::body().withSize(0.62 * size)).fixedSize();
    return ZStack(
               {circle.fill(Theme::Surface::controlFill()), circle.strokeBorder(Theme::Surface::hairline(), 0.5), mark})
        .frame(size, size)
        .accessibilityHidden(true);
}

View SettingsWeatherSection::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    WeatherSettings& weather = model->settings().weather;
    if (!local.state) {
        std::unique_ptr<WeatherSearch> search;
        if (MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop())
            search = std::make_unique<WeatherSearch>(*loop, model->weather().client(),
                                                     WeatherSearch::preferredLanguage());
        local.state = std::make_unique<WeatherSectionState>(weather, std::move(search));
    }
    WeatherSectionState* state = local.state.get();
    WeatherSearch* search = state->search();
    const std::optional<WeatherSearchSnapshot> snapshot = cx.env<WeatherSearchSnapshotKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const bool isSnapshot = cx.env<IsSnapshotKey>();
    const Date now = cx.env<DisplayDateKey>().value_or(Date::now());
    const std::optional<WeatherLocation> location = weather.location.get();
    const bool editing = snapshot ? snapshot->editing : state->editing.get();
    const WeatherSectionState::Mode mode = WeatherSectionState::mode(location.has_value(), editing);
    const auto animated = [reduceMotion](std::function<void()> change) {
        withAnimation(sectionAnimation(reduceMotion), change);
    };

    // What the search shows.
    Shown shown;
    if (snapshot) {
        shown = {snapshot->query, snapshot->results, snapshot->state,
                 snapshot->highlighted ? snapshot->highlighted : state->highlighted.get()};
    } else if (search) {
        shown = {search->query(), search->results(), search->state(), state->highlighted.get()};
    } else {
        shown.highlighted = state->highlighted.get();
    }
    const bool liveInput = !snapshot && search && !isSnapshot;
    const std::optional<int> hovered = state->hovered.get();

    Children first;
    if (mode == WeatherSectionState::Mode::place) {
        const WeatherLocation& place = *location;
        std::optional<WeatherNow> conditions;
        if (const std::optional<WeatherReport> report = model->weather().currentReport())
            conditions = report->conditions(now);
        Children row;
        row.add(FlagTile{place.flag(), 26});
        const std::string subtitle = place.subtitle();
        row.add(VStack(HAlign::leading, 1,
                       {Text(place.name).font(Theme::Typography::bodyEmphasis()).lineLimit(1),
                        Text(subtitle.empty() ? place.timezone : subtitle)
                            .font(Theme::Typography::micro())
                            .foregroundStyle(Hierarchy::secondary)
                            .lineLimit(1)})
                    .layoutPriority(1));
        row.add(Spacer(6));
        if (conditions) {
            const TemperatureUnit unit = model->settings().monitoring.temperatureUnit.get();
            const double shownDegrees = unit == TemperatureUnit::fahrenheit ? conditions->temperatureC * 9 / 5 + 32
                                                                            : conditions->temperatureC;
            const Shape capsule = Shape::capsule();
            row.add(HStack(VAlign::center, 3,
                           {WeatherGlyph{std::string(WeatherConditions::symbol(conditions->code, conditions->isDay)),
                                         11, gfx::FontWeight::medium},
                            Text(std::to_string(WeatherFormat::roundedInteger(shownDegrees)) + "\u00B0")
                                .font(Theme::Typography::placeTemperature())})
                        .padding(EdgeInsets{0, 6, 0, 6})
                        .frame(std::nullopt, 20)
                        .background(capsule.fill(Theme::Surface::controlFill()))
                        .fixedSize());
        }
        row.add(View(FormButton{.variant = FormButton::Variant::plain(Theme::Palette::cpu().ink),
                                .label = Text("Change"),
                                .action = [state, animated] { animated([state] { state->beginEditing(); }); }})
                    .fixedSize());
        row.add(symbol("xmark.circle.fill", 13)
                    .foregroundStyle(Hierarchy::tertiary)
                    .contentShape(Shape::rect())
                    .onTapGesture([state, animated] { animated([state] { state->clear(); }); })
                    .accessibilityElement()
                    .accessibilityLabel("Remove " + place.name)
                    .accessibilityAddTraits(AccessibilityTraits::isButton)
                    .help("Remove " + place.name));
        first.add(HStack(VAlign::center, 10, std::move(row))
                      .padding(EdgeInsets{6, 12, 6, 12})
                      .frame(View::Flex{.minHeight = placeRowMinHeight}));
    } else {
        // The field.
        const bool hasPlace = mode == WeatherSectionState::Mode::editing;
        Children field;
        field.add(symbol("magnifyingglass", 11, gfx::FontWeight::semibold).foregroundStyle(Hierarchy::secondary));
        if (liveInput) {
            field.add(
                View(TextField{.text = &state->field(), .placeholder = "Search for a city", .focus = &state->focused})
                    .onKeyPress([state, animated](const InputEvent& event) {
                        if (event.kind != InputEvent::Kind::keyDown)
                            return false;
                        switch (event.key) {
                        case downArrowKey: return state->move(1);
                        case upArrowKey: return state->move(-1);
                        case KeyboardShortcut::returnKey:
                        case KeyboardShortcut::enterKey: state->submit(); return true;
                        case KeyboardShortcut::escapeKey: {
                            bool handled = false;
                            animated([&] { handled = state->escape(); });
                            return handled;
                        }
                        default: return false;
                        }
                    }));
        } else {
            const bool empty = shown.query.empty();
            field.add(Text(empty ? "Search for a city" : shown.query)
                          .lineLimit(1)
                          .foregroundStyle(empty ? views::Style(Hierarchy::secondary).opacity(0.7)
                                                 : views::Style(Hierarchy::primary))
                          .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::leading()}));
        }
        if (shown.state.kind() == WeatherSearch::State::Kind::searching) {
            field.add(activityIndicator(snapshot ? 0.8 : 1));
        } else if (!shown.query.empty()) {
            field.add(symbol("xmark.circle.fill", 13)
                          .foregroundStyle(Hierarchy::tertiary)
                          .contentShape(Shape::rect())
                          .onTapGesture([state] { state->clearSearch(); })
                          .accessibilityElement()
                          .accessibilityLabel("Clear search")
                          .accessibilityAddTraits(AccessibilityTraits::isButton));
        }
        const Shape box = Shape::roundedRect(10);
        const bool focused = state->focused.get();
        View fieldBox = HStack(VAlign::center, 6, std::move(field))
                            .font(Theme::Typography::body())
                            .padding(EdgeInsets{0, 10, 0, 10})
                            .frame(std::nullopt, searchFieldHeight)
                            .frame(View::Flex{.maxWidth = kInfinity})
                            .background(box.fill(Theme::Surface::controlFill()))
                            .overlay((focused ? box.strokeBorder(Theme::Palette::cpu().base.opacity(0.55), 1)
                                              : box.strokeBorder(Theme::Surface::hairline(), 0.5))
                                         .allowsHitTesting(false));
        Children outer;
        outer.add(layoutQAFrame(fieldBox, "weather.search"));
        if (hasPlace)
            outer.add(View(FormButton{.variant = FormButton::Variant::plain(Theme::Palette::cpu().ink),
                                      .label = Text("Cancel"),
                                      .action = [state, animated] { animated([state] { state->endEditing(); }); }})
                          .fixedSize());
        first.add(HStack(VAlign::center, 6, std::move(outer)).padding(EdgeInsets{8, 12, 8, 12}));

        // The suggestions, or one note.
        if (!shown.results.empty()) {
            Children rows;
            for (std::size_t i = 0; i < shown.results.size(); ++i) {
                const WeatherLocation& place = shown.results[i];
                const int index = static_cast<int>(i);
                const bool lit = shown.highlighted == index || hovered == index;
                Children label;
                label.add(FlagTile{place.flag(), 22});
                const std::string subtitle = place.subtitle();
                std::vector<View> lines{Text(place.name).font(Theme::Typography::body()).lineLimit(1)};
                if (!subtitle.empty())
                    lines.push_back(Text(subtitle)
                                        .font(Theme::Typography::micro())
                                        .foregroundStyle(Hierarchy::secondary)
                                        .lineLimit(1));
                label.add(VStack(HAlign::leading, 0, Children(std::move(lines))).layoutPriority(1));
                label.add(Spacer(6));
                label.add(Text(WeatherSectionState::localTime(place, now))
                              .font(Theme::Typography::micro().withTabularDigits())
                              .foregroundStyle(Hierarchy::tertiary));
                if (lit && shown.highlighted == index)
                    label.add(symbol("return", 9, gfx::FontWeight::bold).foregroundStyle(Hierarchy::tertiary));
                std::string spoken = place.name;
                if (!subtitle.empty())
                    spoken += ", " + subtitle;
                const Shape tile = Shape::roundedRect(8);
                rows.add(
                    HStack(VAlign::center, 10, std::move(label))
                        .padding(EdgeInsets{0, 6, 0, 6})
                        .frame(std::nullopt, suggestionHeight)
                        .frame(View::Flex{.maxWidth = kInfinity})
                        .background(
                            tile.fill(lit ? Theme::Surface::controlFillHover() : views::ColorPair(gfx::Color::clear())))
                        .contentShape(tile)
                        .onTapGesture([state, place, animated] { animated([state, place] { state->pick(place); }); })
                        .onHover([state, index](bool inside) {
                            if (inside)
                                withAnimation(Theme::Motion::hover(), [&] { state->hovered.set(index); });
                            else if (state->hovered.peek() == index)
                                withAnimation(Theme::Motion::hoverOut(), [&] { state->hovered.set(std::nullopt); });
                        })
                        .id(std::to_string(place.id) + ":" + place.name)
                        .accessibilityElement()
                        .accessibilityLabel(spoken)
                        .accessibilityAddTraits(AccessibilityTraits::isButton));
            }
            first.add(VStack(HAlign::center, 2, std::move(rows))
                          .padding(EdgeInsets{0, 6, 6, 6})
                          .transition(Transition::opacity().combined(Transition::offset(0, -4))));
        } else if (const auto note = WeatherSectionState::note(shown.state, shown.query, false,
                                                                       model->metrics().network().online)) {
            first.add(HStack(VAlign::center, 6,
                             {symbol(note->symbol, 10, gfx::FontWeight::semibold),
                              Text(note->text)
                                  .lineLimit(2)
                                  .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::leading()})})
                          .font(Theme::Typography::label())
                          .foregroundStyle(Hierarchy::secondary)
                          .padding(EdgeInsets{0, 14, 10, 14}));
        }
    }

    const bool hasPlace = location.has_value();
    View headerToggle = FormQelToggle{hasPlace ? bind(weather.showInHeader) : constantOff(), Theme::Palette::cpu().base,
                                      "Show weather in header"};
    View trayToggle = FormQelToggle{hasPlace ? bind(weather.showInMenuBar) : constantOff(), Theme::Palette::cpu().base,
                                    "Temperature in the tray"};
    first.add(FormDivider{SettingsScreen::dividerInset});
    first.add(row("cloud.sun", "Show weather in header",
                  hasPlace ? "Real sky, rain and sun over " + location->name : std::string("Pick a city first"),
                  headerToggle)
                  .environment<IsEnabledKey>(hasPlace));
    first.add(FormDivider{SettingsScreen::dividerInset});
    first.add(row("menubar.rectangle", "Temperature in the tray", std::nullopt, trayToggle)
                  .environment<IsEnabledKey>(hasPlace));

    // Landed on by "Choose a city" (the page was asked to scroll here) without a city: the search takes the
    // focus, so typing starts at once.
    const std::optional<std::string> target = model->navigation().scrollTarget.peek();
    const bool takeFocus = !snapshot && !location && target && *target == SettingsScreen::weatherKey;
    return View(FormSection{
                    .title = "Weather",
                    .footer = privacyFooter,
                    .content = [first] { return first; },
                })
        .onAppear([state, takeFocus] {
            if (takeFocus)
                state->focused.set(true);
        });
}

} // namespace qelvane
