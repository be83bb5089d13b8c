#include "UI/Screens/Overview/BentoCardCell.h"

#include "Core/Settings/CardSize.h"
#include "Model/AppModel.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/MenuButton.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/OverviewCardKeys.h"
#include "UI/Screens/Overview/CardMenu.h"
#include "UI/Screens/Overview/LayoutEditKeys.h"
#include "UI/Screens/Overview/Layout/LayoutEditSession.h"
#include "UI/Screens/Overview/ResizeGrip.h"
#include "UI/Screens/Overview/Wobble.h"

#include <cctype>
#include <numbers>

namespace qelvane {

using namespace views;

namespace {

constexpr double cardRadius = 14;

Shape cardShape() { return Shape::roundedRect(cardRadius); }

views::ColorPair accent() { return Theme::Palette::cpu().base; }

// The edit-mode overlay of one card.
struct EditChrome {
    std::string id;
    std::string title;
    GridFrame frame;
    bool resizable = false;
    std::optional<CardSize> resizeSize; // the snap size while resized
    std::optional<GridSpan> resizeSpan;
    bool selected = false;
    bool dragging = false;
    bool resizing = false;
    BentoActions actions;

    View body(Ctx& cx) const
    {
        const bool reduce = cx.env<ReduceMotionKey>() || cx.env<LayoutForceReduceMotionKey>();
        const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
        const Shape card = cardShape();
        const auto select = actions.select;
        const auto hide = actions.hide;
        const std::string cardID = id;

        // Takes hits in the card's shape and draws nothing: a press that moves 3 pt moves the card, one
        // that does not selects it. Gestures report in the card's space; the grid's is the card's frame
        // origin away.
        const GridFrame at = frame;
        const auto drag = actions.drag;
        const auto endDrag = actions.endDrag;
        View surface = Spacer(0)
                           .frame(View::Flex{.maxWidth = kInfinity, .maxHeight = kInfinity})
                           .contentShape(card)
                           .gesture(DragGesture(3)
                                        .onChanged([drag, cardID, at](const DragValue& v) {
                                            if (drag)
                                                drag(cardID,
                                                     {{at.x + v.startLocation.x, at.y + v.startLocation.y},
                                                      {at.x + v.location.x, at.y + v.location.y}},
                                                     at);
                                        })
                                        .onEnded([endDrag, cardID](const DragValue&) {
                                            if (endDrag)
                                                endDrag(cardID);
                                        }))
                           .onTapGesture([select, cardID] {
                               if (select)
                                   select(cardID);
                           });

        View ring;
        if (selected || resizing) {
            const views::ColorPair a = accent();
            ring = card.strokeBorder(a, 2).shadow(a.opacity(dark ? 0.55 : 0.35), 6);
        } else if (reduce) {
            gfx::StrokeStyle dashed;
            dashed.width = 1.5;
            dashed.dashes = {5, 4};
            // Dashes are stroked by Qt's dasher, a millisecond and more for a card's outline however little
            // of it a repaint shows: a sample repainting the figures inside stamps the outline instead.
            ring = card.strokeBorder(accent().opacity(0.65), dashed).drawingCache();
        }

        View badge = View(HideBadge{[hide, cardID] {
                         if (hide)
                             hide(cardID);
                     }})
                         .offset(-(HideBadge::hitSize - HideBadge::size) / 2 - 7,
                                 -(HideBadge::hitSize - HideBadge::size) / 2 - 7)
                         .opacity(dragging ? 0 : 1)
                         .help("Hide " + title);

        View pill;
        if (resizing && resizeSize)
            pill = View(SizePill{sizeDisplayName(*resizeSize), resizeSpan})
                       .frame(View::Flex{.maxWidth = kInfinity, .maxHeight = kInfinity})
                       .allowsHitTesting(false)
                       .transition(Transition::opacity().combined(Transition::scale(0.8)));

        View stack = ZStack({std::move(surface), ring.allowsHitTesting(false), std::move(pill)})
                         .overlay(std::move(badge), Alignment::topLeading());
        if (!resizable)
            return stack;
        // The grip's square sits in the card's bottom-trailing corner.
        const GridFrame gripAt{at.maxX() - ResizeGrip::size, at.maxY() - ResizeGrip::size, ResizeGrip::size,
                               ResizeGrip::size};
        const auto resize = actions.resize;
        const auto endResize = actions.endResize;
        View grip = View(ResizeGrip{resizing, selected})
                        .gesture(DragGesture(1)
                                     .onChanged([resize, cardID, gripAt, at](const DragValue& v) {
                                         if (resize)
                                             resize(cardID,
                                                    {{gripAt.x + v.startLocation.x, gripAt.y + v.startLocation.y},
                                                     {gripAt.x + v.location.x, gripAt.y + v.location.y}},
                                                    at);
                                     })
                                     .onEnded([endResize, cardID](const DragValue&) {
                                         if (endResize)
                                             endResize(cardID);
                                     }))
                        .onTapGesture([select, cardID] {
                            if (select)
                                select(cardID);
                        })
                        .opacity(dragging ? 0 : 1)
                        .help("Drag to resize");
        return stack.overlay(std::move(grip), Alignment::bottomTrailing());
    }
};

// The dragged card's lifted look (tilt, pulse, carry), read on its own: a pointer move re-evaluates this
// alone, so the card below keeps its views and the bitmap it is stamped from. While dragged, the card
// with its plate and shadow, turned and swollen, is kept as one bitmap that a move stamps elsewhere.
struct BentoDragCarry {
    View content;
    const LayoutEditSession* session = nullptr;
    BentoCardCell::State state;

    View body(Ctx&) const
    {
        const double tilt = state.dragged ? session->dragTilt.get() : 0;
        const double sc = BentoCardCell::scale(state, state.dragged && session->dragPulse.get());
        const GridSize t = state.dragged ? session->dragTranslation.get() : GridSize{};
        return content.rotationEffect(tilt * std::numbers::pi / 180)
            .scaleEffect(sc)
            .drawingCache(state.dragged, 0)
            .offset(t.width, t.height);
    }
};

} // namespace

BentoCardCell::State BentoCardCell::state(const std::string& id, bool editing, bool reduceMotion,
                                          const LayoutEditSession& session)
{
    State s;
    const auto& dragID = session.dragID.get();
    s.dragged = dragID == id;
    s.resized = session.resizeID.get() == id;
    s.selected = editing && session.selectedID.get() == id;
    s.landed = session.landedID.get() == id;
    s.wobbling = editing && !reduceMotion && !s.dragged && !s.resized;
    s.anotherDragged = editing && dragID.has_value() && !s.dragged;
    return s;
}

BentoCardCell::Lift BentoCardCell::lift(const State& state, bool)
{
    if (state.dragged)
        return {1, 0.28, 18, 12};
    if (state.anotherDragged)
        return {0.9, 0, 0, 0};
    return {};
}

double BentoCardCell::scale(const State& state, bool pulse)
{
    if (!state.dragged)
        return 1;
    return pulse ? 1.065 : 1.04;
}

double BentoCardCell::zOrder(const State& state, double reflowLayer)
{
    if (state.dragged)
        return 3;
    if (state.resized)
        return 2;
    return reflowLayer;
}

std::string BentoCardCell::accessibilityLabel(const std::string& title, CardSize size, std::int64_t position,
                                              std::int64_t count)
{
    std::string name = sizeDisplayName(size);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return title + " card, " + name + ", " + std::to_string(position + 1) + " of " + std::to_string(count);
}

View BentoCardCell::body(Ctx& cx) const
{
    const bool reduce = cx.env<ReduceMotionKey>() || cx.env<LayoutForceReduceMotionKey>();
    const bool snapshot = cx.env<IsSnapshotKey>();
    static const LayoutEditSession idle;
    const LayoutEditSession& s = session ? *session : idle;
    const State st = state(kind.id, editing, reduce, s);
    const Shape shape = cardShape();

    // 1. The card, inert and silent while editing.
    const OverviewCardViewsKey::Value makeCard = cx.env<OverviewCardViewsKey>();
    View cell = (makeCard ? makeCard(kind, context) : View())
                    .frame(frame.width, frame.height, Alignment::topLeading())
                    .allowsHitTesting(!editing)
                    .accessibilityHidden(editing);

    // 2. The edit chrome, one accessibility element.
    const std::optional<CardSize> snap = st.resized ? s.resizeSize.get() : std::nullopt;
    View chrome = View(EditChrome{.id = kind.id,
                                  .title = kind.title,
                                  .frame = frame,
                                  .resizable = kind.sizes.size() >= 2,
                                  .resizeSize = snap,
                                  .resizeSpan = snap ? std::optional<GridSpan>(kind.span(*snap)) : std::nullopt,
                                  .selected = st.selected,
                                  .dragging = st.dragged,
                                  .resizing = st.resized,
                                  .actions = actions})
                      .accessibilityElement(AccessibilityChildren::ignore)
                      .accessibilityLabel(accessibilityLabel(kind.title, card.size, position, count))
                      .accessibilityHint(accessibilityHint)
                      .accessibilityAddTraits(st.selected ? AccessibilityTraits::isSelected : 0)
                      .transition(Transition::opacity().animation(Theme::Motion::fade()));
    cell = cell.overlay(when(editing, std::move(chrome)));

    // 3. The jiggle.
    cell = Wobble{.content = std::move(cell),
                  .active = st.wobbling,
                  .seed = kind.id,
                  .width = frame.width,
                  .frozenTime = s.frozenJiggleTime.get(),
                  .snapshot = snapshot};

    // 4. The sheen of a card that has just landed.
    const views::ColorPair sheenTop{gfx::Color{1, 1, 1, 0.42}, gfx::Color{1, 1, 1, 0.16}};
    const views::ColorPair clear{gfx::Color{1, 1, 1, 0}};
    View sheen = ZStack({shape.fill(LinearGradient{{{sheenTop, 0}, {clear, 1}}, UnitPoint::top(), UnitPoint::center()}),
                         shape.strokeBorder(views::ColorPair{gfx::Color{1, 1, 1, 0.8}, gfx::Color{1, 1, 1, 0.35}}, 1)})
                     .allowsHitTesting(false)
                     .opacity(st.landed ? 1 : 0);
    cell = cell.overlay(std::move(sheen));

    // 5. The plate behind: solid under the dragged card, nearly so under the others.
    const Lift l = lift(st, editing);
    // The shadow is a plain shape's, blurred once and cached; at opacity 0 nothing is drawn.
    cell = cell.background(shape.fill(Theme::Surface::snapshotMaterial())
                               .shadow(views::ColorPair{gfx::Color{0, 0, 0, l.shadow}}, l.radius, 0, l.y)
                               .opacity(l.plate));

    // 6 to 8. The lifted look.
    cell = View(BentoDragCarry{.content = std::move(cell), .session = &s, .state = st});

    // 10 and 11. The menu and the accessibility actions. A card standing in for its kind (Uptime for
    // Battery) is named as it shows, and has no detail to open: a press opens its menu, so the keyboard and
    // a screen reader reach what a right click offers.
    AppModel* model = cx.env<AppModelKey>();
    const bool standIn = kind.standIn && kind.standIn->isActive && model && kind.standIn->isActive(model->metrics());
    const CardMenu menu{.kind = &kind,
                        .card = card,
                        .editing = editing,
                        .position = position,
                        .count = count,
                        .actions = actions,
                        .title = standIn ? kind.standIn->title : kind.title};
    if (standIn && !editing)
        cell = MenuButton(std::move(cell), menu.items());
    return menu.apply(std::move(cell));
}

View HideBadge::body(Ctx& cx, Local& local) const
{
    (void)cx;
    const bool hovered = local.hovered.get();
    const views::ColorPair idleDisc{gfx::Color{91 / 255.0, 95 / 255.0, 120 / 255.0, 0.92},
                                    gfx::Color{155 / 255.0, 160 / 255.0, 191 / 255.0, 0.92}};
    const views::ColorPair disc = hovered ? Theme::Status::critical().opacity(0.9) : idleDisc;
    Observable<bool>* h = &local.hovered;
    // The shadow is the rim's: the badge's outline, blurred once and cached.
    return ZStack({Shape::circle()
                       .fill(Theme::Surface::raisedFill())
                       .shadow(views::ColorPair{gfx::Color{0, 0, 0, 0.22}}, 3, 0, 1),
                   Shape::circle().fill(disc).padding(1.5), Shape::capsule().fill(gfx::Color{1, 1, 1, 1}).frame(8, 2)})
        .frame(size, size)
        .animation(Theme::Motion::hover(), hovered)
        .padding((hitSize - size) / 2)
        .contentShape(Shape::circle())
        .onHover([h](bool inside) { h->set(inside); })
        .onTapGesture([action = action] { action(); })
        .accessibilityLabel("Hide card");
}

} // namespace qelvane
