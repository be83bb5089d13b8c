#include "UI/Screens/Processes/ProcessRowView.h"

#include "Metrics/Readers/Processes/ProcessDisplayName.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Input.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/ProcessIconCache.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Common/ProcessNameLabel.h"
#include "UI/Screens/Common/ProcessRowText.h"
#include "UI/Screens/Common/ProcessShareBar.h"

namespace qelvane {

using namespace views;

namespace {

View symbol(const std::string& name, double size, gfx::FontWeight weight = gfx::FontWeight::regular)
{
    return Symbol(name).font(Theme::Typography::symbol(size, weight)).frame(size, size);
}

} // namespace

View ProcessRowView::Lead::body(Ctx&) const
{
    ProcessRow row;
    row.pid = pid;
    row.name = name;
    row.canQuit = canQuit;
    row.bundlePath = bundlePath;
    row.executablePath = executablePath;

    View icon;
    std::shared_ptr<const gfx::Image> image;
    if (const auto path = ProcessRowText::iconPath(row))
        image = (iconCache ? *iconCache : ProcessIconCache::shared()).icon(*path, ProcessIconFallback::entryOnly);
    if (image) {
        icon = ImageView(*image, ImageSizing::resizable);
    } else {
        icon = ZStack({Shape::roundedRect(4.5).fill(Theme::Surface::controlFill()),
                       symbol(ProcessRowText::tileSymbol(row), 9, gfx::FontWeight::semibold)
                           .foregroundStyle(Hierarchy::tertiary)});
    }

    const ProcessDisplayName::Parts parts = ProcessDisplayName::parts(name);
    View second;
    if (confirming) {
        second = Text(optionDown ? "Unsaved work is lost" : "Quit this app?")
                     .font(Theme::Typography::micro())
                     .foregroundStyle(optionDown ? Style(Theme::Status::critical()) : Style(Hierarchy::secondary))
                     .lineLimit(1)
                     .fixedSize()
                     .transition(Transition::opacity());
    } else if (const auto hint = ProcessRowText::matchHint(row, ProcessRowText::friendlyName(parts), searchQuery)) {
        // The raw name with the match in bold: three runs on one line; what does not fit is cut away from the
        // match, so the match stays in sight. A run drops the spaces it starts with, so a space after the
        // match goes with the match, and spaces at the joins are non-breaking.
        std::string match = hint->match;
        std::string after = hint->after;
        while (!match.empty() && after.starts_with(' ')) {
            match += ' ';
            after.erase(0, 1);
        }
        const auto keepSpaces = [](std::string text) {
            if (text.ends_with(' '))
                text.replace(text.size() - 1, 1, "\u00A0");
            return text;
        };
        Children runs;
        if (!hint->before.empty())
            runs.add(Text(keepSpaces(hint->before)).truncationMode(Truncation::head));
        if (!match.empty())
            runs.add(Text(keepSpaces(match))
                         .font(Theme::Typography::micro().withWeight(gfx::FontWeight::bold))
                         .foregroundStyle(Hierarchy::secondary)
                         .fixedSize());
        if (!after.empty())
            runs.add(Text(after).truncationMode(Truncation::tail));
        second = HStack(VAlign::firstTextBaseline, 0, std::move(runs))
                     .font(Theme::Typography::micro())
                     .foregroundStyle(Hierarchy::tertiary)
                     .lineLimit(1);
    }
    return HStack(VAlign::center, 8,
                  {icon.frame(iconSize, iconSize).accessibilityHidden(),
                   VStack(HAlign::leading, 0, {ProcessNameLabel{parts}, second})
                       .accessibilityElement(AccessibilityChildren::combine)});
}

View ProcessRowView::Figures::body(Ctx&) const
{
    const MetricColor& metric = byMemory ? Theme::Palette::memory() : Theme::Palette::cpu();
    return HStack(VAlign::center, 8,
                  {ProcessShareBar{share, metric, metric.gradient},
                   Text(value)
                       .font(Theme::Typography::body())
                       .monospacedDigit()
                       .lineLimit(1)
                       .frame(valueWidth, std::nullopt, Alignment::trailing())});
}

View ProcessRowView::QuitControl::body(Ctx&, Local& local) const
{
    if (!canQuit) {
        return symbol("lock.fill", 10)
            .foregroundStyle(Hierarchy::tertiary)
            .opacity(hovered ? 1 : 0)
            .help(lockReason)
            .frame(quitWidth, std::nullopt);
    }
    const bool hot = optionDown || local.quitHover.get();
    const bool focused = local.quitFocused.get();
    Observable<bool>* quitHover = &local.quitHover;
    // Focus is watched around the tap, one Tab stop with it: the ring must not go round nothing.
    View control = symbol(optionDown ? "bolt.circle.fill" : "xmark.circle.fill", 15)
        .foregroundStyle(hot ? Style(Theme::Status::critical()) : Style(Hierarchy::secondary))
        .contentShape(Shape::rect())
        .onHover([quitHover](bool inside) { quitHover->set(inside); })
        .onTapGesture([ask = onAsk] { ask(); })
        .focused(local.quitFocused)
        .accessibilityElement()
        .accessibilityLabel(optionDown ? "Force quit" : "Quit")
        .accessibilityAddTraits(AccessibilityTraits::isButton)
        .opacity((hovered || focused) && !confirming ? 1 : 0)
        .help((optionDown ? "Force quit " : "Quit ") + name)
        .frame(quitWidth, std::nullopt);
    if (!takesFocus)
        return control;
    return control.onAppear([focus = &local.quitFocused, taken = onFocusTaken] {
        focus->set(true);
        taken();
    });
}

View ProcessRowView::Confirmation::body(Ctx&, Local& local) const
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
    View cancel = View(std::move(cancelButton)).help("Keep " + name + " running").accessibilityLabel("Cancel");
    View quit = View(std::move(quitButton)).focused(local.quitFocused);
    View force = View(std::move(forceButton))
                     .focused(local.forceFocused)
                     .shadow(Style(Theme::Status::critical()).opacity(optionDown ? 0.4 : 0), 3)
                     .help(optionDown ? "Return force quits (Alt held)" : "Force quit (unsaved work is lost)");
    if (optionDown)
        force = force.keyboardShortcut(KeyboardShortcut::defaultAction());
    else
        quit = quit.keyboardShortcut(KeyboardShortcut::defaultAction());
    return HStack(VAlign::center, 6, {cancel, quit, force})
        .fixedSize()
        .onAppear([focus = optionDown ? &local.forceFocused : &local.quitFocused] { focus->set(true); });
}

View ProcessRowView::body(Ctx&) const
{
    const std::string friendly = ProcessRowText::friendlyName(row.name);
    const std::string value = ProcessRowText::valueText(row, byMemory);

    Children items;
    items.add(View(Lead{.pid = row.pid,
                        .name = row.name,
                        .canQuit = row.canQuit,
                        .bundlePath = row.bundlePath,
                        .executablePath = row.executablePath,
                        .confirming = confirming,
                        .optionDown = optionDown,
                        .searchQuery = searchQuery,
                        .iconCache = iconCache})
                  .layoutPriority(confirming ? 0 : 1));
    items.add(Spacer(0));
    if (!confirming) {
        const Transition enter = Transition::move(Edge::leading).combined(Transition::opacity());
        items.add(View(Figures{share, byMemory, value}).transition(enter));
        items.add(View(QuitControl{.name = row.name,
                                   .canQuit = row.canQuit,
                                   .lockReason = row.canQuit ? std::string() : ProcessRowText::lockReason(row),
                                   .hovered = hovered,
                                   .confirming = confirming,
                                   .optionDown = optionDown,
                                   .onAsk = onAsk,
                                   .takesFocus = takesFocus,
                                   .onFocusTaken = onFocusTaken})
                      .transition(enter));
    } else {
        items.add(View(Confirmation{.name = row.name, .optionDown = optionDown, .onCancel = onCancel, .onQuit = onQuit})
                      .layoutPriority(2)
                      .transition(Transition::move(Edge::trailing).combined(Transition::opacity())));
    }

    const bool lit = hovered || confirming;
    View content = HStack(VAlign::center, 8, std::move(items))
                       .padding(EdgeInsets{0, 8, 0, confirming ? 6.0 : 8.0})
                       .frame(std::nullopt, height)
                       .background(Shape::roundedRect(8).fill(lit ? Style(Theme::Surface::cardFill())
                                                                  : Style(gfx::Color::clear())))
                       .clipped()
                       .contentShape(Shape::rect())
                       .onHover([hover = onHover](bool inside) { hover(inside); })
                       // Over the whole row, so like rows tell their pid and arguments wherever the pointer
                       // rests; the quit control and the buttons keep their own.
                       .help(ProcessRowText::tooltip(row));
    // One element while browsing; while confirming a group that holds its question and the three buttons, so
    // a screen reader can reach Cancel, Quit and Force quit.
    View element = confirming ? content.accessibilityElement(AccessibilityChildren::contain)
                              : content.accessibilityElement(AccessibilityChildren::combine);
    element = element.accessibilityLabel(friendly + ", " + value).accessibilityHint(ProcessRowText::spokenDetail(row));
    // A locked row offers no Quit at all, rather than one that does nothing.
    if (!row.canQuit)
        return element;
    // The first Quit opens the same confirmation a click on the quit control opens (nothing quits unasked);
    // Quit asked again there confirms it.
    if (confirming)
        return element.accessibilityAction("Quit", [quit = onQuit] { quit(false); });
    // A row that may quit is a button, hovered or not: its press asks, as its quit control does.
    return element.accessibilityPress([ask = onAsk] { ask(); }).accessibilityAction("Quit", [ask = onAsk] { ask(); });
}

} // namespace qelvane
