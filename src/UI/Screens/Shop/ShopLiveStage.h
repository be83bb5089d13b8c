#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Mascot/MascotMood.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/RarityStyle.h"

namespace qelvane {

// The stage the cards, the grid and the detail page show: the drawn stage at `restTime`, and over it,
// while the view animates live and the mascot is not locked, the layer-drawn moving parts. In snapshots,
// under Reduce Motion and for a locked mascot the drawn stage stands alone (a locked one at 0.35 cycles
// per second).
struct ShopLiveStage {
    MascotID id;
    views::ColorPair tint;
    RarityStyle rarity;
    double mascotHeight = 42;
    double cyclesPerSecond = 1.2;
    MascotMood mood = MascotMood::running;
    bool locked = false;
    double lift = 0;
    double cornerRadius = 8;
    double restTime = 0;
    bool animating = false;
    bool springLift = false;

    static constexpr double lockedCyclesPerSecond = 0.35;

    // Until a stage first animates, its layer view would show exactly the drawn stage at `restTime`, so
    // the layers are made only then: a still grid keeps no layer trees and asks for no frames.
    struct Local {
        bool hasRun = false;
    };

    bool operator==(const ShopLiveStage&) const = default;
    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
