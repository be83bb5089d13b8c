#pragma once

#include "Model/AppInfo.h"
#include "Model/Updates/UpdateDriving.h"
#include "Model/Updates/UpdateEvent.h"
#include "Model/Updates/WhatsNew.h"
#include "Core/Runtime/Date.h"
#include "Core/Runtime/Observable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qelvane {

// What the update machinery is doing, as every update cue reads it. The updater's events go through
// apply(), a pure function of the fields and the event; the updater mirrors its own switches into the
// plain setters. Every observed field announces a change only when the stored value really differs.
// Confined to the main thread.
class UpdateStatus {
public:
    struct Phase {
        enum class Kind { idle, checking, upToDate, available, downloading, readyToInstall, installing, failed };
        Kind kind = Kind::idle;
        std::string text; // the version, or the failure message; empty for the other kinds

        static Phase idle() { return {}; }
        static Phase checking() { return {Kind::checking, {}}; }
        static Phase upToDate() { return {Kind::upToDate, {}}; }
        static Phase available(std::string version) { return {Kind::available, std::move(version)}; }
        static Phase downloading(std::string version) { return {Kind::downloading, std::move(version)}; }
        static Phase readyToInstall(std::string version) { return {Kind::readyToInstall, std::move(version)}; }
        static Phase installing(std::string version) { return {Kind::installing, std::move(version)}; }
        static Phase failed(std::string message) { return {Kind::failed, std::move(message)}; }

        // The version of an offered, downloading, ready or installing update.
        std::optional<std::string> version() const;
        bool is(Kind k) const { return kind == k; }
        bool operator==(const Phase&) const = default;
    };

    explicit UpdateStatus(const AppInfo& info);
    UpdateStatus(const UpdateStatus&) = delete;
    UpdateStatus& operator=(const UpdateStatus&) = delete;

    void apply(const UpdateEvent& event);

    // Observed reads.
    bool isAvailable() const { return m_isAvailable.get(); }
    const Phase& phase() const { return m_phase.get(); }
    const std::optional<std::string>& checkFailure() const { return m_checkFailure.get(); }
    std::optional<double> progress() const { return m_progress.get(); }
    bool needsAttention() const { return m_needsAttention.get(); }
    bool canCheck() const { return m_canCheck.get(); }
    std::optional<Date> lastCheck() const { return m_lastCheck.get(); }
    bool automaticallyChecks() const { return m_automaticallyChecks.get(); }
    bool automaticallyDownloads() const { return m_automaticallyDownloads.get(); }
    bool allowsAutomaticDownloads() const { return m_allowsAutomaticDownloads.get(); }
    // This copy was installed by the system's package manager, which brings its updates.
    bool updatedBySystem() const { return m_updatedBySystem.get(); }
    const std::string& currentVersion() const { return m_currentVersion.get(); }
    const std::string& currentBuild() const { return m_currentBuild.get(); }
    const std::optional<WhatsNew>& whatsNew() const { return m_whatsNew.get(); }
    bool showingWhatsNew() const { return m_showingWhatsNew.get(); }
    // The version to offer the user: during a check, the offer remembered when it started.
    std::optional<std::string> pendingVersion() const;

    // Unobserved.
    const std::optional<std::string>& sessionVersion() const { return m_sessionVersion; }
    std::shared_ptr<UpdateDriving> driver() const { return m_driver.lock(); }

    // Plain setters, with the change rule.
    void setIsAvailable(bool value) { m_isAvailable.set(value); }
    void setPhase(Phase value);
    void setCanCheck(bool value) { m_canCheck.set(value); }
    void setLastCheck(std::optional<Date> value) { m_lastCheck.set(value); }
    void setAllowsAutomaticDownloads(bool value) { m_allowsAutomaticDownloads.set(value); }
    void setUpdatedBySystem(bool value) { m_updatedBySystem.set(value); }
    void setWhatsNew(std::optional<WhatsNew> value) { m_whatsNew.set(std::move(value)); }
    void setShowingWhatsNew(bool value) { m_showingWhatsNew.set(value); }
    void setDriver(std::weak_ptr<UpdateDriving> driver) { m_driver = std::move(driver); }
    void setOnWhatsNewSeen(std::function<void()> action) { m_onWhatsNewSeen = std::move(action); }

    // The mirror of the updater's switches (no call back to the driver).
    void mirrorAutomaticallyChecks(bool value) { m_automaticallyChecks.set(value); }
    void mirrorAutomaticallyDownloads(bool value) { m_automaticallyDownloads.set(value); }
    // What the Settings switches call: the flag at once, then the driver if there is one.
    void setAutomaticallyChecks(bool value);
    void setAutomaticallyDownloads(bool value);

    // Shows the sheet when there is content for it.
    void openWhatsNew();
    // Hides the sheet, drops the content, then runs the seen action (every time).
    void finishWhatsNew();

private:
    void settle();
    void onDownloadReceived(std::uint64_t bytes);

    Observable<bool> m_isAvailable{false};
    Observable<Phase> m_phase;
    Observable<std::optional<std::string>> m_checkFailure;
    Observable<std::optional<double>> m_progress;
    Observable<bool> m_needsAttention{false};
    Observable<bool> m_canCheck{false};
    Observable<std::optional<Date>> m_lastCheck;
    Observable<bool> m_automaticallyChecks{false};
    Observable<bool> m_automaticallyDownloads{false};
    Observable<bool> m_allowsAutomaticDownloads{true};
    Observable<bool> m_updatedBySystem{false};
    Observable<std::string> m_currentVersion;
    Observable<std::string> m_currentBuild;
    Observable<std::optional<WhatsNew>> m_whatsNew;
    Observable<bool> m_showingWhatsNew{false};
    std::weak_ptr<UpdateDriving> m_driver;
    std::function<void()> m_onWhatsNewSeen;
    std::optional<std::string> m_sessionVersion;
    std::optional<Phase> m_offerBeforeCheck;
    std::uint64_t m_expectedBytes = 0;
    std::uint64_t m_receivedBytes = 0;
};

} // namespace qelvane
