#include "UI/Screens/QelReport/QelReportShareCard.h"

#include "Model/AppModel.h"
#include "Core/Runtime/Clocks.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/TextField.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Sky/SkyScene.h"
#include "UI/Screens/Common/QelReportStyle.h"
#include "Weather/Model/WeatherFormat.h"

#include <limits>

namespace qelvane {

using namespace views;

namespace qel_share {

constexpr double inf = std::numeric_limits<double>::infinity();

} // namespace qel_share

std::string QelReportShareCard::dayText(Date date) { return dayText(date, Calendar::current()); }

std::string QelReportShareCard::dayText(Date date, const Calendar& zone)
{
    return WeatherFormat::string(date, "EEEMMMd", zone, "en_US_POSIX");
}

SkyConditions QelReportShareCard::sky(Date date, bool dark, const Calendar& calendar)
{
    return SkyConditions::preset(skyPhase(calendar.hour(date), dark), SkyConditions::Preset::calm);
}

bool QelReportShareCard::lightText(const SkyConditions& sky) { return sky.wantsLightText(); }

View QelReportShareCard::body(Ctx& cx) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    AppModel* model = cx.env<AppModelKey>();
    const SkyConditions conditions = sky(date, dark);
    const bool light = lightText(conditions);
    const MetricColor& accent = QelReportStyle::color();

    SkyScene scene;
    scene.conditions = conditions;
    scene.mascot = report.mascot;
    scene.mood = MascotMood::running;
    const std::optional<gfx::Image> runner = scene.runnerFrame(model ? &model->renderer() : nullptr,
                                                               SkyScene::snapshotMoment.phase);
    View skyArt = CanvasView([scene, runner](gfx::Canvas& canvas, Size size) {
        scene.stillPainter({size.width, size.height}, SkyScene::snapshotMoment, runner, std::nullopt, true)
            .paint(canvas);
    });

    const FormatParts today = QelReport::distanceParts(report.todayMeters);
    const views::ColorPair ink = light ? views::ColorPair(gfx::Color::white())
                                       : views::ColorPair(gfx::Color::rgb8(29, 33, 64));
    const views::ColorPair glow = light ? views::ColorPair(gfx::Color::grey(0, 0.25))
                                        : views::ColorPair(gfx::Color::grey(1, 0.25));
    const View headline =
        VStack(HAlign::leading, 0,
               {
                   Text(report.mascotName + " ran").font(Theme::Typography::shareCardCaption()).opacity(0.85),
                   HStack(VAlign::firstTextBaseline, 3,
                          {
                              Text(today.text).font(Theme::Typography::shareCardDistance()),
                              Text(today.unit).font(Theme::Typography::shareCardUnit()),
                              Text("today")
                                  .font(Theme::Typography::shareCardCaption())
                                  .opacity(0.85)
                                  .padding(EdgeInsets{0, 2, 0, 0}),
                          }),
               })
            .foregroundStyle(ink)
            .shadow(glow, 3)
            .padding(EdgeInsets{12, 16, 0, 0});

    const std::optional<QelReport::FunFact> fact = report.featuredFact();
    View line = fact ? HStack(VAlign::center, 6,
                              {
                                  Symbol(fact->symbol)
                                      .font(Theme::Typography::symbol(11, gfx::FontWeight::bold))
                                      .foregroundStyle(accent.base),
                                  Text(fact->text).font(Theme::Typography::shareCardFact()).lineLimit(1),
                              })
                     : Text(report.toGoText()).font(Theme::Typography::shareCardFact()).lineLimit(1);
    const View footer = HStack(
        VAlign::center, 4,
        {
            Symbol("pawprint.fill")
                .font(Theme::Typography::symbol(9, gfx::FontWeight::bold))
                .foregroundStyle(accent.base),
            Text("Qel Report").font(Theme::Typography::shareCardBrand()),
            Text("\u00B7").foregroundStyle(Hierarchy::tertiary),
            Text(dayText(date)).font(Theme::Typography::micro()).foregroundStyle(Hierarchy::secondary),
            Spacer(0),
            Text(QelReport::distanceParts(report.lifetimeMeters).joined() + " lifetime")
                .font(Theme::Typography::micro())
                .foregroundStyle(Hierarchy::secondary)
                .monospacedDigit(),
            Text("\u00B7 Qelvane").font(Theme::Typography::shareCardBrand()).foregroundStyle(Hierarchy::secondary),
        });

    return VStack(
               HAlign::center, 0,
               {
                   ZStack(Alignment::topLeading(), {skyArt, headline}).frame(width, skyHeight).clipped(),
                   VStack(HAlign::leading, 6, {line, footer})
                       .padding(EdgeInsets{0, 16, 0, 16})
                       .frame(View::Flex{
                           .maxWidth = qel_share::inf, .maxHeight = qel_share::inf, .alignment = Alignment::leading()})
                       .background(Shape::rect().fill(Theme::Surface::snapshotMaterial())),
               })
        .frame(width, height)
        .clipShape(Shape::roundedRect(18));
}

std::optional<gfx::Image> QelReportShareButton::render(const QelReport& report, Date date, AppModel* model,
                                                       ColorScheme scheme)
{
    Env env;
    if (model)
        env = env.with<AppModelKey>(model);
    return ImageRenderer(View(QelReportShareCard{report, date}), env).scale(2).colorScheme(scheme).render();
}

bool QelReportShareButton::copy(const QelReport& report, AppModel* model, ColorScheme scheme, Local& local,
                                MainLoop* loop)
{
    const Date now = model ? model->clock().now() : Date::now();
    const std::optional<gfx::Image> image = render(report, now, model, scheme);
    if (!image)
        return false;
    Clipboard::setImage(*image);
    // No haptics on the desktop.
    local.copied.set(true);
    local.reset = ScopedTimer();
    if (loop)
        local.reset = loop->postAfter(durationFromSeconds(copiedSeconds),
                                      local.lifetime.guard([state = &local] { state->copied.set(false); }));
    return true;
}

View QelReportShareButton::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    const ColorScheme scheme = cx.env<ColorSchemeKey>();
    MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop();
    const bool copied = local.copied.get();
    const views::ColorPair secondary(
        Style(Hierarchy::secondary).resolveColor(Env().with<ColorSchemeKey>(ColorScheme::light)),
        Style(Hierarchy::secondary).resolveColor(Env().with<ColorSchemeKey>(ColorScheme::dark)));
    const gfx::Font font = Theme::Typography::pill();
    const View label = HStack(VAlign::center, 4,
                              {
                                  Symbol(copied ? "checkmark" : "square.and.arrow.up")
                                      .contentTransition(ContentTransition::symbolReplace()),
                                  Text(copied ? "Copied" : "Copy image"),
                              })
                           .font(font);
    const QelReport shown = report;
    return View(FormButton{.variant = FormButton::Variant::plain(secondary),
                           .large = false,
                           .fullWidth = false,
                           .label = label,
                           .action = [shown, model, scheme, state = &local,
                                      loop] { copy(shown, model, scheme, *state, loop); }})
        .help("Copy a Qel Report postcard to the clipboard");
}

} // namespace qelvane
