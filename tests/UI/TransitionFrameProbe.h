#pragma once

#include "PanelRootHarness.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/MatchedGeometryRegistry.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/Screens/Root/PanelRootView.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace qelvane::uitest {

// The live panel (not a snapshot: timers, appear animations and the first run as on screen) on a virtual loop,
// whose frames are looked at at fixed times after a change: the loop and the animations move together one
// frame of 1/60 s at a time.
struct TransitionProbe : PanelHarness {
    double elapsed = 0; // seconds since the change

    explicit TransitionProbe(bool onboarded = true, bool dark = false, views::Size at = {376, 760})
        : PanelHarness(onboarded)
    {
        size = at;
        host = std::make_unique<views::Host>(
            views::View(PanelRootView{}),
            env()
                .with<UIRuntimeKey>(UIRuntime::on(loop, clock))
                .with<views::ColorSchemeKey>(dark ? views::ColorScheme::dark : views::ColorScheme::light)
                .with<views::DisplayScaleKey>(2.0));
        onVirtualTime();
        settle();
        run(1.5); // the entrance and the first samples are over
    }
    // Moves time on by `seconds`, frame by frame.
    void run(double seconds)
    {
        const double frame = 1.0 / 60;
        for (double left = seconds; left > 1e-9; left -= frame) {
            const double step = std::min(frame, left);
            loop.advanceBy(durationFromSeconds(step));
            settle();
            elapsed += step;
        }
    }
    // The change, inside `animation` (none: whatever the change sets itself), then the first frame.
    void change(const std::function<void()>& edit, std::optional<views::Animation> animation = std::nullopt)
    {
        if (animation)
            views::withAnimation(*animation, edit);
        else
            edit();
        settle();
        elapsed = 0;
    }
    // Moves on to `t` seconds after the change.
    void at(double t) { run(t - elapsed); }
    gfx::Image frame() { return *views::ImageRenderer::render(*host, views::Proposal::of(*size), 2); }

    // Frames kept for a look when QELVANE_PROBE_FRAMES names a folder.
    void keep(const gfx::Image& image, const std::string& name) const
    {
        if (const char* folder = std::getenv("QELVANE_PROBE_FRAMES")) {
            std::filesystem::create_directories(folder);
            image.writePng(std::filesystem::path(folder) / (name + ".png"));
        }
    }

    // Whether a text `matches` picks is drawn now: present or leaving, with nothing around it transparent.
    bool drawsText(const std::function<bool(const std::string&)>& matches) const
    {
        const std::function<bool(const views::Node&)> walk = [&](const views::Node& node) {
            if (node.hiddenForExit() || node.desc().hidesContent(node))
                return false;
            if (const auto spoken = node.desc().spokenText(); spoken && matches(*spoken))
                return true;
            for (const auto& child : node.children())
                if (walk(*child))
                    return true;
            for (const auto& leaving : node.departing())
                if (walk(*leaving.node))
                    return true;
            return false;
        };
        return walk(*host->root());
    }

    // How many ends of the link `id` are on screen now: present or leaving, not hidden for their exit.
    int shownEnds(const std::string& id) const
    {
        int count = 0;
        const std::function<void(const views::Node&)> walk = [&](const views::Node& node) {
            if (node.hiddenForExit())
                return;
            if (const auto* member = dynamic_cast<const views::MatchedGeometryMember*>(&node.desc()))
                count += member->matchedGeometry().id == id;
            for (const auto& child : node.children())
                walk(*child);
            for (const auto& leaving : node.departing())
                walk(*leaving.node);
        };
        walk(*host->root());
        return count;
    }
};

} // namespace qelvane::uitest
