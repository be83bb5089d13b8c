#pragma once

#include "Mascot/Kit/MascotExpression.h"

namespace qelvane {

// Degrees an expression's ears add to a pose's ear sweep before the head is solved; normal ears add none.
struct EarOffsets {
    double back = 0;
    double droop = 0;
    double perk = 0;

    constexpr double operator()(MascotExpression::Ears ears) const
    {
        switch (ears) {
        case MascotExpression::Ears::normal: return 0;
        case MascotExpression::Ears::back: return back;
        case MascotExpression::Ears::droop: return droop;
        case MascotExpression::Ears::perk: return perk;
        }
        return 0;
    }
};

} // namespace qelvane
