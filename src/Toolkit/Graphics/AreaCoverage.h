#pragma once

#include "Toolkit/Graphics/Geometry.h"
#include "Toolkit/Graphics/Gradient.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/Path.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include <memory>
#include <span>
#include <vector>

namespace qelvane::gfx {

// How much of every pixel of a grid a filled outline covers, worked out exactly from the signed areas its
// edges sweep, row by row. Its cost grows with the rows each edge crosses and the pixels of the grid, so an
// outline that zigzags across every row (a sampled chart's area) costs little more than a smooth one.
// Pixel coordinates run x right and y down; the outline's edges may come in any order and direction, but
// must all be added, and should lie within the grid (parts to the left count as if on its left edge, parts
// above, below or to the right are dropped). Where turns of the outline overlap, a pixel counts once.
class AreaCoverage {
public:
    AreaCoverage(int width, int height);
    // A band of a taller grid: its `height` rows from `firstRow` down. Edges are given in the whole grid's
    // pixels and cover exactly what they would there; `row`, `sweeps` and `swept` take the band's own rows.
    // A large fill worked band by band keeps a small grid, which a thread that has not drawn yet need not
    // fault in whole and which stays in the cache.
    AreaCoverage(int width, int height, int firstRow);
    ~AreaCoverage();
    AreaCoverage(const AreaCoverage&) = delete;
    AreaCoverage& operator=(const AreaCoverage&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }

    void addEdge(Point from, Point to);
    // The edges of a closed polyline, the last point joined back to the first.
    void addPolygon(std::span<const Point> points);
    // The edges of each subpath of `path` mapped by p ↦ p × scale + offset, each closed, its curves cut into
    // as few straight pieces as keep within `tolerance` pixels of them.
    void addPath(const Path& path, double scale, Point offset, double tolerance);
    // The edges `addPath` adds, in the order it adds them: a path worked band by band is cut into pieces once.
    struct Edge {
        Point from;
        Point to;
    };
    static void pathEdges(const Path& path, double scale, Point offset, double tolerance, std::vector<Edge>& edges);
    // The rows of a band `width` pixels wide that keep its grid to about kBandCells cells.
    static constexpr int kBandCells = 1 << 16;
    static int bandRows(int width) { return std::max(1, kBandCells / std::max(width + 2, 1)); }

    // Sums the swept areas along each row into coverage (0...1); afterwards `row` reads them. Once only.
    void resolve();
    std::span<const float> row(int y) const;
    // Before `resolve`: the areas swept in each pixel of a row. A pixel's coverage is the magnitude of the
    // sum up to and including it, at most 1, which a caller may work out on its way along the row.
    std::span<const float> sweeps(int y) const { return row(y); }
    // Before `resolve`: whether any edge swept a pixel of the row's run of kRun pixels from x = run × kRun.
    // Across a run no edge reached, the coverage stays what it was at the run's start.
    static constexpr int kRun = 16;
    bool swept(int run, int y) const { return m_swept[std::size_t(y) * std::size_t(m_runs) + std::size_t(run)] != 0; }

    // A gradient's colours as its bitmap holds them, for many `t` (a colour a row): premultiplied components
    // (0...255), each stop's rounded to bytes once and the two around `t` mixed.
    class GradientColours {
    public:
        explicit GradientColours(const Gradient& gradient);
        std::array<float, 4> at(double t) const;
        // Pixel row y's colour when the gradient runs down the rows from `from` to `to` (pixel edges, either
        // way round; its end colours carried on past them), taken at the row's centre.
        std::array<float, 4> atRow(int y, double from, double to) const
        {
            return at(to != from ? std::clamp((y + 0.5 - from) / (to - from), 0.0, 1.0) : 0.0);
        }

    private:
        std::vector<double> m_locations;
        std::vector<std::array<double, 4>> m_colours;
    };

    // A width × height bitmap at `scale` with `polygons` (device pixels from its top-left corner, each closed)
    // filled in each row's colour (premultiplied components, 0...255): a whole pixel one word, an edge pixel
    // its colour times its coverage, every pixel written once.
    static std::optional<Image> shade(std::span<const std::vector<Point>> polygons, int width, int height, double scale,
                                      const std::function<std::array<float, 4>(int row)>& rowColour);
    // The same for `path` (points) mapped by p ↦ p × scale + offset into the bitmap, its curves within
    // `tolerance` pixels; none when a point of it is not finite.
    static std::optional<Image> shade(const Path& path, Point offset, double tolerance, int width, int height,
                                      double scale, const std::function<std::array<float, 4>(int row)>& rowColour);

private:
    struct Scratch;
    // The thread's spare scratch, all zeroes.
    static std::vector<std::unique_ptr<Scratch>>& spareScratches();

    std::optional<Image> image(double scale, const std::function<std::array<float, 4>(int row)>& rowColour) const;

    int m_width = 0;
    int m_height = 0;
    int m_firstRow = 0; // of the whole grid, for a band
    int m_stride = 0; // two cells past the last column take what ends on the right edge
    int m_runs = 0; // runs of kRun cells a row, the two past the last column included
    // Zeroed scratch lent by the thread, and given back zeroed: only the runs edges swept are cleared, not
    // the whole grid (most of a chart's area lies inside or above its outline, away from every edge).
    std::unique_ptr<Scratch> m_scratch;
    float* m_cells = nullptr;
    std::uint8_t* m_swept = nullptr; // per run of a row
    bool m_resolved = false; // every cell of the grid written
};

} // namespace qelvane::gfx
