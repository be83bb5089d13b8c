#include "UI/Screens/Processes/ProcessRowView.h"

#include "Metrics/Readers/ProcessDisplayName.h"
#include "Platform/Views/Graphic.h"
#include "Platform/Views/Input.h"
#include "Platform/Views/Shape.h"
#include "Platform/Views/Stack.h"
#include "Platform/Views/Style.h"
#include "Platform/Views/Text.h"
#include "Platform/Views/Transition.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/ProcessIconCache.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Processes/ProcessNameLabel.h"
#include "UI/Screens/Processes/ProcessRowText.h"
#include "UI/Screens/Processes/ProcessShareBar.h"

namespace qelvane {

using namespace views;

namespace {

View symbol(const std::string& name, double size, gfx::FontWeight weight = gfx::FontWeight::regular)
{
    return Symbol(name).font(gfx::Font::system(size, weight)).frame(size, size);
}

} // namespace

View ProcessRowView::icon() const
{
    std::shared_ptr<const gfx::Image> image;
    if (const auto path = ProcessRowText::iconPath(row))
        image = (iconCache ? *iconCache : ProcessIconCache::shared()).icon(*path, ProcessIconFallback::entryOnly);
    if (image)
        return ImageView(*image, ImageSizing::resizable).frame(iconSize, iconSize).accessibilityHidden();
    return ZStack({Shape::roundedRect(4.5).fill(Theme::Surface::controlFill()),
                   symbol(ProcessRowText::tileSymbol(row), 9, gfx::FontWeight::semibold).foregroundStyle(Hierarchy::tertiary)})
        .frame(iconSize, iconSize)
        .accessibilityHidden();
}

View ProcessRowView::nameColumn() const
{
    const ProcessDisplayName::Parts parts = ProcessDisplayName::parts(row.name);
    View second;
    if (confirming) {
        second = Text(optionDown ? "Unsaved work is lost" : "Quit this app?")
                     .font(Theme::Typography::micro())
                     .foregroundStyle(optionDown ? Style(Theme::Status::critical()) : Style(Hierarchy::secondary))
                     .lineLimit(1)
                     .fixedSize()
                     .transition(Transition::opacity());
    } else if (const auto hint = ProcessRowText::matchHint(row, ProcessRowText::friendlyName(parts), searchQuery)) {
        // The raw name with the match in bold: three runs on one line, the ends cut in the middle.
        Children runs;
        if (!hint->before.empty())
            runs.add(Text(hint->before).truncationMode(Truncation::middle).layoutPriority(0));
        if (!hint->match.empty())
            runs.add(Text(hint->match)
                         .font(gfx::Font::system(Theme::Typography::micro().size, gfx::FontWeight::bold))
                         .foregroundStyle(Hierarchy::secondary)
                         .fixedSize());
        if (!hint->after.empty())
            runs.add(Text(hint->after).truncationMode(Truncation::middle));
        second = HStack(VAlign::firstTextBaseline, 0, std::move(runs))
                     .font(Theme::Typography::micro())
                     .foregroundStyle(Hierarchy::tertiary)
                     .lineLimit(1);
    }
    return VStack(HAlign::leading, 0, {ProcessNameLabel{parts}, second});
}

View ProcessRowView::quitControl(Local& local) const
{
    if (!row.canQuit) {
        return symbol("lock.fill", 10)
            .foregroundStyle(Hierarchy::tertiary)
            .opacity(hovered ? 1 : 0)
            .help("Owned by the system")
            .frame(quitWidth, std::nullopt);
    }
    const bool hot = optionDown || local.quitHover.get();
    Observable<bool>* quitHover = &local.quitHover;
    return symbol(optionDown ? "bolt.circle.fill" : "xmark.circle.fill", 15)
        .foregroundStyle(hot ? Style(Theme::Status::critical()) : Style(Hierarchy::secondary))
        .contentShape(Shape::rect())
        .onHover([quitHover](bool inside) { quitHover->set(inside); })
        .onTapGesture([ask = onAsk] { ask(); })
        .accessibilityElement()
        .accessibilityLabel(optionDown ? "Force quit" : "Quit")
        .accessibilityAddTraits(AccessibilityTraits::isButton)
        .opacity(hovered && !confirming ? 1 : 0)
        .help((optionDown ? "Force quit " : "Quit ") + row.name)
        .frame(quitWidth, std::nullopt);
}

View ProcessRowView::confirmation() const
{
    FormButton cancelButton{.variant = FormButton::Variant::plain(views::ColorPair(gfx::Color::black())),
                            .label = symbol("xmark", 10, gfx::FontWeight::bold).foregroundStyle(Hierarchy::secondary),
                            .action = [cancel = onCancel] { cancel(); }};
    FormButton quitButton{.variant = FormButton::Variant::secondary(),
                          .label = Text("Quit").font(Theme::Typography::bodyEmphasis()),
                          .action = [quit = onQuit] { quit(false); }};
    FormButton forceButton{.variant = FormButton::Variant::destructive(),
                           .label = Text("Force quit").font(Theme::Typography::bodyEmphasis()),
                           .action = [quit = onQuit] { quit(true); }};
    View cancel = View(std::move(cancelButton)).help("Keep " + row.name + " running").accessibilityLabel("Cancel");
    View quit = View(std::move(quitButton));
    View force = View(std::move(forceButton))
                     .shadow(Style(Theme::Status::critical()).opacity(optionDown ? 0.4 : 0), 3)
                     .help(optionDown ? "Return force quits (Alt held)" : "Force quit (unsaved work is lost)");
    // Return presses Quit, or Force quit while Alt is held.
    if (optionDown)
        force = force.keyboardShortcut(KeyboardShortcut::defaultAction());
    else
        quit = quit.keyboardShortcut(KeyboardShortcut::defaultAction());
    return HStack(VAlign::center, 6, {cancel, quit, force}).fixedSize();
}

View ProcessRowView::body(Ctx&, Local& local) const
{
    const MetricColor& metric = byMemory ? Theme::Palette::memory() : Theme::Palette::cpu();
    const ProcessDisplayName::Parts parts = ProcessDisplayName::parts(row.name);
    const std::string friendly = ProcessRowText::friendlyName(parts);
    const std::string value = ProcessRowText::valueText(row, byMemory);

    Children items;
    items.add(icon());
    items.add(nameColumn().layoutPriority(confirming ? 0 : 1).help(ProcessRowText::tooltip(row)));
    items.add(Spacer(0));
    if (!confirming) {
        const Transition enter = Transition::move(Edge::leading).combined(Transition::opacity());
        items.add(View(ProcessShareBar{share, metric, metric.gradient}).transition(enter));
        items.add(Text(value)
                      .font(Theme::Typography::body())
                      .monospacedDigit()
                      .lineLimit(1)
                      .frame(valueWidth, std::nullopt, Alignment::trailing())
                      .transition(enter));
        items.add(quitControl(local).transition(enter));
    } else {
        items.add(confirmation().layoutPriority(2).transition(Transition::move(Edge::trailing).combined(Transition::opacity())));
    }

    const bool lit = hovered || confirming;
    View content = HStack(VAlign::center, 8, std::move(items))
                       .padding(EdgeInsets{0, 8, 0, confirming ? 6.0 : 8.0})
                       .frame(std::nullopt, height)
                       .background(Shape::roundedRect(8).fill(lit ? Style(Theme::Surface::cardFill()) : Style(gfx::Color::clear())))
                       .clipped()
                       .contentShape(Shape::rect())
                       .onHover([hover = onHover](bool inside) { hover(inside); });
    const bool canQuit = row.canQuit;
    return content.accessibilityElement(AccessibilityChildren::combine)
        .accessibilityLabel(friendly + ", " + value)
        .accessibilityAction("Quit", [canQuit, quit = onQuit] {
            if (canQuit)
                quit(false);
        });
}

} // namespace qelvane
