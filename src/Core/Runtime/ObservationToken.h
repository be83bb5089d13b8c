#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observation.h"

#include <functional>
#include <memory>

namespace qelvane {

// Runs a body, watches every observable property it read, and runs it again on the main loop after any
// of them changes, for as long as the token lives and is not cancelled:
//
//     m_watch = ObservationToken::started(loop, [this] { apply(m_settings.showMascot.get()); });
//
// Several changes before the re-run is due cause one re-run, which sees the new values and watches what
// it reads this time. Destroying the token (or assigning another) ends the watching. Main thread only.
class ObservationToken {
public:
    ObservationToken() = default; // watches nothing
    ObservationToken(MainLoop& loop, std::function<void()> body);
    ~ObservationToken();
    ObservationToken(ObservationToken&&) noexcept;
    ObservationToken& operator=(ObservationToken&&) noexcept;
    ObservationToken(const ObservationToken&) = delete;
    ObservationToken& operator=(const ObservationToken&) = delete;

    // A token that has already made its first run.
    static ObservationToken started(MainLoop& loop, std::function<void()> body);

    // Runs the body now and starts watching what it read.
    void track();
    // Stops all further re-runs, even while the token is still held. Cannot be undone.
    void cancel();
    bool isCancelled() const;

private:
    struct State;
    static void run(const std::shared_ptr<State>& state);
    std::shared_ptr<State> m_state;
};

} // namespace qelvane
