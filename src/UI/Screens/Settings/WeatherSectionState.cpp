#include "UI/Screens/Settings/WeatherSectionState.h"

#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/ShellLog.h"
#include "Core/Settings/WeatherSettings.h"
#include "Weather/Model/WeatherFormat.h"
#include "Weather/Service/WeatherError.h"

#include <cctype>

namespace qelvane {

namespace {

std::string trimmed(const std::string& text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && space(text[b]))
        ++b;
    while (e > b && space(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

// Characters, not bytes, as the search counts them.
std::size_t characters(const std::string& text)
{
    std::size_t n = 0;
    for (char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace

WeatherSectionState::Mode WeatherSectionState::mode(bool hasPlace, bool editing)
{
    if (!hasPlace)
        return Mode::noPlace;
    return editing ? Mode::editing : Mode::place;
}

WeatherSectionState::WeatherSectionState(WeatherSettings& settings, std::unique_ptr<WeatherSearch> search)
    : m_settings(settings), m_search(std::move(search))
{
    watchField();
    watchResults();
}

WeatherSectionState::~WeatherSectionState()
{
    *m_alive = false;
    m_fieldWatch.cancel();
    m_resultsWatch.cancel();
}

void WeatherSectionState::watchField()
{
    m_fieldWatch = withObservationTracking([this] { (void)m_field.get(); },
                                           [this, alive = std::weak_ptr<bool>(m_alive)] {
                                               const auto live = alive.lock();
                                               if (!live || !*live)
                                                   return;
                                               if (m_search)
                                                   m_search->setQuery(m_field.peek());
                                               watchField();
                                           });
}

void WeatherSectionState::watchResults()
{
    if (!m_search)
        return;
    m_resultsWatch = withObservationTracking([this] { (void)m_search->results(); },
                                             [this, alive = std::weak_ptr<bool>(m_alive)] {
                                                 const auto live = alive.lock();
                                                 if (!live || !*live)
                                                     return;
                                                 highlighted.set(m_search->results().empty() ? std::nullopt
                                                                                             : std::optional<int>(0));
                                                 watchResults();
                                             });
}

WeatherSectionState::Mode WeatherSectionState::mode() const
{
    return mode(m_settings.location.get().has_value(), editing.get());
}

void WeatherSectionState::beginEditing()
{
    editing.set(true);
    focused.set(true);
}

void WeatherSectionState::endEditing()
{
    editing.set(false);
    clearSearch();
}

void WeatherSectionState::clear()
{
    m_settings.location.set(std::nullopt);
    editing.set(false);
    clearSearch();
}

void WeatherSectionState::clearSearch()
{
    m_field.set("");
    if (m_search)
        m_search->clear();
}

void WeatherSectionState::pick(const WeatherLocation& place)
{
    ShellLog::log([&] { return placeLogLine(place); });
    m_settings.location.set(place);
    if (!m_settings.showInHeader.peek() && !m_settings.showInMenuBar.peek())
        m_settings.showInHeader.set(true);
    clearSearch();
    editing.set(false);
    highlighted.set(std::nullopt);
}

bool WeatherSectionState::move(int delta)
{
    if (!m_search || m_search->results().empty())
        return true;
    const int n = static_cast<int>(m_search->results().size());
    const int c = highlighted.peek().value_or(-delta);
    highlighted.set(((c + delta) % n + n) % n);
    return true;
}

void WeatherSectionState::submit()
{
    if (!m_search)
        return;
    m_search->resolve(highlighted.peek().value_or(0),
                      [this, alive = std::weak_ptr<bool>(m_alive)](std::optional<WeatherLocation> place) {
                          const auto live = alive.lock();
                          if (live && *live && place)
                              pick(*place);
                      });
}

bool WeatherSectionState::escape()
{
    if (!m_settings.location.peek())
        return false;
    endEditing();
    return true;
}

std::optional<WeatherSectionState::Note> WeatherSectionState::note(const WeatherSearch::State& state,
                                                                   const std::string& query, bool hasResults,
                                                                   bool networkUp)
{
    using Kind = WeatherSearch::State::Kind;
    if (hasResults)
        return std::nullopt;
    const std::string text = trimmed(query);
    switch (state.kind()) {
    case Kind::failed:
        if (state.error() && *state.error() == WeatherError::offline())
            return networkUp ? Note{"exclamationmark.icloud", unreachableText}
                             : Note{"wifi.slash", "You're offline. Try again when you're connected."};
        return Note{"exclamationmark.triangle", state.error() ? state.error()->message() : std::string()};
    case Kind::searching: return Note{"hourglass", "Searching\u2026"};
    case Kind::empty: return Note{"magnifyingglass", "No places match \u201C" + text + "\u201D"};
    case Kind::idle:
    case Kind::results:
        if (characters(text) < WeatherSearch::shortestQuery)
            return Note{"globe.europe.africa",
                        "Type a city: Hanoi, London, Reykjav\u00EDk, \u041C\u043E\u0441\u043A\u0432\u0430\u2026"};
        return std::nullopt;
    }
    return std::nullopt;
}

std::string WeatherSectionState::localTime(const WeatherLocation& place, Date moment)
{
    const std::optional<Calendar> zone = Calendar::named(place.timezone);
    if (!zone)
        return "";
    return WeatherFormat::string(moment, "jmm", *zone);
}

std::string WeatherSectionState::placeLogLine(const WeatherLocation& place)
{
    return "weather place set " + place.name + " (" + place.countryCode.value_or("?") + ")";
}

} // namespace qelvane
