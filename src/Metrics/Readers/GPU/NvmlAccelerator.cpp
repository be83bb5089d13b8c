#include "Metrics/Readers/GPU/NvmlAccelerator.h"

#include <array>
#include <dlfcn.h>

namespace qelvane {

namespace {

// The few NVML entry points used, as the library exports them (all return 0 on success).
struct NvmlUtilization {
    unsigned int gpu;
    unsigned int memory;
};
struct NvmlMemory {
    unsigned long long total;
    unsigned long long free;
    unsigned long long used;
};
using InitFn = int (*)();
using ShutdownFn = int (*)();
using CountFn = int (*)(unsigned int*);
using HandleFn = int (*)(unsigned int, void**);
using NameFn = int (*)(void*, char*, unsigned int);
using UtilizationFn = int (*)(void*, NvmlUtilization*);
using MemoryFn = int (*)(void*, NvmlMemory*);
using CoresFn = int (*)(void*, unsigned int*);

constexpr int kSuccess = 0;

} // namespace

// The loaded library, initialised; shut down and unloaded when the last accelerator goes.
class NvmlLibrary {
public:
    static std::shared_ptr<NvmlLibrary> load()
    {
        void* handle = ::dlopen("libnvidia-ml.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return nullptr;
        auto library = std::shared_ptr<NvmlLibrary>(new NvmlLibrary(handle));
        return library->m_ready ? library : nullptr;
    }
    ~NvmlLibrary()
    {
        if (m_ready)
            m_shutdown();
        ::dlclose(m_handle);
    }
    NvmlLibrary(const NvmlLibrary&) = delete;
    NvmlLibrary& operator=(const NvmlLibrary&) = delete;

    CountFn count = nullptr;
    HandleFn handle = nullptr;
    NameFn name = nullptr;
    UtilizationFn utilization = nullptr;
    MemoryFn memory = nullptr;
    CoresFn cores = nullptr; // newer drivers only

private:
    explicit NvmlLibrary(void* handle) : m_handle(handle)
    {
        const auto init = symbol<InitFn>("nvmlInit_v2");
        m_shutdown = symbol<ShutdownFn>("nvmlShutdown");
        count = symbol<CountFn>("nvmlDeviceGetCount_v2");
        this->handle = symbol<HandleFn>("nvmlDeviceGetHandleByIndex_v2");
        name = symbol<NameFn>("nvmlDeviceGetName");
        utilization = symbol<UtilizationFn>("nvmlDeviceGetUtilizationRates");
        memory = symbol<MemoryFn>("nvmlDeviceGetMemoryInfo");
        cores = symbol<CoresFn>("nvmlDeviceGetNumGpuCores");
        m_ready = init && m_shutdown && count && this->handle && name && utilization && memory && init() == kSuccess;
    }

    template<typename Fn>
    Fn symbol(const char* name) const
    {
        return reinterpret_cast<Fn>(::dlsym(m_handle, name));
    }

    void* m_handle;
    ShutdownFn m_shutdown = nullptr;
    bool m_ready = false;
};

std::vector<std::unique_ptr<GPUAccelerator>> NvmlAccelerator::matchAll()
{
    std::vector<std::unique_ptr<GPUAccelerator>> found;
    const auto library = NvmlLibrary::load();
    unsigned int count = 0;
    if (!library || library->count(&count) != kSuccess)
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        void* device = nullptr;
        if (library->handle(i, &device) != kSuccess || !device)
            continue;
        std::array<char, 96> name{};
        const bool named = library->name(device, name.data(), name.size()) == kSuccess && name[0] != '\0';
        std::optional<int64_t> cores;
        unsigned int coreCount = 0;
        if (library->cores && library->cores(device, &coreCount) == kSuccess && coreCount > 0)
            cores = coreCount;
        found.push_back(
            std::make_unique<NvmlAccelerator>(library, device, named ? std::string(name.data()) : "NVIDIA GPU", cores));
    }
    return found;
}

NvmlAccelerator::NvmlAccelerator(std::shared_ptr<NvmlLibrary> library, void* device, std::string name,
                                 std::optional<int64_t> cores)
    : m_library(std::move(library)), m_device(device), m_name(std::move(name)), m_cores(cores)
{}

NvmlAccelerator::~NvmlAccelerator() = default;

std::optional<GPUAccelerator::Reading> NvmlAccelerator::read(uint64_t)
{
    NvmlUtilization utilization{};
    if (m_library->utilization(m_device, &utilization) != kSuccess)
        return std::nullopt;
    Reading reading;
    reading.utilizationPercent = utilization.gpu;
    NvmlMemory memory{};
    if (m_library->memory(m_device, &memory) == kSuccess)
        reading.memoryUsedBytes = memory.used;
    return reading;
}

} // namespace qelvane
