/*
 * Plays scripted update checks in place of a real feed. A check marks the session busy at once and
 * posts its outcome to the main loop, where it is reported to the delegate and user driver given
 * in attach, which must be set by then. The state setters notify the observer after storing, even
 * when the value is unchanged. As a standard driver it answers prompts immediately, unless told to
 * hold the permission request.
 */
#include "Model/Updates/ScriptedUpdater.h"

#include "Core/Runtime/MainLoop.h"

namespace qelvane {

void ScriptedUpdater::attach(UpdateUserDriver& userDriver, UpdaterDelegate& delegate)
{
    m_tap = &userDriver;
    m_delegate = &delegate;
}

std::optional<UpdaterError> ScriptedUpdater::start()
{
    // A failed first start leaves m_started false, so later checks are counted but play nothing.
    if (startError)
        return startError;
    m_started = true;
    return std::nullopt;
}

void ScriptedUpdater::changed(Property property)
{
    if (m_changed)
        m_changed(property);
}

void ScriptedUpdater::setCanCheck(bool value)
{
    m_canCheck = value;
    changed(Property::canCheck);
}

void ScriptedUpdater::setSessionInProgress(bool value)
{
    m_sessionInProgress = value;
    changed(Property::sessionInProgress);
}

void ScriptedUpdater::setLastCheck(std::optional<Date> value)
{
    m_lastCheck = value;
    changed(Property::lastCheck);
}

void ScriptedUpdater::setAutomaticallyChecksForUpdates(bool on)
{
    m_automaticallyChecks = on;
    changed(Property::automaticallyChecks);
}

void ScriptedUpdater::setAutomaticallyDownloadsUpdates(bool on)
{
    m_automaticallyDownloads = on;
    changed(Property::automaticallyDownloads);
}

void ScriptedUpdater::checkForUpdates()
{
    ++userChecks;
    // A running session is only brought forward.
    if (m_sessionInProgress || !m_started)
        return;
    play(true);
}

void ScriptedUpdater::checkForUpdatesInBackground()
{
    ++backgroundChecks;
    if (m_sessionInProgress || !m_started)
        return;
    play(false);
}

void ScriptedUpdater::play(bool userInitiated)
{
    feedsAsked.push_back(m_delegate ? m_delegate->feedURLString().value_or("") : "");
    // Set before posting, so a second check made before the loop runs is refused.
    setSessionInProgress(true);
    setCanCheck(false);
    m_loop.post([this, userInitiated] {
        // Copied, because pop_front destroys the queued original. It is taken when the task runs,
        // so an outcome queued after the check still counts.
        Outcome outcome = outcomes.empty() ? Outcome{NotFound{}} : outcomes.front();
        if (!outcomes.empty())
            outcomes.pop_front();
        if (const auto* found = std::get_if<Found>(&outcome)) {
            m_delegate->didFindValidUpdate(found->item);
            m_delegate->willHandleShowingUpdate(userInitiated, found->item, UpdateStage::other);
            // The user's choice is ignored, and the cycle ends below without waiting for it.
            m_tap->showUpdateFound(found->item, UpdateStage::other, [](int) {});
        } else if (std::holds_alternative<NotFound>(outcome)) {
            m_delegate->didNotFindUpdate();
            if (userInitiated)
                m_tap->showUpdateNotFound(UpdaterError::updater(UpdaterError::noUpdate, "You're up to date"), [] {});
            // Finding nothing is reported as an abort too, in background checks as well.
            m_delegate->didAbortWithError(UpdaterError::updater(UpdaterError::noUpdate, "You're up to date"));
        } else {
            const UpdaterError& error = std::get<Fails>(outcome).error;
            if (userInitiated)
                m_tap->showUpdaterError(error, [] {});
            m_delegate->didAbortWithError(error);
        }
        // The order matters to listeners: the session flag is cleared before didFinishUpdateCycle,
        // and checking is enabled again only after it.
        m_delegate->willFinishUpdateSession();
        setSessionInProgress(false);
        m_delegate->didFinishUpdateCycle();
        setLastCheck(Date::fromSecondsSinceReferenceDate(0));
        if (!holdsCanCheckAfterCycle)
            setCanCheck(true);
    });
}

void ScriptedUpdater::showPermissionRequest(std::function<void(bool)> reply)
{
    // A later request replaces a reply that is still held.
    if (holdsPermissionRequest)
        heldPermissionReply = std::move(reply);
    else if (reply)
        reply(true);
}

void ScriptedUpdater::showUpdaterError(const UpdaterError& error, std::function<void()> ack)
{
    errorsShown.push_back(error.description);
    if (ack)
        ack();
}

void ScriptedUpdater::showUpdateNotFound(const UpdaterError&, std::function<void()> ack)
{
    if (ack)
        ack();
}

} // namespace qelvane
