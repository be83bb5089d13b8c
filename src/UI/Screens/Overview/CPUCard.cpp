/*
 * Draws the CPU card of the Overview in four sizes from the model's metrics store. `CPUCard::body`
 * wraps `Content` with the alert level and the spoken label; `Content::body` builds the header,
 * ring and sparkline once and arranges them by card size, adding the split rows, the busiest
 * process, the top three or the core strip where there is room. The text helpers turn raw samples
 * into shares and labels, and the views that read the model return an empty view when the
 * environment has none.
 */
#include "UI/Screens/Overview/CPUCard.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Metrics/Readers/Processes/ProcessDisplayName.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/TextLayout.h"
#include "UI/DesignSystem/Components/HeatStrip.h"
#include "UI/DesignSystem/Components/RingGauge.h"
#include "UI/DesignSystem/Components/Sparkline.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/Thresholds.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/CardHeader.h"
#include "UI/Screens/Common/CardPieces.h"
#include "UI/Screens/Common/OverviewCard.h"
#include "UI/Screens/Common/OverviewCardAccessibility.h"
#include "UI/Screens/Common/ReturnReveal.h"
#include "UI/Screens/Common/HeroModifier.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelvane {

using namespace views;

namespace {

// As a maximum width or height this lets a sparkline stretch into the space the other rows leave.
constexpr double inf = std::numeric_limits<double>::infinity();
// The ring and `CPUCard::level` use this one set, so the gauge, the header status, the card's
// alert and the spoken word change at the same load.
const Thresholds kThresholds{0.7, 0.9, false};

const char* levelWord(StatusLevel level)
{
    switch (level) {
    case StatusLevel::ok: return "normal";
    case StatusLevel::warn: return "high";
    case StatusLevel::critical: return "critical";
    }
    // Reached only by a value outside the enumerators, which is then spoken as normal.
    return "normal";
}

View percentTicker(double total, double size)
{
    return Ticker{.parts = Format::percentParts(total)}.withFont(Theme::Typography::number(size));
}

// A coloured square, the title and the share as a small ticker ("user 31%").
View splitRow(const std::string& title, double value, const views::ColorPair& color)
{
    // The ticker's number is the rounded percentage, not the raw share, so text and number always
    // agree and two samples that round to the same percentage give equal parts.
    const std::int64_t pct = CardPieces::wholePercent(value);
    const FormatParts parts{std::to_string(pct) + "%", "", static_cast<double>(pct)};
    return HStack(VAlign::center, 4,
                  {
                      Shape::roundedRect(1.5).fill(color).frame(6, 6),
                      Text(title).foregroundStyle(Hierarchy::secondary),
                      Ticker{.parts = parts, .tracking = 0, .opacity = 0.8}.withFont(Theme::Typography::pill()),
                  })
        .font(Theme::Typography::label())
        .monospacedDigit()
        .lineLimit(1)
        .fixedSize()
        .frame(std::nullopt, 14, Alignment{HAlign::leading, VAlign::center});
}

View splitRows(const CPUMetrics& cpu, double spacing)
{
    return VStack(HAlign::leading, spacing,
                  {
                      splitRow("user", cpu.user, Theme::Palette::cpuUser().base),
                      splitRow("sys", cpu.system, Theme::Palette::cpu().base),
                  });
}

// The busiest process, a view of its own so that a new process list redraws it and not the whole card.
struct CPUCulpritLine {
    // With no fields, any two of these compare equal. What the line shows comes from the model
    // that `body` reads, not from values its parent passes in.
    bool operator==(const CPUCulpritLine&) const = default;
    View body(Ctx& cx) const;
};

View CPUCulpritLine::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const std::int64_t cores = static_cast<std::int64_t>(model->metrics().cpu().perCore.size());
    const std::optional<CPUCulprit> culprit = CPUCulprit::of(model->metrics().processes(), cores);
    // Without a process the line is a single space in the same font, so it still takes up a line
    // of text instead of collapsing.
    if (!culprit)
        return Text(" ").font(Theme::Typography::micro());
    // The share has the higher layout priority, so in a narrow card the process name is cut at its
    // tail while the number stays whole.
    return HStack(VAlign::center, 4,
                  {
                      Text("Top").foregroundStyle(Hierarchy::tertiary),
                      Text(culprit->name)
                          .foregroundStyle(Hierarchy::secondary)
                          .lineLimit(1)
                          .truncationMode(Truncation::tail),
                      Spacer(2),
                      Text(culprit->share).monospacedDigit().foregroundStyle(Hierarchy::secondary).layoutPriority(1),
                  })
        .font(Theme::Typography::micro())
        .help(culprit->help);
}

} // namespace

StatusLevel CPUCard::level(double total) { return kThresholds.level(total); }

// A total that rounds to 42 is spoken as "CPU, 42 percent, normal"; the word comes from the
// unrounded total, so it follows the same limits as the ring.
std::string CPUCard::spokenLabel(const CPUMetrics& cpu)
{
    return "CPU, " + std::to_string(CardPieces::wholePercent(cpu.total)) + " percent, " + levelWord(level(cpu.total));
}

std::string CPUCard::shareText(const ProcessRow& row, std::int64_t cores)
{
    // `cpuPercent` counts one full core as 100, so it is divided by the capacity of all cores: 240
    // on 8 cores is 240 / 800 = 0.3, shown as "30%". A core count of zero, as with an empty
    // per-core list, is treated as one and avoids a division by zero.
    const double c = cores > 1 ? static_cast<double>(cores) : 1;
    const double s = row.cpuPercent / (c * 100);
    // From 9.5 percent up the share is a whole number, capped at 100; below that it keeps one
    // decimal, so 20 on 8 cores gives 0.025 and reads "2.5%".
    if (s >= 0.095)
        return std::to_string(CardPieces::wholePercent(std::min(s, 1.0))) + "%";
    return Format::fixed(s * 100, 1) + "%";
}

std::optional<std::string> CPUCard::loadText(const std::vector<double>& loadAvg)
{
    // Needs exactly three averages; any other count, an empty list included, gives no text. The
    // values 1.5, 2 and 0.25 read "Load 1.50 · 2.00 · 0.25".
    if (loadAvg.size() != 3)
        return std::nullopt;
    return "Load " + Format::fixed(loadAvg[0], 2) + " \u00B7 " + Format::fixed(loadAvg[1], 2) + " \u00B7 " +
        Format::fixed(loadAvg[2], 2);
}

CPUCard::RingSize CPUCard::ringSize(const CardContext& context)
{
    // Each pair is diameter and line width in points. Only the large card varies within its size:
    // a short one takes 58 instead of 68 and keeps the line width of 8.
    switch (context.size) {
    case CardSize::small: return {34, 5};
    case CardSize::medium: return {56, 7};
    case CardSize::wide: return {48, 6};
    case CardSize::large: return {CardPieces::isShortLarge(context) ? 58.0 : 68.0, 8};
    }
    return {34, 5};
}

std::string processDisplayText(const std::string& name)
{
    // The culprit line and the process column both take their names from here, so a process reads
    // the same in each.
    return ProcessDisplayName::text(name);
}

std::optional<CPUCulprit> CPUCulprit::of(const ProcessMetrics& processes, std::int64_t cores)
{
    if (processes.topCPU.empty())
        return std::nullopt;
    // Takes the first row without comparing any, so it relies on `topCPU` being ordered with the
    // busiest process first.
    const ProcessRow& row = processes.topCPU.front();
    CPUCulprit culprit;
    culprit.name = processDisplayText(row.name);
    culprit.share = CPUCard::shareText(row, cores);
    culprit.help = culprit.name + " is using " + culprit.share + " of all CPU";
    // The raw name gets a second line in the help only when the displayed name differs from it;
    // otherwise the help would say the same name twice.
    if (culprit.name != row.name)
        culprit.help += "\n" + row.name;
    return culprit;
}

std::array<TopProcessColumn::Slot, 3> TopProcessColumn::slots(const ProcessMetrics& processes, bool byMemory,
                                                              std::int64_t cores)
{
    const std::vector<ProcessRow>& rows = byMemory ? processes.topMemory : processes.topCPU;
    std::array<Slot, 3> out;
    // Always fills three slots, whatever the length of the list: extra rows are ignored and
    // missing ones become empty slots. With one process, slot 0 holds it and slots 1 and 2 are
    // blank.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i < rows.size()) {
            const ProcessRow& row = rows[i];
            out[i] = {processDisplayText(row.name),
                      byMemory ? Format::bytes(static_cast<double>(row.memoryBytes)) : CPUCard::shareText(row, cores),
                      row.name, false};
        } else {
            // Only the first slot can announce sampling, and only when the list has no rows at
            // all. The others hold a space, so they show nothing but still have a text to lay out.
            out[i] = {i == 0 ? "Sampling\u2026" : " ", "", "", true};
        }
    }
    return out;
}

View TopProcessColumn::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    // The core count is needed only for CPU shares; with `byMemory` set, `slots` formats bytes and
    // ignores it.
    const std::int64_t cores = static_cast<std::int64_t>(model->metrics().cpu().perCore.size());
    const std::array<Slot, 3> rows = slots(model->metrics().processes(), byMemory, cores);
    std::vector<View> items;
    items.push_back(Text(byMemory ? "Top memory" : "Top processes").foregroundStyle(Hierarchy::tertiary));
    for (int i = 0; i < 3; ++i) {
        const Slot& slot = rows[static_cast<std::size_t>(i)];
        // An empty slot leaves out the bar, value and help, so the sampling text stands alone in
        // the weaker style.
        View row = slot.empty
            ? View(Text(slot.name).foregroundStyle(Hierarchy::tertiary))
            : View(HStack(VAlign::center, 5,
                          {
                              Shape::roundedRect(1.5).fill(color.base.opacity(barOpacity(i))).frame(3, 10),
                              Text(slot.name)
                                  .foregroundStyle(Hierarchy::secondary)
                                  .lineLimit(1)
                                  .truncationMode(Truncation::tail)
                                  .help(slot.help),
                              Spacer(2),
                              Text(slot.value)
                                  .monospacedDigit()
                                  .foregroundStyle(Style(Hierarchy::primary).opacity(0.75))
                                  .layoutPriority(1),
                          }));
        // The key is the slot's index and not the process, so when the ranking changes each row
        // stays in place and takes new text. The fixed height of 12 keeps the column equally tall
        // with or without processes.
        items.push_back(row.frame(std::nullopt, 12, Alignment{HAlign::leading, VAlign::center}).id(Key(i)));
    }
    return VStack(HAlign::leading, 3, Children(std::move(items))).font(Theme::Typography::micro());
}

std::string CoreStrip::label(const std::string& title, std::size_t count)
{
    // A one-letter title is set off by a thin space and a longer one by a normal space, so "P"
    // sits closer to its count than "Cores" does.
    const char* gap = title.size() == 1 ? "\u2009" : " ";
    return title + gap + std::to_string(count);
}

View CoreStrip::body(Ctx&) const
{
    auto labelView = [](const std::string& title, std::size_t count) {
        return Text(label(title, count))
            .font(Theme::Typography::micro())
            .monospacedDigit()
            .foregroundStyle(Hierarchy::tertiary)
            .fixedSize();
    };
    auto totals = [](const std::vector<CoreLoad>& cores) {
        std::vector<double> loads;
        loads.reserve(cores.size());
        for (const CoreLoad& core : cores)
            loads.push_back(core.total);
        return loads;
    };
    const std::vector<CoreLoad> p = cpu.performanceCores();
    const std::vector<CoreLoad> e = cpu.efficiencyCores();
    // The split needs cores of both kinds. If either list is empty, a single strip shows every
    // entry of `perCore` under "Cores", so no labelled strip is ever left without cells.
    if (p.empty() || e.empty()) {
        return HStack(VAlign::center, 6,
                      {
                          labelView("Cores", cpu.perCore.size()),
                          HeatStrip{.loads = totals(cpu.perCore), .height = 14, .spacing = 2},
                      })
            .frame(std::nullopt, 14);
    }
    // The efficiency strip may grow to 22 pt per core, so 4 cores stop at 88 pt and the
    // performance strip can take the width beyond that.
    return HStack(VAlign::center, 6,
                  {
                      labelView("P", p.size()),
                      HeatStrip{.loads = totals(p), .height = 14, .spacing = 2},
                      labelView("E", e.size()),
                      View(HeatStrip{.loads = totals(e), .height = 14, .spacing = 2})
                          .frame(View::Flex{.maxWidth = 22.0 * static_cast<double>(e.size())}),
                  })
        .frame(std::nullopt, 14);
}

View CPUCard::Content::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    MetricsStore& store = model->metrics();
    // A reference into the store, used only while this body runs; the header status, ring and
    // tickers below therefore show the same sample.
    const CPUMetrics& cpu = store.cpu();
    const StatusLevel status = level(cpu.total);
    const MetricColor& palette = Theme::Palette::cpu();
    const RingSize rs = ringSize(context);

    const View header = CardHeader{.metric = MetricDetail::cpu,
                                   .symbol = "cpu",
                                   .title = "CPU",
                                   .color = &palette,
                                   .status = status,
                                   .hideOkDot = false};
    // Built once for all four sizes, with the diameter and line width from `ringSize`. It is
    // wrapped in `hero` under its own id, while the values and charts around it go through
    // `returnReveal` instead.
    const View ring = hero(View(RingGauge{.value = cpu.total,
                                          .color = palette,
                                          .diameter = rs.diameter,
                                          .lineWidth = rs.lineWidth,
                                          .thresholds = kThresholds,
                                          .sweepDelay = CardPieces::sweepDelay(context)})
                               .frame(rs.diameter, rs.diameter),
                           "gauge.cpu");
    // Callers choose only the number of points and the end dot: 40 points without a dot on the
    // small card, then 60, 80 and 90 with one as the cards grow.
    auto sparkline = [&](std::int64_t points, bool dot) {
        return returnReveal(Sparkline{.samples = store.history(HistoryKey::cpu).sparkline(points),
                                      .color = palette,
                                      .maxValue = 1.0,
                                      .floor = 0,
                                      .mirrored = false,
                                      .lineWidth = 1.5,
                                      .showsDot = dot,
                                      .fillOpacity = 0.35,
                                      .scrollDuration = 1,
                                      .autoRange = true});
    };

    // Stays an empty view if the size matches none of the cases below.
    View content;
    switch (context.size) {
    // The smallest card has no room for the user and system split or a process name; the sparkline
    // takes the height left under the ring, but at least 14 pt.
    case CardSize::small:
        content = VStack(
            HAlign::leading, 6,
            {
                header,
                HStack(VAlign::center, 8, {ring, returnReveal(percentTicker(cpu.total, 20))}).composesFramesTogether(),
                sparkline(40, false).frame(View::Flex{.minHeight = 14, .maxHeight = inf}),
            });
        break;
    case CardSize::medium:
        content = VStack(
            HAlign::leading, 8,
            {
                header,
                HStack(
                    VAlign::center, 10,
                    {ring, returnReveal(VStack(HAlign::leading, 1, {percentTicker(cpu.total, 24), splitRows(cpu, 1)}))})
                    .composesFramesTogether(),
                returnReveal(View(CPUCulpritLine{})
                                 .frame(std::nullopt, 13, Alignment{HAlign::leading, VAlign::center})
                                 .padding(EdgeInsets{-3, 0, 0, 0})),
                sparkline(60, true).frame(View::Flex{.minHeight = 22, .maxHeight = inf}),
            });
        break;
    // The ring stands beside the other parts here instead of under the header. The header keeps
    // its full size and the culprit line is limited to 150 pt, so a long process name is cut
    // before the title is.
    case CardSize::wide:
        content = HStack(
            VAlign::top, 12,
            {
                ring.padding(EdgeInsets{2, 0, 0, 0}),
                VStack(HAlign::leading, 4,
                       {
                           HStack(VAlign::center, 8,
                                  {
                                      header.fixedSize(),
                                      Spacer(4),
                                      returnReveal(View(CPUCulpritLine{}).frame(View::Flex{.maxWidth = 150})),
                                  }),
                           HStack(VAlign::center, 12,
                                  {
                                      returnReveal(percentTicker(cpu.total, 24).fixedSize()),
                                      returnReveal(splitRows(cpu, 0)),
                                      sparkline(80, true).frame(
                                          View::Flex{.maxWidth = inf, .minHeight = 28, .maxHeight = inf}),
                                  }),
                       }),
            });
        break;
    case CardSize::large: {
        // The text is built as an argument even when `when` hides it, so `value_or` below supplies
        // an empty string in place of reading an optional that holds nothing.
        const std::optional<std::string> load = loadText(cpu.loadAvg);
        content = VStack(
            HAlign::leading, 8,
            {
                HStack(VAlign::center, 8,
                       {
                           header.fixedSize(),
                           Spacer(4),
                           when(load.has_value(),
                                returnReveal(Text(load.value_or(""))
                                                 .font(Theme::Typography::micro())
                                                 .monospacedDigit()
                                                 .foregroundStyle(Hierarchy::tertiary))),
                       }),
                HStack(
                    VAlign::center, 14,
                    {
                        ring,
                        returnReveal(
                            VStack(HAlign::leading, 1, {percentTicker(cpu.total, 30), splitRows(cpu, 1)}).fixedSize()),
                        returnReveal(
                            View(TopProcessColumn{.byMemory = false, .color = palette}).frame(136, std::nullopt)),
                    })
                    .composesFramesTogether(),
                sparkline(90, true).frame(View::Flex{.minHeight = 14, .maxHeight = inf}),
                returnReveal(View(CoreStrip{cpu}).composesFramesTogether()),
            });
        break;
    }
    }

    return content;
}

View CPUCard::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    // Read here for the alert and the spoken label only. `Content` receives just the context and
    // reads the store itself when its own body runs.
    const CPUMetrics& cpu = model->metrics().cpu();
    return overviewCardAccessibility(OverviewCard{.metric = MetricDetail::cpu,
                                                  .rank = context.rank,
                                                  .playEntrance = context.playEntrance,
                                                  .alert = level(cpu.total),
                                                  .content = Content{context}},
                                     MetricDetail::cpu, spokenLabel(cpu));
}

} // namespace qelvane
