#include "Debug/Release/StatusMenuPreview.h"

#include "Model/ShellStatus.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"

namespace qelvane {

using namespace views;

namespace status_menu_preview {

const double inf = std::numeric_limits<double>::infinity();

View row(const StatusMenuEntry& entry, bool highlighted)
{
    const Style accent = Theme::Palette::cpu().base;
    const Style dot = !entry.showsUpdateBadge ? Style(gfx::Color::clear())
        : highlighted                         ? Style(gfx::Color::white())
                                              : accent;
    const Style key = highlighted ? Style(gfx::Color::white().withAlpha(0.8)) : Style(Hierarchy::secondary);
    return HStack(VAlign::center, 6,
                  {
                      Shape::circle().fill(dot).frame(7, 7),
                      Text(entry.title).font(gfx::Font::system(13)),
                      Spacer(0),
                      Text(entry.shortcut).font(gfx::Font::system(13)).foregroundStyle(key),
                  })
        .foregroundStyle(highlighted ? Style(gfx::Color::white()) : Style(Hierarchy::primary))
        .padding(EdgeInsets{0, 8, 0, 8})
        .frame(std::nullopt, StatusMenuPreview::rowHeight)
        .background(Shape::roundedRect(5).fill(highlighted ? accent : Style(gfx::Color::clear())));
}

View separator()
{
    return Shape::rect().fill(Theme::Surface::hairline()).frame(std::nullopt, 1).padding(EdgeInsets{5, 10, 5, 10});
}

bool isUpdateEntry(const StatusMenuEntry& entry) { return entry.action == StatusMenuAction::checkForUpdates; }

} // namespace status_menu_preview

StatusMenu StatusMenuPreview::entries(const std::optional<std::string>& pending)
{
    StatusMenuInputs inputs;
    std::string shortcut;
    for (const std::string& cap : ShellStatus::defaultKeycaps())
        shortcut += (shortcut.empty() ? "" : "+") + cap;
    inputs.globalShortcut = shortcut;
    inputs.updates.isAvailable = true;
    inputs.updates.canCheck = true;
    inputs.updates.phase = pending ? UpdateStatus::Phase::readyToInstall(*pending) : UpdateStatus::Phase::upToDate();
    inputs.pendingVersion = pending;
    return makeStatusMenu(inputs);
}

View StatusMenuPreview::menu(const std::optional<std::string>& pending)
{
    using namespace status_menu_preview;
    Children rows;
    for (const StatusMenuEntry& entry : entries(pending))
        rows.add(entry.separator ? separator() : row(entry, isUpdateEntry(entry)));
    const Shape panel = Shape::roundedRect(10);
    return VStack(HAlign::leading, 0, std::move(rows))
        .padding(5)
        .frame(menuWidth, std::nullopt)
        .background(panel.fill(Theme::Surface::raisedFill()))
        .background(panel.fill(Theme::Surface::cardFill()))
        .overlay(panel.strokeBorder(Theme::Surface::hairline(), 0.5))
        .shadow(gfx::Color::black().withAlpha(0.18), 12, 0, 6);
}

View StatusMenuPreview::body(Ctx&) const
{
    using namespace status_menu_preview;
    return HStack(VAlign::top, 12, {menu(std::nullopt), menu(std::string("0.2.0"))})
        .padding(12)
        .frame(View::Flex{.maxWidth = inf, .maxHeight = inf, .alignment = Alignment{HAlign::center, VAlign::top}})
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()));
}

} // namespace qelvane
