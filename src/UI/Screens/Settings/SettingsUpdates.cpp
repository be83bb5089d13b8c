#include "UI/Screens/Settings/SettingsUpdates.h"

#include "Model/AppModel.h"
#include "Model/Updates/UpdateStatus.h"
#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Settings/SettingsRows.h"
#include "UI/Screens/Settings/UpdateStatusViews.h"
#include "Weather/Model/WeatherFormat.h"

namespace qelvane {

using namespace views;
using PhaseKind = UpdateStatus::Phase::Kind;

bool SettingsUpdates::downloadsSwitchEnabled(const UpdateStatus& updates)
{
    return updates.isAvailable() && updates.automaticallyChecks() && updates.allowsAutomaticDownloads();
}

std::optional<std::string> SettingsUpdates::footer(const UpdateStatus& updates)
{
    if (!updates.isAvailable())
        return std::nullopt;
    return std::string("Every update is signed and verified before it installs.");
}

View SettingsUpdates::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    UpdateStatus* updates = &model->updates();
    const views::ColorPair accent = Theme::Palette::cpu().base;
    View checks = settingsrows::row(
        "clock.arrow.circlepath", "Check automatically", std::string("Once a day, in the background"),
        FormQelToggle{Binding<bool>::through({.get = [updates] { return updates->automaticallyChecks(); },
                                              .peek = [updates] { return updates->automaticallyChecks(); },
                                              .set = [updates](bool on) { updates->setAutomaticallyChecks(on); },
                                              .source = updates,
                                              .mapping = "updates.checks"}),
                      accent, "Check for updates automatically"});
    View downloads = settingsrows::row(
        "arrow.down.app", "Download and install automatically", std::string("Installs when you quit Qelvane"),
        FormQelToggle{Binding<bool>::through({.get = [updates] { return updates->automaticallyDownloads(); },
                                              .peek = [updates] { return updates->automaticallyDownloads(); },
                                              .set = [updates](bool on) { updates->setAutomaticallyDownloads(on); },
                                              .source = updates,
                                              .mapping = "updates.downloads"}),
                      accent, "Download and install updates automatically"});
    std::vector<View> rows{SettingsUpdateStatusRow{.updates = updates},
                           checks.environment<IsEnabledKey>(updates->isAvailable()),
                           downloads.environment<IsEnabledKey>(downloadsSwitchEnabled(*updates))};
    return FormSection{.title = std::string("Updates"), .footer = footer(*updates), .content = [rows] {
                           return settingsrows::divided(rows);
                       }};
}

std::string SettingsUpdateStatusRow::headline(const UpdateStatus& updates)
{
    const UpdateStatus::Phase& phase = updates.phase();
    const std::string& v = phase.text;
    switch (phase.kind) {
    case PhaseKind::available: return "Qelvane " + v + " is available";
    case PhaseKind::downloading: return "Downloading " + v;
    case PhaseKind::readyToInstall: return v + " is ready to install";
    case PhaseKind::installing: return "Installing " + v + "\u2026";
    case PhaseKind::failed: return v;
    case PhaseKind::checking: return "Checking for updates\u2026";
    case PhaseKind::idle:
    case PhaseKind::upToDate: break;
    }
    if (!updates.isAvailable())
        return updates.updatedBySystem() ? "Updates come with your system's package updates" : "Off in this build";
    if (!updates.lastCheck())
        return "Not checked yet";
    return phase.is(PhaseKind::idle) ? "No update waiting" : "Qelvane is up to date";
}

std::optional<std::string> SettingsUpdateStatusRow::detail(const UpdateStatus& updates, Date now)
{
    return detail(updates, now, Calendar::current(), WeatherFormat::userLocaleName());
}

std::optional<std::string> SettingsUpdateStatusRow::detail(const UpdateStatus& updates, Date now,
                                                           const Calendar& calendar, std::string_view locale)
{
    const std::optional<Date> last = updates.lastCheck();
    switch (updates.phase().kind) {
    case PhaseKind::available:
        if (updates.checkFailure())
            return *updates.checkFailure();
        return "You have " + updates.currentVersion();
    case PhaseKind::downloading: return updates.progress() ? "Verified before it installs" : "In the background";
    case PhaseKind::readyToInstall:
        if (updates.checkFailure())
            return *updates.checkFailure();
        return std::string("Or it installs when you quit");
    case PhaseKind::installing: return std::string("Qelvane will reopen by itself");
    case PhaseKind::failed:
        if (!last)
            return std::string("Try again in a moment");
        return "Last checked " + when(*last, now, calendar, locale);
    case PhaseKind::checking:
        if (!last)
            return std::nullopt;
        return "Last checked " + when(*last, now, calendar, locale);
    case PhaseKind::idle:
    case PhaseKind::upToDate: break;
    }
    if (!updates.isAvailable())
        return "Version " + updates.currentVersion();
    if (!last)
        return std::string(updates.automaticallyChecks() ? "Qelvane checks once a day" : "Automatic checks are off");
    return "Checked " + when(*last, now, calendar, locale);
}

std::string SettingsUpdateStatusRow::when(Date date, Date now)
{
    return when(date, now, Calendar::current(), WeatherFormat::userLocaleName());
}

std::string SettingsUpdateStatusRow::when(Date date, Date now, const Calendar& calendar, std::string_view locale)
{
    const std::string time = WeatherFormat::string(date, "jmm", calendar, locale);
    if (calendar.isSameDay(date, now))
        return "today at " + time;
    if (calendar.isSameDay(date, calendar.addingDays(now, -1)))
        return "yesterday at " + time;
    return WeatherFormat::string(date, "MMMd", calendar, locale);
}

View SettingsUpdateStatusRow::body(Ctx& cx) const
{
    if (!updates)
        return View();
    const Date now = cx.env<DisplayDateKey>().value_or(Date::now());
    const UpdateStatus::Phase& phase = updates->phase();
    const bool offer = phase.is(PhaseKind::available) || phase.is(PhaseKind::readyToInstall);
    const std::string head = headline(*updates);
    const std::optional<std::string> more = detail(*updates, now);

    Children texts;
    texts.add(Text(head)
                  .font(Theme::Typography::bodyEmphasis())
                  .foregroundStyle(offer ? Style(Theme::Palette::cpu().ink) : Style(Hierarchy::primary))
                  .lineLimit(2)
                  .fixedSize(Axes::vertical)
                  .contentTransition(ContentTransition::interpolate()));
    if (more)
        texts.add(Text(*more)
                      .font(Theme::Typography::micro())
                      .foregroundStyle(Hierarchy::secondary)
                      .lineLimit(2)
                      .fixedSize(Axes::vertical)
                      .contentTransition(ContentTransition::interpolate()));
    return HStack(VAlign::center, 6,
                  {UpdateStatusGlyph{.updates = updates},
                   VStack(HAlign::leading, 1, std::move(texts)).layoutPriority(1), Spacer(6),
                   UpdateActionControl{.updates = updates}})
        .padding(EdgeInsets{9, 12, 9, 12})
        .animation(FrozenAnimation::whileCapturing(Theme::Motion::fade()), phase)
        .accessibilityElement(AccessibilityChildren::contain)
        .accessibilityLabel("Update status");
}

} // namespace qelvane
