#include "UI/Screens/Settings/SettingsAbout.h"

#include "Model/AppInfo.h"
#include "Model/AppModel.h"
#include "Mascot/Characters/MascotRoster.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/OpenURL.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/Components/QelButton.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Settings/SettingsRules.h"

namespace qelvane {

using namespace views;

namespace {

View portrait(AppModel& model)
{
    const MascotID equipped = model.shop().inventory().equipped();
    const RGBAColor signature = MascotRoster::library().character(equipped).signatureColor();
    const views::ColorPair tone(signature);
    const Shape box = Shape::roundedRect(10);
    Children layers;
    layers.add(box.fill(
        LinearGradient{{{tone.opacity(0.10), 0}, {tone.opacity(0.26), 1}}, UnitPoint::top(), UnitPoint::bottom()}));
    const MascotFrameList frames = model.renderer().colorFrames(equipped, MascotMood::sitting, MascotAccessories{},
                                                                SettingsAbout::mascotHeight, 0);
    if (const std::optional<std::size_t> index = frames.frameIndex(SettingsAbout::framePhase))
        layers.add(ImageView(frames[*index]));
    return ZStack(std::move(layers))
        .frame(SettingsAbout::portraitWidth, SettingsAbout::portraitHeight)
        .accessibilityHidden();
}

} // namespace

std::string SettingsAbout::privacyHelp(bool checksForUpdates)
{
    if (checksForUpdates)
        return "No telemetry, no accounts. Qelvane only goes online for the weather in the city you pick, the public "
               "IP lookup you click, and the daily update check. Opens the privacy page.";
    return "No telemetry, no accounts. Qelvane only goes online for the weather in the city you pick and the public "
           "IP lookup you click. Opens the privacy page.";
}

View SettingsAbout::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const AppInfo& info = AppInfo::current();
    const OpenURLKey::Value openURL = cx.env<OpenURLKey>();
    const MetricColor& cpu = Theme::Palette::cpu();

    // The link's underline is a hairline under the word, in the link's colour.
    View privacy = View(
                       QelButton::plain(cpu,
                                        Text("Privacy")
                                            .font(Theme::Typography::micro().withWeight(gfx::FontWeight::semibold))
                                            .overlay(Shape::rect().fill(cpu.ink).frame(std::nullopt, 0.75).offset(0, 1),
                                                     Alignment::bottom()),
                                        [openURL, url = info.privacyURL] { openURL(url); }))
                       .fixedSize()
                       .help(privacyHelp(model->updates().isAvailable()));

    View text = VStack(HAlign::leading, 1,
                       {
                           HStack(VAlign::firstTextBaseline, 6,
                                  {
                                      Text("Qelvane").font(Theme::Typography::aboutAppName()),
                                      Text(SettingsRules::versionText(info))
                                          .font(Theme::Typography::micro())
                                          .foregroundStyle(Hierarchy::secondary),
                                  }),
                           HStack(VAlign::center, 4,
                                  {
                                      Text("No tracking, no accounts.")
                                          .foregroundStyle(Hierarchy::tertiary)
                                          .lineLimit(1)
                                          .minimumScaleFactor(0.85),
                                      privacy,
                                  })
                               .font(Theme::Typography::micro()),
                       })
                    .layoutPriority(1);

    View tour = View(QelButton::plain(cpu, Text("Welcome tour").font(Theme::Typography::label()),
                                      [model] { model->settings().general.hasCompletedOnboarding.set(false); }))
                    .fixedSize()
                    .help("Replay the welcome tour");

    return CardSurface{.padding = 8}.apply(HStack(VAlign::center, 8, {portrait(*model), text, Spacer(), tour}));
}

} // namespace qelvane
