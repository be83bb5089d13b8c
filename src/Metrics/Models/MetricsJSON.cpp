#include "Metrics/Models/MetricsJSON.h"

#include "Metrics/Models/JSONFields.h"

namespace qelvane {

using JSONFields::put;
using JSONFields::Reader;
using nlohmann::json;

void to_json(json& j, const CoreLoad& v)
{
    j = json::object();
    put(j, "index", v.index);
    put(j, "kind", v.kind);
    put(j, "user", v.user);
    put(j, "system", v.system);
    put(j, "total", v.total);
}

void from_json(const json& j, CoreLoad& v)
{
    Reader r(j);
    v = {r.required<int64_t>("index"), r.required<CoreKind>("kind"), r.required<double>("user"),
        r.required<double>("system"), r.required<double>("total")};
}

void to_json(json& j, const CPUMetrics& v)
{
    j = json::object();
    put(j, "total", v.total);
    put(j, "user", v.user);
    put(j, "system", v.system);
    put(j, "perCore", v.perCore);
    put(j, "loadAvg", v.loadAvg);
    put(j, "processCount", v.processCount);
    put(j, "threadCount", v.threadCount);
}

void from_json(const json& j, CPUMetrics& v)
{
    Reader r(j);
    v = {r.required<double>("total"), r.required<double>("user"), r.required<double>("system"),
        r.requiredList<CoreLoad>("perCore"), r.requiredList<double>("loadAvg"), r.optional<int64_t>("processCount"),
        r.optional<int64_t>("threadCount")};
}

void to_json(json& j, const MemoryMetrics& v)
{
    j = json::object();
    put(j, "total", v.total);
    put(j, "used", v.used);
    put(j, "app", v.app);
    put(j, "wired", v.wired);
    put(j, "compressed", v.compressed);
    put(j, "cached", v.cached);
    put(j, "free", v.free);
    put(j, "swapUsed", v.swapUsed);
    put(j, "swapTotal", v.swapTotal);
    put(j, "pressure", v.pressure);
    put(j, "freePercent", v.freePercent);
}

void from_json(const json& j, MemoryMetrics& v)
{
    Reader r(j);
    v = {r.required<uint64_t>("total"), r.required<uint64_t>("used"), r.required<uint64_t>("app"),
        r.required<uint64_t>("wired"), r.required<uint64_t>("compressed"), r.required<uint64_t>("cached"),
        r.required<uint64_t>("free"), r.required<uint64_t>("swapUsed"), r.required<uint64_t>("swapTotal"),
        r.required<MemoryPressure>("pressure"), r.optional<int64_t>("freePercent")};
}

void to_json(json& j, const VolumeInfo& v)
{
    j = json::object();
    put(j, "name", v.name);
    put(j, "path", v.path);
    put(j, "totalBytes", v.totalBytes);
    put(j, "availableBytes", v.availableBytes);
    put(j, "isInternal", v.isInternal);
    put(j, "isRemovable", v.isRemovable);
    put(j, "isRoot", v.isRoot);
    put(j, "isReadOnly", v.isReadOnly);
}

void from_json(const json& j, VolumeInfo& v)
{
    Reader r(j);
    v = {r.required<std::string>("name"), r.required<std::string>("path"), r.required<int64_t>("totalBytes"),
        r.required<int64_t>("availableBytes"), r.required<bool>("isInternal"), r.required<bool>("isRemovable"),
        r.required<bool>("isRoot"), r.required<bool>("isReadOnly")};
}

void to_json(json& j, const DiskMetrics& v)
{
    j = json::object();
    put(j, "volumes", v.volumes);
    put(j, "readBps", v.readBps);
    put(j, "writeBps", v.writeBps);
    put(j, "totalReadBytes", v.totalReadBytes);
    put(j, "totalWrittenBytes", v.totalWrittenBytes);
}

void from_json(const json& j, DiskMetrics& v)
{
    Reader r(j);
    v = {r.requiredList<VolumeInfo>("volumes"), r.optional<double>("readBps"), r.optional<double>("writeBps"),
        r.optional<uint64_t>("totalReadBytes"), r.optional<uint64_t>("totalWrittenBytes")};
}

void to_json(json& j, const WiFiInfo& v)
{
    j = json::object();
    put(j, "rssi", v.rssi);
    put(j, "noise", v.noise);
    put(j, "txRateMbps", v.txRateMbps);
    put(j, "channel", v.channel);
}

void from_json(const json& j, WiFiInfo& v)
{
    Reader r(j);
    v = {r.optional<int64_t>("rssi"), r.optional<int64_t>("noise"), r.optional<double>("txRateMbps"),
        r.optional<int64_t>("channel")};
}

void to_json(json& j, const NetworkMetrics& v)
{
    j = json::object();
    put(j, "downBps", v.downBps);
    put(j, "upBps", v.upBps);
    put(j, "totalDownBytes", v.totalDownBytes);
    put(j, "totalUpBytes", v.totalUpBytes);
    put(j, "interface", v.interface);
    put(j, "interfaceKind", v.interfaceKind);
    put(j, "localIP", v.localIP);
    put(j, "router", v.router);
    put(j, "online", v.online);
    put(j, "wifi", v.wifi);
    put(j, "vpnInterface", v.vpnInterface);
}

void from_json(const json& j, NetworkMetrics& v)
{
    Reader r(j);
    v = {r.required<double>("downBps"), r.required<double>("upBps"), r.optional<uint64_t>("totalDownBytes"),
        r.optional<uint64_t>("totalUpBytes"), r.optional<std::string>("interface"),
        r.optional<InterfaceKind>("interfaceKind"), r.optional<std::string>("localIP"),
        r.optional<std::string>("router"), r.required<bool>("online"), r.optional<WiFiInfo>("wifi"),
        r.optional<std::string>("vpnInterface")};
}

void to_json(json& j, const BatteryMetrics& v)
{
    j = json::object();
    put(j, "percent", v.percent);
    put(j, "charging", v.charging);
    put(j, "pluggedIn", v.pluggedIn);
    put(j, "fullyCharged", v.fullyCharged);
    put(j, "timeRemainingMin", v.timeRemainingMin);
    put(j, "healthPct", v.healthPct);
    put(j, "cycles", v.cycles);
    put(j, "condition", v.condition);
    put(j, "temperatureC", v.temperatureC);
    put(j, "watts", v.watts);
    put(j, "systemWatts", v.systemWatts);
    put(j, "adapterWatts", v.adapterWatts);
    put(j, "adapterName", v.adapterName);
    put(j, "lowPowerMode", v.lowPowerMode);
}

void from_json(const json& j, BatteryMetrics& v)
{
    Reader r(j);
    v = {r.required<int64_t>("percent"), r.required<bool>("charging"), r.required<bool>("pluggedIn"),
        r.required<bool>("fullyCharged"), r.optional<int64_t>("timeRemainingMin"), r.optional<double>("healthPct"),
        r.optional<int64_t>("cycles"), r.optional<std::string>("condition"), r.optional<double>("temperatureC"),
        r.optional<double>("watts"), r.optional<double>("systemWatts"), r.optional<int64_t>("adapterWatts"),
        r.optional<std::string>("adapterName"), r.required<bool>("lowPowerMode")};
}

void to_json(json& j, const TemperatureSensor& v)
{
    j = json::object();
    put(j, "name", v.name);
    put(j, "group", v.group);
    put(j, "celsius", v.celsius);
}

void from_json(const json& j, TemperatureSensor& v)
{
    Reader r(j);
    v = {r.required<std::string>("name"), r.required<SensorGroup>("group"), r.required<double>("celsius")};
}

void to_json(json& j, const FanReading& v)
{
    j = json::object();
    put(j, "index", v.index);
    put(j, "rpm", v.rpm);
    put(j, "minRpm", v.minRpm);
    put(j, "maxRpm", v.maxRpm);
}

void from_json(const json& j, FanReading& v)
{
    Reader r(j);
    v = {r.required<int64_t>("index"), r.required<double>("rpm"), r.optional<double>("minRpm"),
        r.optional<double>("maxRpm")};
}

void to_json(json& j, const ThermalMetrics& v)
{
    j = json::object();
    put(j, "state", v.state);
    put(j, "cpuC", v.cpuC);
    put(j, "cpuMaxC", v.cpuMaxC);
    put(j, "gpuC", v.gpuC);
    put(j, "socC", v.socC);
    put(j, "sensors", v.sensors);
    put(j, "fans", v.fans);
    put(j, "fanCount", v.fanCount);
    put(j, "systemPowerW", v.systemPowerW);
    put(j, "source", v.source);
}

void from_json(const json& j, ThermalMetrics& v)
{
    Reader r(j);
    v = {r.required<ThermalState>("state"), r.optional<double>("cpuC"), r.optional<double>("cpuMaxC"),
        r.optional<double>("gpuC"), r.optional<double>("socC"), r.requiredList<TemperatureSensor>("sensors"),
        r.requiredList<FanReading>("fans"), r.optional<int64_t>("fanCount"), r.optional<double>("systemPowerW"),
        r.optional<std::string>("source")};
}

void to_json(json& j, const GPUMetrics& v)
{
    j = json::object();
    put(j, "name", v.name);
    put(j, "cores", v.cores);
    put(j, "utilization", v.utilization);
    put(j, "renderer", v.renderer);
    put(j, "tiler", v.tiler);
    put(j, "memoryUsedBytes", v.memoryUsedBytes);
}

void from_json(const json& j, GPUMetrics& v)
{
    Reader r(j);
    v = {r.required<std::string>("name"), r.optional<int64_t>("cores"), r.required<double>("utilization"),
        r.optional<double>("renderer"), r.optional<double>("tiler"), r.optional<uint64_t>("memoryUsedBytes")};
}

void to_json(json& j, const ProcessRow& v)
{
    j = json::object();
    put(j, "pid", v.pid);
    put(j, "name", v.name);
    put(j, "cpuPercent", v.cpuPercent);
    put(j, "memoryBytes", v.memoryBytes);
    put(j, "user", v.user);
    put(j, "canQuit", v.canQuit);
    put(j, "bundlePath", v.bundlePath);
    put(j, "executablePath", v.executablePath);
    put(j, "threads", v.threads);
    put(j, "isPrivileged", v.isPrivileged);
}

void from_json(const json& j, ProcessRow& v)
{
    Reader r(j);
    v = {r.required<int32_t>("pid"), r.required<std::string>("name"), r.required<double>("cpuPercent"),
        r.required<uint64_t>("memoryBytes"), r.optional<std::string>("user"), r.required<bool>("canQuit"),
        r.optional<std::string>("bundlePath"), r.optional<std::string>("executablePath"),
        r.optional<int64_t>("threads"), r.required<bool>("isPrivileged")};
}

void to_json(json& j, const ProcessMetrics& v)
{
    j = json::object();
    put(j, "topCPU", v.topCPU);
    put(j, "topMemory", v.topMemory);
    put(j, "totalCount", v.totalCount);
    put(j, "all", v.all);
}

void from_json(const json& j, ProcessMetrics& v)
{
    Reader r(j);
    v = {r.requiredList<ProcessRow>("topCPU"), r.requiredList<ProcessRow>("topMemory"),
        r.optional<int64_t>("totalCount"), r.optionalList<ProcessRow>("all")};
}

void to_json(json& j, const SystemInfo& v)
{
    j = json::object();
    put(j, "uptimeSec", v.uptimeSec);
    put(j, "model", v.model);
    put(j, "modelName", v.modelName);
    put(j, "chip", v.chip);
    put(j, "osVersion", v.osVersion);
    put(j, "bootDate", v.bootDate);
    put(j, "selfCpuPercent", v.selfCpuPercent);
    put(j, "selfMemoryBytes", v.selfMemoryBytes);
}

void from_json(const json& j, SystemInfo& v)
{
    Reader r(j);
    v = {r.required<double>("uptimeSec"), r.required<std::string>("model"), r.optional<std::string>("modelName"),
        r.optional<std::string>("chip"), r.required<std::string>("osVersion"), r.optional<Date>("bootDate"),
        r.optional<double>("selfCpuPercent"), r.optional<uint64_t>("selfMemoryBytes")};
}

void to_json(json& j, const MetricsSnapshot& v)
{
    j = json::object();
    put(j, "timestamp", v.timestamp);
    put(j, "cpu", v.cpu);
    put(j, "memory", v.memory);
    put(j, "disks", v.disks);
    put(j, "network", v.network);
    put(j, "battery", v.battery);
    put(j, "thermal", v.thermal);
    put(j, "gpu", v.gpu);
    put(j, "processes", v.processes);
    put(j, "system", v.system);
}

void from_json(const json& j, MetricsSnapshot& v)
{
    Reader r(j);
    v = {r.required<Date>("timestamp"), r.required<CPUMetrics>("cpu"), r.optional<MemoryMetrics>("memory"),
        r.required<DiskMetrics>("disks"), r.required<NetworkMetrics>("network"),
        r.optional<BatteryMetrics>("battery"), r.required<ThermalMetrics>("thermal"), r.optional<GPUMetrics>("gpu"),
        r.required<ProcessMetrics>("processes"), r.required<SystemInfo>("system")};
}

json encodeMetricsSnapshot(const MetricsSnapshot& snapshot)
{
    return json(snapshot);
}

std::optional<MetricsSnapshot> decodeMetricsSnapshot(const json& j)
{
    try {
        return JSONFields::decodeValue<MetricsSnapshot>(j);
    } catch (const MetricsJSONError&) {
        return std::nullopt;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

std::optional<MetricsSnapshot> parseMetricsSnapshot(std::string_view text)
{
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return decodeMetricsSnapshot(parsed);
}

} // namespace qelvane
