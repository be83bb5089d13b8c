#include "Weather/Store/WeatherSearch.h"

#include "Core/Runtime/DesktopSession.h"
#include "Weather/Service/SearchText.h"

#include <cstdlib>

namespace qelvane {

// One scheduled search: its pause, then its request. Waiters run once it has ended, however it ended.
struct WeatherSearch::Task {
    std::string text;
    TimerHandle timer;
    HttpCall call;
    bool cancelled = false;
    bool ended = false;
    std::vector<std::function<void()>> waiters;

    void end(MainLoop& loop)
    {
        if (ended)
            return;
        ended = true;
        // After the change that ended it has updated the model.
        for (auto& waiter : std::exchange(waiters, {}))
            loop.post(std::move(waiter));
    }
};

WeatherSearch::WeatherSearch(MainLoop& loop, WeatherFetching* client, std::string language)
    : m_loop(loop), m_client(client), m_language(std::move(language))
{}

void WeatherSearch::setQuery(std::string text)
{
    if (m_query.peek() == text)
        return;
    m_query.set(std::move(text));
    schedule();
}

bool WeatherSearch::resultsAreCurrent() const { return m_resultsQuery == SearchText::trimmed(m_query.peek()); }

void WeatherSearch::cancelTask()
{
    if (!m_task)
        return;
    m_task->cancelled = true;
    m_task->call.cancel();
    if (m_task->timer.isActive()) {
        // Still pausing: nothing was sent, so it ends here.
        m_task->timer.cancel();
        m_task->end(m_loop);
    }
    m_task.reset();
}

void WeatherSearch::schedule()
{
    cancelTask();
    std::string trimmed = SearchText::trimmed(m_query.peek());
    if (!m_client || SearchText::characterCount(trimmed) < shortestQuery) {
        m_results.set({});
        m_state.set(State::idle());
        m_resultsQuery = std::move(trimmed);
        return;
    }
    if (trimmed != m_resultsQuery)
        m_state.set(State::searching());
    auto task = std::make_shared<Task>();
    task->text = std::move(trimmed);
    m_task = task;
    std::weak_ptr<Task> weakTask = task;
    task->timer = m_loop.postAfter(pause, m_lifetime.guard([this, weakTask] {
        if (auto task = weakTask.lock(); task && !task->cancelled)
            start(task);
    }));
}

void WeatherSearch::start(const std::shared_ptr<Task>& task)
{
    m_state.set(State::searching());
    // The model may be gone by the time the answer comes; the task itself stays until then.
    task->call = m_client->search(task->text, m_language,
                                  [this, task, alive = m_lifetime.token()](PlaceSearchResult result) {
                                      if (alive.expired()) {
                                          task->ended = true;
                                          return;
                                      }
                                      finish(task, std::move(result));
                                  });
    if (task->cancelled)
        task->call.cancel();
}

void WeatherSearch::finish(const std::shared_ptr<Task>& task, PlaceSearchResult result)
{
    if (!task->cancelled) {
        if (auto* places = std::get_if<std::vector<WeatherLocation>>(&result)) {
            const bool any = !places->empty();
            m_results.set(std::move(*places));
            m_state.set(any ? State::results() : State::empty());
            m_resultsQuery = task->text;
        } else if (const auto& error = std::get<WeatherError>(result); error.kind() != WeatherError::Kind::cancelled) {
            m_results.set({});
            m_state.set(State::failed(error));
            m_resultsQuery = task->text;
        }
    }
    task->end(m_loop);
}

void WeatherSearch::resolve(int highlighted, Resolution done)
{
    if (resultsAreCurrent()) {
        const auto& places = m_results.peek();
        if (highlighted >= 0 && static_cast<std::size_t>(highlighted) < places.size())
            done(places[static_cast<std::size_t>(highlighted)]);
        else
            done(std::nullopt);
        return;
    }
    auto afterwards = m_lifetime.guard([this, done] {
        if (resultsAreCurrent() && !m_results.peek().empty())
            done(m_results.peek().front());
        else
            done(std::nullopt);
    });
    if (m_task && !m_task->ended)
        m_task->waiters.push_back(std::move(afterwards));
    else
        afterwards();
}

void WeatherSearch::clear()
{
    cancelTask();
    setQuery(std::string());
    m_results.set({});
    m_state.set(State::idle());
    m_resultsQuery.clear();
}

std::string WeatherSearch::preferredLanguage() { return preferredLanguage(DesktopSession::process()); }

std::string WeatherSearch::preferredLanguage(const DesktopSession& session)
{
    const std::vector<std::string> languages = session.languages();
    const std::string entry = !languages.empty() ? languages.front() : session.locale("MESSAGES").value_or("");
    const std::string code = entry.substr(0, entry.find_first_of("_-.@"));
    if (code.size() < 2 || code.size() > 3)
        return fallbackLanguage;
    for (const char c : code) {
        if (c < 'a' || c > 'z')
            return fallbackLanguage;
    }
    return code;
}

} // namespace qelvane
