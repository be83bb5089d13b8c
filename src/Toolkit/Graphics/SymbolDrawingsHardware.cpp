#include "Toolkit/Graphics/SymbolDrawings.h"
#include "Toolkit/Graphics/SymbolDrawingPieces.h"

// The symbols of the machine: chips, drives, cables and plugs, power and battery, heat, fans, gauges and pulses.
namespace qelvane::gfx::symboldrawings {

void addHardwareSymbols(SymbolRegistry& r)
{
    using qel_report_symbols::box;
    r.add("bolt.fill", [](double) { return bolt(); });
    r.add("battery.100percent", [](double w) { return statusBattery(1, w); });
    r.add("battery.75percent", [](double w) { return statusBattery(0.75, w); });
    r.add("battery.0percent", [](double w) { return statusBattery(0, w); });
    r.add("battery.100percent.bolt", [](double w) {
        const Path b = bolt().transformed(
            AffineTransform::scaling(0.6, 0.6).then(AffineTransform::translation(0.15, 0.2)));
        return merged({cut(statusBattery(1, w), {b.strokedCopy(StrokeStyle::rounded(w * 1.5))}), b});
    });
    r.add("thermometer.medium", [](double w) {
        const Path tube = Path::roundedRect({0.4, 0.3, 0.2, 0.62}, 0.1).strokedCopy(StrokeStyle::rounded(w * 0.8));
        return merged({tube, disc({0.5, 0.2}, 0.16), line({0.5, 0.25}, {0.5, 0.6}, 0.09)});
    });
    r.add("fan.fill", [](double) {
        std::vector<Path> parts{disc({0.5, 0.5}, 0.1)};
        for (int i = 0; i < 3; ++i) {
            Path blade;
            blade.moveTo({0, 0});
            blade.cubicTo({0.06, 0.2}, {0.3, 0.36}, {0.4, 0.3});
            blade.cubicTo({0.46, 0.18}, {0.24, 0.02}, {0, 0});
            blade.close();
            parts.push_back(blade.transformed(
                AffineTransform::rotation(i * 2 * pi / 3).then(AffineTransform::translation(0.5, 0.5))));
        }
        return Path::unionOf(parts);
    });
    // A gauge: a three-quarter dial with dots and a needle two thirds up the scale.
    r.add("gauge.with.dots.needle.67percent", [](double w) {
        std::initializer_list<Path> dots{
            disc({0.5 + 0.3 * std::cos(pi * 1.1), 0.45 + 0.3 * std::sin(pi * 1.1)}, w * 0.6),
            disc({0.5 + 0.3 * std::cos(pi * 0.75), 0.45 + 0.3 * std::sin(pi * 0.75)}, w * 0.6),
            disc({0.5, 0.75}, w * 0.6),
            disc({0.5 + 0.3 * std::cos(pi * 0.25), 0.45 + 0.3 * std::sin(pi * 0.25)}, w * 0.6),
            disc({0.5 + 0.3 * std::cos(-pi * 0.1), 0.45 + 0.3 * std::sin(-pi * 0.1)}, w * 0.6)};
        Path dial = arc({0.5, 0.45}, 0.43, -pi * 0.25, pi * 1.25, w);
        Path needle = merged(
            {line({0.5, 0.45}, {0.5 + 0.26 * std::cos(pi * 0.33), 0.45 + 0.26 * std::sin(pi * 0.33)}, w * 1.1),
             disc({0.5, 0.45}, w * 1.2)});
        Path all = merged({dial, needle});
        for (const Path& d : dots)
            all = merged({all, d});
        return all;
    });
    // A heartbeat trace.
    r.add("waveform.path.ecg", [](double w) {
        return polyline(
            {{0.08, 0.5}, {0.28, 0.5}, {0.36, 0.7}, {0.46, 0.16}, {0.56, 0.88}, {0.64, 0.4}, {0.7, 0.5}, {0.92, 0.5}},
            w);
    });
    // A drive: a flat box with a light at its right.
    r.add("internaldrive", [](double w) {
        return merged({polyline({{0.06, 0.3}, {0.94, 0.3}, {0.94, 0.7}, {0.06, 0.7}}, w, true),
                       line({0.06, 0.44}, {0.94, 0.44}, w * 0.7), disc({0.8, 0.37}, w * 0.9)});
    });
    // A wired plug: a rounded head with two prongs on top and its cable running down.
    r.add("cable.connector", [](double w) {
        return merged({Path::roundedRect({0.27, 0.4, 0.46, 0.36}, 0.08), line({0.4, 0.76}, {0.4, 0.9}, w * 1.1),
                       line({0.6, 0.76}, {0.6, 0.9}, w * 1.1), line({0.5, 0.4}, {0.5, 0.1}, w * 1.1)});
    });
    r.add("speedometer", [](double w) {
        Path all = merged({arc({0.5, 0.4}, 0.4, -pi * 0.15, pi * 1.15, w),
                           line({0.5, 0.4}, {0.5 + 0.28 * std::cos(pi * 0.3), 0.4 + 0.28 * std::sin(pi * 0.3)}, w),
                           disc({0.5, 0.4}, w * 1.1)});
        for (double t : {1.0, 0.75, 0.5, 0.25, 0.0}) {
            const double a = pi * t;
            all = merged({all,
                          line({0.5 + 0.28 * std::cos(a), 0.4 + 0.28 * std::sin(a)},
                               {0.5 + 0.34 * std::cos(a), 0.4 + 0.34 * std::sin(a)}, w * 0.8)});
        }
        return all;
    });
    r.add("battery.25percent", [](double w) { return battery(0.25, w); });
    r.add("leaf", [](double w) {
        Path leaf;
        leaf.moveTo({0.16, 0.16});
        leaf.cubicTo({0.12, 0.6}, {0.4, 0.88}, {0.88, 0.86});
        leaf.cubicTo({0.9, 0.4}, {0.6, 0.12}, {0.16, 0.16});
        leaf.close();
        return merged({stroked(leaf, w), line({0.1, 0.08}, {0.64, 0.62}, w)});
    });
    // A chip: a rounded square with a core and three pins on each side.
    r.add("cpu", [](double w) {
        std::vector<Path> parts{Path::roundedRect({0.2, 0.2, 0.6, 0.6}, 0.1).strokedCopy(StrokeStyle::rounded(w)),
                                Path::roundedRect({0.36, 0.36, 0.28, 0.28}, 0.04)};
        for (double at : {0.34, 0.5, 0.66}) {
            parts.push_back(line({at, 0.08}, {at, 0.2}, w * 0.8));
            parts.push_back(line({at, 0.8}, {at, 0.92}, w * 0.8));
            parts.push_back(line({0.08, at}, {0.2, at}, w * 0.8));
            parts.push_back(line({0.8, at}, {0.92, at}, w * 0.8));
        }
        return Path::unionOf(parts);
    });
    // A memory module: a long board with a notch and contacts along its bottom edge.
    r.add("memorychip", [](double w) {
        std::vector<Path> parts{Path::roundedRect({0.08, 0.3, 0.84, 0.42}, 0.06).strokedCopy(StrokeStyle::rounded(w)),
                                Path::roundedRect({0.2, 0.42, 0.14, 0.18}, 0.02),
                                Path::roundedRect({0.43, 0.42, 0.14, 0.18}, 0.02),
                                Path::roundedRect({0.66, 0.42, 0.14, 0.18}, 0.02)};
        for (double at : {0.16, 0.3, 0.44, 0.58, 0.72, 0.86})
            parts.push_back(line({at, 0.16}, {at, 0.3}, w * 0.8));
        return Path::unionOf(parts);
    });
    r.add("bolt.circle.fill", [](double) {
        return cut(disc({0.5, 0.5}, 0.46),
                   {polygon({{0.56, 0.84}, {0.3, 0.46}, {0.48, 0.46}, {0.42, 0.16}, {0.7, 0.56}, {0.52, 0.56}})});
    });
    // A heartbeat trace in a rounded frame.
    r.add("waveform.path.ecg.rectangle", [](double w) {
        return merged({Path::roundedRect({0.08, 0.16, 0.84, 0.68}, 0.14).strokedCopy(StrokeStyle::rounded(w)),
                       polyline({{0.16, 0.5},
                                 {0.32, 0.5},
                                 {0.4, 0.66},
                                 {0.5, 0.28},
                                 {0.6, 0.72},
                                 {0.67, 0.44},
                                 {0.72, 0.5},
                                 {0.84, 0.5}},
                                w * 0.9)});
    });
    // A removable drive: a rounded case standing on its side, a light near its foot and a cable on top.
    r.add("externaldrive", [](double w) {
        return merged({Path::roundedRect({0.1, 0.22, 0.8, 0.5}, 0.1).strokedCopy(StrokeStyle::rounded(w)),
                       line({0.1, 0.38}, {0.9, 0.38}, w * 0.7), disc({0.78, 0.3}, w * 0.8),
                       line({0.5, 0.72}, {0.5, 0.86}, w * 0.9)});
    });
    // A disc drive: a flat box with its slot and a light.
    r.add("opticaldiscdrive.fill", [](double w) {
        return cut(Path::roundedRect({0.04, 0.26, 0.92, 0.48}, 0.1),
                   {box(0.16, 0.5, 0.5, w * 0.9), Path::circle({0.8, 0.38}, w * 0.8)});
    });
    // A thermometer filled high up its tube.
    r.add("thermometer.high", [](double w) {
        const Path tube = Path::roundedRect({0.4, 0.3, 0.2, 0.62}, 0.1).strokedCopy(StrokeStyle::rounded(w * 0.8));
        return merged({tube, disc({0.5, 0.2}, 0.16), line({0.5, 0.25}, {0.5, 0.8}, 0.09)});
    });
    r.add("internaldrive.fill", [](double) { return more_detail_symbols::driveBody(0.74); });
    // The same drive with a cable leaving its top.
    r.add("externaldrive.fill", [](double w) {
        return merged({more_detail_symbols::driveBody(0.62),
                       polyline({{0.3, 0.62}, {0.3, 0.78}, {0.62, 0.78}, {0.62, 0.92}}, w)});
    });
    r.add("powerplug", [](double w) { return more_detail_symbols::plug(false, w); });
    r.add("powerplug.fill", [](double w) { return more_detail_symbols::plug(true, w); });
    r.add("leaf.fill", [](double w) {
        return cut(more_detail_symbols::leafShape(), {line({0.1, 0.08}, {0.64, 0.62}, w)});
    });
    // Two ear tubes joined to a chest piece through a hanging tube.
    r.add("stethoscope", [](double w) {
        Path tube;
        tube.moveTo({0.2, 0.9});
        tube.lineTo({0.2, 0.6});
        tube.addArc({0.36, 0.6}, 0.16, more_detail_symbols::kPi, more_detail_symbols::kPi * 2,
                    ArcDirection::counterClockwise);
        tube.lineTo({0.52, 0.9});
        Path hang;
        hang.moveTo({0.36, 0.44});
        hang.lineTo({0.36, 0.3});
        hang.addArc({0.56, 0.3}, 0.2, more_detail_symbols::kPi, more_detail_symbols::kPi * 2,
                    ArcDirection::counterClockwise);
        hang.lineTo({0.76, 0.46});
        const StrokeStyle style = StrokeStyle::rounded(w);
        return merged({tube.strokedCopy(style), hang.strokedCopy(style), ring({0.76, 0.56}, 0.1, w)});
    });
}

} // namespace qelvane::gfx::symboldrawings
