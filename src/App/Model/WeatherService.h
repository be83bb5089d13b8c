#pragma once

namespace qelvane {

// What the root model asks of the weather store: whether the panel and the weather card are showing (so
// it refreshes only while someone may look), and its start and stop. Until the weather store exists the
// model holds NoWeather, which only keeps the two flags.
class WeatherService {
public:
    virtual ~WeatherService() = default;

    virtual bool panelOpen() const = 0;
    virtual void setPanelOpen(bool open) = 0;
    virtual bool cardVisible() const = 0;
    virtual void setCardVisible(bool visible) = 0;

    // Runs once: observes the weather settings and schedules refreshes.
    virtual void start() = 0;
    // Cancels the refresh loop and the request in flight.
    virtual void stop() = 0;
};

// No weather service and no cache: never fetches anything.
class NoWeather final : public WeatherService {
public:
    bool panelOpen() const override { return m_panelOpen; }
    void setPanelOpen(bool open) override { m_panelOpen = open; }
    bool cardVisible() const override { return m_cardVisible; }
    void setCardVisible(bool visible) override { m_cardVisible = visible; }
    void start() override {}
    void stop() override {}

private:
    bool m_panelOpen = false;
    bool m_cardVisible = false;
};

} // namespace qelvane
