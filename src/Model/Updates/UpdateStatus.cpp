/*
 * Turns updater events into the phase, progress and failure text that the update cues read.
 * apply() takes each event, notes the phase at entry and picks the new state from the two;
 * onDownloadReceived() turns byte counts into progress and settle() falls back after a cancel. Two
 * remembered values steer the way back: m_sessionVersion, the version last offered or worked on,
 * and m_offerBeforeCheck, the offer a running check has covered. Phase changes have to go through
 * setPhase(), which drops that offer once the check is over.
 */
#include "Model/Updates/UpdateStatus.h"

#include <algorithm>
#include <limits>

namespace qelvane {

namespace {

// A fraction of the whole download, so one announced length publishes about 200 values at most,
// however small the chunks are.
constexpr double kProgressStep = 0.005;

} // namespace

std::optional<std::string> UpdateStatus::Phase::version() const
{
    switch (kind) {
    // A failed phase keeps its message in the same text field, so only the kinds whose text is a
    // version are let through.
    case Kind::available:
    case Kind::downloading:
    case Kind::readyToInstall:
    case Kind::installing: return text;
    default: return std::nullopt;
    }
}

UpdateStatus::UpdateStatus(const AppInfo& info) : m_currentVersion(info.version), m_currentBuild(info.build) {}

std::optional<std::string> UpdateStatus::pendingVersion() const
{
    const Phase& current = phase();
    if (current.is(Phase::Kind::checking))
        return m_offerBeforeCheck ? m_offerBeforeCheck->version() : std::nullopt;
    return current.version();
}

void UpdateStatus::setPhase(Phase value)
{
    // Taken before value is moved from.
    const bool checking = value.is(Phase::Kind::checking);
    m_phase.set(std::move(value));
    // An offer remembered when a check started lives only as long as the check.
    if (!checking)
        m_offerBeforeCheck.reset();
}

void UpdateStatus::setAutomaticallyChecks(bool value)
{
    m_automaticallyChecks.set(value);
    // driver() locks a weak pointer: once the driver is gone only the flag changes, and while it
    // lives the local copy keeps it alive for the call.
    if (const auto d = driver())
        d->setAutomaticChecks(value);
}

void UpdateStatus::setAutomaticallyDownloads(bool value)
{
    m_automaticallyDownloads.set(value);
    if (const auto d = driver())
        d->setAutomaticDownloads(value);
}

void UpdateStatus::openWhatsNew()
{
    if (m_whatsNew.peek())
        m_showingWhatsNew.set(true);
}

void UpdateStatus::finishWhatsNew()
{
    m_showingWhatsNew.set(false);
    m_whatsNew.set(std::nullopt);
    // Runs after both fields are set, so the action already finds the sheet hidden and the content
    // gone.
    if (m_onWhatsNewSeen)
        m_onWhatsNewSeen();
}

void UpdateStatus::settle()
{
    m_progress.set(std::nullopt);
    // m_sessionVersion survives a cancel, so canceling the download of 2.0 offers 2.0 again.
    setPhase(m_sessionVersion ? Phase::available(*m_sessionVersion) : Phase::idle());
}

void UpdateStatus::onDownloadReceived(std::uint64_t bytes)
{
    // Saturates rather than wraps: a counter past its range reads as complete.
    m_receivedBytes = bytes > std::numeric_limits<std::uint64_t>::max() - m_receivedBytes
        ? std::numeric_limits<std::uint64_t>::max()
        : m_receivedBytes + bytes;
    // Without a known length there is nothing to divide by, so progress stays as it is.
    if (m_expectedBytes == 0)
        return;
    // With 1000 bytes expected and 0.0 shown, 4 bytes give 0.004 and are held back; 6 more give
    // 0.01, which is published. The cap covers more bytes arriving than were announced.
    const double f = std::min(1.0, double(m_receivedBytes) / double(m_expectedBytes));
    const std::optional<double> shown = m_progress.peek();
    if (!shown) {
        if (f >= kProgressStep || f == 1.0)
            m_progress.set(f);
        return;
    }
    // At most one value per half percent, never backwards, always the last one.
    if (f != 1.0 && f - *shown < kProgressStep)
        return;
    m_progress.set(f);
}

void UpdateStatus::apply(const UpdateEvent& event)
{
    using K = UpdateEvent::Kind;
    using P = Phase::Kind;
    // A copy of the kind at entry, so the cases judge by the phase before the event even after
    // setPhase() has changed it.
    const P current = m_phase.peek().kind;
    switch (event.kind) {
    case K::checkStarted: {
        m_needsAttention.set(false);
        m_checkFailure.set(std::nullopt);
        // A running download or install stays visible, and a second start during a check must not
        // replace the remembered offer with nothing.
        if (current == P::downloading || current == P::installing || current == P::checking)
            return;
        std::optional<Phase> offer;
        if (current == P::available || current == P::readyToInstall)
            offer = m_phase.peek();
        setPhase(Phase::checking());
        m_offerBeforeCheck = std::move(offer);
        return;
    }
    case K::sessionRefocused: m_needsAttention.set(false); return;
    case K::found:
        m_checkFailure.set(std::nullopt);
        m_sessionVersion = event.text;
        setPhase(Phase::available(event.text));
        return;
    case K::notFound:
        m_checkFailure.set(std::nullopt);
        m_sessionVersion.reset();
        m_needsAttention.set(false);
        setPhase(Phase::upToDate());
        return;
    case K::skipped:
        m_sessionVersion.reset();
        m_needsAttention.set(false);
        setPhase(Phase::idle());
        return;
    case K::scheduledUpdateNotShown: m_needsAttention.set(true); return;
    case K::userAttention: m_needsAttention.set(false); return;
    case K::downloadStarted:
        m_sessionVersion = event.text;
        m_expectedBytes = 0;
        m_receivedBytes = 0;
        m_progress.set(std::nullopt);
        setPhase(Phase::downloading(event.text));
        return;
    case K::downloadExpectedLength:
        m_expectedBytes = event.bytes;
        // Counting restarts with each announced length; a length of 0 leaves progress empty
        // instead of at 0.0.
        m_receivedBytes = 0;
        m_progress.set(event.bytes > 0 ? std::optional<double>(0.0) : std::nullopt);
        return;
    case K::downloadReceived: onDownloadReceived(event.bytes); return;
    case K::extracting:
        // Byte counts arriving after this cannot pull the value back, since onDownloadReceived()
        // ignores smaller fractions.
        if (current == P::downloading)
            m_progress.set(1.0);
        return;
    case K::readyToInstall:
        m_sessionVersion = event.text;
        m_progress.set(std::nullopt);
        setPhase(Phase::readyToInstall(event.text));
        return;
    case K::installing:
        m_sessionVersion = event.text;
        m_progress.set(std::nullopt);
        setPhase(Phase::installing(event.text));
        return;
    case K::failed:
        m_progress.set(std::nullopt);
        if (current == P::downloading || current == P::installing) {
            setPhase(Phase::failed(event.text));
        } else if (current == P::checking) {
            // A failed check returns to the offer it covered: readyToInstall 2.0 comes back with
            // the message in m_checkFailure, while a check begun from idle ends in failed.
            // setPhase() takes its argument by value, which matters because it resets
            // m_offerBeforeCheck itself.
            if (m_offerBeforeCheck) {
                m_checkFailure.set(event.text);
                setPhase(*m_offerBeforeCheck);
            } else {
                setPhase(Phase::failed(event.text));
            }
        }
        // Outside a session the failure is dropped.
        return;
    case K::downloadCanceled:
    case K::installCanceled: settle(); return;
    case K::sessionFinished: m_needsAttention.set(false); [[fallthrough]];
    case K::cycleFinished:
        // The available and readyToInstall phases are left alone, so an offer outlives the end of
        // its cycle.
        if (current == P::checking)
            setPhase(m_offerBeforeCheck ? *m_offerBeforeCheck : Phase::idle());
        else if (current == P::downloading || current == P::installing)
            settle();
        return;
    }
}

} // namespace qelvane
