#pragma once

#include "Platform/Views/View.h"

namespace qelvane {

// Inside the card returned from (`CardReturningKey`), `content` fades in over 0.2 s after 0.1 s once it
// first shows; elsewhere it is at rest. Cards put it on their header and hero numbers.
struct ReturnReveal {
    views::View content;

    static constexpr double delay = 0.1;
    static constexpr double duration = 0.2;

    bool operator==(const ReturnReveal& o) const { return content.descPtr() == o.content.descPtr(); }
    views::View body(views::Ctx& cx) const;
};

inline views::View returnReveal(views::View content) { return ReturnReveal{std::move(content)}; }

} // namespace qelvane
