#pragma once

#include "Core/Settings/TemperatureUnit.h"
#include "Core/Util/RGBAColor.h"
#include "Metrics/Models/CPUMetrics.h"
#include "Metrics/Models/ThermalMetrics.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/View.h"
#include "Model/Overview/OverviewCardKind.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The heat card: the hottest temperature as a rolling number (or the thermal state in words when the
// machine reports none), the CPU, GPU and SoC readings, a per-core strip coloured by temperature, a caption
// with the fans or the thermal state, the four hottest sensors on the large size and the temperature history.
struct HeatCard {
    CardContext context;

    struct Reading {
        std::string label;
        double celsius = 0;
        bool operator==(const Reading&) const = default;
    };

    // "Thermal serious" from fair up; "Fanless" for a fan count of 0; "Fans 2,400 rpm" from the fastest fan;
    // else "Thermal nominal" ("Thermal unknown" where nothing reports a state).
    static std::string caption(const ThermalMetrics& thermal);
    // CPU, GPU and SoC in that order, each only when known.
    static std::vector<Reading> readings(const ThermalMetrics& thermal);
    // "71°" for a reading row (no unit letter).
    static std::string readingText(double celsius, TemperatureUnit unit);
    // "Heat, 71°C" or, without any temperature, "Heat, Thermal fair"; "Heat, No sensor" with nothing measured.
    static std::string spokenLabel(const ThermalMetrics& thermal, TemperatureUnit unit);
    // The big reading's words without a temperature: "Nominal", "Serious".
    static std::string stateWord(ThermalState state);
    // The colour of a Celsius value as text: on the heat gradient in the dark scheme, none (the primary
    // text colour) in the light one; Celsius decides whatever the unit shown.
    static std::optional<views::ColorPair> temperatureInk(double celsius, bool dark);
    // The small card's strip: its laid-out height less 90, within 8...28; 14 while the height is unknown.
    static double smallStripHeight(double cardHeight);
    // Whether the large card lists sensors: not when it is short.
    static bool showsSensorGrid(const CardContext& context);
    // The four hottest sensors, ties in reported order.
    static std::vector<TemperatureSensor> hottestSensors(const std::vector<TemperatureSensor>& sensors);

    bool operator==(const HeatCard&) const = default;
    views::View body(views::Ctx& cx) const;

    // What the card shows inside its surface, rebuilt by a sample without the surface around it.
    struct Content {
        CardContext context;
        bool operator==(const Content&) const = default;
        views::View body(views::Ctx& cx) const;
    };
};

// The per-core strip of the heat card, each cell coloured by its cluster's temperature; on a machine
// that reports no processor temperature, grey cells (their fill still the core's load).
struct HeatCardStrip {
    bool dark = false;
    double height = 14;

    // The cell colours: one per core, grey for every core when `thermal` holds no processor temperature.
    static std::vector<RGBAColor> colors(const CPUMetrics& cpu, const ThermalMetrics& thermal, bool dark);

    bool operator==(const HeatCardStrip&) const = default;
    views::View body(views::Ctx& cx) const;
};

// Sensors two to a row: a heat-coloured dot, the shortened name and the reading.
struct SensorGrid {
    std::vector<TemperatureSensor> sensors;
    TemperatureUnit unit = TemperatureUnit::celsius;

    // "Performance core 3" → "P-core 3", "efficiency core" → "E-core".
    static std::string shortName(std::string name);

    bool operator==(const SensorGrid&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
