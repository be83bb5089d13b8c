#include "Metrics/Readers/GPU/GPUReader.h"

#include "Metrics/Readers/GPU/DrmAccelerator.h"
#include "Metrics/Readers/GPU/NvmlAccelerator.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

namespace {

constexpr uint64_t kRematchNs = 30'000'000'000ULL;
constexpr double kGlitchFloor = 0.05;

double fraction(double percent) { return std::clamp(percent / 100.0, 0.0, 1.0); }

std::optional<double> fraction(std::optional<double> percent)
{
    return percent && std::isfinite(*percent) ? std::optional<double>(fraction(*percent)) : std::nullopt;
}

bool isZeroOrAbsent(const std::optional<double>& value) { return !value || *value == 0; }

} // namespace

GPUReader::Setup GPUReader::Setup::live(const KernelTrees& trees)
{
    Setup setup;
    setup.match = [trees] {
        Accelerators found = DrmAccelerator::matchAll(trees);
        for (auto& nvidia : NvmlAccelerator::matchAll())
            found.push_back(std::move(nvidia));
        return found;
    };
    return setup;
}

GPUReader::GPUReader(Setup setup) : m_setup(std::move(setup)) {}

std::optional<GPUMetrics> GPUReader::read()
{
    const uint64_t now = m_setup.clock->nowNs();
    if (m_accelerators.empty() && (!m_matchedAt || now - *m_matchedAt > kRematchNs)) {
        if (m_setup.match)
            m_accelerators = m_setup.match();
        m_matchedAt = now;
    }
    std::optional<GPUMetrics> best;
    for (const auto& accelerator : m_accelerators) {
        const auto reading = accelerator->read(now);
        if (!reading || !std::isfinite(reading->utilizationPercent))
            continue;
        GPUMetrics candidate;
        candidate.name = accelerator->name();
        candidate.cores = accelerator->cores();
        candidate.utilization = fraction(reading->utilizationPercent);
        candidate.renderer = fraction(reading->rendererPercent);
        candidate.tiler = fraction(reading->tilerPercent);
        if (reading->memoryUsedBytes && *reading->memoryUsedBytes != 0)
            candidate.memoryUsedBytes = reading->memoryUsedBytes;
        // Strictly higher: the first accelerator wins ties.
        if (!best || candidate.utilization > best->utilization)
            best = std::move(candidate);
    }
    return best;
}

std::optional<GPUMetrics> GPUReader::sample()
{
    std::optional<GPUMetrics> reading = read();
    const bool glitch = reading && m_previous && reading->utilization == 0 && isZeroOrAbsent(reading->renderer) &&
        isZeroOrAbsent(reading->tiler) && m_previous->utilization > kGlitchFloor && !m_heldZero;
    if (glitch) {
        m_heldZero = true;
        ++m_glitchesHeld;
        return m_previous;
    }
    m_heldZero = false;
    m_previous = reading;
    return reading;
}

} // namespace qelvane
