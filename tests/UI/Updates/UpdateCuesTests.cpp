/*
 * Checks what the update screens show for a given update status, mostly by calling the views'
 * static functions instead of rendering them. A table row describes a status, make() builds it by
 * driving a real UpdateStatus through its setters and events, and the footer pill, settings row,
 * glyph and action control are each asked for their look. The date, path, animation and
 * note-parsing helpers are tested directly with worked values. One test renders the pill and reads
 * its pixels, as its layered symbol can't be judged from the look alone.
 */
#include "../PanelRootHarness.h"
#include "Model/Updates/UpdateStatus.h"
#include "Core/Runtime/Calendar.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/Screens/Settings/SettingsUpdates.h"
#include "UI/Screens/Updates/InlineNotes.h"
#include "UI/Screens/Updates/UpdateFooterPill.h"
#include "UI/Screens/Settings/UpdateStatusViews.h"
#include "UI/Screens/Updates/WhatsNewViews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {
namespace update_cues_test {

using Phase = UpdateStatus::Phase;

// A status as a staged sheet row would set it.
struct Staged {
    // The rows use designated initializers, which must follow the order of declaration here, so
    // moving a field breaks the tables that name it. The defaults describe an idle status with a
    // working updater that has never checked.
    bool available = true;
    Phase phase = Phase::idle();
    std::optional<Date> lastCheck{};
    bool checks = true;
    // Fraction of the download, given in rows whose phase is downloading. Empty leaves the length
    // unknown, which the views show differently from 0.
    std::optional<double> progress{};
    bool canCheck = true;
    // When set, the status goes through a check that fails with this text, after the row's phase
    // has been set.
    std::optional<std::string> checkFailure{};
    bool bySystem = false;
};

// Builds the status in a fixed order: availability, phase, an optional failed check, the date and
// switches, progress, and last whether a check is possible. The later setters come after the
// events so that the row's own values stand, whatever the events changed.
std::unique_ptr<UpdateStatus> make(const Staged& s)
{
    AppInfo info;
    info.version = "0.1.0";
    info.build = "1";
    auto status = std::make_unique<UpdateStatus>(info);
    status->setIsAvailable(s.available);
    status->setUpdatedBySystem(s.bySystem);
    if (s.checkFailure) {
        // A failed re-check while the offer stayed.
        status->setPhase(s.phase);
        status->apply(UpdateEvent::of(UpdateEvent::Kind::checkStarted));
        // The failure follows a started check, so the status must return to the offer it held
        // before. The settings rows rely on it: the headline still names the version while the
        // detail carries this text.
        status->apply(UpdateEvent{UpdateEvent::Kind::failed, *s.checkFailure, 0});
    } else {
        status->setPhase(s.phase);
    }
    status->setLastCheck(s.lastCheck);
    status->mirrorAutomaticallyChecks(s.checks);
    if (s.progress) {
        status->apply(UpdateEvent::downloadExpectedLength(100000));
        // Progress is sent as bytes of a 100,000-byte download, so 0.424 becomes 42,400 received.
        // Rounding keeps a product that falls just short of a whole number from losing a byte and,
        // with it, a percent.
        status->apply(UpdateEvent::downloadReceived(static_cast<std::uint64_t>(std::llround(*s.progress * 100000))));
    }
    status->setCanCheck(s.canCheck);
    return status;
}

TEST(UpdateFooterPillTest, LookPerPhase)
{
    struct Case {
        const char* name;
        Staged staged;
        // Empty means the pill has nothing to show.
        std::optional<UpdateFooterPill::Look> look;
    };
    using L = UpdateFooterPill::Look;
    using I = UpdateFooterPill::Icon;
    // The percentage is cut, not rounded: 0.999 reads 99%, and 100% waits for the whole download.
    // Without an updater even a waiting offer gives no look, and neither does a failed, idle or
    // up-to-date status.
    const Case cases[] = {
        {"offer",
         {.phase = Phase::available("0.2.0")},
         L{I::offer, "arrow.down.circle.fill", "Update 0.2.0", "Qelvane 0.2.0 is available: see what's new"}},
        {"downloading, no length",
         {.phase = Phase::downloading("0.2.0")},
         L{I::ring, "", "Downloading", "Downloading Qelvane 0.2.0"}},
        {"downloading 0.999",
         {.phase = Phase::downloading("0.2.0"), .progress = 0.999},
         L{I::ring, "", "99%", "Downloading Qelvane 0.2.0"}},
        {"downloading 1",
         {.phase = Phase::downloading("0.2.0"), .progress = 1.0},
         L{I::ring, "", "100%", "Downloading Qelvane 0.2.0"}},
        {"ready",
         {.phase = Phase::readyToInstall("0.2.0")},
         L{I::install, "arrow.clockwise.circle.fill", "Install 0.2.0",
           "Qelvane 0.2.0 is ready: install now and reopen"}},
        {"installing",
         {.phase = Phase::installing("0.2.0")},
         L{I::installing, "arrow.triangle.2.circlepath.circle.fill", "Installing", "Installing Qelvane 0.2.0"}},
        {"no updater", {.available = false, .phase = Phase::available("0.2.0")}, std::nullopt},
        {"failed", {.phase = Phase::failed("x")}, std::nullopt},
        {"idle", {.phase = Phase::idle()}, std::nullopt},
        {"up to date", {.phase = Phase::upToDate()}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateFooterPill::look(*make(c.staged)), c.look) << c.name;

    // A check with a remembered ready offer keeps the offer's look, not the install look.
    auto status = make({.phase = Phase::readyToInstall("0.2.0")});
    // Starting a check replaces the ready phase with checking, so the pill has to take the version
    // from the remembered offer. It then offers the update instead of promising an install.
    status->apply(UpdateEvent::of(UpdateEvent::Kind::checkStarted));
    ASSERT_EQ(status->phase(), Phase::checking());
    const auto look = UpdateFooterPill::look(*status);
    // Stops the test here if there is no look, since the next lines dereference it.
    ASSERT_TRUE(look);
    EXPECT_EQ(look->title, "Update 0.2.0");
    EXPECT_EQ(look->icon, UpdateFooterPill::Icon::offer);
}

TEST(UpdateFooterPillTest, AFractionThatIsNotANumberShowsNoPercentageBeyondTheRange)
{
    // A fraction that is not a number counts as 0 and others are held to 0 through 1, so 1.7 reads
    // 100% and -0.2 reads 0%. A missing fraction gives the word alone.
    EXPECT_EQ(UpdateFooterPill::downloadTitle(std::nan("")), "0%");
    EXPECT_EQ(UpdateFooterPill::downloadTitle(1.7), "100%");
    EXPECT_EQ(UpdateFooterPill::downloadTitle(-0.2), "0%");
    EXPECT_EQ(UpdateFooterPill::downloadTitle(std::nullopt), "Downloading");
}

TEST(UpdateFooterPillTest, TheStillRingStandsAtTwelveOClock)
{
    constexpr double pi = std::numbers::pi;
    EXPECT_DOUBLE_EQ(UpdateFooterPill::ringRotation(std::nullopt, false), -pi / 2);
    // 1.5π is -π/2 plus one full turn, so the turning ring ends looking just as it began. A known
    // fraction keeps the ring still even with the second argument true, as an arc that shows
    // progress needs a fixed start.
    EXPECT_DOUBLE_EQ(UpdateFooterPill::ringRotation(std::nullopt, true), 1.5 * pi);
    EXPECT_DOUBLE_EQ(UpdateFooterPill::ringRotation(0.4, true), -pi / 2);
}

// The offer's down arrow is drawn in layers: the arrow in full ink over a paler disc, not cut out of a solid one.
TEST(UpdateFooterPillTest, TheOffersArrowStandsInFullInkOnAPaleDisc)
{
    gfx::ensureGuiApplication();
    for (const views::ColorScheme scheme : {views::ColorScheme::light, views::ColorScheme::dark}) {
        SCOPED_TRACE(scheme == views::ColorScheme::dark ? "dark" : "light");
        uitest::PanelHarness h;
        // The pill has no look without an updater, so availability has to be set along with the
        // phase.
        h.model->updates().setIsAvailable(true);
        h.model->updates().setPhase(Phase::available("0.2.0"));
        // Four pixels a point make the 13 pt symbol 52 pixels wide, enough for the sampled points
        // to fall well inside the shaft and the disc.
        constexpr double scale = 4;
        const auto image = views::ImageRenderer(views::View(UpdateFooterPill{}), h.env())
                               .scale(scale)
                               .colorScheme(scheme)
                               .render();
        ASSERT_TRUE(image);
        // The 13 pt symbol stands 5 pt in from the leading edge, centred in the 20 pt height; (u, v) in its square,
        // v upwards.
        const auto at = [&](double u, double v) {
            // For the shaft at (0.5, 0.62), x is 11.5 pt and y is 11.56 pt, which is pixel (46,
            // 46) after scaling by 4 and cutting the fraction.
            const double x = 5 + 13 * u, y = 10 + 13 * (v - 0.5); // y from the bottom of the 20 pt pill
            return image->pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
        };
        const gfx::Color ink = Theme::Palette::cpu().ink.resolve(scheme);
        // The largest difference in one channel, alpha included, so a paler tint counts whether it
        // comes from another colour or from transparency.
        const auto distance = [&ink](const gfx::Color& c) {
            return std::max({std::abs(c.r - ink.r), std::abs(c.g - ink.g), std::abs(c.b - ink.b), std::abs(c.a - ink.a)});
        };
        // One point on the arrow's shaft just above the centre, and one on the disc to each side
        // of it.
        const gfx::Color shaft = at(0.5, 0.62), disc = at(0.2, 0.5), discRight = at(0.8, 0.55);
        EXPECT_LT(distance(shaft), 0.06) << "the arrow is in full ink";
        EXPECT_GT(distance(disc), 0.12) << "the disc is paler than the arrow";
        EXPECT_NEAR(distance(disc), distance(discRight), 0.03) << "one even tint";
        // Two pixels left of the symbol's square, at the pill's mid height: x is 18, while the
        // square starts at 20. That gives the pill's own background to compare the disc with.
        const gfx::Color outside = image->pixel(static_cast<int>(5 * scale - 2), static_cast<int>(10 * scale));
        EXPECT_GT(std::max({std::abs(disc.r - outside.r), std::abs(disc.g - outside.g), std::abs(disc.b - outside.b)}),
                  0.05)
            << "the disc still shows on the pill";
    }
}

TEST(SettingsUpdatesTest, HeadlineAndDetailForEveryRow)
{
    // A fixed calendar and moment keep the expected texts independent of the machine's clock and
    // time zone. Both dates fall on the same day, hence "today".
    const Calendar utc = Calendar::utc();
    const Date now = *utc.date(2026, 10, 17, 14, 30);
    const Date earlier = *utc.date(2026, 10, 17, 9, 41);
    struct Case {
        const char* name;
        Staged staged;
        std::string headline;
        // Empty means the row has no second line, as when a first check is still running.
        std::optional<std::string> detail;
    };
    // A failed re-check changes the detail and leaves the headline on the offer. A missing updater
    // outranks the phase, so "up to date" with a check date still reads as off. Without a check
    // date an idle status reads "Not checked yet", and its detail then depends on the automatic
    // checks switch. The English times hold U+202F, a narrow no-break space, before AM; an
    // ordinary space there would fail the comparison.
    const Case cases[] = {
        {"offer", {.phase = Phase::available("1.4.0")}, "Qelvane 1.4.0 is available", "You have 0.1.0"},
        {"offer after a failed re-check",
         {.phase = Phase::available("1.4.0"), .checkFailure = "Couldn't reach the update server"},
         "Qelvane 1.4.0 is available",
         "Couldn't reach the update server"},
        {"downloading, no length", {.phase = Phase::downloading("1.4.0")}, "Downloading 1.4.0", "In the background"},
        {"downloading",
         {.phase = Phase::downloading("1.4.0"), .progress = 0.3},
         "Downloading 1.4.0",
         "Verified before it installs"},
        {"ready",
         {.phase = Phase::readyToInstall("1.4.0")},
         "1.4.0 is ready to install",
         "Or it installs when you quit"},
        {"ready after a failed re-check",
         {.phase = Phase::readyToInstall("1.4.0"), .checkFailure = "Offline"},
         "1.4.0 is ready to install",
         "Offline"},
        {"installing",
         {.phase = Phase::installing("1.4.0")},
         "Installing 1.4.0\u2026",
         "Qelvane will reopen by itself"},
        {"failed, never checked", {.phase = Phase::failed("No way out")}, "No way out", "Try again in a moment"},
        {"failed",
         {.phase = Phase::failed("No way out"), .lastCheck = earlier},
         "No way out",
         "Last checked today at 9:41\u202FAM"},
        {"checking, never checked", {.phase = Phase::checking()}, "Checking for updates\u2026", std::nullopt},
        {"checking",
         {.phase = Phase::checking(), .lastCheck = earlier},
         "Checking for updates\u2026",
         "Last checked today at 9:41\u202FAM"},
        {"off", {.available = false, .phase = Phase::idle()}, "Off in this build", "Version 0.1.0"},
        {"off, up to date",
         {.available = false, .phase = Phase::upToDate(), .lastCheck = earlier},
         "Off in this build",
         "Version 0.1.0"},
        {"installed by the package manager",
         {.available = false, .phase = Phase::idle(), .bySystem = true},
         "Updates come with your system's package updates",
         "Version 0.1.0"},
        {"never checked, automatic", {.phase = Phase::idle()}, "Not checked yet", "Qelvane checks once a day"},
        {"never checked, manual",
         {.phase = Phase::idle(), .checks = false},
         "Not checked yet",
         "Automatic checks are off"},
        {"idle", {.phase = Phase::idle(), .lastCheck = earlier}, "No update waiting", "Checked today at 9:41\u202FAM"},
        {"up to date",
         {.phase = Phase::upToDate(), .lastCheck = earlier},
         "Qelvane is up to date",
         "Checked today at 9:41\u202FAM"},
    };
    for (const Case& c : cases) {
        auto status = make(c.staged);
        EXPECT_EQ(SettingsUpdateStatusRow::headline(*status), c.headline) << c.name;
        EXPECT_EQ(SettingsUpdateStatusRow::detail(*status, now, utc, "en_US"), c.detail) << c.name;
    }
}

TEST(SettingsUpdatesTest, WhenTodayYesterdayAndEarlier)
{
    const Calendar utc = Calendar::utc();
    const Date justAfterMidnight = *utc.date(2026, 10, 17, 0, 1);
    // Calendar days decide, not hours gone by: 23:59 is two minutes before 0:01 and already
    // yesterday, while 0:00 is today. Two days back, and also a date still to come, give the month
    // and day.
    EXPECT_EQ(SettingsUpdateStatusRow::when(*utc.date(2026, 10, 16, 23, 59), justAfterMidnight, utc, "en_US"),
              "yesterday at 11:59\u202FPM");
    EXPECT_EQ(SettingsUpdateStatusRow::when(*utc.date(2026, 10, 17, 0, 0), justAfterMidnight, utc, "en_US"),
              "today at 12:00\u202FAM");
    EXPECT_EQ(SettingsUpdateStatusRow::when(*utc.date(2026, 10, 15, 12, 0), justAfterMidnight, utc, "en_US"), "Oct 15");
    EXPECT_EQ(SettingsUpdateStatusRow::when(*utc.date(2026, 12, 3, 9, 0), justAfterMidnight, utc, "en_US"), "Dec 3");
    // The locale shapes the time, here on a 24-hour clock, while the word "yesterday" stays
    // English.
    EXPECT_EQ(SettingsUpdateStatusRow::when(*utc.date(2026, 10, 16, 18, 5), justAfterMidnight, utc, "de_DE"),
              "yesterday at 18:05");
}

TEST(SettingsUpdatesTest, TheSwitchesFollowTheirRules)
{
    // The downloads switch needs three things at once: an updater, permission for automatic
    // downloads and automatic checks. Each is taken away in turn below, with the others left in
    // place.
    auto off = make({.available = false, .phase = Phase::idle()});
    EXPECT_FALSE(SettingsUpdates::downloadsSwitchEnabled(*off));
    // The footer promises that updates are verified, so it is left out where there is no updater.
    EXPECT_EQ(SettingsUpdates::footer(*off), std::nullopt);
    auto on = make({.phase = Phase::idle()});
    EXPECT_TRUE(SettingsUpdates::downloadsSwitchEnabled(*on));
    EXPECT_EQ(SettingsUpdates::footer(*on), "Every update is signed and verified before it installs.");
    on->setAllowsAutomaticDownloads(false);
    EXPECT_FALSE(SettingsUpdates::downloadsSwitchEnabled(*on));
    auto manual = make({.phase = Phase::idle(), .checks = false});
    EXPECT_FALSE(SettingsUpdates::downloadsSwitchEnabled(*manual));
}

TEST(UpdateStatusGlyphTest, SymbolAndTintPerPhase)
{
    using T = UpdateStatusGlyph::Tint;
    struct Case {
        Staged staged;
        UpdateStatusGlyph::Look look;
    };
    // Which moment it is plays no part; the rows test whether a check date exists.
    const Date then = Date::fromSecondsSinceReferenceDate(1000);
    // The date matters more than the phase here: up to date without one shows a clock, while idle
    // with one shows the checkmark. A missing updater outranks both and shows the pause symbol.
    // The last flag is true for installing and checking, the two rows with circling arrows.
    const Case cases[] = {
        {{.phase = Phase::available("0.2.0")}, {"arrow.down", T::accent, false}},
        {{.phase = Phase::downloading("0.2.0")}, {"arrow.down", T::accent, false}},
        {{.phase = Phase::readyToInstall("0.2.0")}, {"arrow.clockwise", T::accent, false}},
        {{.phase = Phase::installing("0.2.0")}, {"arrow.triangle.2.circlepath", T::accent, true}},
        {{.phase = Phase::checking()}, {"arrow.triangle.2.circlepath", T::accent, true}},
        {{.phase = Phase::failed("x")}, {"exclamationmark", T::warn, false}},
        {{.available = false, .phase = Phase::idle(), .lastCheck = then}, {"pause.fill", T::secondary, false}},
        {{.phase = Phase::upToDate()}, {"clock", T::secondary, false}},
        {{.phase = Phase::upToDate(), .lastCheck = then}, {"checkmark", T::ok, false}},
        {{.phase = Phase::idle(), .lastCheck = then}, {"checkmark", T::ok, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateStatusGlyph::look(*make(c.staged)), c.look) << c.look.symbol;
}

TEST(UpdateActionControlTest, ControlPerPhaseAndWhenItWorks)
{
    using K = UpdateActionControl::Kind;
    struct Case {
        const char* name;
        Staged staged;
        K kind;
        std::string title;
        bool enabled;
    };
    // Install and restart stay enabled when no check is possible, because they act on an update
    // already found. The check button and the download capsule do need it, and a missing updater
    // disables even an offer. The capsule rows expect an empty title, as its wording comes from
    // capsuleLabel, tested below.
    const Case cases[] = {
        {"offer", {.phase = Phase::available("0.2.0"), .canCheck = false}, K::install, "Install\u2026", true},
        {"offer, no updater",
         {.available = false, .phase = Phase::available("0.2.0")},
         K::install,
         "Install\u2026",
         false},
        {"downloading, tappable", {.phase = Phase::downloading("0.2.0")}, K::capsule, "", true},
        {"downloading, busy", {.phase = Phase::downloading("0.2.0"), .canCheck = false}, K::capsule, "", false},
        {"installing", {.phase = Phase::installing("0.2.0"), .canCheck = false}, K::capsule, "", false},
        {"ready", {.phase = Phase::readyToInstall("0.2.0"), .canCheck = false}, K::restart, "Restart to update", true},
        {"checking", {.phase = Phase::checking()}, K::check, "Checking\u2026", false},
        {"idle", {.phase = Phase::idle()}, K::check, "Check now", true},
        {"idle, cannot check", {.phase = Phase::idle(), .canCheck = false}, K::check, "Check now", false},
        {"failed", {.phase = Phase::failed("x")}, K::check, "Check now", true},
        {"off", {.available = false, .phase = Phase::idle()}, K::check, "Check now", false},
    };
    for (const Case& c : cases) {
        const UpdateActionControl::Look look = UpdateActionControl::look(*make(c.staged));
        EXPECT_EQ(look.kind, c.kind) << c.name;
        EXPECT_EQ(look.title, c.title) << c.name;
        EXPECT_EQ(look.enabled, c.enabled) << c.name;
    }
    EXPECT_EQ(UpdateActionControl::look(*make({.phase = Phase::available("0.2.0")})).help,
              "See what's new in 0.2.0 and install it");
    EXPECT_EQ(UpdateActionControl::look(*make({.phase = Phase::readyToInstall("0.2.0")})).help,
              "Install now and reopen Qelvane");
}

TEST(UpdateProgressCapsuleTest, LabelPercentHelpAndBar)
{
    // While a percentage is known the label stays empty. 0.424 is cut to 42 percent.
    auto at42 = make({.phase = Phase::downloading("0.2.0"), .progress = 0.424});
    EXPECT_EQ(UpdateActionControl::capsuleLabel(*at42), "");
    EXPECT_EQ(UpdateActionControl::capsulePercent(*at42), 42);
    EXPECT_EQ(UpdateActionControl::capsuleHelp(*at42),
              "Qelvane 0.2.0 is on its way. Click to see it in the updater's window");
    // With no check possible the capsule can't be clicked, so its help drops the invitation to
    // click. The percentage is again cut, to 99.
    auto busy = make({.phase = Phase::downloading("0.2.0"), .progress = 0.999, .canCheck = false});
    EXPECT_EQ(UpdateActionControl::capsulePercent(*busy), 99);
    EXPECT_EQ(UpdateActionControl::capsuleHelp(*busy), "Qelvane 0.2.0 is downloading in the background");
    auto whole = make({.phase = Phase::downloading("0.2.0"), .progress = 1.0});
    // All bytes are in but the phase is still downloading, so the label names the step that is
    // left.
    EXPECT_EQ(UpdateActionControl::capsuleLabel(*whole), "Verifying\u2026");
    EXPECT_EQ(UpdateActionControl::capsulePercent(*whole), 100);
    auto unknown = make({.phase = Phase::downloading("0.2.0")});
    EXPECT_EQ(UpdateActionControl::capsuleLabel(*unknown), "Downloading\u2026");
    EXPECT_EQ(UpdateActionControl::capsulePercent(*unknown), std::nullopt);
    EXPECT_EQ(UpdateActionControl::capsuleProgress(*unknown), std::nullopt);
    auto installing = make({.phase = Phase::installing("0.2.0")});
    EXPECT_EQ(UpdateActionControl::capsuleLabel(*installing), "Installing\u2026");
    // Installing fills the bar without giving a percentage; the bar's fraction and the number have
    // to be read separately.
    EXPECT_EQ(UpdateActionControl::capsuleProgress(*installing), 1.0);
    EXPECT_EQ(UpdateActionControl::capsulePercent(*installing), std::nullopt);
    EXPECT_EQ(UpdateActionControl::capsuleHelp(*installing), "Installing Qelvane 0.2.0. It reopens by itself");
    EXPECT_EQ(UpdateActionControl::capsuleHelp(*make({.phase = Phase::idle()})), "");

    // The bar never gets narrower than 18 here, so it can be seen at 0. Between the limits it is
    // the fraction of the full width, 0.424 × 132 = 55.97, and 1.5 stops at 132. A fraction that
    // is not a number falls back to the narrowest bar.
    EXPECT_DOUBLE_EQ(UpdateProgressCapsule::barWidth(0, 132, 30), 18);
    EXPECT_NEAR(UpdateProgressCapsule::barWidth(0.424, 132, 30), 56, 0.1);
    EXPECT_DOUBLE_EQ(UpdateProgressCapsule::barWidth(1.5, 132, 30), 132);
    EXPECT_DOUBLE_EQ(UpdateProgressCapsule::barWidth(std::nan(""), 132, 30), 18);
    // Half the height, but at most 10: 30 would give 15 and is held to 10, 20 gives exactly 10,
    // and 12 gives 6.
    EXPECT_DOUBLE_EQ(UpdateProgressCapsule::cornerRadius(30), 10);
    EXPECT_DOUBLE_EQ(UpdateProgressCapsule::cornerRadius(20), 10);
    EXPECT_DOUBLE_EQ(UpdateProgressCapsule::cornerRadius(12), 6);
    // An empty label, normal while a percentage shows, is spoken as "Downloading" so that the
    // capsule keeps a name.
    EXPECT_EQ(UpdateProgressCapsule::spokenLabel(""), "Downloading");
    EXPECT_EQ(UpdateProgressCapsule::spokenLabel("Verifying\u2026"), "Verifying\u2026");
    EXPECT_EQ(UpdateProgressCapsule::spokenValue(42), "42 percent");
    EXPECT_EQ(UpdateProgressCapsule::spokenValue(std::nullopt), "");
}

TEST(WhatsNewViewsTest, SparkleStarRunsThroughItsFourPoints)
{
    const gfx::Path star = SparkleStar::path({10, 20, 40, 30});
    const auto& e = star.elements();
    // A starting point, four curves and the closing element. The count is asserted first because
    // the lines below index into the list.
    ASSERT_EQ(e.size(), 6u);
    // The star is centred in the rectangle at (10 + 20, 20 + 15), and its radius is half the
    // shorter side, 30 / 2 = 15. Each curve holds a control point and then its end; controls just
    // 0.28 × 15 = 4.2 from the centre on both axes pull the sides inwards.
    const double r = 15, p = 0.28 * r, cx = 30, cy = 35;
    EXPECT_EQ(e[0].points[0], (gfx::Point{cx, cy - r}));
    EXPECT_EQ(e[1].points[0], (gfx::Point{cx + p, cy - p}));
    EXPECT_EQ(e[1].points[1], (gfx::Point{cx + r, cy}));
    EXPECT_EQ(e[2].points[1], (gfx::Point{cx, cy + r}));
    EXPECT_EQ(e[3].points[0], (gfx::Point{cx - p, cy + p}));
    EXPECT_EQ(e[3].points[1], (gfx::Point{cx - r, cy}));
    EXPECT_EQ(e[4].points[0], (gfx::Point{cx - p, cy - p}));
    EXPECT_EQ(e[4].points[1], (gfx::Point{cx, cy - r}));
    EXPECT_EQ(e[5].verb, gfx::Path::Verb::close);
}

TEST(WhatsNewViewsTest, TheTwinkleRisesSettlesAndGoesOut)
{
    // From wherever it stood, down to 0 over the delay.
    EXPECT_DOUBLE_EQ(SparklingFish::starValue(0, 0.16, 0.85), 0.85);
    // The arguments are the time, the delay and the value the star had at the start. Halfway
    // through the delay half of 0.85 is left, so a restarted twinkle fades from where it was
    // instead of jumping.
    EXPECT_NEAR(SparklingFish::starValue(0.08, 0.16, 0.85), 0.425, 1e-9);
    EXPECT_NEAR(SparklingFish::starValue(0.16, 0.16, 0.85), 0, 1e-9);
    // Up past 1 by the end of the rise, back near 0.85, then out.
    EXPECT_GT(SparklingFish::starValue(0.22, 0, 0), 0.9);
    EXPECT_NEAR(SparklingFish::starValue(0.52, 0, 0), 0.85, 0.08);
    EXPECT_DOUBLE_EQ(SparklingFish::starValue(1.03, 0, 0), 0);
    // The twinkle itself takes 1.02 s and the delay is added: 0.16 + 1.02 = 1.18. At 1.03 s
    // without a delay it is therefore over, as the line above expects.
    EXPECT_DOUBLE_EQ(SparklingFish::twinkleSeconds(0.16), 1.18);
    EXPECT_DOUBLE_EQ(WhatsNewPill::scale(false, false), 0.7);
    EXPECT_DOUBLE_EQ(WhatsNewPill::scale(true, true), 1.03);
    EXPECT_EQ(WhatsNewPill::spokenLabel("Mochi", "0.2.0"), "Mochi got an upgrade to Qelvane 0.2.0. See what's new");
}

TEST(WhatsNewViewsTest, SubtitleWithAndWithoutADate)
{
    ReleaseNotes notes;
    notes.version = "0.2.0";
    EXPECT_EQ(WhatsNewSheet::subtitle(notes, "Mochi", "en_US"), "Mochi got an upgrade");
    notes.date = "2025-03-02";
    EXPECT_EQ(WhatsNewSheet::subtitle(notes, "Mochi", "en_US"), "Mochi got an upgrade \u00B7 March 2, 2025");
    // A text that isn't a real day drops the date from the subtitle instead of showing it raw. The
    // list covers a month 13, a February 30, a two-digit year and a trailing letter, so a match on
    // the digits' pattern alone would not do.
    for (const char* bad : {"soon", "2025-13-02", "2025-02-30", "25-03-02", "2025-03-02x", ""}) {
        notes.date = bad;
        EXPECT_EQ(WhatsNewSheet::subtitle(notes, "Mochi", "en_US"), "Mochi got an upgrade") << bad;
    }
    // A month of one digit is accepted, and February 29 exists because 2024 is a leap year.
    EXPECT_EQ(WhatsNewSheet::parseDay("2024-2-29"), (WhatsNewSheet::Day{2024, 2, 29}));
}

TEST(InlineNotesTest, MarksAndPlainText)
{
    using R = InlineNotes::Run;
    struct Case {
        const char* text;
        // Empty means the text can't be read as marked up. The values after a run's text are bold,
        // italic, code and the link, in that order.
        std::optional<std::vector<R>> runs;
    };
    // A star with spaces around it and underscores inside a word are plain text, and a backslash
    // makes the next star plain and disappears itself. Nested marks add up, so "b" within the soft
    // run is both bold and italic. An opened bold mark or code span that never closes makes the
    // whole text unreadable instead of giving partial runs.
    const Case cases[] = {
        {"plain words", std::vector<R>{{"plain words"}}},
        {"a **bold** move", std::vector<R>{{"a "}, {"bold", true}, {" move"}}},
        {"*soft* and __loud__", std::vector<R>{{"soft", false, true}, {" and "}, {"loud", true}}},
        {"run `qelvane --help` now", std::vector<R>{{"run "}, {"qelvane --help", false, false, true}, {" now"}}},
        {"see [the site](https://example.org).",
         std::vector<R>{{"see "}, {"the site", false, false, false, std::string("https://example.org")}, {"."}}},
        {"5 * 3 is fifteen", std::vector<R>{{"5 * 3 is fifteen"}}},
        {"a lone * star", std::vector<R>{{"a lone * star"}}},
        {"snake_case_name stays", std::vector<R>{{"snake_case_name stays"}}},
        {"escaped \\*not\\* marks", std::vector<R>{{"escaped *not* marks"}}},
        {"**never closed", std::nullopt},
        {"an `open code span", std::nullopt},
        {"*a **b** c*", std::vector<R>{{"a ", false, true}, {"b", true, true}, {" c", false, true}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InlineNotes::parse(c.text), c.runs) << c.text;
    // A note that does not read shows as written.
    EXPECT_EQ(InlineNotes::runs("**never closed"), (std::vector<R>{{"**never closed"}}));
}

} // namespace update_cues_test
} // namespace qelvane
