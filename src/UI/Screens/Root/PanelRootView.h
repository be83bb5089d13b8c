#pragma once

#include "Core/Navigation/PanelNavigation.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/MatchedGeometryRegistry.h"
#include "Toolkit/Views/ScrollView.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/SkyTint.h"
#include "UI/Screens/Root/PanelPages.h"
#include "UI/Sky/SkyConditions.h"
#include "UI/Sky/SkyWeather.h"

#include <memory>

#include <optional>
#include <string>

namespace qelvane {

class AppActions;
class AppModel;
class FrameClock;

// Whether the page lies more than 1 pt above the scrolling area (under the tab bar) and more than 1 pt
// below the top of the footer strip (under the footer).
struct ScrollEdges {
    bool top = false;
    bool bottom = false;
    bool operator==(const ScrollEdges&) const = default;

    // `page` in the scrolling area's space; `viewportHeight` includes the 32 pt footer strip.
    static ScrollEdges of(const views::Rect& page, double viewportHeight);
};

// A forced window onto the page for captures of a scrolled or short panel.
struct SnapshotViewport {
    double height = 0; // the page area above the footer
    double offset = 0; // how far the page is scrolled up
    bool moreBelow = false; // the footer in its look for content below it
    bool operator==(const SnapshotViewport&) const = default;
};

struct SnapshotViewportKey {
    using Value = std::optional<SnapshotViewport>;
    static Value defaultValue() { return std::nullopt; }
};

// The whole content of the panel: the first-run flow until it is done (live only), else the header, the
// tab bar, the page of the tab or detail with the footer, and the What's New sheet over a sky-tinted body.
// It turns the page's reported height into the window's height. Needs the root model in AppModelKey.
struct PanelRootView {
    bool operator==(const PanelRootView&) const = default;

    struct Local {
        PanelHeightRule heights;
        Observable<int> heightReports{0};
        Observable<bool> entrancePlayed{false};
        Observable<std::optional<SkyTint>> liveTint;
        std::unique_ptr<SkyWeatherFeed> skyWeather; // live only: it needs the loop's clock
        Observable<ScrollEdges> scrollEdges;
        Observable<double> viewportHeight{0};
        views::Namespace hero = views::Namespace::make();
        views::ScrollController scroll;
        double overviewOffset = 0; // where the Overview was scrolled when a detail opened from it
        std::string where; // the page shown at the last evaluation
        double restoreOffset = 0; // where the page change under way leaves the page area
        ScopedTimer entrance;
        bool welcomed = false; // the first-run flow was shown: the panel's content fades in as it ends
    };

    // Where a page change leaves the page area scrolled: the Overview back from a detail where it was left,
    // every other page at its top. Notes the Overview's offset as a detail opens from it.
    static double offsetAfterChange(const std::string& from, const std::string& to, double offsetNow,
                                    double& overviewOffset);

    static constexpr double entranceSeconds = 0.9;

    static std::string pageKey(const PanelNavigation& nav) { return PanelPages::pageKey(nav); }
    static void select(PanelNavigation& nav, PanelTab tab, bool reduceMotion)
    {
        PanelPages::select(nav, tab, reduceMotion);
    }
    // The first-run flow's height goes to the window as it is, rounded, with no allowances and no log.
    static void sendOnboardingHeight(AppActions& actions, double height);

    // What the live panel's host puts at its root.
    struct Hosting {
        bool dark = false;
        bool reduceMotion = false;
        MainLoop* loop = nullptr;
        FrameClock* frameClock = nullptr;
    };
    static views::View hosted(AppModel& model, const Hosting& hosting);

    views::View body(views::Ctx& cx, Local& local) const;
};

// Invisible: reports the live tint once when shown and whenever it changes.
struct SkyTintProbe {
    views::Action<void(const SkyTint&)> onChange;

    bool operator==(const SkyTintProbe&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
