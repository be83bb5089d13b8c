#include "Debug/UpdatesHarness.h"

#include "Model/AppInfo.h"
#include "Model/Updates/AppUpdater.h"
#include "Model/Updates/WhatsNewStore.h"
#include "Core/Util/JSONOutput.h"
#include "Metrics/Providers/MetricsFixture.h"

#include <memory>
#include <ostream>

namespace qelvane {

namespace updates_harness {

using E = UpdateEvent;
using K = UpdateEvent::Kind;
using Phase = UpdateStatus::Phase;

const std::string kVersion = "0.2.0";
const std::string kUnreachable = "Couldn't reach the update server";

E ev(K kind) { return E::of(kind); }

UpdaterError error(int code, std::shared_ptr<const UpdaterError> underlying = nullptr)
{
    return UpdaterError::updater(code, {}, std::move(underlying));
}

std::shared_ptr<const UpdaterError> shared(UpdaterError e)
{
    return std::make_shared<const UpdaterError>(std::move(e));
}

// The installer's error wrapping an installation error wrapping the validation failure.
const UpdaterError& installerValidationError()
{
    static const UpdaterError e = error(4005, shared(error(4005, shared(error(3002)))));
    return e;
}

bool busy(const Phase& p)
{
    return p.is(Phase::Kind::downloading) || p.is(Phase::Kind::installing) || p.is(Phase::Kind::checking);
}

nlohmann::json optionalText(const std::optional<std::string>& text)
{
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

const char* kindName(K kind)
{
    switch (kind) {
    case K::found: return "found";
    case K::downloadStarted: return "downloadStarted";
    case K::downloadExpectedLength: return "downloadExpectedLength";
    case K::downloadReceived: return "downloadReceived";
    case K::readyToInstall: return "readyToInstall";
    case K::installing: return "installing";
    case K::failed: return "failed";
    case K::checkStarted: return "checkStarted";
    case K::sessionRefocused: return "sessionRefocused";
    case K::notFound: return "notFound";
    case K::skipped: return "skipped";
    case K::scheduledUpdateNotShown: return "scheduledUpdateNotShown";
    case K::userAttention: return "userAttention";
    case K::extracting: return "extracting";
    case K::downloadCanceled: return "downloadCanceled";
    case K::installCanceled: return "installCanceled";
    case K::cycleFinished: return "cycleFinished";
    case K::sessionFinished: return "sessionFinished";
    }
    return "?";
}

bool passOf(const nlohmann::json& row)
{
    const auto it = row.find("pass");
    return it != row.end() && it->is_boolean() && it->get<bool>();
}

} // namespace updates_harness

std::string UpdatesHarness::describe(const UpdateEvent& event)
{
    using updates_harness::K;
    const std::string name = updates_harness::kindName(event.kind);
    switch (event.kind) {
    case K::found:
    case K::downloadStarted:
    case K::readyToInstall:
    case K::installing:
    case K::failed: return name + "(" + event.text + ")";
    case K::downloadExpectedLength:
    case K::downloadReceived: return name + "(" + std::to_string(event.bytes) + ")";
    default: return name;
    }
}

std::string UpdatesHarness::describe(const UpdateStatus::Phase& phase)
{
    using Kind = UpdateStatus::Phase::Kind;
    switch (phase.kind) {
    case Kind::idle: return "idle";
    case Kind::checking: return "checking";
    case Kind::upToDate: return "upToDate";
    case Kind::available: return "available(" + phase.text + ")";
    case Kind::downloading: return "downloading(" + phase.text + ")";
    case Kind::readyToInstall: return "readyToInstall(" + phase.text + ")";
    case Kind::installing: return "installing(" + phase.text + ")";
    case Kind::failed: return "failed(" + phase.text + ")";
    }
    return "?";
}

std::vector<UpdatesHarness::Session> UpdatesHarness::sessions()
{
    using namespace updates_harness;
    const std::string& v = kVersion;
    const auto found = E::found(v), started = E::downloadStarted(v), ready = E::readyToInstall(v),
               installing = E::installing(v);
    const auto offline = E::failed(kUnreachable);
    std::vector<E> progress{ev(K::checkStarted), found, started, E::downloadExpectedLength(10'000'000)};
    for (int i = 0; i < 1000; ++i)
        progress.push_back(E::downloadReceived(10'000));
    progress.push_back(ev(K::extracting));
    return {
        {"user check, update found, Cancel in the updater's download window (cancelled with no error)",
         {ev(K::checkStarted), found, ev(K::sessionFinished), ev(K::checkStarted), found, started,
          E::downloadExpectedLength(12'000'000), E::downloadReceived(5'000'000), ev(K::downloadCanceled),
          ev(K::sessionFinished), ev(K::cycleFinished)},
         Phase::available(v),
         false,
         {},
         {},
         {}},
        {"download cancelled, only the session / cycle end arrive (no download-cancel callback)",
         {ev(K::checkStarted), found, started, E::downloadExpectedLength(12'000'000), E::downloadReceived(3'000'000),
          ev(K::sessionFinished), ev(K::cycleFinished)},
         Phase::available(v),
         false,
         {},
         {},
         {}},
        {"installer authorization cancelled (the updater's installation-cancelled error)",
         {ev(K::checkStarted), found, started, E::downloadExpectedLength(12'000'000), E::downloadReceived(12'000'000),
          ev(K::extracting), ready, installing, ev(K::installCanceled), ev(K::sessionFinished), ev(K::cycleFinished)},
         Phase::available(v),
         false,
         {},
         {},
         {}},
        {"download fails EdDSA verification in the installer (the updater's installation error wrapping its validation "
         "error)",
         {ev(K::checkStarted), found, started, E::downloadExpectedLength(12'000'000), E::downloadReceived(12'000'000),
          ev(K::extracting), ev(K::extracting), E::failed(AppUpdater::shortMessage(installerValidationError())),
          ev(K::sessionFinished), ev(K::cycleFinished)},
         Phase::failed("The update failed verification"),
         false,
         {},
         {},
         {}},
        {"installing, then only the cycle ends (no abort error)",
         {found, installing, ev(K::cycleFinished)},
         Phase::available(v),
         false,
         {},
         {},
         {}},
        {"gentle reminder: scheduled check found an update, window not shown",
         {found, ev(K::scheduledUpdateNotShown)},
         Phase::available(v),
         true,
         {},
         {},
         {}},
        {"gentle reminder, then the user clicks the footer pill (the updater brings the held-back update forward)",
         {found, ev(K::scheduledUpdateNotShown), ev(K::sessionRefocused), ev(K::userAttention)},
         Phase::available(v),
         false,
         {},
         {},
         {}},
        {"gentle reminder, footer pill, then Remind Me Later: the update stays on offer",
         {found, ev(K::scheduledUpdateNotShown), ev(K::sessionRefocused), ev(K::userAttention), ev(K::sessionFinished),
          ev(K::cycleFinished)},
         Phase::available(v),
         false,
         {},
         {},
         {}},
        {"Remind Me Later",
         {ev(K::checkStarted), found, ev(K::userAttention), ev(K::sessionFinished), ev(K::cycleFinished)},
         Phase::available(v),
         false,
         {},
         {},
         {}},
        {"background automatic download (no progress reported), installs on quit",
         {found, started, ev(K::extracting), ready, ev(K::cycleFinished)},
         Phase::readyToInstall(v),
         false,
         {},
         {},
         {}},
        {"user-driven download with progress, throttled to visible steps",
         progress,
         Phase::downloading(v),
         false,
         {},
         {},
         202},
        {"no update",
         {ev(K::checkStarted), ev(K::notFound), ev(K::cycleFinished)},
         Phase::upToDate(),
         false,
         {},
         {},
         {}},
        {"offline",
         {ev(K::checkStarted), offline, ev(K::cycleFinished)},
         Phase::failed(kUnreachable),
         false,
         {},
         {},
         {}},
        {"offline scheduled check while an update is on offer (gentle reminder)",
         {found, ev(K::scheduledUpdateNotShown), offline, ev(K::cycleFinished)},
         Phase::available(v),
         true,
         {},
         {},
         {}},
        {"offline scheduled check while an update is downloaded and ready",
         {found, started, ev(K::extracting), ready, ev(K::cycleFinished), offline, ev(K::cycleFinished)},
         Phase::readyToInstall(v),
         false,
         {},
         {},
         {}},
        {"offline scheduled check with nothing on offer shows no error",
         {offline, ev(K::cycleFinished)},
         Phase::idle(),
         false,
         {},
         {},
         {}},
        {"user re-check offline while an update is on offer (after Remind Me Later): the offer stays",
         {found, ev(K::scheduledUpdateNotShown), ev(K::sessionFinished), ev(K::cycleFinished), ev(K::checkStarted),
          offline, ev(K::sessionFinished), ev(K::cycleFinished)},
         Phase::available(v),
         false,
         kUnreachable,
         v,
         {}},
        {"user re-check ends without a result while an update is ready: the offer comes back",
         {found, ready, ev(K::cycleFinished), ev(K::checkStarted), ev(K::sessionFinished), ev(K::cycleFinished)},
         Phase::readyToInstall(v),
         false,
         {},
         v,
         {}},
        {"user check, primary feed unreachable, silent retry on the fallback finds an update",
         {ev(K::checkStarted), ev(K::checkStarted), found},
         Phase::available(v),
         false,
         {},
         {},
         {}},
        {"skip this version",
         {ev(K::checkStarted), found, ev(K::skipped), ev(K::cycleFinished)},
         Phase::idle(),
         false,
         {},
         {},
         {}},
    };
}

nlohmann::json UpdatesHarness::sessionRow(const Session& session)
{
    using namespace updates_harness;
    UpdateStatus status(AppInfo::current());
    status.setIsAvailable(true);
    status.setPhase(Phase::idle());
    status.setLastCheck(std::nullopt);
    status.mirrorAutomaticallyChecks(true);
    status.mirrorAutomaticallyDownloads(false);
    status.setCanCheck(!busy(status.phase()));

    const bool progressSession = session.maxProgressUpdates.has_value();
    bool offerLost = false;
    std::vector<double> publishes;
    std::optional<double> previous;
    int chunks = 0;
    nlohmann::json timeline = nlohmann::json::array();
    for (const UpdateEvent& event : session.events) {
        status.apply(event);
        if (event.kind == K::downloadReceived)
            ++chunks;
        if (session.offerStaysWhileChecking && status.phase().is(Phase::Kind::checking)) {
            const auto pending = status.pendingVersion();
            offerLost = offerLost || !pending || *pending != *session.offerStaysWhileChecking;
        }
        const auto progress = status.progress();
        if (progress && (!previous || *previous != *progress))
            publishes.push_back(*progress);
        previous = progress;
        if (progressSession && event.kind == K::downloadReceived)
            continue;
        timeline.push_back(
            {{"event", describe(event)},
             {"phase", describe(status.phase())},
             {"busy", busy(status.phase())},
             {"progress",
              progress ? nlohmann::json(JSONOutput::roundedDecimal(*progress, 3)) : nlohmann::json(nullptr)}});
    }
    const Phase& final = status.phase();
    status.setCanCheck(!busy(final));
    const bool enabled = status.isAvailable() && !busy(final) && (status.pendingVersion() || status.canCheck());
    const bool core = !offerLost && final == session.phase && status.needsAttention() == session.attention &&
        status.checkFailure() == session.checkFailure;
    bool pass = core && enabled;
    nlohmann::json row = {{"name", session.name},
                          {"timeline", timeline},
                          {"finalPhase", describe(final)},
                          {"expectedPhase", describe(session.phase)},
                          {"busy", busy(final)},
                          {"needsAttention", status.needsAttention()},
                          {"settingsButtonEnabled", enabled},
                          {"menuItemEnabled", enabled},
                          {"checkFailure", optionalText(status.checkFailure())},
                          {"pendingVersion", optionalText(status.pendingVersion())}};
    if (progressSession) {
        bool rising = true;
        for (std::size_t i = 1; i < publishes.size(); ++i)
            rising = rising && publishes[i] >= publishes[i - 1];
        const auto last = status.progress();
        pass = core && static_cast<int>(publishes.size()) <= *session.maxProgressUpdates && rising && last &&
            *last == 1.0;
        row["chunks"] = chunks;
        row["progressPublishes"] = publishes.size();
        // Unrounded, as the status holds it.
        row["finalProgress"] = last ? nlohmann::json(*last) : nlohmann::json(nullptr);
    }
    row["pass"] = pass;
    return row;
}

nlohmann::json UpdatesHarness::sessionRows()
{
    nlohmann::json rows = nlohmann::json::array();
    for (const Session& s : sessions())
        rows.push_back(sessionRow(s));
    return rows;
}

nlohmann::json UpdatesHarness::errorRows()
{
    using namespace updates_harness;
    const UpdaterError offline = error(2001, shared(UpdaterError{UpdaterError::kURLLoadingDomain, -1009, {}, nullptr}));
    const std::vector<std::tuple<std::string, UpdaterError, std::string>> rows = {
        {"installer rejects the EdDSA signature", installerValidationError(), "The update failed verification"},
        {"installer can't extract the archive", error(4005, shared(error(4005, shared(error(3000))))),
         "The update couldn't be unpacked"},
        {"appcast EdDSA signature", error(3001), "The update failed verification"},
        {"offline", offline, "Couldn't reach the update server"},
        {"feed unreadable", error(1000), "The update feed couldn't be read"},
        {"download failed", error(2001), "Download failed"},
        {"installer failed to launch", error(4005), "The update couldn't be installed"},
        {"anything else", error(4), "Update check failed"},
    };
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [name, e, expected] : rows) {
        const std::string message = AppUpdater::shortMessage(e);
        out.push_back({{"name", name}, {"message", message}, {"expected", expected}, {"pass", message == expected}});
    }
    return out;
}

nlohmann::json UpdatesHarness::whatsNewRows()
{
    using State = WhatsNewStore::State;
    const Date now = MetricsFixtures::referenceDate();
    const auto ago = [now](double s) { return std::optional<Date>(now.addingSeconds(-s)); };
    struct Case {
        std::string name;
        State state;
        std::string current;
        bool existing;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"fresh install", {}, "0.1.0", false, {}},
        {"upgrade from 0.1.0 (no launch record, existing user)", {}, "1.0.0", true, "1.0.0"},
        {"existing user already on the legacy version", {}, "0.1.0", true, {}},
        {"existing user, launch record wins", {"1.0.0", {}, {}}, "1.0.0", true, {}},
        {"relaunch, same version", {"0.1.0", {}, {}}, "0.1.0", false, {}},
        {"the updater relaunched into 0.2.0", {"0.1.0", {}, {}}, "0.2.0", false, "0.2.0"},
        {"next launch, not seen yet (2 days)", {"0.2.0", "0.2.0", ago(172'800)}, "0.2.0", false, "0.2.0"},
        {"not seen for 8 days: expires", {"0.2.0", "0.2.0", ago(691'200)}, "0.2.0", false, {}},
        {"seen (pill opened)", {"0.2.0", {}, {}}, "0.2.0", false, {}},
        {"skipped 0.2.0 unseen, updated to 0.3.0", {"0.2.0", "0.2.0", ago(86'400)}, "0.3.0", false, "0.3.0"},
        {"numeric compare 0.9.1 -> 0.10.0", {"0.9.1", {}, {}}, "0.10.0", false, "0.10.0"},
        {"downgrade 0.2.0 -> 0.1.0", {"0.2.0", "0.2.0", ago(0)}, "0.1.0", false, {}},
    };
    nlohmann::json out = nlohmann::json::array();
    for (const Case& c : cases) {
        const auto d = WhatsNewStore::decide(c.state, c.current, now, c.existing);
        out.push_back({{"name", c.name},
                       {"current", c.current},
                       {"existingUser", c.existing},
                       {"show", updates_harness::optionalText(d.show)},
                       {"expected", updates_harness::optionalText(c.expected)},
                       {"reason", d.reason},
                       {"writes",
                        {{"lastLaunched", updates_harness::optionalText(d.state.lastLaunched)},
                         {"pending", updates_harness::optionalText(d.state.pending)}}},
                       {"pass", d.show == c.expected && d.state.lastLaunched == c.current}});
    }
    return out;
}

nlohmann::json UpdatesHarness::releaseNotesRow(const std::string& version, const std::optional<ReleaseNotes>& notes)
{
    if (!notes)
        return {{"version", version}, {"bundled", false}, {"pass", false}};
    nlohmann::json sections = nlohmann::json::array();
    std::size_t items = 0;
    bool everyFilled = true;
    for (const ReleaseNotes::Section& s : notes->sections) {
        sections.push_back({{"title", updates_harness::optionalText(s.title)}, {"items", s.items.size()}});
        items += s.items.size();
        everyFilled = everyFilled && !s.items.empty();
    }
    const bool hasFirst = !notes->sections.empty() && !notes->sections.front().items.empty();
    return {{"version", version},
            {"bundled", true},
            {"date", updates_harness::optionalText(notes->date)},
            {"intro", notes->intro},
            {"sections", sections},
            {"firstItem", hasFirst ? nlohmann::json(notes->sections.front().items.front()) : nlohmann::json(nullptr)},
            {"items", items},
            {"pass", !notes->sections.empty() && items >= 1 && everyFilled}};
}

nlohmann::json UpdatesHarness::releaseNotesRow()
{
    const std::string version = AppInfo::current().version;
    return releaseNotesRow(version, ReleaseNotes::bundled(version));
}

bool UpdatesHarness::verdict(const nlohmann::json& report)
{
    for (const char* part : {"sessions", "errorMessages", "whatsNew"}) {
        const auto it = report.find(part);
        if (it == report.end() || !it->is_array())
            return false;
        for (const auto& row : *it)
            if (!updates_harness::passOf(row))
                return false;
    }
    const auto notes = report.find("releaseNotes");
    return notes != report.end() && updates_harness::passOf(*notes);
}

nlohmann::json UpdatesHarness::report()
{
    nlohmann::json r = {{"version", AppInfo::current().version},
                        {"sessions", sessionRows()},
                        {"errorMessages", errorRows()},
                        {"whatsNew", whatsNewRows()},
                        {"releaseNotes", releaseNotesRow()}};
    r["pass"] = verdict(r);
    return r;
}

int UpdatesHarness::run(std::ostream& out, std::ostream& err)
{
    const nlohmann::json r = report();
    const bool printed = JSONOutput::print(r, JSONFormat::report(), out, err);
    return printed && r["pass"].get<bool>() ? 0 : 1;
}

} // namespace qelvane
