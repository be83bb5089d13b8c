#include "Debug/Shell/ShellPreviews.h"

#include "Model/Notifications/NotificationController.h"

#include "UI/Shortcuts/ShortcutRecorderField.h"
#include "Core/Settings/DefaultsStore.h"
#include "Core/Settings/GeneralSettings.h"
#include "Mascot/Render/MascotRenderer.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/FormQelToggle.h"
#include "UI/DesignSystem/Components/FormRow.h"
#include "UI/DesignSystem/Components/FormSection.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"

#include <memory>

namespace qelvane {

using namespace views;

namespace shell_previews {

using gfx::Color;

View banner(const Alert& alert, const MascotID& mascot, MascotRenderer* renderer)
{
    const Style tileFill = views::LinearGradient{
        {{views::ColorPair(Color::rgb8(255, 194, 122)), 0}, {views::ColorPair(Color::rgb8(255, 143, 176)), 1}}};
    Children row;
    row.add(Shape::roundedRect(7).fill(tileFill).frame(34, 34).overlay(
        Symbol("pawprint.fill").font(gfx::Font::system(16, gfx::FontWeight::bold)).foregroundStyle(Color::white())));
    row.add(
        VStack(HAlign::leading, 2,
               {
                   HStack(VAlign::firstTextBaseline, 0,
                          {
                              Text(alert.title).font(gfx::Font::system(13, gfx::FontWeight::semibold)).lineLimit(1),
                              Spacer(4),
                              Text("now").font(gfx::Font::system(11)).foregroundStyle(Hierarchy::secondary),
                          }),
                   Text(alert.body).font(gfx::Font::system(12)).opacity(0.85).lineLimit(2).fixedSize(Axes::vertical),
               }));
    if (renderer) {
        const MascotFrameList frames = renderer->colorFrames(mascot, NotificationBannersPreview::mood(alert.kind), {},
                                                             40, 0);
        if (const gfx::Image* frame = frames.frame(0.3))
            row.add(
                ImageView(*frame).frame(44, 40).background(Shape::roundedRect(8).fill(Color::white().withAlpha(0.35))));
    }
    const Shape shape = Shape::roundedRect(16);
    return HStack(VAlign::center, 10, std::move(row))
        .padding(EdgeInsets{10, 12, 10, 12})
        .background(shape.fill(Theme::Surface::snapshotMaterial()).opacity(0.94))
        .overlay(shape.strokeBorder(Theme::Surface::panelBorder(), 0.5))
        .shadow(Color::black().withAlpha(0.18), 10, 0, 4);
}

View aboutRow(const std::string& label, const std::string& value)
{
    return HStack(VAlign::center, 8,
                  {
                      Text(label).foregroundStyle(Hierarchy::secondary),
                      Spacer(0),
                      Text(value),
                  })
        .font(gfx::Font::system(12));
}

} // namespace shell_previews

// The banner shows the mascot in the mood the notification itself would picture.
MascotMood NotificationBannersPreview::mood(AlertKind kind) { return NotificationController::mood(kind); }

View NotificationBannersPreview::body(Ctx&) const
{
    Children banners;
    for (const Alert& alert : alerts)
        banners.add(shell_previews::banner(alert, mascot, renderer));
    const Style backdrop = views::LinearGradient{{{views::ColorPair(gfx::Color::rgb8(110, 127, 214)), 0},
                                                  {views::ColorPair(gfx::Color::rgb8(196, 139, 201)), 1}},
                                                 UnitPoint{0, 0},
                                                 UnitPoint{1, 1}};
    return VStack(HAlign::center, 10, std::move(banners))
        .padding(14)
        .frame(420, std::nullopt, Alignment{HAlign::center, VAlign::top})
        .background(Shape::rect().fill(backdrop));
}

AboutCardPreview AboutCardPreview::of(const AppInfo& info, const ShellStatus& shell)
{
    return {info, shell.launchAtLogin.peek(), shell.notifications.peek(), shell.hotKeyRegistered.peek(),
            shell.hotKeyKeycaps.peek()};
}

std::string AboutCardPreview::requires_(const AppInfo& info) { return info.minimumSystemVersion + " or later"; }

std::string AboutCardPreview::loginItem(LoginItemState state)
{
    switch (state) {
    case LoginItemState::enabled: return "On";
    case LoginItemState::requiresApproval: return "Allow in the desktop's settings";
    case LoginItemState::disabled: return "Off";
    case LoginItemState::unavailable: return "Unavailable for this copy";
    }
    return "Off";
}

std::string AboutCardPreview::notificationsText(NotificationPermission permission)
{
    switch (permission) {
    case NotificationPermission::notDetermined: return "Not asked yet";
    case NotificationPermission::denied: return "No notification service";
    case NotificationPermission::authorized: return "Allowed";
    case NotificationPermission::provisional: return "Delivered quietly";
    }
    return "Not asked yet";
}

std::string AboutCardPreview::shortcut(bool registered, const std::vector<std::string>& keycaps)
{
    if (!registered)
        return "off";
    std::string text;
    for (const std::string& cap : keycaps)
        text += (text.empty() ? "" : "+") + cap;
    return text;
}

View AboutCardPreview::body(Ctx&) const
{
    using shell_previews::aboutRow;
    return VStack(HAlign::leading, 8,
                  {
                      HStack(VAlign::center, 10,
                             {
                                 Symbol("pawprint.fill")
                                     .font(gfx::Font::system(22, gfx::FontWeight::bold))
                                     .foregroundStyle(gfx::Color::rgb8(255, 176, 102)),
                                 VStack(HAlign::leading, 1,
                                        {
                                            Text(info.name).font(gfx::Font::rounded(17, gfx::FontWeight::bold)),
                                            Text("Version " + info.version + " (" + info.build + ")")
                                                .font(gfx::Font::system(11))
                                                .monospacedDigit()
                                                .foregroundStyle(Hierarchy::secondary),
                                        }),
                             }),
                      Text(info.tagline).font(gfx::Font::system(12)),
                      View(FormDivider{}),
                      aboutRow("Requires", requires_(info)),
                      aboutRow("Launch at login", loginItem(launchAtLogin)),
                      aboutRow("Notifications", notificationsText(notifications)),
                      aboutRow("Global shortcut", shortcut(hotKeyRegistered, keycaps)),
                      Spacer(0),
                      Text(info.copyright).font(gfx::Font::system(10)).foregroundStyle(Hierarchy::tertiary),
                  })
        .padding(16)
        .frame(376, 240, Alignment::topLeading())
        .background(Shape::roundedRect(18).fill(Theme::Surface::snapshotMaterial()));
}

std::vector<ShortcutRecorderSheet::Case> ShortcutRecorderSheet::standardCases()
{
    using C = HotKeyCombo;
    const C standard = C::defaultCombo();
    const C custom{49, C::controlKey | C::shiftKey};
    const C desktop{49, C::controlKey};
    // Captions in the keys this build shows: Command is Ctrl, Option Alt, Control Super.
    return {
        {"Default", standard, RecorderPhase::idle(), {}, false, true},
        {"Custom", custom, RecorderPhase::idle(), {}, false, true},
        {"A desktop shortcut (Super+Space)", desktop, RecorderPhase::idle(), {}, true, true},
        {"Recording", standard, RecorderPhase::recording(), {}, false, true},
        {"Recording, Super+Alt held", standard, RecorderPhase::recording(), {"Super", "Alt"}, false, true},
        {"Rejected: Shift+K", standard, RecorderPhase::rejected(), {}, false, true},
        {"Refused: Ctrl+W",
         standard,
         RecorderPhase::reserved(HotKeyReservation::appShortcut),
         {"Ctrl", "W"},
         false,
         true},
        {"Refused: Alt+E", standard, RecorderPhase::reserved(HotKeyReservation::typing), {"Alt", "E"}, false, true},
        {"Shortcut off", standard, RecorderPhase::idle(), {}, false, false},
    };
}

View ShortcutRecorderSheet::body(Ctx&) const
{
    const std::vector<Case> shown = cases;
    FormSection section{
        .title = std::string("Shortcut recorder"), .footer = std::nullopt, .content = [shown] {
            Children rows;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const Case& c = shown[i];
                if (i > 0)
                    rows.add(View(FormDivider{.inset = 38}));
                // Each row over settings and a shell status of its own, kept alive by the row's closure.
                auto store = DefaultsStore::ephemeral({});
                auto general = std::make_shared<GeneralSettings>(store);
                general->globalShortcutKeyCode.set(c.combo.keyCode);
                general->globalShortcutModifiers.set(c.combo.modifiers);
                general->globalShortcutEnabled.set(c.enabled);
                std::shared_ptr<ShellStatus> shell = ShellStatus::snapshot();
                shell->hotKeyKeycaps.set(c.combo.keycaps());
                shell->hotKeyConflict.set(c.conflict);
                auto enabled = std::make_shared<Observable<bool>>(c.enabled);
                rows.add(View(FormRow{.symbol = "keyboard",
                                      .tint = std::nullopt,
                                      .title = "Shortcut",
                                      .caption = c.caption,
                                      .trailing = [general, shell, enabled, c] {
                                          return HStack(VAlign::center, 6,
                                                        {
                                                            View(ShortcutRecorderField{
                                                                .general = general.get(),
                                                                .shell = shell.get(),
                                                                .recorder = nullptr,
                                                                .preview = ShortcutRecorderPreview{c.phase, c.held},
                                                                .loop = nullptr}),
                                                            View(FormQelToggle{.isOn = Binding<bool>{enabled.get()},
                                                                               .accent = Theme::Palette::cpu().base,
                                                                               .label = "Open with shortcut"}),
                                                        });
                                      }}));
            }
            return rows;
        }};
    return View(section)
        .padding(16)
        .frame(376, 432, Alignment{HAlign::center, VAlign::top})
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()));
}

} // namespace qelvane
