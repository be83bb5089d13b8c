/*
 * Turns the kernel's hwmon tree into a thermal sample in two stages. The constructor lists the
 * chips, lets the catalog choose and name the temperature inputs, and opens the files that will be
 * read repeatedly. After that, sample() rereads those open files and passes the values through
 * ThermalTally, which fills the metrics. The readings share one text buffer, so two samples must
 * not run on the same object at once.
 */
#include "Metrics/Readers/Thermal/HwmonSensors.h"

#include "Core/Util/TextTrim.h"
#include "Metrics/Readers/Text/NumberedNames.h"
#include "Metrics/Readers/Text/TextScan.h"
#include "Metrics/Readers/Thermal/ThermalTally.h"

#include <algorithm>

namespace qelvane {

namespace {

constexpr size_t kMaxFans = 8;
constexpr double kMillidegreesPerDegree = 1000;
constexpr double kMicrowattsPerWatt = 1e6;

// Keeps "no value" distinct from a real 0, so a fan without a limit file does not appear to have a
// limit of 0.
std::optional<double> asDouble(std::optional<int64_t> value)
{
    if (!value)
        return std::nullopt;
    return static_cast<double>(*value);
}

HwmonChip listChip(const SysFs& sys, const std::string& folder)
{
    HwmonChip chip;
    chip.folder = folder;
    // A chip without a readable name gets an empty one, which list() uses to drop it.
    chip.name = sys.readLine(folder + "/name").value_or("");
    const std::vector<std::string> files = sys.entries(folder);
    for (const NumberedName& input : numberedNames(files, "temp", "_input")) {
        const std::string number = std::to_string(input.number);
        chip.temps.push_back({input.number, sys.readLine(folder + "/temp" + number + "_label")});
    }
    for (const NumberedName& input : numberedNames(files, "fan", "_input"))
        chip.fans.push_back(input.number);
    // Meters offer an average, an instant reading or both; the average is steadier.
    for (const NumberedName& average : numberedNames(files, "power", "_average"))
        chip.powers.push_back(average.name);
    // With power1_average, power1_input and power2_input present, the result is power1_average,
    // then power2_input. Averages therefore precede instant readings within a chip, and sample()
    // tries them in that order.
    for (const NumberedName& instant : numberedNames(files, "power", "_input")) {
        const std::string average = "power" + std::to_string(instant.number) + "_average";
        if (std::find(files.begin(), files.end(), average) == files.end())
            chip.powers.push_back(instant.name);
    }
    return chip;
}

} // namespace

std::vector<HwmonChip> HwmonSensors::list(const SysFs& sys)
{
    std::vector<HwmonChip> chips;
    for (const NumberedName& folder : numberedNames(sys.entries("class/hwmon"), "hwmon")) {
        HwmonChip chip = listChip(sys, "class/hwmon/" + folder.name);
        if (!chip.name.empty())
            chips.push_back(std::move(chip));
    }
    return chips;
}

HwmonSensors::HwmonSensors(const SysFs& sys)
{
    const std::vector<HwmonChip> chips = list(sys);
    m_chipCount = chips.size();
    // Each entry refers to its chip by position in `chips`, so that vector must not be reordered
    // or filtered between these steps.
    for (HwmonSensorEntry& entry : HwmonCatalog::entries(chips)) {
        // Built before the next statement moves `entry` away.
        const std::string path = chips[entry.chip].folder + "/temp" + std::to_string(entry.input) + "_input";
        m_temps.push_back({std::move(entry), sys.open(path)});
    }
    for (const HwmonChip& chip : chips) {
        for (int64_t fan : chip.fans) {
            // The limit counts fans across all chips. The break leaves just this inner loop, so
            // the power meters of this chip and later ones are still collected.
            if (m_fans.size() == kMaxFans)
                break;
            const std::string prefix = chip.folder + "/fan" + std::to_string(fan);
            m_fans.push_back({sys.open(prefix + "_input"),
                              ThermalTally::fanLimit(asDouble(sys.readInt64(prefix + "_min")), true),
                              ThermalTally::fanLimit(asDouble(sys.readInt64(prefix + "_max")), false)});
        }
        // A graphics card's or processor's own power is not the machine's; only free-standing meters
        // (the ACPI power meter and the like) are.
        if (HwmonCatalog::group(chip.name) == SensorGroup::other) {
            for (const std::string& power : chip.powers)
                m_powers.push_back(sys.open(chip.folder + "/" + power));
        }
    }
}

bool HwmonSensors::hasCPUSensors() const
{
    return std::any_of(m_temps.begin(), m_temps.end(),
                       [](const Temp& temp) { return temp.entry.group == SensorGroup::cpu; });
}

std::optional<int64_t> HwmonSensors::fanCount() const
{
    // Tells "nothing was found to ask" (absent) apart from "chips exist but none has a fan" (0).
    if (m_chipCount == 0)
        return std::nullopt;
    return static_cast<int64_t>(m_fans.size());
}

// Reads into the shared m_buffer and parses it at once. A failed read and text that is not an
// integer both come back as absent.
std::optional<int64_t> HwmonSensors::readInteger(KernelFile& file)
{
    if (!file.read(m_buffer))
        return std::nullopt;
    return TextScan::int64(trimmed(m_buffer));
}

void HwmonSensors::sample(ThermalMetrics& metrics)
{
    ThermalTally tally;
    // The kernel reports millidegrees: a reading of 45500 enters the tally as 45.5.
    for (Temp& temp : m_temps) {
        // An input that cannot be read this time (a sleeping device answers EAGAIN or ENODATA) is
        // left out of this sample only.
        if (const auto millidegrees = readInteger(temp.input))
            tally.add(temp.entry.name, temp.entry.group, static_cast<double>(*millidegrees) / kMillidegreesPerDegree);
    }
    tally.finish(metrics);
    metrics.fanCount = fanCount();
    // The index is the fan's position in m_fans, so a fan that gives no reading leaves a gap and
    // the others keep their numbers. Readings are appended to whatever metrics.fans already holds.
    for (size_t index = 0; index < m_fans.size(); ++index) {
        Fan& fan = m_fans[index];
        if (auto reading = ThermalTally::fan(int64_t(index), asDouble(readInteger(fan.input)), fan.minRpm, fan.maxRpm))
            metrics.fans.push_back(*reading);
    }
    // Takes the first meter whose value systemPower() accepts and does not add meters up; 42500000
    // microwatts become 42.5 W. If none is accepted, metrics.systemPowerW is left as it was.
    for (KernelFile& power : m_powers) {
        const auto microwatts = readInteger(power);
        if (auto watts = ThermalTally::systemPower(microwatts ? std::optional(double(*microwatts) / kMicrowattsPerWatt)
                                                              : std::nullopt)) {
            metrics.systemPowerW = watts;
            break;
        }
    }
    metrics.source = "hwmon";
}

} // namespace qelvane
