#include "UI/Screens/Onboarding/OnboardingMenuBar.h"

#include "Core/Runtime/Calendar.h"
#include "Mascot/Characters/MascotRoster.h"
#include "Mascot/Model/MascotAccessories.h"
#include "Core/Mascot/MascotMood.h"
#include "Mascot/Render/MascotRenderer.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/QelReportStyle.h"
#include "UI/StatusItem/StatusItemText.h"
#include "UI/StatusItem/TrayBarClock.h"
#include "Model/AppModel.h"
#include "Weather/Model/WeatherFormat.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

using namespace views;

namespace OnboardingMenuBar {

gfx::Color ink(bool dark) { return dark ? gfx::Color::white() : gfx::Color::rgb8(29, 33, 64); }

TrayLook look(AppModel& model)
{
    TrayLook out;
    out.clock24Hour = model.shell().clock24Hour.get();
    out.bottom = model.navigation().traySide.get() == TraySide::below;
    if (model.shell().trayDrawsText.get() == std::optional<bool>(false))
        return out;
    const AppSettings& settings = model.settings();
    const std::optional<std::string> value =
        statusText(settings.menuBar.textMetric.get(), model.metrics(), settings.monitoring);
    const std::string text =
        combinedStatusText(value, model.weather().menuBarText(settings.monitoring.temperatureUnit.get()));
    if (!text.empty())
        out.text = text;
    return out;
}

std::string clockText(Date date, std::optional<bool> clock24Hour) { return trayBarClockText(date, clock24Hour); }

Layout layout(gfx::Size size, Date date, double slotWidth, const TrayLook& tray)
{
    Layout out;
    double x = size.width - 12;
    gfx::Font clockFont = Theme::Typography::menuBarClock();
    gfx::Font digits = Theme::Typography::menuBarClock().withTabularDigits();
    std::vector<Item> items = {
        {clockText(date, tray.clock24Hour), false, clockFont},
        {"battery.75percent", true, Theme::Typography::symbol(13)},
        {"wifi", true, Theme::Typography::symbol(12, gfx::FontWeight::semibold)},
    };
    if (tray.text)
        items.push_back({*tray.text, false, digits});
    for (Item item : items) {
        item.width = item.symbol ? item.font.size : std::min(200.0, gfx::Text::measure(item.text, item.font).width);
        item.x = x - item.width;
        x -= item.width + 12;
        out.items.push_back(item);
    }
    // x now stands 12 pt left of the last item.
    out.slot = {x - slotWidth, top(size.height, tray.bottom) + 3, slotWidth, 18};
    return out;
}

double offset(double T, bool bottom)
{
    const double p = std::clamp(T / 0.35, 0.0, 1.0);
    return (bottom ? 24 : -24) * std::pow(1 - p, 3);
}

double top(double canvasHeight, bool bottom) { return bottom ? canvasHeight - height : 0; }

double mascotAlpha(double T) { return std::clamp((T - 0.8) * 4, 0.0, 1.0); }

std::optional<Ring> ring(double T)
{
    const double u = 2 * (T - 0.95);
    if (!(u > 0 && u < 1))
        return std::nullopt;
    return Ring{10 + 16 * u, 0.7 * (1 - u)};
}

double slotWidth(const MascotID& mascot) { return MascotRoster::library().character(mascot).menuBarSize().width; }

std::optional<gfx::Image> trayFrame(const MascotID& mascot, MascotRenderer* renderer)
{
    if (!renderer)
        return std::nullopt;
    const MascotFrameList frames = renderer->menuBarFrames(mascot, MascotMood::running, MascotAccessories{}, 0, false,
                                                           false);
    if (frames.empty())
        return std::nullopt;
    return frames[0];
}

void draw(gfx::Canvas& canvas, gfx::Size size, double T, bool dark, Date date, const MascotID& mascot,
          MascotRenderer* renderer, const TrayLook& tray)
{
    gfx::CanvasStateSaver saved(canvas);
    canvas.concat(gfx::AffineTransform::translation(0, offset(T, tray.bottom)));
    const double y0 = top(size.height, tray.bottom);
    canvas.fillRect({0, y0, size.width, height},
                    (dark ? gfx::Color::rgb8(21, 23, 42) : gfx::Color::rgb8(244, 246, 251)).withAlpha(0.86));
    // The hairline on the bar's inner edge.
    canvas.fillRect({0, tray.bottom ? y0 : y0 + 23.5, size.width, 0.5}, gfx::Color{0, 0, 0, dark ? 0.4 : 0.1});
    const gfx::Color color = ink(dark);
    const Layout bar = layout(size, date, slotWidth(mascot), tray);
    for (const Item& item : bar.items) {
        if (item.symbol) {
            gfx::SymbolRegistry::shared().draw(canvas, item.text, item.font.size, {item.x + item.width / 2, y0 + 12},
                                               color, item.font.weight);
        } else {
            const gfx::TextMetrics m = gfx::Text::measure(item.text, item.font);
            canvas.drawText(item.text, item.font, color, {item.x, y0 + 12 + (m.ascent - m.descent) / 2});
        }
    }
    const double a = mascotAlpha(T);
    if (a <= 0)
        return;
    const std::optional<gfx::Image> frame = trayFrame(mascot, renderer);
    if (!frame)
        return;
    const gfx::Point centre{bar.slot.x + bar.slot.width / 2, bar.slot.y + bar.slot.height / 2};
    if (const std::optional<Ring> r = ring(T)) {
        const MetricColor& amber = QelReportStyle::color();
        const gfx::Color c = (amber.gradient.empty() ? amber.base : amber.gradient.front())
                                 .resolve(dark ? ColorScheme::dark : ColorScheme::light);
        canvas.fillPath(gfx::Path::circle(centre, r->radius),
                        gfx::RadialGradient{{{{0, c.withAlpha(r->opacity)}, {1, c.withAlpha(0)}}},
                                            centre,
                                            0,
                                            centre,
                                            r->radius,
                                            gfx::GradientExtend::none()});
    }
    canvas.setAlpha(canvas.alpha() * a);
    canvas.setInterpolationQuality(gfx::InterpolationQuality::high);
    canvas.drawImage(frame->tinted(color), bar.slot);
}

} // namespace OnboardingMenuBar

View OnboardingMenuBarMock::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    const Date date = cx.env<DisplayDateKey>().value_or(Date::now());
    const MetricColor& amber = QelReportStyle::color();
    const std::optional<gfx::Image> frame = OnboardingMenuBar::trayFrame(mascot, model ? &model->renderer() : nullptr);
    const OnboardingMenuBar::TrayLook tray = model ? OnboardingMenuBar::look(*model) : OnboardingMenuBar::TrayLook{};

    const gfx::Font font = Theme::Typography::menuBarClock();
    const std::string clock = OnboardingMenuBar::clockText(date, tray.clock24Hour);
    Children strip;
    strip.add(Spacer(0));
    double chipWidth = 0;
    if (frame) {
        const gfx::Size s = frame->sizePoints();
        chipWidth = s.width + 12;
        strip.add(ImageView(*frame)
                      .foregroundStyle(Hierarchy::primary)
                      .padding(EdgeInsets{3, 6, 3, 6})
                      .background(Shape::capsule().fill(amber.base.opacity(0.22)))
                      .overlay(Shape::capsule().strokeBorder(amber.base.opacity(0.7), 1)));
    }
    if (tray.text)
        strip.add(Text(*tray.text).monospacedDigit());
    strip.add(Symbol("wifi").font(Theme::Typography::symbol(12, gfx::FontWeight::semibold)));
    strip.add(Symbol("battery.75percent"));
    strip.add(Text(clock));
    View bar = HStack(VAlign::center, 11, std::move(strip))
                   .font(font)
                   .padding(EdgeInsets{0, 12, 0, 12})
                   .frame(View::Flex{.maxWidth = kInfinity, .minHeight = 30, .alignment = Alignment::trailing()})
                   .background(Shape::roundedRect(8).fill(Theme::Surface::controlFill()))
                   .overlay(Shape::roundedRect(8).strokeBorder(Theme::Surface::hairline(), 1).allowsHitTesting(false));

    // The callout's arrow stands under the chip's middle (or the strip's end without a chip).
    const double others = (tray.text ? gfx::Text::measure(*tray.text, font.withTabularDigits()).width + 11 : 0) +
        12 + 12 + gfx::Text::measure(clock, font).width + 3 * 11;
    const double chipCentreFromEnd = 12 + others + (frame ? chipWidth / 2 : -others);
    const gfx::Font calloutFont = Theme::Typography::pill();
    const std::string note = "That's me! Click me anytime.";
    const bool below = traySide == TraySide::below;
    const double calloutWidth = 10 + 4 + gfx::Text::measure(note, calloutFont).width + 4;
    // Lined up by its leading edge + 5; a callout wider than the room beside it runs past the strip's end.
    const double room = chipCentreFromEnd + 5 - calloutWidth;
    const double trailingGap = std::max(0.0, room);
    View callout =
        HStack(VAlign::center, 4,
               {Symbol(below ? "arrow.down" : "arrow.up").font(Theme::Typography::symbol(10, gfx::FontWeight::bold)),
                Text(note)})
            .font(calloutFont)
            .foregroundStyle(amber.ink)
            .padding(EdgeInsets{0, 0, 0, 4})
            .fixedSize();
    View calloutRow = HStack(VAlign::center, 0,
                             {Spacer(0), callout, Shape::rect().fill(gfx::Color::clear()).frame(trailingGap, 1)})
                          .offset(std::max(0.0, -room), 0);
    return VStack(HAlign::trailing, 3, below ? Children{calloutRow, bar} : Children{bar, calloutRow})
        .accessibilityElement()
        .accessibilityLabel(spokenLabel(name));
}

} // namespace qelvane
