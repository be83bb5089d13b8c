#include "Metrics/Models/MetricsSnapshot.h"

#include <cmath>

namespace qelvane {

void MetricsSnapshot::merge(const MetricsSnapshot& other, MetricKinds kinds)
{
    timestamp = other.timestamp;
    if (kinds.contains(MetricKinds::cpu))
        cpu = other.cpu;
    if (kinds.contains(MetricKinds::memory))
        memory = other.memory;
    if (kinds.contains(MetricKinds::diskIO)) {
        disks.readBps = other.disks.readBps;
        disks.writeBps = other.disks.writeBps;
        disks.totalReadBytes = other.disks.totalReadBytes;
        disks.totalWrittenBytes = other.disks.totalWrittenBytes;
    }
    if (kinds.contains(MetricKinds::volumes))
        disks.volumes = other.disks.volumes;
    if (kinds.contains(MetricKinds::network))
        network = other.network;
    if (kinds.contains(MetricKinds::battery))
        battery = other.battery;
    // The thermal state is read on every pass, whatever was asked for.
    thermal.state = other.thermal.state;
    thermal.stateKnown = other.thermal.stateKnown;
    if (kinds.contains(MetricKinds::sensors))
        thermal = other.thermal;
    if (kinds.contains(MetricKinds::gpu))
        gpu = other.gpu;
    if (kinds.contains(MetricKinds::processes)) {
        processes = other.processes;
        if (!kinds.contains(MetricKinds::allProcesses))
            processes.all.reset();
    }
    if (kinds.contains(MetricKinds::system))
        system = other.system;
}

namespace {

class NonFiniteFilter {
public:
    void required(double& value)
    {
        if (!std::isfinite(value)) {
            value = 0;
            m_replaced = true;
        }
    }

    void optional(std::optional<double>& value)
    {
        if (value && !std::isfinite(*value)) {
            value.reset();
            m_replaced = true;
        }
    }

    void optional(std::optional<Date>& date)
    {
        if (date && !std::isfinite(date->secondsSinceReferenceDate())) {
            date.reset();
            m_replaced = true;
        }
    }

    void rows(std::vector<ProcessRow>& rows)
    {
        for (ProcessRow& row : rows)
            required(row.cpuPercent);
    }

    bool replaced() const { return m_replaced; }

private:
    bool m_replaced = false;
};

void filterCPU(NonFiniteFilter& filter, CPUMetrics& cpu)
{
    filter.required(cpu.total);
    filter.required(cpu.user);
    filter.required(cpu.system);
    for (CoreLoad& core : cpu.perCore) {
        filter.required(core.user);
        filter.required(core.system);
        filter.required(core.total);
    }
    for (double& load : cpu.loadAvg)
        filter.required(load);
}

void filterBattery(NonFiniteFilter& filter, BatteryMetrics& battery)
{
    filter.optional(battery.healthPct);
    filter.optional(battery.temperatureC);
    filter.optional(battery.watts);
    filter.optional(battery.systemWatts);
}

void filterThermal(NonFiniteFilter& filter, ThermalMetrics& thermal)
{
    filter.optional(thermal.cpuC);
    filter.optional(thermal.cpuMaxC);
    filter.optional(thermal.gpuC);
    filter.optional(thermal.socC);
    filter.optional(thermal.systemPowerW);
    for (TemperatureSensor& sensor : thermal.sensors)
        filter.required(sensor.celsius);
    for (FanReading& fan : thermal.fans) {
        filter.required(fan.rpm);
        filter.optional(fan.minRpm);
        filter.optional(fan.maxRpm);
    }
}

} // namespace

bool dropNonFiniteValues(MetricsSnapshot& snapshot)
{
    NonFiniteFilter filter;
    filterCPU(filter, snapshot.cpu);
    filter.optional(snapshot.disks.readBps);
    filter.optional(snapshot.disks.writeBps);
    filter.required(snapshot.network.downBps);
    filter.required(snapshot.network.upBps);
    if (snapshot.network.wifi)
        filter.optional(snapshot.network.wifi->txRateMbps);
    if (snapshot.battery)
        filterBattery(filter, *snapshot.battery);
    filterThermal(filter, snapshot.thermal);
    if (snapshot.gpu) {
        filter.required(snapshot.gpu->utilization);
        filter.optional(snapshot.gpu->renderer);
        filter.optional(snapshot.gpu->tiler);
    }
    filter.rows(snapshot.processes.topCPU);
    filter.rows(snapshot.processes.topMemory);
    if (snapshot.processes.all)
        filter.rows(*snapshot.processes.all);
    filter.required(snapshot.system.uptimeSec);
    filter.optional(snapshot.system.bootDate);
    filter.optional(snapshot.system.selfCpuPercent);
    return filter.replaced();
}

} // namespace qelvane
