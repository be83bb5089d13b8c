#pragma once

#include "Core/Settings/TemperatureUnit.h"
#include "Core/Util/RGBAColor.h"
#include "Metrics/Models/CPUMetrics.h"
#include "Metrics/Models/GPUMetrics.h"
#include "Metrics/Models/ThermalMetrics.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/Gradient.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/Components/HistoryChart.h"
#include "UI/DesignSystem/StatusLevel.h"
#include "UI/Screens/Details/HistoryRange.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The heat detail body: the dial with the hottest temperature and the thermal state, the hottest
// temperature's history with warm and hot bands, the die map coloured by heat, every sensor by part of the
// machine, and every fan.
struct HeatDetail {
    HistoryRange range = HistoryRange::oneMinute;

    static constexpr const char* noSensorsText = "Temperature sensors aren't available on this computer.";
    static constexpr const char* noFansText = "This computer has no fans.";
    static constexpr const char* noFanSpeedsText = "Fan speeds aren't available.";

    // The chart's value range in Celsius. The bottom is 5 below the smallest value, down to tens, between
    // 0 and 30; the top is the largest value with 8 % headroom down to tens when that still holds it, else
    // the largest value up to the next ten, and never below 100. Gaps are not values; none gives 20 … 100.
    struct YRange {
        double lo = 20;
        double hi = 100;
        bool operator==(const YRange&) const = default;
    };
    static YRange yRange(const std::vector<double>& values);
    static std::vector<double> yTicks(const YRange& range);
    // The hottest temperature's chart over `range`.
    static HistoryChart historyChart(const ChartHistory& history, HistoryRange range, TemperatureUnit unit);

    struct Group {
        std::string title;
        std::vector<TemperatureSensor> sensors;
        bool operator==(const Group&) const = default;
    };
    // The sensors by group in a fixed order (CPU, GPU, SoC and memory, Battery, Storage, Other), empty
    // groups left out.
    static std::vector<Group> groups(const std::vector<TemperatureSensor>& sensors);
    static std::string groupTitle(SensorGroup group);

    // A temperature as shown: "62°C", "144°F".
    static std::string temperatureText(double celsius, TemperatureUnit unit);
    // "CPU 58°C, GPU 49°C, SoC 52°C" for the parts that have one.
    static std::string averages(const ThermalMetrics& thermal, TemperatureUnit unit);
    // The hottest sensor of a core cluster; the CPU temperature for performance cores without any.
    static std::optional<std::string> clusterTemp(const ThermalMetrics& thermal, CoreKind kind, TemperatureUnit unit);
    // "15%" or "15% · 49°C"; none without a GPU.
    static std::optional<std::string> gpuText(const std::optional<GPUMetrics>& gpu, const ThermalMetrics& thermal,
                                              TemperatureUnit unit);
    // The die map's legend: "color = heat, fill = load", or, with no processor temperature to colour the
    // cores by, "no CPU temperature, fill = load".
    static std::string dieMapLegend(const ThermalMetrics& thermal);
    // The die map's core colours: by temperature, or grey for every core when none is known.
    static std::vector<RGBAColor> dieMapColors(const CPUMetrics& cpu, const ThermalMetrics& thermal, bool dark);
    // The die map's GPU colour, only with a GPU temperature.
    static std::optional<RGBAColor> gpuColor(const ThermalMetrics& thermal, bool dark);
    // nominal ok, fair warn, serious and critical critical.
    static StatusLevel stateLevel(ThermalState state);
    // "Fan" alone; "Left fan", "Right fan", then "Fan 3", "Fan 4" …
    static std::string fanLabel(std::size_t index, std::size_t count);
    // The note standing for the fan list, or none when the list shows.
    static std::optional<std::string> fanNote(const ThermalMetrics& thermal);
    // The speed as a grouped whole number of rpm; "–" for a speed that is not a number.
    static std::string rpmText(double rpm);

    bool operator==(const HeatDetail&) const = default;
    views::View body(views::Ctx& cx) const;
};

// One sensor: its shortened name, a small heat bar and its temperature.
struct SensorCell {
    TemperatureSensor sensor;
    TemperatureUnit unit = TemperatureUnit::celsius;

    static constexpr double barWidth = 28;
    static constexpr double barHeight = 4;

    // 2.24 pt up to 31.4 °C, the whole 28 pt from 105 °C, in proportion between.
    static double fillWidth(double celsius);
    // "P-core", "E-core" and "Cluster" for the long forms.
    static std::string shortName(const std::string& name);

    bool operator==(const SensorCell&) const = default;
    views::View body(views::Ctx& cx) const;
};

// A 270° dial from 30 °C to 105 °C: a track, the value arc in the heat colours and a knob, with a
// thermometer in the middle. Without a temperature it is the bare track with "No sensor" under a grey
// thermometer.
struct ThermoDial {
    std::optional<double> celsius;

    static constexpr double lineWidth = 10;
    static constexpr double startDegrees = 135;
    static constexpr double sweepDegrees = 270;
    // Under the thermometer when no temperature is known; the dial then shows no value arc or knob.
    static constexpr const char* noReadingText = "No sensor";

    static double fraction(std::optional<double> celsius);
    static double heatPosition(std::optional<double> celsius);
    // Where the value arc ends and where the knob sits, in degrees from +x towards +y.
    static double arcEndDegrees(std::optional<double> celsius);
    static double knobDegrees(std::optional<double> celsius);
    // The value arc's conic stops for a dial of radius `radius`, and the gradient's start in degrees.
    static std::vector<gfx::GradientStop> stops(double radius);
    static double gradientStartDegrees(double radius);

    void draw(gfx::Canvas& canvas, gfx::Size size, bool dark) const;

    bool operator==(const ThermoDial&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
