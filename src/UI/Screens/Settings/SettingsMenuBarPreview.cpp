#include "UI/Screens/Settings/SettingsMenuBarPreview.h"

#include "Model/AppModel.h"
#include "Core/Runtime/Observation.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/ColorWord.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/StatusItem/TrayBarClock.h"

#include <atomic>
#include <cctype>

namespace qelvane {

using namespace views;

namespace {

std::atomic<std::size_t> silhouettePaints{0};

SettingsMenuBarPreview::MetricText& metricText()
{
    static SettingsMenuBarPreview::MetricText text;
    return text;
}

View symbol(const std::string& name, double size, gfx::FontWeight weight = gfx::FontWeight::regular)
{
    return Symbol(name).font(Theme::Typography::symbol(size, weight)).frame(size, size);
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The frame the animator shows now, read without registering interest in it.
const gfx::Image* currentFrame(MascotAnimator& mascot)
{
    const gfx::Image* frame = nullptr;
    withObservationTracking([&] { frame = mascot.publishedMenuBarFrame(); }, {}).cancel();
    return frame;
}

gfx::Font semiboldMicro()
{
    const gfx::Font font = Theme::Typography::micro().withWeight(gfx::FontWeight::semibold);
    return font;
}

View itemText(const std::string& text)
{
    return Text(text)
        .font(Theme::Typography::label().withTabularDigits())
        .lineLimit(1)
        .fixedSize()
        .transition(Transition::opacity().combined(Transition::scale(0.8)));
}

} // namespace

void SettingsMenuBarPreview::installMetricText(MetricText text) { metricText() = std::move(text); }

SettingsMenuBarPreview::Composition SettingsMenuBarPreview::compose(bool showMascot, MenuBarTextPosition position,
                                                                    const std::optional<std::string>& metricText,
                                                                    const std::optional<std::string>& weatherText)
{
    Composition out;
    // As the tray joins them (two spaces, metric first); a metric without a reading counts as absent here.
    std::string joined = metricText.value_or(std::string());
    if (weatherText && !weatherText->empty())
        joined += (joined.empty() ? "" : "  ") + *weatherText;
    if (!joined.empty())
        out.text = std::move(joined);
    out.textLeft = position == MenuBarTextPosition::left;
    out.mascot = showMascot;
    out.pawprint = !showMascot && !out.text;
    return out;
}

std::size_t MenuBarMascotSilhouette::paintCount() { return silhouettePaints.load(std::memory_order_relaxed); }

View MenuBarMascotSilhouette::body(Ctx& cx) const
{
    if (!mascot)
        return View();
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const gfx::Color color = dark ? tint.dark : tint.light;
    gfx::Size size{defaultWidth, defaultHeight};
    if (const gfx::Image* frame = currentFrame(*mascot); frame && !frame->isNull())
        size = frame->sizePoints();
    if (cx.env<IsSnapshotKey>()) {
        // A still frame: the one at the animator's phase (or the last published).
        const gfx::Image* frame = currentFrame(*mascot);
        if (!frame || frame->isNull())
            return View();
        return ImageView(frame->tinted(color)).frame(size.width, size.height).accessibilityHidden(true);
    }
    MascotAnimator* source = mascot;
    return CanvasView([source, color](gfx::Canvas& canvas, Size box) {
               // The only tracked read: each published frame repaints this node alone.
               const gfx::Image* frame = source->publishedMenuBarFrame();
               if (!frame || frame->isNull())
                   return;
               silhouettePaints.fetch_add(1, std::memory_order_relaxed);
               const gfx::Size s = frame->sizePoints();
               const gfx::Rect rect{(box.width - s.width) / 2, (box.height - s.height) / 2, s.width, s.height};
               canvas.beginBoundedTransparencyLayer(rect);
               canvas.drawImage(*frame, rect);
               canvas.setBlendMode(gfx::BlendMode::sourceIn);
               canvas.fillRect(rect, color);
               canvas.setBlendMode(gfx::BlendMode::normal);
               canvas.endTransparencyLayer();
           })
        .frame(size.width, size.height)
        // Its frames are composed over kept pictures of the bar, not walked from the page's root.
        .composesFramesTogether()
        .accessibilityHidden(true);
}

View SettingsMenuBarPreview::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const Date now = cx.env<DisplayDateKey>().value_or(Date::now());
    MenuBarSettings& menuBar = model->settings().menuBar;
    MonitoringSettings& monitoring = model->settings().monitoring;
    const MenuBarTextMetric metric = menuBar.textMetric.get();
    const bool showMascot = menuBar.showMascot.get();
    const MenuBarTextPosition position = menuBar.textPosition.get();
    // A tray that draws no text shows the icon alone, whatever the settings say.
    const bool trayDrawsNoText = model->shell().trayDrawsText.get() == std::optional<bool>(false);
    std::optional<std::string> text = std::string();
    if (metric != MenuBarTextMetric::none && !trayDrawsNoText)
        text = metricText() ? metricText()(metric, model->metrics(), monitoring) : std::nullopt;
    const Composition item =
        compose(showMascot, position, text,
                trayDrawsNoText ? std::nullopt : model->weather().menuBarText(monitoring.temperatureUnit.get()));

    const views::ColorPair foreground = dark ? views::ColorPair(gfx::Color{1, 1, 1, 1})
                                             : views::ColorPair(gfx::Color{0, 0, 0, 0.85});
    Children content;
    if (item.text && item.textLeft)
        content.add(itemText(*item.text).id("text.left"));
    if (item.mascot)
        content.add(View(MenuBarMascotSilhouette{&model->mascot(),
                                                 dark ? views::ColorPair(gfx::Color{1, 1, 1, 1})
                                                      : views::ColorPair(gfx::Color{0, 0, 0, 0.85})})
                        .id("mascot"));
    else if (item.pawprint)
        content.add(symbol("pawprint.fill", 12).id("pawprint"));
    if (item.text && !item.textLeft)
        content.add(itemText(*item.text).id("text.right"));

    const Shape itemShape = Shape::roundedRect(5);
    View itemView = HStack(VAlign::center, 3, std::move(content))
                        .padding(EdgeInsets{0, 6, 0, 6})
                        .frame(std::nullopt, itemHeight)
                        .background(itemShape.fill(views::Style(Hierarchy::primary).opacity(0.12)));

    const std::string clock = trayBarClockText(now, model->shell().clock24Hour.get());
    View row = HStack(
                   VAlign::center, 12,
                   {Text(upper("Preview"))
                        .font(semiboldMicro())
                        .foregroundStyle(dark ? views::ColorPair(gfx::Color{1, 1, 1, 0.55})
                                              : views::ColorPair(gfx::Color{0, 0, 0, 0.4})),
                    Spacer(), symbol("wifi", 12, gfx::FontWeight::semibold), symbol("battery.75percent", 14), itemView,
                    Text(clock).font(Theme::Typography::menuBarClock().withTabularDigits()).lineLimit(1).fixedSize()})
                   .foregroundStyle(foreground)
                   .padding(EdgeInsets{0, 12, 0, 12})
                   .frame(std::nullopt, height)
                   .frame(View::Flex{.maxWidth = kInfinity})
                   .animation(Theme::Motion::snappy(), static_cast<int>(metric))
                   .animation(Theme::Motion::snappy(), showMascot)
                   .animation(Theme::Motion::snappy(), static_cast<int>(position));

    const views::ColorPair leading = dark ? views::ColorPair(colorFromWord(0x2B2560))
                                          : views::ColorPair(colorFromWord(0xBFE3FF));
    const views::ColorPair trailing = dark ? views::ColorPair(colorFromWord(0x6A3F7A))
                                           : views::ColorPair(colorFromWord(0xFFD9E8));
    const views::ColorPair wash = dark ? views::ColorPair(gfx::Color{0, 0, 0, 0.35})
                                       : views::ColorPair(gfx::Color{1, 1, 1, 0.45});
    const Shape bar = Shape::roundedRect(8);
    return row
        .background(ZStack({Shape::rect().fill(LinearGradient{
                                {{leading, 0}, {trailing, 1}}, UnitPoint::leading(), UnitPoint::trailing()}),
                            Shape::rect().fill(wash)}))
        .clipShape(bar)
        .accessibilityElement()
        .accessibilityLabel("Tray preview");
}

} // namespace qelvane
