#include "UI/Screens/Details/TopProcessesSection.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Metrics/Readers/Processes/ProcessDisplayName.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/ProcessIcon.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Common/ProcessNameLabel.h"
#include "UI/Screens/Common/ProcessRowText.h"
#include "UI/Screens/Common/ProcessShareBar.h"

#include <algorithm>

namespace qelvane {

using namespace views;

std::vector<ProcessRow> TopProcessesSection::rows(const ProcessMetrics& processes, Key key, int limit)
{
    const std::vector<ProcessRow>& list = key == Key::cpu ? processes.topCPU : processes.topMemory;
    const std::size_t n = std::min(list.size(), static_cast<std::size_t>(std::max(limit, 0)));
    return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n)};
}

double TopProcessesSection::value(const ProcessRow& row, Key key)
{
    return key == Key::cpu ? row.cpuPercent : static_cast<double>(row.memoryBytes);
}

std::vector<double> TopProcessesSection::shares(const std::vector<ProcessRow>& rows, Key key)
{
    double top = rows.empty() ? 1.0 : 0.0;
    for (const ProcessRow& row : rows)
        top = std::max(top, value(row, key));
    top = std::max(top, 0.0001);
    std::vector<double> out;
    for (const ProcessRow& row : rows)
        out.push_back(value(row, key) / top);
    return out;
}

std::string TopProcessesSection::figure(const ProcessRow& row, Key key)
{
    if (key == Key::memory)
        return Format::bytes(static_cast<double>(row.memoryBytes));
    return Format::fixed(row.cpuPercent, row.cpuPercent < 10 ? 1 : 0) + "%";
}

std::string TopProcessesSection::tooltip(const ProcessRow& row)
{
    std::string text = row.name + "\nPID " + std::to_string(row.pid);
    if (row.user)
        text += ", " + *row.user;
    return text;
}

std::string TopProcessesSection::note(Key key) { return key == Key::cpu ? "% of one core" : "Memory"; }

View TopProcessesSection::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    const std::vector<ProcessRow> shown = model ? rows(model->metrics().processes(), key, limit)
                                                : std::vector<ProcessRow>{};
    View content;
    if (shown.empty()) {
        content = EmptyNote{"Process details appear in a moment.", std::nullopt};
    } else {
        const MetricColor& color = key == Key::cpu ? Theme::Palette::cpu() : Theme::Palette::memory();
        const std::vector<views::ColorPair> gradient{color.gradient.empty() ? color.base : color.gradient.front(),
                                                     color.base};
        const std::vector<double> share = shares(shown, key);
        Children entries;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const ProcessRow& row = shown[i];
            Children parts;
            if (i > 0)
                parts.add(RowDivider{});
            parts.add(HStack(VAlign::center, 8,
                             {ProcessIcon{ProcessRowText::iconPath(row), iconSize},
                              ProcessNameLabel{ProcessDisplayName::parts(row.name)}, Spacer(8),
                              ProcessShareBar{share[i], color, gradient},
                              Text(figure(row, key))
                                  .font(Theme::Typography::body())
                                  .monospacedDigit()
                                  .lineLimit(1)
                                  .frame(figureWidth, std::nullopt, Alignment::trailing())})
                          .frame(std::nullopt, rowHeight)
                          .help(tooltip(row)));
            entries.add(VStack(HAlign::leading, 0, std::move(parts)).id(views::Key(row.pid)));
        }
        content = VStack(HAlign::leading, 0, std::move(entries));
    }
    return DetailSection{
        .title = "Top processes", .trailing = note(key), .index = index, .padding = 12, .content = std::move(content)};
}

} // namespace qelvane
