#pragma once

#include "Toolkit/Views/View.h"
#include "UI/Screens/Common/AppearOnce.h"

namespace qelvane {

// Inside the card returned from (`CardReturningKey`), `content` fades in over 0.2 s after 0.1 s once it
// first shows; elsewhere it is at rest. Cards put it on their header and hero numbers.
struct ReturnReveal {
    views::View content;

    static constexpr double delay = 0.1;
    static constexpr double duration = 0.2;

    // The appearance's state: its body is run here rather than as a view of its own, so new readings under
    // it cost one evaluation, not two.
    using Local = AppearOnce::Local;

    bool operator==(const ReturnReveal& o) const { return content.sameAs(o.content); }
    views::View body(views::Ctx& cx, Local& local) const;
};

inline views::View returnReveal(views::View content) { return ReturnReveal{std::move(content)}; }

} // namespace qelvane
