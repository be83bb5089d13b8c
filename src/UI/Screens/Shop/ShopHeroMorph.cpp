#include "UI/Screens/Shop/ShopHeroMorph.h"

#include "Platform/Graphics/Path.h"
#include "Platform/Views/GeometryReader.h"
#include "Platform/Views/Shape.h"
#include "Platform/Views/Stack.h"
#include "UI/DesignSystem/ThemeShopTokens.h"
#include "UI/DesignSystem/ThemeSurface.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace qelvane {

using namespace views;

void ShopCardFrameKey::reduce(Value& value, const Value& next)
{
    for (const auto& [id, frames] : next) {
        ShopCardFrames& known = value[id];
        if (!frames.stage.isEmpty())
            known.stage = frames.stage;
        if (!frames.card.isEmpty())
            known.card = frames.card;
    }
}

void ShopHeroBox::merge(const ShopCardFrameKey::Value& reported)
{
    for (const auto& [id, entry] : reported)
        frames[id] = entry;
}

void ShopHeroBox::report(const MascotID& id, ShopCardPart part, const Rect& frame)
{
    ShopCardFrames one;
    (part == ShopCardPart::stage ? one.stage : one.card) = frame;
    ShopCardFrameKey::reduce(frames, {{id, one}});
}

std::optional<ShopHeroSource> ShopHeroBox::sourceFor(const MascotID& id) const
{
    const auto it = frames.find(id);
    if (it == frames.end() || it->second.stage.isEmpty())
        return std::nullopt;
    return ShopHeroSource{it->second.stage, it->second.card, visible ? std::optional<double>(-visible->minY()) : std::nullopt};
}

std::optional<ShopHeroSource> ShopHeroBox::closingSource(const std::optional<MascotID>& target) const
{
    if (!target)
        return std::nullopt;
    const auto it = frames.find(*target);
    if (it == frames.end() || it->second.stage.isEmpty())
        return std::nullopt;
    return ShopHeroSource{it->second.stage, it->second.card, std::nullopt};
}

bool ShopHeroBox::offScreen(const std::optional<ShopHeroSource>& closing) const
{
    if (!closing || !visible)
        return false;
    const Rect& v = *visible;
    const Rect& c = closing->card;
    const bool inside = c.minX() >= v.minX() && c.minY() >= v.minY() && c.maxX() <= v.maxX() && c.maxY() <= v.maxY();
    return !inside;
}

View shopCardFrame(View content, const MascotID& id, ShopCardPart part, ShopHeroBox* box)
{
    if (!box)
        return content;
    // Read while the grid is placed, so a page laid out after it in the same pass already sees the frame.
    return content.background(GeometryReader([box, id, part](const GeometryProxy& proxy) {
        box->report(id, part, proxy.frame("shop.slot"));
        return View();
    }));
}

double ShopDetailMorph::startScale(const ShopHeroSource& source)
{
    return std::max(source.stage.height / stageHeight, 0.1);
}

ShopDetailMorph::Geometry ShopDetailMorph::geometry(const ShopHeroSource& source, double p, Size page)
{
    const double s0 = startScale(source);
    const double scale = s0 + p * (1 - s0);
    const Rect box = source.card.isEmpty() ? source.stage : source.card;
    const double x0 = page.width * 0.5 + (box.minX() - source.stage.midX()) / s0;
    const double y0 = (box.minY() - source.stage.midY()) / s0 + stageCentreY;
    const double w0 = box.width / s0, h0 = box.height / s0;
    const double q = std::clamp(p / 0.75, 0.0, 1.0);
    const double t = q * q * (3 - 2 * q);
    return {{x0 + t * (0 - x0), y0 + t * (0 - y0), std::max(w0 + t * (page.width - w0), 0.0), std::max(h0 + t * (page.height - h0), 0.0)},
            cardRadius / scale,
            scale};
}

ShopDetailMorph::Placement ShopDetailMorph::placement(const std::optional<ShopHeroSource>& source, double p, double pageWidth, double pageTop)
{
    if (!source)
        return {1, {0, (1 - p) * 18}};
    const double s0 = startScale(*source);
    const double s = s0 + p * (1 - s0);
    const double yShift = source->slotTop ? *source->slotTop - pageTop : 0;
    const double cx = source->stage.midX() + p * (pageWidth * 0.5 - source->stage.midX());
    const double startY = source->stage.midY() + yShift;
    const double cy = startY + p * (stageCentreY - startY);
    return {s, {cx - s * pageWidth * 0.5, cy - stageCentreY * s}};
}

double ShopDetailMorph::backdropOpacity(double p)
{
    return 1 - std::clamp((p - 0.55) / 0.35, 0.0, 1.0);
}

double ShopDetailMorph::followerOpacity(double p)
{
    return std::clamp((p - 0.55) / 0.35, 0.0, 1.0);
}

double ShopDetailMorph::pageOpacity(const std::optional<ShopHeroSource>& source, double p)
{
    return source ? 1 : std::clamp(p, 0.0, 1.0);
}

namespace {

// The cut-out fitted to whatever page rectangle the shape is given, at the morph's progress.
Shape cutOut(const ShopHeroSource& source, double p)
{
    std::ostringstream identity;
    identity << "shop.morph|" << source.stage.x << ',' << source.stage.y << ',' << source.stage.width << ',' << source.stage.height << '|'
             << source.card.x << ',' << source.card.y << ',' << source.card.width << ',' << source.card.height << '|' << p;
    return Shape::path(
        [source, p](const Rect& r) {
            const ShopDetailMorph::Geometry g = ShopDetailMorph::geometry(source, p, r.size());
            const Rect cut = g.rect.offsetBy(r.x, r.y);
            return gfx::Path::continuousRoundedRect(cut, std::min({g.radius, cut.width / 2, cut.height / 2}));
        },
        identity.str());
}

} // namespace

View ShopDetailMorph::apply(View page, double p, const std::optional<ShopHeroSource>& from, double pageWidth)
{
    const Placement place = placement(from, p, pageWidth);
    if (!from) {
        return page.environment<ShopHeroProgressKey>(1).opacity(pageOpacity(from, p)).offset(place.offset.x, place.offset.y);
    }
    const Shape shape = cutOut(*from, p);
    const double border = 0.5 / place.scale;
    View backdrop = ZStack({shape.fill(Theme::ShopTokens::sheetFill()), shape.fill(Theme::ShopTokens::sheetFill()),
                            shape.stroke(Theme::Surface::cardStrokeTop(), border)})
                        .opacity(backdropOpacity(p));
    return page.environment<ShopHeroProgressKey>(p)
        .background(backdrop)
        .clipShape(shape)
        .scaleEffect(place.scale, UnitPoint::topLeading())
        .offset(place.offset.x, place.offset.y);
}

Transition ShopHeroTransition::make(ShopHeroBox* box, double pageWidth)
{
    return Transition::custom([box, pageWidth](View content, TransitionPhase phase) {
        const double p = phase == TransitionPhase::identity ? 1 : 0;
        const std::optional<ShopHeroSource> from = box ? box->source : std::nullopt;
        // The same structure in every phase, so scale, offset and opacity animate in place.
        // The page opens with the scroll view at its top, while the card was seen where the user had scrolled.
        const double pageTop = box && box->slotInContent ? *box->slotInContent : 0;
        const ShopDetailMorph::Placement place = ShopDetailMorph::placement(from, p, pageWidth, pageTop);
        return content.environment<ShopHeroProgressKey>(from ? p : 1)
            .opacity(ShopDetailMorph::pageOpacity(from, p))
            .scaleEffect(place.scale, UnitPoint::topLeading())
            .offset(place.offset.x, place.offset.y);
    });
}

View shopHeroFollower(View content, double progress)
{
    return content.opacity(ShopDetailMorph::followerOpacity(progress));
}

} // namespace qelvane
