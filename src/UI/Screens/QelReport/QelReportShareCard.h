#pragma once

#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Date.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/SkyPhase.h"
#include "UI/Sky/SkyConditions.h"
#include "UI/Screens/QelReport/QelReport.h"

#include <optional>
#include <string>

namespace qelvane {

class AppModel;

// The report as a postcard, 360 × 204 pt: today's distance over the calm header sky of the hour, the
// featured fact (or the way to the next milestone) and a footer with the day and the lifetime distance.
// The runner comes from the model's renderer (`AppModelKey`) when there is one.
struct QelReportShareCard {
    QelReport report;
    Date date;

    static constexpr double width = 360;
    static constexpr double height = 204;
    static constexpr double skyHeight = 128;

    // "Thu, Mar 5" in English whatever the user's language, in the given (else the current) time zone.
    static std::string dayText(Date date);
    static std::string dayText(Date date, const Calendar& zone);
    // The calm sky of the date's hour: dark appearances only know dusk and night.
    static SkyConditions sky(Date date, bool dark, const Calendar& calendar = Calendar::current());
    // What the headline reads over that sky: light text at dusk and night.
    static bool lightText(const SkyConditions& sky);

    bool operator==(const QelReportShareCard&) const = default;
    views::View body(views::Ctx& cx) const;
};

// "Copy image": renders the postcard at scale 2 (720 × 408 px) in the button's appearance and puts it on the
// clipboard as its only object, then reads "Copied" for 1.6 s. A second copy while it shows copies again
// and starts its own 1.6 s.
struct QelReportShareButton {
    QelReport report;

    static constexpr double copiedSeconds = 1.6;

    struct Local {
        Observable<bool> copied{false};
        ScopedTimer reset;
        Lifetime lifetime;
    };

    // The postcard at scale 2 for `date`, or none when it could not be drawn.
    static std::optional<gfx::Image> render(const QelReport& report, Date date, AppModel* model,
                                            views::ColorScheme scheme);
    // One click: render, copy, show "Copied" and arm the return to "Copy image" on `loop` (without a loop it
    // stays). Returns whether an image was copied; a failed render changes nothing.
    static bool copy(const QelReport& report, AppModel* model, views::ColorScheme scheme, Local& local, MainLoop* loop);

    bool operator==(const QelReportShareButton&) const = default;
    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
