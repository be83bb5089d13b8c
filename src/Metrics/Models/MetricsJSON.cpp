#include "Metrics/Models/MetricsJSON.h"

#include "Core/Util/JSONFields.h"
#include "Core/Util/JSONParse.h"

#include <tuple>

namespace qelvane {

using JSONFields::field;
using nlohmann::json;

namespace {

// The field tables, in declared order: the single source of both the writer and the reader.
template<typename Record>
struct FieldTable;


QELVANE_FIELD_TABLE(CoreLoad, field("index", &R::index), field("kind", &R::kind), field("user", &R::user),
               field("system", &R::system), field("total", &R::total))
QELVANE_FIELD_TABLE(CPUMetrics, field("total", &R::total), field("user", &R::user), field("system", &R::system),
               field("perCore", &R::perCore), field("loadAvg", &R::loadAvg), field("processCount", &R::processCount),
               field("threadCount", &R::threadCount))
QELVANE_FIELD_TABLE(MemoryMetrics, field("total", &R::total), field("used", &R::used), field("app", &R::app),
               field("wired", &R::wired), field("compressed", &R::compressed), field("cached", &R::cached),
               field("free", &R::free), field("swapUsed", &R::swapUsed), field("swapTotal", &R::swapTotal),
               field("pressure", &R::pressure), field("freePercent", &R::freePercent))
QELVANE_FIELD_TABLE(VolumeInfo, field("name", &R::name), field("path", &R::path), field("totalBytes", &R::totalBytes),
               field("availableBytes", &R::availableBytes), field("isInternal", &R::isInternal),
               field("isRemovable", &R::isRemovable), field("isRoot", &R::isRoot), field("isReadOnly", &R::isReadOnly))
QELVANE_FIELD_TABLE(DiskMetrics, field("volumes", &R::volumes), field("readBps", &R::readBps),
               field("writeBps", &R::writeBps), field("totalReadBytes", &R::totalReadBytes),
               field("totalWrittenBytes", &R::totalWrittenBytes))
QELVANE_FIELD_TABLE(WiFiInfo, field("rssi", &R::rssi), field("noise", &R::noise), field("txRateMbps", &R::txRateMbps),
               field("channel", &R::channel))
QELVANE_FIELD_TABLE(NetworkMetrics, field("downBps", &R::downBps), field("upBps", &R::upBps),
               field("totalDownBytes", &R::totalDownBytes), field("totalUpBytes", &R::totalUpBytes),
               field("interface", &R::interface), field("interfaceKind", &R::interfaceKind),
               field("localIP", &R::localIP), field("router", &R::router), field("online", &R::online),
               field("wifi", &R::wifi), field("vpnInterface", &R::vpnInterface))
QELVANE_FIELD_TABLE(BatteryMetrics, field("percent", &R::percent), field("charging", &R::charging),
               field("pluggedIn", &R::pluggedIn), field("fullyCharged", &R::fullyCharged),
               field("timeRemainingMin", &R::timeRemainingMin), field("healthPct", &R::healthPct),
               field("cycles", &R::cycles), field("condition", &R::condition), field("temperatureC", &R::temperatureC),
               field("watts", &R::watts), field("systemWatts", &R::systemWatts),
               field("adapterWatts", &R::adapterWatts), field("adapterName", &R::adapterName),
               field("lowPowerMode", &R::lowPowerMode))
QELVANE_FIELD_TABLE(TemperatureSensor, field("name", &R::name), field("group", &R::group), field("celsius", &R::celsius))
QELVANE_FIELD_TABLE(FanReading, field("index", &R::index), field("rpm", &R::rpm), field("minRpm", &R::minRpm),
               field("maxRpm", &R::maxRpm))
QELVANE_FIELD_TABLE(ThermalMetrics, field("state", &R::state), field("cpuC", &R::cpuC), field("cpuMaxC", &R::cpuMaxC),
               field("gpuC", &R::gpuC), field("socC", &R::socC), field("sensors", &R::sensors), field("fans", &R::fans),
               field("fanCount", &R::fanCount), field("systemPowerW", &R::systemPowerW), field("source", &R::source))
QELVANE_FIELD_TABLE(GPUMetrics, field("name", &R::name), field("cores", &R::cores), field("utilization", &R::utilization),
               field("renderer", &R::renderer), field("tiler", &R::tiler),
               field("memoryUsedBytes", &R::memoryUsedBytes))
QELVANE_FIELD_TABLE(ProcessRow, field("pid", &R::pid), field("name", &R::name), field("cpuPercent", &R::cpuPercent),
               field("memoryBytes", &R::memoryBytes), field("user", &R::user), field("canQuit", &R::canQuit),
               field("bundlePath", &R::bundlePath), field("executablePath", &R::executablePath),
               field("threads", &R::threads), field("isPrivileged", &R::isPrivileged))
QELVANE_FIELD_TABLE(ProcessMetrics, field("topCPU", &R::topCPU), field("topMemory", &R::topMemory),
               field("totalCount", &R::totalCount), field("all", &R::all))
QELVANE_FIELD_TABLE(SystemInfo, field("uptimeSec", &R::uptimeSec), field("model", &R::model),
               field("modelName", &R::modelName), field("chip", &R::chip), field("osVersion", &R::osVersion),
               field("bootDate", &R::bootDate), field("selfCpuPercent", &R::selfCpuPercent),
               field("selfMemoryBytes", &R::selfMemoryBytes))
QELVANE_FIELD_TABLE(MetricsSnapshot, field("timestamp", &R::timestamp), field("cpu", &R::cpu), field("memory", &R::memory),
               field("disks", &R::disks), field("network", &R::network), field("battery", &R::battery),
               field("thermal", &R::thermal), field("gpu", &R::gpu), field("processes", &R::processes),
               field("system", &R::system))

} // namespace

#define QELVANE_JSON_CODEC(Record)                                                                                     \
    void to_json(json& j, const Record& value) { JSONFields::encodeRecord(j, value, FieldTable<Record>::fields()); }   \
    void from_json(const json& j, Record& value) { JSONFields::decodeRecord(j, value, FieldTable<Record>::fields()); }

QELVANE_JSON_CODEC(CoreLoad)
QELVANE_JSON_CODEC(CPUMetrics)
QELVANE_JSON_CODEC(MemoryMetrics)
QELVANE_JSON_CODEC(VolumeInfo)
QELVANE_JSON_CODEC(DiskMetrics)
QELVANE_JSON_CODEC(WiFiInfo)
QELVANE_JSON_CODEC(NetworkMetrics)
QELVANE_JSON_CODEC(BatteryMetrics)
QELVANE_JSON_CODEC(TemperatureSensor)
QELVANE_JSON_CODEC(FanReading)
QELVANE_JSON_CODEC(ThermalMetrics)
QELVANE_JSON_CODEC(GPUMetrics)
QELVANE_JSON_CODEC(ProcessRow)
QELVANE_JSON_CODEC(ProcessMetrics)
QELVANE_JSON_CODEC(SystemInfo)
QELVANE_JSON_CODEC(MetricsSnapshot)

#undef QELVANE_JSON_CODEC

json encodeMetricsSnapshot(const MetricsSnapshot& snapshot) { return json(snapshot); }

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
    const std::optional<json> parsed = JSONParse::parse(text);
    if (!parsed)
        return std::nullopt;
    return decodeMetricsSnapshot(*parsed);
}

} // namespace qelvane
