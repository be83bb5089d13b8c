// Feeds arbitrary bytes to the reader of the mock provider's override file (QELVANE_MOCK_OVERRIDES).
// Beyond "no crash, no sanitizer report": overrides that read name exactly the keys the object holds, and
// pin those values in a sample.

#include "Core/Util/JSONParse.h"
#include "Metrics/Providers/MockOverrides.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Whether `object` holds `key` with a value other than null.
bool holds(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && !it->is_null();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qelvane;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<MockOverrides> overrides = MockOverrides::parse(bytes);
    if (!overrides)
        return 0;

    const std::optional<nlohmann::json> object = JSONParse::parse(bytes);
    require(object && object->is_object());
    require(overrides->cpu.has_value() == holds(*object, "cpu"));
    require(overrides->gpu.has_value() == holds(*object, "gpu"));
    require(overrides->cpuC.has_value() == holds(*object, "cpuC"));
    require(overrides->thermalState.has_value() == holds(*object, "thermalState"));

    MetricsSnapshot sample;
    sample.cpu.perCore.resize(4);
    sample.gpu.emplace();
    overrides->applyTo(sample);
    if (overrides->cpu)
        require(sample.cpu.total == *overrides->cpu);
    if (overrides->gpu)
        require(sample.gpu->utilization == *overrides->gpu);
    if (overrides->cpuC)
        require(sample.thermal.cpuC == *overrides->cpuC);
    if (overrides->thermalState)
        require(sample.thermal.state == *overrides->thermalState);
    return 0;
}
