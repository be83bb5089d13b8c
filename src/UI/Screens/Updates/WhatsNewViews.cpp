#include "UI/Screens/Updates/WhatsNewViews.h"

#include "Model/AppModel.h"
#include "Core/Runtime/Calendar.h"
#include "Core/Util/DampedSpring.h"
#include "Mascot/Model/MascotAccessories.h"
#include "Core/Mascot/MascotMood.h"
#include "Mascot/Render/MascotRenderer.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Input.h"
#include "Toolkit/Views/ScrollView.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/AnimatesLive.h"
#include "UI/DesignSystem/Components/FishCoin.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/FrameTimeline.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "Shop/Model/Catalog.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/MetricColor.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Updates/InlineNotes.h"
#include "Weather/Model/WeatherFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qelvane {

using namespace views;

gfx::Path SparkleStar::path(const gfx::Rect& rect)
{
    const double cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
    const double r = std::min(rect.width, rect.height) / 2;
    const double p = 0.28 * r;
    gfx::Path star;
    star.moveTo({cx, cy - r});
    star.quadTo({cx + p, cy - p}, {cx + r, cy});
    star.quadTo({cx + p, cy + p}, {cx, cy + r});
    star.quadTo({cx - p, cy + p}, {cx - r, cy});
    star.quadTo({cx - p, cy - p}, {cx, cy - r});
    star.close();
    return star;
}

const std::vector<SparklingFish::Star>& SparklingFish::stars()
{
    static const std::vector<Star> table{{-0.62, -0.5, 0.42, 0}, {0.66, -0.58, 0.34, 0.08}, {0.58, 0.6, 0.26, 0.16}};
    return table;
}

double SparklingFish::starValue(double t, double delay, double start)
{
    if (t <= 0)
        return start;
    if (t < delay)
        return start * (1 - t / delay);
    // Up to 1.15 on a lively spring for 0.22 s, from rest at 0.
    const DampedSpring up = DampedSpring::fromDuration(0.5, 0.15);
    const double rise = 0.22;
    auto upAt = [&](double tau, double& velocity) {
        const DampedSpring::Unit u = up.at(tau);
        velocity = -1.15 * u.da;
        return 1.15 - 1.15 * u.a;
    };
    double v1 = 0;
    double tau = t - delay;
    if (tau < rise)
        return upAt(tau, v1);
    const double x1 = upAt(rise, v1);
    // Back to 0.85 on a calm spring for 0.3 s, carrying the speed it had.
    const DampedSpring down = DampedSpring::fromDuration(0.5, 0);
    const double settle = 0.3;
    auto downAt = [&](double s) {
        const DampedSpring::Unit u = down.at(s);
        return 0.85 + (x1 - 0.85) * u.a + v1 * u.b;
    };
    tau -= rise;
    if (tau < settle)
        return downAt(tau);
    const double x2 = downAt(settle);
    tau -= settle;
    if (tau < 0.5)
        return x2 * (1 - tau / 0.5);
    return 0;
}

View SparklingFish::body(Ctx& cx, Local& local) const
{
    const bool live = animatesLive(cx);
    if (!local.seen) {
        local.seen = true;
        local.lastTrigger = trigger;
    } else if (trigger != local.lastTrigger) {
        local.lastTrigger = trigger;
        if (live)
            local.twinkleStart = Date::now();
    }
    const double s = size;
    auto starsAt = [s, live](std::optional<double> elapsed) {
        Children layers;
        for (const Star& star : stars()) {
            const double v = !live ? stillValue : elapsed ? starValue(*elapsed, star.delay, 0) : 0;
            const double side = s * star.size;
            layers.add(Shape::path([](const Rect& r) { return SparkleStar::path(r); }, "sparkleStar")
                           .fill(Theme::Coin::face())
                           .frame(side, side)
                           .scaleEffect(std::max(v, 0.0))
                           .opacity(std::min(1.0, 1.4 * std::max(v, 0.0)))
                           .offset(s * star.x, s * star.y));
        }
        return ZStack(std::move(layers)).allowsHitTesting(false);
    };
    View coin = View(FishCoin{.size = s});
    View sparkles;
    if (!live || !local.twinkleStart) {
        sparkles = starsAt(std::nullopt);
    } else {
        const Date started = *local.twinkleStart;
        const double longest = twinkleSeconds(stars().back().delay);
        const bool running = Date::now().secondsSince(started) < longest + 0.1;
        sparkles = FrameTimeline{
            .paused = !running, .content = [starsAt, started](Date now) { return starsAt(now.secondsSince(started)); }};
    }
    return ZStack({coin, sparkles}).padding(1).accessibilityHidden();
}

std::string WhatsNewPill::displayName(const MascotID& id) { return Catalog::displayName(id); }

std::optional<View> WhatsNewPill::forHeader(AppModel& model, bool reduceMotion)
{
    const std::optional<WhatsNew>& content = model.updates().whatsNew();
    if (!content)
        return std::nullopt;
    const MascotAnimator& mascot = model.mascot();
    const MascotID shown = mascot.tryOn().value_or(mascot.equipped());
    AppModel* m = &model;
    const Animation opening = FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade()
                                                                           : Theme::Motion::snappy());
    return View(WhatsNewPill{.whatsNew = *content,
                             .mascotName = displayName(shown),
                             .action = [m, opening] { withAnimation(opening, [&] { m->updates().openWhatsNew(); }); }})
        .transition(Transition::scale(0.8, UnitPoint::leading()).combined(Transition::opacity()));
}

View WhatsNewPill::body(Ctx& cx, Local& local) const
{
    const bool live = animatesLive(cx);
    MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop();
    const bool shown = live ? local.shown.get() : true;
    const bool hovered = local.hovered.get();
    const MetricColor& cpu = Theme::Palette::cpu();
    const Theme::ShadowStyle& shadow = Theme::Shadow::raised();
    const Shape capsule = Shape::capsule();

    Local* state = &local;
    const Action<> run = action;
    View pill = HStack(VAlign::center, 5,
                       {SparklingFish{.trigger = live ? local.twinkle.get() : 0, .size = 15},
                        Text(mascotName + " got an upgrade").foregroundStyle(Hierarchy::primary),
                        Text(whatsNew.version).monospacedDigit().foregroundStyle(cpu.ink),
                        Symbol("chevron.right")
                            .font(Theme::Typography::symbol(8, gfx::FontWeight::heavy))
                            .foregroundStyle(Hierarchy::tertiary)
                            .offset(hovered ? 1.5 : 0, 0)})
                    .font(Theme::Typography::pill())
                    .lineLimit(1)
                    .padding(EdgeInsets{0, 4, 0, 9})
                    .frame(std::nullopt, height)
                    .background(
                        capsule.fill(Theme::Surface::raisedFill()).shadow(shadow.color, shadow.radius, 0, shadow.y))
                    .overlay(capsule.strokeBorder(cpu.base.opacity(hovered ? 0.5 : 0.28), 0.5))
                    .contentShape(capsule)
                    .onTapGesture([run] { run(); })
                    .onHover([state](bool inside) {
                        withAnimation(inside ? Theme::Motion::hover() : Theme::Motion::hoverOut(),
                                      [&] { state->hovered.set(inside); });
                    })
                    .scaleEffect(scale(shown, hovered), UnitPoint::leading())
                    .offset(shown ? 0 : -8, 0)
                    .opacity(shown ? 1 : 0)
                    .help(tooltip(whatsNew.version))
                    .accessibilityElement()
                    .accessibilityLabel(spokenLabel(mascotName, whatsNew.version))
                    .accessibilityAddTraits(AccessibilityTraits::isButton)
                    .environment<ColorSchemeKey>(ColorScheme::light);
    return pill.onAppear([state, live, loop] {
        if (state->started)
            return;
        state->started = true;
        if (!live || !loop) {
            state->shown.set(true);
            return;
        }
        state->timers.push_back(loop->postAfter(durationFromSeconds(0.75), Duration{}, [state] {
            withAnimation(Theme::Motion::bouncy(), [&] { state->shown.set(true); });
        }));
        for (double at : {1.0, 2.7, 4.4})
            state->timers.push_back(loop->postAfter(durationFromSeconds(at), Duration{},
                                                    [state] { state->twinkle.set(state->twinkle.peek() + 1); }));
    });
}

std::optional<WhatsNewSheet::Day> WhatsNewSheet::parseDay(std::string_view text)
{
    // Four digits, a hyphen, one or two digits, a hyphen, one or two digits; nothing else.
    auto digits = [&](std::size_t& i, std::size_t least, std::size_t most, int& out) {
        std::size_t n = 0;
        out = 0;
        while (i < text.size() && n < most && std::isdigit(static_cast<unsigned char>(text[i]))) {
            out = out * 10 + (text[i] - '0');
            ++i;
            ++n;
        }
        return n >= least;
    };
    std::size_t i = 0;
    Day d{};
    if (!digits(i, 4, 4, d.year) || i >= text.size() || text[i++] != '-' || !digits(i, 1, 2, d.month) ||
        i >= text.size() || text[i++] != '-' || !digits(i, 1, 2, d.day) || i != text.size())
        return std::nullopt;
    if (d.month < 1 || d.month > 12 || d.day < 1)
        return std::nullopt;
    const std::optional<Date> noon = Calendar::utc().date(d.year, d.month, d.day, 12);
    if (!noon || Calendar::utc().day(*noon) != d.day)
        return std::nullopt;
    return d;
}

std::string WhatsNewSheet::subtitle(const ReleaseNotes& notes, const std::string& mascotName)
{
    return subtitle(notes, mascotName, WeatherFormat::userLocaleName());
}

std::string WhatsNewSheet::subtitle(const ReleaseNotes& notes, const std::string& mascotName, std::string_view locale)
{
    const std::string plain = mascotName + " got an upgrade";
    if (!notes.date)
        return plain;
    const std::optional<Day> day = parseDay(*notes.date);
    if (!day)
        return plain;
    // Noon of that day in the user's zone names the same day wherever the user is.
    const Calendar calendar = Calendar::current();
    const std::optional<Date> noon = calendar.date(day->year, day->month, day->day, 12);
    if (!noon)
        return plain;
    return plain + " \u00B7 " + WeatherFormat::string(*noon, "yMMMMd", calendar, locale);
}

namespace {

void drawHero(gfx::Canvas& canvas, Size size, bool dark)
{
    const double w = size.width, h = size.height;
    using gfx::Color;
    const std::vector<Color> sky = dark
        ? std::vector<Color>{Color::rgb8(43, 37, 96), Color::rgb8(107, 78, 158), Color::rgb8(197, 138, 138)}
        : std::vector<Color>{Color::rgb8(217, 204, 255), Color::rgb8(244, 221, 242), Color::rgb8(255, 227, 204)};
    canvas.fillRect({0, 0, w, h}, gfx::LinearGradient{{{{0, sky[0]}, {0.5, sky[1]}, {1, sky[2]}}}, {0, 0}, {0, h}});
    const Color sun = Color::rgb8(255, 210, 154);
    canvas.fillPath(gfx::Path::ellipse({w - 78, 14, 40, 40}), sun.withAlpha(dark ? 0.75 : 0.9));
    canvas.fillPath(gfx::Path::ellipse({w - 90, 2, 64, 64}), sun.withAlpha(0.18));
    auto hill = [&](double b, double a, std::uint32_t color) {
        gfx::Path p;
        p.moveTo({0, h});
        for (double x = 0; x <= w + 1e-9; x += 4)
            p.lineTo({x, b - a * std::sin(b + x / 70)});
        p.lineTo({w, h});
        p.close();
        canvas.fillPath(p, Color::hex(color));
    };
    hill(h - 22, 7, dark ? 0x5A4A93 : 0xCDB8F2);
    hill(h - 12, 5, dark ? 0x463A7C : 0xB59CE8);
}

View notesContent(const ReleaseNotes& notes)
{
    const MetricColor& cpu = Theme::Palette::cpu();
    const views::ColorPair primary{gfx::Color::grey(0, 0.85 * 0.86), gfx::Color::grey(1, 0.85 * 0.86)};
    const views::ColorPair secondary{gfx::Color::grey(0, 0.5), gfx::Color::grey(1, 0.55)};
    Children column;
    for (const std::string& paragraph : notes.intro)
        column.add(InlineNoteText{
            .text = paragraph, .font = Theme::Typography::body(), .color = secondary, .accent = cpu.base});
    for (const ReleaseNotes::Section& section : notes.sections) {
        Children rows;
        if (section.title) {
            std::string upper = *section.title;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return char(std::toupper(c)); });
            const gfx::Font micro = Theme::Typography::micro().withWeight(gfx::FontWeight::bold);
            rows.add(Text(upper).font(micro).tracking(0.4).foregroundStyle(cpu.ink));
        }
        for (const std::string& item : section.items) {
            rows.add(HStack(
                VAlign::top, 7,
                {Symbol("pawprint.fill")
                     .font(Theme::Typography::symbol(8, gfx::FontWeight::bold))
                     .foregroundStyle(cpu.base.opacity(0.75))
                     .padding(EdgeInsets{4.5, 0, 0, 0}),
                 InlineNoteText{
                     .text = item, .font = Theme::Typography::releaseNote(), .color = primary, .accent = cpu.base}}));
        }
        column.add(VStack(HAlign::leading, 6, std::move(rows)));
    }
    return VStack(HAlign::leading, 12, std::move(column))
        .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .padding(EdgeInsets{4, 16, 0, 16});
}

} // namespace

View WhatsNewSheet::body(Ctx& cx, Local& local) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const bool snapshot = cx.env<IsSnapshotKey>();
    AppModel* model = cx.env<AppModelKey>();
    const gfx::Color cardColor = dark ? gfx::Color::rgb8(36, 39, 61) : gfx::Color::rgb8(252, 251, 255);
    const Action<> dismiss = close;

    // The hero: sky, sun and hills, and the celebrating mascot with its coin.
    Children heroLayers;
    heroLayers.add(CanvasView([dark](gfx::Canvas& canvas, Size size) { drawHero(canvas, size, dark); }));
    if (model) {
        const MascotFrameList frames = model->renderer().colorFrames(mascot, MascotMood::celebrating,
                                                                     MascotAccessories{}, 52, 0);
        if (const gfx::Image* frame = frames.frame(0.42)) {
            View picture = ImageView(*frame)
                               .overlay(
                                   View(SparklingFish{.trigger = local.shown.get() ? 1 : 0, .size = 15}).offset(6, -2),
                                   Alignment::topTrailing())
                               .padding(EdgeInsets{0, 0, 4, 0});
            heroLayers.add(HStack(VAlign::bottom, 8, {picture, Spacer()}).padding(EdgeInsets{0, 16, 0, 0}));
        }
    }
    Observable<bool>* shown = &local.shown;
    View hero = ZStack(Alignment::bottomLeading(), std::move(heroLayers))
                    .frame(View::Flex{.maxWidth = kInfinity, .minHeight = heroHeight, .maxHeight = heroHeight})
                    .clipped()
                    .onAppear([shown] { shown->set(true); });

    View title = VStack(HAlign::leading, 2,
                        {Text("What's new in " + whatsNew.version)
                             .font(Theme::Typography::whatsNewTitle())
                             .foregroundStyle(Hierarchy::primary),
                         Text(subtitle(whatsNew.notes, mascotName))
                             .font(Theme::Typography::label())
                             .foregroundStyle(Hierarchy::secondary)})
                     .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::leading()})
                     .padding(EdgeInsets{12, 16, 8, 16});

    // The last 16 pt of the notes fade into the card.
    const View fade = Shape::rect()
                          .fill(LinearGradient{
                              {{views::ColorPair(cardColor.withAlpha(0)), 0}, {views::ColorPair(cardColor), 1}},
                              UnitPoint::top(),
                              UnitPoint::bottom()})
                          .frame(std::nullopt, fadeHeight)
                          .allowsHitTesting(false);
    View notes;
    if (snapshot) {
        notes = notesContent(whatsNew.notes)
                    .fixedSize(Axes::vertical)
                    .frame(View::Flex{.minWidth = 0,
                                      .maxWidth = kInfinity,
                                      .minHeight = 0,
                                      .maxHeight = kInfinity,
                                      .alignment = Alignment::top()})
                    .clipped();
    } else {
        Observable<double>* measured = &local.notesHeight;
        const double limit = local.notesHeight.get();
        View content =
            notesContent(whatsNew.notes).padding(EdgeInsets{0, 0, 12, 0}).onGeometryChange([measured](const Rect& r) {
                if (r.height != measured->peek())
                    measured->set(r.height);
            });
        notes = ScrollView(Axis::vertical, content);
        if (limit >= 0)
            notes = notes.frame(View::Flex{.maxWidth = kInfinity, .maxHeight = limit});
    }
    notes = notes.overlay(fade, Alignment::bottom());

    const MetricColor& cpu = Theme::Palette::cpu();
    View button = View(FormButton{.variant = FormButton::Variant::primary(cpu),
                                  .fullWidth = true,
                                  .label = Text("Nice!"),
                                  .action = [dismiss] { dismiss(); }})
                      .keyboardShortcut(KeyboardShortcut::defaultAction())
                      .padding(EdgeInsets{6, 16, 16, 16});

    const Shape cardShape = Shape::roundedRect(16);
    View card = VStack(HAlign::leading, 0, {hero, title, notes, button})
                    .background(cardShape.fill(views::ColorPair(cardColor)))
                    .overlay(cardShape.strokeBorder(Theme::Surface::panelBorder(), 0.5).allowsHitTesting(false))
                    .clipShape(cardShape)
                    .compositingGroup()
                    .shadow(gfx::Color{0, 0, 0, 0.25}, 24, 0, 10)
                    .contentShape(cardShape) // a click on the card stays on the card
                    .accessibilityElement(AccessibilityChildren::contain);

    View dim = Shape::rect()
                   .fill(gfx::Color{0, 0, 0, dark ? 0.38 : 0.22})
                   .onTapGesture([dismiss] { dismiss(); })
                   .accessibilityHidden();
    return ZStack({dim, card.padding(EdgeInsets{16, 14, 16, 14})})
        .frame(View::Flex{.maxWidth = kInfinity, .maxHeight = kInfinity})
        .clipShape(Shape::roundedRect(18));
}

} // namespace qelvane
