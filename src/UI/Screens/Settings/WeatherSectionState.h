#pragma once

#include "Core/Runtime/Date.h"
#include "Core/Runtime/Observable.h"
#include "Core/Runtime/Observation.h"
#include "Core/Settings/WeatherLocation.h"
#include "Weather/Store/WeatherSearch.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

class WeatherSettings;

// A frozen city search for the scene catalogue: shown as it is, with static text in place of the field.
struct WeatherSearchSnapshot {
    std::string query;
    std::vector<WeatherLocation> results;
    WeatherSearch::State state = WeatherSearch::State::idle();
    bool editing = false;
    std::optional<int> highlighted;
    bool operator==(const WeatherSearchSnapshot&) const = default;
};

struct WeatherSearchSnapshotKey {
    using Value = std::optional<WeatherSearchSnapshot>;
    static Value defaultValue() { return std::nullopt; }
};

// What the Weather section of Settings does, apart from drawing: the place, the editing mode, the keyboard
// and pointer highlight of the suggestions, and the city search it drives. Main loop only; no toolkit.
class WeatherSectionState {
public:
    enum class Mode {
        noPlace, // search without Cancel
        place, // the chosen place's row
        editing, // search with Cancel
    };
    static Mode mode(bool hasPlace, bool editing);

    // `search` may be null (no search: the field shows but nothing is searched).
    WeatherSectionState(WeatherSettings& settings, std::unique_ptr<WeatherSearch> search);
    ~WeatherSectionState();
    WeatherSectionState(const WeatherSectionState&) = delete;
    WeatherSectionState& operator=(const WeatherSectionState&) = delete;

    WeatherSearch* search() const { return m_search.get(); }
    // The field's text: every change becomes the search's query.
    Observable<std::string>& field() { return m_field; }

    Observable<bool> editing{false};
    Observable<bool> focused{false};
    Observable<std::optional<int>> highlighted;
    Observable<std::optional<int>> hovered;

    Mode mode() const;

    // "Change": editing, and the field takes focus (the caller defers the focus until the field exists).
    void beginEditing();
    // Cancel, and Escape with a place: back to the place row, the search emptied.
    void endEditing();
    // The remove button: no place, the search emptied; both toggles keep their stored values.
    void clear();
    // Takes a place; turns the header weather on when neither display was on.
    void pick(const WeatherLocation& place);
    // The field's clear button: the search emptied, the editing mode and focus left as they were.
    void clearSearch();

    // Arrows move the highlight round the results; nothing moves without results. Always consumed.
    bool move(int delta);
    // Return: the highlighted row (or the first) once the search for the field's text has answered.
    void submit();
    // Escape: leaves the search when a place is chosen (consumed); otherwise does nothing and passes on.
    bool escape();

    // The note under the field when no list shows; none when the list (or nothing) shows.
    struct Note {
        std::string symbol;
        std::string text;
        bool operator==(const Note&) const = default;
    };
    // `networkUp`: this computer has a connection, so a search that reached nobody names the service
    // rather than saying the computer is offline.
    static std::optional<Note> note(const WeatherSearch::State& state, const std::string& query, bool hasResults,
                                    bool networkUp = false);
    static constexpr const char* unreachableText = "Couldn't reach Open-Meteo. Try again in a moment.";
    // The place's clock at `moment` ("14:05", "2:05 PM"), empty for an unknown time zone.
    static std::string localTime(const WeatherLocation& place, Date moment);
    // "weather place set Hanoi (VN)"; "?" for no country code.
    static std::string placeLogLine(const WeatherLocation& place);

private:
    void watchField();
    void watchResults();

    WeatherSettings& m_settings;
    std::unique_ptr<WeatherSearch> m_search;
    Observable<std::string> m_field;
    ObservationTracking m_fieldWatch;
    ObservationTracking m_resultsWatch;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace qelvane
