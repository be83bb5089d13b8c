#pragma once

#include "Toolkit/Graphics/Geometry.h"
#include "Toolkit/Graphics/Image.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qelvane {

// One animation loop (or one-shot run) of finished frames, in phase order, with the point size they were
// made for. Copies share the frames, so handing a cached list out costs one reference count.
class MascotFrameList {
public:
    MascotFrameList() = default;
    MascotFrameList(std::vector<gfx::Image> frames, gfx::Size pointSize)
        : m_frames(std::make_shared<const std::vector<gfx::Image>>(std::move(frames))), m_pointSize(pointSize)
    {}

    std::size_t size() const { return m_frames ? m_frames->size() : 0; }
    bool empty() const { return size() == 0; }
    const gfx::Image& operator[](std::size_t index) const { return (*m_frames)[index]; }
    gfx::Size pointSize() const { return m_pointSize; }

    // The index for a phase: min(n - 1, floor(frac(phase) * n)); negative phases wrap too. None for an
    // empty list; a phase that is not finite counts as 0.
    std::optional<std::size_t> frameIndex(double phase) const;
    // The same for a list of `count` frames.
    static std::optional<std::size_t> frameIndex(double phase, std::size_t count);
    // The frame for a phase, or null for an empty list.
    const gfx::Image* frame(double phase) const;

    // Pixel bytes as the cache counts them: trunc(w * 2) * trunc(h * 2) * 4 per frame, in points.
    std::size_t byteCount() const;

    // Two lists are the same list when they share their frames.
    bool sharesFramesWith(const MascotFrameList& other) const { return m_frames == other.m_frames; }

private:
    std::shared_ptr<const std::vector<gfx::Image>> m_frames;
    gfx::Size m_pointSize;
};

} // namespace qelvane
