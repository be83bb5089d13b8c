#pragma once

#include "Metrics/Models/GPUMetrics.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/StatusLevel.h"
#include "Model/Overview/OverviewCardKind.h"

#include <string>
#include <vector>

namespace qelvane {

// The graphics processor's Overview card: utilisation as a ring and a rolling percentage, the GPU's name
// and cores, renderer, tiler and memory in use, and the utilisation's history. Draws nothing without a GPU.
struct GPUCard {
    CardContext context;

    // Warn from 0.8, critical from 0.95.
    static StatusLevel level(double utilization);
    // "GPU, 42 percent".
    static std::string spokenLabel(const GPUMetrics& gpu);
    // "M2 Pro · 19 cores": "Apple " dropped, the pieces that are there.
    static std::string nameLine(const GPUMetrics& gpu);
    struct Stat {
        std::string label;
        std::string value;
        bool operator==(const Stat&) const = default;
    };
    // Renderer, tiler and memory, each only when known.
    static std::vector<Stat> pipeline(const GPUMetrics& gpu);
    // The large card's ring shrinks when the card is short.
    static double largeRingDiameter(const CardContext& context);

    bool operator==(const GPUCard&) const = default;
    views::View body(views::Ctx& cx) const;

    // What the card shows inside its surface, rebuilt by a sample without the surface around it.
    struct Content {
        CardContext context;
        bool operator==(const Content&) const = default;
        views::View body(views::Ctx& cx) const;
    };
};

} // namespace qelvane
