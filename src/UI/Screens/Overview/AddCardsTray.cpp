/*
 * Builds the section that offers cards absent from the Overview and puts one back when its tile is
 * clicked. The tray derives a count text from its kinds, cuts them into rows and gives each tile
 * its kind and a closure around the show action. A tile reads live metrics from the root model in
 * the environment and picks one of four previews by what its kind offers. The list itself is not
 * changed here: a click only passes the kind's id to the action. The one piece of state is the
 * tile's hover flag.
 */
#include "UI/Screens/Overview/AddCardsTray.h"

#include "Model/AppModel.h"
#include "Core/Runtime/ShellLog.h"
#include "Metrics/Store/MetricsStore.h"
#include "Toolkit/Graphics/Font.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/Components/QelCardButton.h"
#include "UI/DesignSystem/Components/Sparkline.h"
#include "UI/DesignSystem/LayoutEditing.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/OverviewCardColors.h"
#include "UI/Screens/Overview/TrayMatch.h"
#include "UI/Screens/Overview/WeatherTrayPreview.h"

#include <algorithm>

namespace qelvane {

using namespace views;

// Each count is written only when above zero, so two default kinds alone give "2 hidden" and an
// empty list gives an empty string. The body also watches this text to decide when to log again.
std::string AddCardsTray::countText(const std::vector<OverviewCardKind>& kinds)
{
    const auto available = std::count_if(kinds.begin(), kinds.end(),
                                         [](const OverviewCardKind& k) { return !k.defaultVisible; });
    // The size is cast to a signed type first, so the subtraction does not mix signed and unsigned
    // values.
    const auto hidden = static_cast<std::int64_t>(kinds.size()) - available;
    std::string text;
    if (hidden > 0)
        text = std::to_string(hidden) + " hidden";
    if (available > 0)
        text += (text.empty() ? "" : ", ") + std::to_string(available) + " available";
    return text;
}

// The rows hold pointers into the caller's vector, so that vector must outlive the result and must
// not be resized while it is in use. A column count of zero or less is treated as one.
std::vector<std::vector<const OverviewCardKind*>> AddCardsTray::rows(const std::vector<OverviewCardKind>& kinds,
                                                                     std::int64_t columns)
{
    const auto perRow = static_cast<std::size_t>(std::max<std::int64_t>(columns, 1));
    std::vector<std::vector<const OverviewCardKind*>> out;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // A new row opens at every multiple of perRow: 7 kinds in 3 columns open rows at 0, 3 and
        // 6, holding 3, 3 and 1. An index of 0 always opens one, so out.back() is valid below.
        if (i % perRow == 0)
            out.emplace_back();
        out.back().push_back(&kinds[i]);
    }
    return out;
}

// Joins the ids with commas and no spaces, then quotes the count text. Two default kinds "a" and
// "b" give: tray a,b "2 hidden".
std::string AddCardsTray::logLine(const std::vector<OverviewCardKind>& kinds)
{
    std::string ids;
    for (const OverviewCardKind& k : kinds)
        ids += (ids.empty() ? "" : ",") + k.id;
    return "tray " + ids + " \"" + countText(kinds) + "\"";
}

View AddCardsTray::body(Ctx&) const
{
    const std::string count = countText(kinds);
    View header =
        HStack(
            VAlign::center, 5,
            {Symbol("plus.square.on.square").font(Theme::Typography::symbol(10, gfx::FontWeight::semibold)),
             Text("Add cards").font(Theme::Typography::label()), Spacer(0),
             when(!kinds.empty(),
                  Text(count).font(Theme::Typography::micro()).monospacedDigit().foregroundStyle(Hierarchy::tertiary))})
            .padding(EdgeInsets{0, 2, 0, 2})
            .foregroundStyle(Hierarchy::secondary);

    // The two states carry different keys, "empty" and "rows", so they are told apart when the
    // last card leaves the tray or the first one enters it.
    View content;
    if (kinds.empty()) {
        gfx::StrokeStyle dashed;
        dashed.dashes = {4, 4};
        content = Text(emptyText)
                      .font(Theme::Typography::micro())
                      .foregroundStyle(Hierarchy::tertiary)
                      .frame(View::Flex{.maxWidth = kInfinity, .minHeight = 40})
                      .background(Shape::roundedRect(14).strokeBorder(Theme::Surface::hairline(), dashed))
                      .transition(Transition::opacity())
                      .id(Key(std::string("empty")));
    } else {
        Children rowViews;
        std::int64_t index = 0;
        for (const auto& row : rows(kinds, columns)) {
            Children tiles;
            for (const OverviewCardKind* k : row) {
                // The closure takes its own copies of the id and the show action, because k points
                // into this view's kinds and a click comes after this body has returned. An unset
                // show action makes the click do nothing.
                const std::string id = k->id;
                const auto show = actions.show;
                tiles.add(View(TrayTile{*k, ns,
                                        [show, id] {
                                            if (show)
                                                show(id);
                                        }})
                              .transition(Transition::opacity().combined(Transition::scale(0.85)))
                              .id(Key(id)));
            }
            // Tiles may grow to any width, so a short last row would stretch its few tiles. Clear
            // rectangles take the missing places: a row of 1 in 3 columns gets two. The lower
            // bound of one column must match the one in rows().
            for (std::size_t f = row.size(); f < static_cast<std::size_t>(std::max<std::int64_t>(columns, 1)); ++f)
                tiles.add(Shape::rect()
                              .fill(gfx::Color{0, 0, 0, 0})
                              .frame(View::Flex{.maxWidth = kInfinity})
                              .frame(std::nullopt, 1));
            // Rows are keyed by position and tiles by card id, so a tile keeps its own key even
            // when the cards before it change and it moves along.
            rowViews.add(HStack(VAlign::center, 8, std::move(tiles)).id(Key(index++)));
        }
        content = VStack(HAlign::center, 8, std::move(rowViews)).id(Key(std::string("rows")));
    }

    // Both log closures own a copy of the kinds, as they run after this body. The change handler
    // follows the count text alone, so swapping one hidden card for another leaves "1 hidden" as
    // it was and writes no line.
    const std::vector<OverviewCardKind> listed = kinds;
    const auto log = [listed] { ShellLog::log([&] { return "layout " + logLine(listed); }); };
    return VStack(HAlign::leading, 6, {std::move(header), std::move(content)})
        .padding(EdgeInsets{12, 0, 0, 0})
        .onAppear(log)
        .onChange(count, [listed](const std::string&, const std::string&) {
            ShellLog::log([&] { return "layout " + logLine(listed); });
        });
}

namespace {

// The pawprint trail of a kind without a series or a caption.
View pawprints(const MetricColor& color)
{
    // Five prints fade in towards the flag, from an opacity of 0.25 to 0.93 in steps of 0.17, and
    // alternate between offsets 3 and -2 to look like steps. The flag has the full colour.
    Children items;
    for (int i = 0; i < 5; ++i)
        items.add(Symbol("pawprint.fill")
                      .font(Theme::Typography::symbol(8, gfx::FontWeight::bold))
                      .foregroundStyle(color.base.opacity(0.25 + 0.17 * i))
                      .offset(0, i % 2 == 0 ? 3 : -2));
    items.add(Spacer(0));
    items.add(
        Symbol("flag.fill").font(Theme::Typography::symbol(9, gfx::FontWeight::bold)).foregroundStyle(color.base));
    return HStack(VAlign::center, 6, std::move(items));
}

} // namespace

// Picks the preview in a fixed order: series, caption, weather, pawprints. Without a model the
// first two are ruled out, so the tile still draws but shows no live readings.
View TrayTile::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    const MetricColor& color = overviewCardColor(kind.color);
    const bool hovered = local.hovered.get();

    View preview;
    // With no series key or no model this is a default history, so the test below can ask
    // isEmpty() without a further check.
    const MetricHistory history =
        kind.trayPreview && model ? model->metrics().history(*kind.trayPreview) : MetricHistory();
    // A series with nothing to draw (no sensor behind it) gives way to the kind's caption, which says so.
    const bool drawsSeries = kind.trayPreview && model && (!history.isEmpty() || !kind.trayCaption);
    // A kind with a series key but no caption takes this branch even when its history is empty,
    // since there is no text to fall back on.
    if (drawsSeries) {
        preview = Sparkline{.samples = history.sparkline(32),
                            .color = color,
                            .maxValue = std::nullopt,
                            .floor = 0,
                            .mirrored = false,
                            .lineWidth = 1.5,
                            .showsDot = false,
                            .fillOpacity = 0.3,
                            .scrollDuration = history.spacing(),
                            .autoRange = true};
    } else if (kind.trayCaption && model) {
        preview = Text(kind.trayCaption(model->metrics()))
                      .font(Theme::Typography::pill())
                      .monospacedDigit()
                      .foregroundStyle(color.base)
                      .lineLimit(1)
                      .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::leading()});
    } else if (kind.id == "weather") {
        // Matched by id, and reached only when no series is drawn and no caption can be made.
        // Giving the weather kind a caption would therefore replace this preview whenever a model
        // is present.
        preview = WeatherTrayPreview{};
    } else {
        preview = pawprints(color);
    }

    const views::ColorPair idleDisc{gfx::Color{91 / 255.0, 95 / 255.0, 120 / 255.0, 1},
                                    gfx::Color{155 / 255.0, 160 / 255.0, 191 / 255.0, 1}};
    View plus = ZStack({Shape::circle().fill(hovered ? Theme::Palette::cpu().base : idleDisc).frame(11, 11),
                        Symbol("plus")
                            .font(Theme::Typography::symbol(7, gfx::FontWeight::bold))
                            .foregroundStyle(gfx::Color{1, 1, 1, 1})});
    // The title has layout priority over the spacer and may shrink to 80 percent of its size,
    // which helps long names stay on their one line beside the plus disc.
    View header = HStack(VAlign::center, 5,
                         {Symbol(kind.symbol)
                              .font(Theme::Typography::symbol(9, gfx::FontWeight::semibold))
                              .foregroundStyle(color.base)
                              .frame(12, std::nullopt),
                          Text(kind.title)
                              .font(Theme::Typography::micro().withWeight(gfx::FontWeight::semibold))
                              .foregroundStyle(Hierarchy::secondary)
                              .lineLimit(1)
                              .minimumScaleFactor(0.8)
                              .layoutPriority(1),
                          Spacer(0), std::move(plus)});

    // The preview strip is fixed at 18 and the whole tile at the height constant, so tiles line up
    // whichever preview they show. The background carries the kind's id and the shared namespace
    // that pair the tile with its card.
    View label = VStack(HAlign::leading, 5, {std::move(header), std::move(preview).frame(std::nullopt, 18)})
                     .padding(EdgeInsets{7, 8, 7, 8})
                     .frame(View::Flex{.maxWidth = kInfinity})
                     .frame(std::nullopt, height)
                     .background(TrayMatch{CardBackground{.highlighted = hovered, .radius = 14, .alert = std::nullopt},
                                           kind.id, ns, TrayMatch::Role::tile})
                     .contentShape(Shape::roundedRect(14));

    // The hover handler keeps a plain pointer into the local state, so that state has to live as
    // long as the handler can be called.
    Observable<bool>* h = &local.hovered;
    // The tray is shown during editing, yet the editing key is set to false here, so whatever
    // reads it inside the tile sees the normal state. The action is called without a test and must
    // be set; the tray always passes a closure.
    View tile = View(QelCardButton{.label = std::move(label), .action = [a = action] { a(); }})
                    .environment<LayoutEditingKey>(false)
                    .onHover([h](bool inside) { h->set(inside); })
                    .help("Add " + kind.title + " to the Overview")
                    .accessibilityElement()
                    .accessibilityLabel("Add " + kind.title + " card")
                    .accessibilityAddTraits(AccessibilityTraits::isButton);
    return layoutQAFrame(std::move(tile), "tray." + kind.id);
}

} // namespace qelvane
