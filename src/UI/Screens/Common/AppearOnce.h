#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/Animation.h"
#include "Toolkit/Views/View.h"

#include <optional>

namespace qelvane {

// Set by QA scenes that capture frames of a transition: one-shot appearances play in those captures too.
struct HeroFrameCaptureKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};

// A one-shot appearance: a new instance starts transparent (and scaled and shifted if asked) and settles
// to rest along `animation` when it first comes on screen; later appearances of the same instance are at
// rest. Disabled, the content is at rest from the first frame.
struct AppearOnce {
    views::View content;
    bool enabled = true;
    views::Animation animation;
    std::optional<double> scale; // start scale about the centre
    std::optional<double> offsetY; // start vertical offset, positive down

    struct Local {
        Observable<bool> shown{false};
    };

    // The content at rest when `visible`, else at its start scale and offset.
    struct Settle {
        bool visible = true;
        std::optional<double> scale;
        std::optional<double> offsetY;
        views::View apply(views::View content) const;
    };

    bool operator==(const AppearOnce& o) const
    {
        return enabled == o.enabled && animation == o.animation && scale == o.scale && offsetY == o.offsetY &&
            content.sameAs(o.content);
    }
    views::View body(views::Ctx& cx, Local& local) const;
};

// Content its entrance keeps unseen for a while, built only when that while ends: with `enabled`, an empty view
// stands in until `delay` seconds after it first comes on screen, when the entrance starts from transparent, so
// an opening builds what it shows and leaves the rest to the frames that show it. Disabled, or with no main loop
// to wait on, the content is built at once; once built it stays built.
struct BuiltWhenSeen {
    views::View content;
    bool enabled = true;
    double delay = 0;

    struct Local {
        Observable<bool> due{false};
        ScopedTimer wait;
    };

    bool operator==(const BuiltWhenSeen& o) const
    {
        return enabled == o.enabled && delay == o.delay && content.sameAs(o.content);
    }
    views::View body(views::Ctx& cx, Local& local) const;
};

// An appearance with a rise that plays live and in hero frame captures; a plain snapshot, or Reduce Motion,
// shows the content at rest.
struct LiveAppearOnce {
    views::View content;
    views::Animation animation;
    std::optional<double> offsetY;

    bool operator==(const LiveAppearOnce& o) const
    {
        return animation == o.animation && offsetY == o.offsetY && content.sameAs(o.content);
    }
    views::View body(views::Ctx& cx) const;
};

inline views::View appearOnce(views::View content, bool enabled, views::Animation animation,
                              std::optional<double> scale = std::nullopt, std::optional<double> offsetY = std::nullopt)
{
    return AppearOnce{std::move(content), enabled, std::move(animation), scale, offsetY};
}

// A detail's hero content: waits `delay` seconds, then rises `rise` points into place while fading in over
// `duration` seconds (ease-out).
views::View heroReveal(views::View content, double delay, double duration, double rise);

// The Overview cards' timings, by the rank the grid gives each card.
namespace CardAppear {
constexpr double entranceDelay(int rank) { return 0.04 + 0.028 * rank; }
// The staggered entrance while the panel opens: growing from 96 % and dropping 8 pt into place.
views::View entrance(views::View card, int rank, bool playEntrance, bool reduceMotion);
// Coming back from a detail: every card but the one returned from settles in from 97 %.
views::View returnReveal(views::View card, bool returningFromAnotherCard, bool reduceMotion);
} // namespace CardAppear

} // namespace qelvane
