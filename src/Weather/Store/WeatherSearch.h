#pragma once

#include "Core/Runtime/DesktopSession.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Weather/Service/WeatherFetching.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The model behind the city search field: the field writes every keystroke into the query, the model
// searches once typing pauses and publishes the places found and what the list shows. Main loop only.
class WeatherSearch {
public:
    class State {
    public:
        enum class Kind { failed, idle, searching, results, empty };

        static State failed(WeatherError error) { return State(Kind::failed, error); }
        static State idle() { return State(Kind::idle); }
        static State searching() { return State(Kind::searching); }
        static State results() { return State(Kind::results); }
        static State empty() { return State(Kind::empty); }

        Kind kind() const { return m_kind; }
        // The failure of a failed search.
        const std::optional<WeatherError>& error() const { return m_error; }
        bool operator==(const State&) const = default;

    private:
        explicit State(Kind kind, std::optional<WeatherError> error = {}) : m_kind(kind), m_error(error) {}
        Kind m_kind;
        std::optional<WeatherError> m_error;
    };

    static constexpr Duration pause = std::chrono::milliseconds(280);
    static constexpr std::size_t shortestQuery = 2; // characters, after trimming
    static constexpr const char* fallbackLanguage = "en";

    // With no client nothing is ever searched. `loop` and `client` must outlive the model.
    WeatherSearch(MainLoop& loop, WeatherFetching* client, std::string language);
    WeatherSearch(const WeatherSearch&) = delete;
    WeatherSearch& operator=(const WeatherSearch&) = delete;

    // Observed.
    const std::string& query() const { return m_query.get(); }
    const std::vector<WeatherLocation>& results() const { return m_results.get(); }
    const State& state() const { return m_state.get(); }

    // A different text schedules a search; the same text does nothing.
    void setQuery(std::string text);
    // Whether the results answer the current text (trimmed).
    bool resultsAreCurrent() const;
    const std::string& language() const { return m_language; }

    using Resolution = std::function<void(std::optional<WeatherLocation>)>;
    // The place to take on Return: the highlighted row of current results at once; otherwise, once the
    // pending search has ended, its first place when the results are then current. Nothing when there is
    // none. `done` runs on the main loop, at once or later, and not at all once the model is gone.
    void resolve(int highlighted, Resolution done);
    // Stops everything and empties the model.
    void clear();

    // The user's language: the first entry of LANGUAGE, else LC_ALL, LC_MESSAGES or LANG, cut to its
    // language code; "en" when unset, "C", "POSIX" or not a language.
    static std::string preferredLanguage();
    static std::string preferredLanguage(const DesktopSession& session);

private:
    struct Task;
    void schedule();
    void start(const std::shared_ptr<Task>& task);
    void finish(const std::shared_ptr<Task>& task, PlaceSearchResult result);
    void cancelTask();

    MainLoop& m_loop;
    WeatherFetching* m_client;
    std::string m_language;
    Observable<std::string> m_query;
    Observable<std::vector<WeatherLocation>> m_results;
    Observable<State> m_state{State::idle()};
    std::string m_resultsQuery;
    std::shared_ptr<Task> m_task;
    Lifetime m_lifetime;
};

} // namespace qelvane
